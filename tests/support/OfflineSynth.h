#pragma once
// A remote synth of the Q70 with the factory data and virtual ports, with no instrument
// unless a test lends one, and its preferences in a fresh folder of its own.
#include <stdlib.h>

#include <memory>
#include <string>

#include "synth/remote/RemoteSynth.h"
#include "base/MIDIIO_Virtual.h"

namespace TestSupport {

// *home receives the preferences folder (under /tmp, named after tag), which the caller
// removes once the synth is gone. Null when the folder or the synth could not be made.
inline std::unique_ptr<Q27Q0::IRemoteSynth> MakeOfflineSynth(const std::string& tag, std::string* home) {
  std::string pattern = "/tmp/q27-" + tag + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return nullptr;
  *home = pattern;
  Q27Q0::RemoteSynthOptions o;
  o.link.createOut = [] { return MIDIIO_Virtual::CreateMIDIOut(); };
  o.link.createIn = [] { return MIDIIO_Virtual::CreateMIDIIn(); };
  o.preferencesHome = *home;
  return std::unique_ptr<Q27Q0::IRemoteSynth>(Q27Q0::CreateRemoteSynth(Q27Q0::kModelQ70, o));
}

}  // namespace TestSupport
