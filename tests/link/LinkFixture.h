#pragma once
// A link on the window thread of the test, connected over a virtual pair to a
// simulated instrument, with a receiver that keeps its own image.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "synth/image/DataImageLayout.h"
#include "synth/link/RemoteMIDI.h"
#include "base/dialogs/AsyncProgressUIHeadless.h"
#include "base/MIDIIOCommon.h"
#include "base/MIDIIO_Virtual.h"
#include "base/MessageLoop.h"
#include "tests/support/RecordingReceiver.h"
#include "tests/support/SimulatedInstrument.h"

namespace LinkTest {

using AsyncProgressUIHeadless::CAsyncProgressUIHeadless;
using TestSupport::Bytes;

inline std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// Fast time constants: pauses a fifth as long, the inactivity checked every 20 ms.
inline Q27Q0::SxTiming FastTiming() {
  Q27Q0::SxTiming t;
  t.replyWaitMs = 2000;
  t.progressWaitMs = 2000;
  t.inactivityTickMs = 20;
  // Long enough for a simulated instrument on a busy machine; only the tests of an
  // instrument that never answers wait it out.
  t.identityWaitMs = 1000;
  t.sendLongTimeoutMs = 1000;
  t.pauseScalePercent = 20;
  return t;
}

inline Q27Q0::LinkOptions VirtualOptions(const Q27Q0::SxTiming& timing, CAsyncProgressUIHeadless** ui) {
  Q27Q0::LinkOptions o;
  o.createOut = [] { return MIDIIO_Virtual::CreateMIDIOut(); };
  o.createIn = [] { return MIDIIO_Virtual::CreateMIDIIn(); };
  o.createProgressUI = [ui] {
    auto* p = new CAsyncProgressUIHeadless();
    if (ui) *ui = p;
    return p;
  };
  o.timing = timing;
  return o;
}

// Pumps the test thread's loop for a moment (posted calls, unrequested dumps).
inline void Pump() { Ufw::MessageLoop::Current().PumpUntil(Ufw::MessageLoop::Current().NowMs() + 5); }

class LinkFixture : public ::testing::Test {
 protected:
  explicit LinkFixture(int model = Q27Q0::kModelQ70) : model_(model) {}

  void SetUp() override {
    sim_ = std::make_unique<TestSupport::CSimulatedInstrument>(TestName(), model_, 5);
    Open(FastTiming());
  }

  // A link with these time constants, connected to the simulator.
  void Open(const Q27Q0::SxTiming& timing) {
    link_.reset();
    link_.reset(Q27Q0::CreateRemoteMIDI(model_, VirtualOptions(timing, &ui_)));
    ASSERT_TRUE(link_);
    ASSERT_TRUE(link_->ConnectToPorts(&rec_, false, sim_->Name().substr(0, 31), sim_->Name().substr(0, 31)));
  }

  Bytes ImageBlock(uint32_t offset, uint32_t size) {
    const Bytes image = rec_.Image();
    return Bytes(image.begin() + offset, image.begin() + offset + size);
  }

  const int model_;
  TestSupport::CRecordingReceiver rec_{model_};
  std::unique_ptr<TestSupport::CSimulatedInstrument> sim_;
  CAsyncProgressUIHeadless* ui_ = nullptr;  // owned by the link
  std::unique_ptr<Q27Q0::IRemoteMIDI> link_;
};

}  // namespace LinkTest
