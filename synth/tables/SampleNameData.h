#pragma once
// Transcribed once by tools/transcribe_params.py; this file is now the source of
// these rows. Edit it directly and keep the tests in tests/synth green.
#include "synth/tables/NameTables.h"

namespace Q27Q0 {

extern const SampleName kMultisampleNamesModel1[470];
extern const SampleName kMultisampleNamesModel9[642];
extern const SampleName kDrumSampleNamesModel1[518];
extern const SampleName kDrumSampleNamesModel9[929];
extern const char* const kRiffNames[384];
extern const char* const kPresetPatternNames[5];
extern const char* const kPresetKitNames[9];

}  // namespace Q27Q0
