#pragma once
// MIDI ports on the ALSA sequencer. Without a sequencer (no /dev/snd) the lists are
// empty and every open fails, with the reason in the trace.
#include "synth/platform/MIDIPort.h"

namespace MIDIIO_ALSA {

IMIDIOut* CreateMIDIOut();
IMIDIIn* CreateMIDIIn();

}  // namespace MIDIIO_ALSA
