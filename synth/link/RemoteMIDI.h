#pragma once
// Making the link. It runs on the thread that creates it (the window thread): sessions,
// the progress dialog and its dispatcher live there.
#include <functional>

#include "synth/link/IRemoteMIDI.h"
#include "synth/link/SxSession.h"
#include "base/dialogs/AsyncProgressUI.h"
#include "base/MIDIPort.h"

namespace Q27Q0 {

struct LinkOptions {
  // The MIDI backend; empty: the ALSA sequencer.
  std::function<IMIDIOut*()> createOut;
  std::function<IMIDIIn*()> createIn;
  // The progress dialog; empty: the process's (CreateAsyncProgressUI).
  std::function<IAsyncProgressUI*()> createProgressUI;
  SxTiming timing;
};

// A new link for the model (1 Q70, 9 Q60); null when it cannot be made.
IRemoteMIDI* CreateRemoteMIDI(int model, const LinkOptions& options = {});

}  // namespace Q27Q0
