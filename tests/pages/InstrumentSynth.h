#pragma once
// A remote synth connected over the virtual port pair to a simulated instrument, with fast
// timing and no polling, its preferences under home.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "synth/RemoteSynth.h"
#include "synth/SetupSection.h"
#include "synth/SysExMessages.h"
#include "synth/platform/Preferences.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/SimulatedInstrument.h"

namespace PageTest {

// Null (with a test failure) when it cannot connect.
inline std::unique_ptr<Q27Q0::IRemoteSynth> ConnectToInstrument(const TestSupport::CSimulatedInstrument& sim,
                                                                const std::string& home,
                                                                LinkTest::CAsyncProgressUIHeadless** ui) {
  using namespace Q27Q0;
  const std::string port = sim.Name().substr(0, 31);
  {
    CUfwPreferences prefs(home);
    EXPECT_TRUE(prefs.Open(CSetupSectionImpl::PreferencesKey(kModelQ70)));
    prefs.WriteString("MIDIInName", port.c_str());
    prefs.WriteString("MIDIOutName", port.c_str());
  }
  RemoteSynthOptions o;
  o.link = LinkTest::VirtualOptions(LinkTest::FastTiming(), ui);
  o.preferencesHome = home;
  o.timing.pollMs = 600000;
  o.timing.curProgRequestMs = 10;
  o.timing.stepPauseMs = 0;
  std::unique_ptr<IRemoteSynth> synth(CreateRemoteSynth(kModelQ70, o));
  EXPECT_TRUE(synth);
  if (!synth || !synth->Connect(false, true)) {
    ADD_FAILURE() << "no connection to the simulated instrument";
    return nullptr;
  }
  return synth;
}

// The section code of the first parameter change of id to value among the messages the
// instrument received (the code to send the same parameter back with); -1 when none.
inline int ParamChangeCode(const std::vector<TestSupport::Bytes>& received, int id, int value) {
  for (const TestSupport::Bytes& m : received)
    if (m.size() >= 13 && m[0] == 0xF0 && m[4] == 0x41 && m[7] == ((id >> 8) & 0x7F) && m[9] == (id & 0x7F) &&
        Q27Q0::Get14(m[10], m[11]) == value)
      return m[5];
  return -1;
}

}  // namespace PageTest
