#pragma once
// Pages against the simulated instrument: the page fixture's synth is replaced by one
// connected over the virtual port pair to a simulated instrument, with fast timing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "synth/SetupSection.h"
#include "synth/platform/Preferences.h"
#include "tests/link/LinkFixture.h"
#include "tests/pages/PageFixture.h"
#include "tests/support/SimulatedInstrument.h"

namespace PageTest {

class InstrumentFixture : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    page->Destroy();
    page.reset();
    synth.reset();
    sim = std::make_unique<TestSupport::CSimulatedInstrument>(LinkTest::TestName(), kModelQ70, 5);
    const std::string port = LinkTest::TestName().substr(0, 31);
    {
      CUfwPreferences prefs(home);
      ASSERT_TRUE(prefs.Open(CSetupSectionImpl::PreferencesKey(kModelQ70)));
      prefs.WriteString("MIDIInName", port.c_str());
      prefs.WriteString("MIDIOutName", port.c_str());
    }
    RemoteSynthOptions o;
    o.link = LinkTest::VirtualOptions(LinkTest::FastTiming(), &ui);
    o.preferencesHome = home;
    o.timing.pollMs = 600000;
    o.timing.curProgRequestMs = 10;
    o.timing.stepPauseMs = 0;
    synth.reset(CreateRemoteSynth(kModelQ70, o));
    ASSERT_TRUE(synth);
    ASSERT_TRUE(synth->Connect(false, true));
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
