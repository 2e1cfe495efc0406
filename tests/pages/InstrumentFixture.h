#pragma once
// Pages against the simulated instrument: the page fixture's synth is replaced by one
// connected over the virtual port pair to a simulated instrument, with fast timing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/pages/ConnectedInstrument.h"
#include "tests/pages/PageFixture.h"

namespace PageTest {

class InstrumentFixture : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    page->Destroy();
    page.reset();
    synth.reset();
    sim = std::make_unique<TestSupport::CSimulatedInstrument>(LinkTest::TestName(), kModelQ70, 5);
    synth = ConnectToInstrument(*sim, home, &ui);
    ASSERT_TRUE(synth);
  }
  // The pages go before the synth, the synth before the instrument.
  void TearDown() override {
    DestroyPages();
    synth.reset();
    sim.reset();
    PageFixture::TearDown();
  }
  virtual void DestroyPages() {}

  // Pumps the window thread's messages and runs tick until pred holds (or a long while).
  bool PumpUntil(const std::function<bool()>& pred, const std::function<void()>& tick, int rounds = 500) {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    for (int i = 0; i < rounds; ++i) {
      loop.PumpUntil(loop.NowMs() + 10);
      tick();
      if (pred()) return true;
    }
    return false;
  }

  std::unique_ptr<TestSupport::CSimulatedInstrument> sim;
  LinkTest::CAsyncProgressUIHeadless* ui = nullptr;  // owned by the link
};

}  // namespace PageTest
