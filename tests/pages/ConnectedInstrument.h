#pragma once
// A remote synth connected over the virtual port pair to a simulated instrument, with fast
// timing and no polling, its preferences under home.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "synth/link/SysExMessages.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/InstrumentSynth.h"

namespace PageTest {

// Connected with fast timing; null (with a test failure) when it cannot connect.
inline std::unique_ptr<Q27Q0::IRemoteSynth> ConnectToInstrument(const TestSupport::CSimulatedInstrument& sim,
                                                                const std::string& home,
                                                                LinkTest::CAsyncProgressUIHeadless** ui) {
  std::unique_ptr<Q27Q0::IRemoteSynth> synth =
      TestSupport::MakeInstrumentSynth(sim, home, LinkTest::VirtualOptions(LinkTest::FastTiming(), ui));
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
