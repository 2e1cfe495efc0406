#pragma once
// MIDI ports on the ALSA sequencer. Without a sequencer (no /dev/snd) the lists are
// empty and every open fails, with the reason in the trace; standard error says once
// that MIDI is unavailable and the editor works offline. ALSA's own error lines go to
// the trace.
#include "synth/platform/MIDIPort.h"

namespace MIDIIO_ALSA {

IMIDIOut* CreateMIDIOut();
IMIDIIn* CreateMIDIIn();

// The program named in that line on standard error ("Q70 Editor" until set): the plug-in
// names itself, whichever program loaded it. name must live as long as the process.
void SetConsoleName(const char* name);

// The next failed open says again that MIDI is unavailable (for tests).
void ForgetUnavailableNotice();

}  // namespace MIDIIO_ALSA
