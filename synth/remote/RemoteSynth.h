#pragma once
// Making the remote synth. Like its link, it belongs to the thread that makes it (the
// window thread): its dispatcher, timers, sessions and sinks live there.
#include <cstdint>
#include <string>

#include "synth/remote/IRemoteSynth.h"
#include "synth/link/RemoteMIDI.h"

namespace Q27Q0 {

struct RemoteSynthTiming {
  uint32_t pollMs = 2000;           // mode-and-state request while connected
  uint32_t curProgRequestMs = 100;  // after the instrument left program play
  uint32_t stepPauseMs = 30;        // between the reloads after a whole image changed
};

struct RemoteSynthOptions {
  LinkOptions link;
  // Where the setup is kept; empty: the user's configuration folder.
  std::string preferencesHome;
  RemoteSynthTiming timing;
};

// A new remote synth for the model (1 Q70, 9 Q60), with factory data, not connected;
// null when it cannot be made.
IRemoteSynth* CreateRemoteSynth(int model, const RemoteSynthOptions& options = {});

}  // namespace Q27Q0
