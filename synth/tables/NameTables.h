#pragma once
// The instrument's constant name tables: multisamples and drum samples per model (each with
// the flag that allows a start offset), the riffs of both models, and the names of the preset
// arpeggio patterns and preset drum kits. The name-table converters show these; the sections
// consult the flags.
#include <cstdint>

namespace Q27Q0 {

struct SampleName {
  const char* name;  // at most 16 characters
  uint32_t flag;     // 1: a start offset may be used with this sample; 0: the switch is read-only
};

struct SampleNameTable {
  const SampleName* entries;
  int32_t count;
};

struct NameList {
  const char* const* names;
  int32_t count;
};

// Model 1 or 9; any other model gives an empty table.
SampleNameTable GetMultisampleNames(int model);
SampleNameTable GetDrumSampleNames(int model);

// The same riffs on both models.
NameList GetRiffNames();

// Preset patterns are pattern values 0 to 4, preset kits kit values 40 to 48 (shown as GM) on
// both models; their names are blank padded to 16 characters, as stored in their data.
NameList GetPresetPatternNames();
NameList GetPresetKitNames();

// Entry i of a table, or null when i is outside it.
const SampleName* FindSampleName(SampleNameTable table, int32_t index);
const char* FindName(NameList list, int32_t index);

}  // namespace Q27Q0
