#pragma once
// A remote synth made to talk to a simulated instrument: the instrument's ports stored as
// the ones to use, polling off and the current program asked for soon after a change.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "synth/remote/RemoteSynth.h"
#include "synth/sections/SetupSection.h"
#include "base/Preferences.h"
#include "tests/support/SimulatedInstrument.h"

namespace TestSupport {

// A Q70 over the link given, its preferences under home; not connected yet. Null (with a
// test failure) when it cannot be made.
inline std::unique_ptr<Q27Q0::IRemoteSynth> MakeInstrumentSynth(const CSimulatedInstrument& sim,
                                                                const std::string& home,
                                                                const Q27Q0::LinkOptions& link) {
  using namespace Q27Q0;
  const std::string port = sim.Name().substr(0, 31);
  {
    CUfwPreferences prefs(home);
    EXPECT_TRUE(prefs.Open(CSetupSectionImpl::PreferencesKey(kModelQ70)));
    prefs.WriteString("MIDIInName", port.c_str());
    prefs.WriteString("MIDIOutName", port.c_str());
  }
  RemoteSynthOptions o;
  o.link = link;
  o.preferencesHome = home;
  o.timing.pollMs = 600000;
  o.timing.curProgRequestMs = 10;
  o.timing.stepPauseMs = 0;
  std::unique_ptr<IRemoteSynth> synth(CreateRemoteSynth(kModelQ70, o));
  EXPECT_TRUE(synth);
  return synth;
}

}  // namespace TestSupport
