// Changes the instrument sends arrive on the MIDI input thread while the window thread
// reads, writes and pumps, and a third thread adds and removes sinks. Meant for the
// sanitizer builds: every byte is read and written under the data lock, and a sink is
// never called once RemoveSink has returned. Pages take the editor's UI lock in their
// handlers while layers come and go under it on the repaint thread: the two never wait
// for each other.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <memory>
#include <thread>

#include "tests/sections/SectionTestHost.h"
#include "tests/support/TestNoticeLock.h"

using namespace SectionTest;
using TestSupport::CTestNoticeLock;

namespace {

// A sink that fails the test when it is told anything after it was removed.
class CGuardedSink final : public ISectionSink {
 public:
  std::atomic<bool> removed{false};
  std::atomic<int> late{0};
  void OnSectionChanged(ISection*) override { Check(); }
  void OnParamRefresh(ISection*, ParamId) override { Check(); }
  void OnParamChanged(ISection*, ParamId) override { Check(); }

 private:
  void Check() {
    if (removed) ++late;
  }
};

TEST(SectionConcurrency, ReceivedChangesWhileTheWindowThreadEditsAndSinksComeAndGo) {
  CRecordingLink link;
  CTestHost host(kModelQ70, &link);
  CSynthSections& s = host.Sections();
  host.SetModes(kModeProgramEdit, kModeProgramEdit);
  std::atomic<bool> done{false};
  constexpr int kRounds = 1500;

  std::thread input([&] {
    for (int i = 0; i < kRounds; ++i) {
      s.ApplyParameterChange(kCodeProgEdit, 0x1C00, 40 + i % 200);
      s.ApplyParameterChange(kCodeProgEdit, 0x1E00, i % 90);  // rebinds the insert effect
      s.ApplyParameterChange(kCodeProgEdit, 0x1F02, i % 8);
      s.ApplyParameterChange(kCodeMulti, 0x0304, i % 16);
      s.ApplyParameterChange(kCodeGlobal, 0x7C13, 40 + i % 200);
      s.ApplyDrumkitParameterChange(i % 40, i % 128, 0x16, i % 128);
      s.ApplyArppatParameterChange(i % 251, 6, i % 48, i % 40);
    }
    done = true;
  });

  std::atomic<int> lateCalls{0};
  std::thread repaint([&] {
    while (!done) {
      auto sink = std::make_unique<CGuardedSink>();
      s.ProgEdit().AddSink(sink.get());
      s.ProgEdit().GetIFXSection()->AddSink(sink.get());
      ISection* ifx = s.ProgEdit().GetIFXSection();
      for (int32_t i = 0; i < ifx->GetParamCount(); ++i) ifx->GetValueText(ifx->GetParamId(i));
      s.DrumKits().GetValueText(0x0516);
      s.ProgEdit().RemoveSink(sink.get());
      s.ProgEdit().GetIFXSection()->RemoveSink(sink.get());
      sink->removed = true;
      lateCalls += sink->late;
    }
  });

  CRecordingSink window;
  int i = 0;
  while (!done) {
    s.ProgEdit().AddSink(&window);
    s.ProgEdit().SetValue(0x1C02, i % 100);
    s.Global().GetValue(0x7C13);
    s.RTC().GetValue(0x800C);
    s.DrumKits().Select(i % 40, i % 128);
    host.Pump();
    s.ProgEdit().RemoveSink(&window);
    ++i;
  }
  input.join();
  repaint.join();
  host.Pump();

  EXPECT_EQ(lateCalls, 0);
  EXPECT_EQ(s.ProgEdit().GetValue(0x1C00), 40 + (kRounds - 1) % 200);
  EXPECT_EQ(static_cast<CFXSectionImpl*>(s.ProgEdit().GetIFXSection())->GetType(), uint32_t((kRounds - 1) % 90));
  for (std::thread::id id : window.Threads()) EXPECT_EQ(id, std::this_thread::get_id());
}

// A page: its handlers take the UI lock, and it must not be told once it is taken out.
class CPageSink final : public ISectionSink {
 public:
  explicit CPageSink(CTestNoticeLock& ui) : ui_(ui) {}
  bool removed = false;  // under the UI lock
  int told = 0, late = 0;
  void OnSectionChanged(ISection*) override { Handle(); }
  void OnParamRefresh(ISection*, ParamId) override { Handle(); }
  void OnParamChanged(ISection*, ParamId) override { Handle(); }

 private:
  void Handle() {
    if (!ui_.EnterBounded()) return;
    ++told;
    if (removed) ++late;
    ui_.Leave();
  }
  CTestNoticeLock& ui_;
};

TEST(SectionConcurrency, ATeardownUnderTheUiLockDuringARoundNeitherBlocksThePagesNorLetsTheRemovedOneBeTold) {
  CTestHost host(kModelQ70);
  host.SetModes(kModeProgramEdit, kModeProgramEdit);
  CTestNoticeLock ui;
  host.NoticeGate().Install(&ui);
  CRecordingSink first;
  CPageSink kept(ui), torn(ui);
  ISection& edit = host.Sections().ProgEdit();
  edit.AddSink(&first);
  edit.AddSink(&kept);
  edit.AddSink(&torn);

  // The repaint thread tears the last page down under the UI lock as soon as it gets it.
  std::promise<void> roundBegun, holding;
  std::thread repaint([&] {
    roundBegun.get_future().wait();
    if (!ui.EnterBounded()) return;
    holding.set_value();
    edit.RemoveSink(&torn);
    torn.removed = true;
    ui.Leave();
  });
  bool once = true;
  first.inside = [&](const Notice&) {
    if (!std::exchange(once, false)) return;
    roundBegun.set_value();
    // A round that does not hold the UI lock lets the repaint thread take it meanwhile;
    // the pages after this sink then wait for it.
    if (!ui.HeldHere() && holding.get_future().wait_for(CTestNoticeLock::kDeadlockBound) != std::future_status::ready)
      ++ui.deadlocks;
  };
  edit.SetValue(0x1C02, 7);  // told at once, here
  repaint.join();

  EXPECT_EQ(ui.deadlocks, 0);
  EXPECT_GT(kept.told, 0);
  EXPECT_EQ(torn.late, 0);
}

TEST(SectionConcurrency, PagesTakingTheUiLockAndLayersComingAndGoingUnderItNeverWaitForEachOther) {
  CTestHost host(kModelQ70);
  CSynthSections& s = host.Sections();
  host.SetModes(kModeProgramEdit, kModeProgramEdit);
  CTestNoticeLock ui;
  host.NoticeGate().Install(&ui);
  CPageSink kept(ui), torn(ui);
  ISection& edit = s.ProgEdit();
  edit.AddSink(&kept);
  edit.AddSink(&torn);

  // The repaint thread rebuilding a page, out and in again under the UI lock, while the
  // window thread changes values, each told at once, here.
  constexpr int kRounds = 2000;
  std::latch start(2);
  std::thread repaint([&] {
    start.arrive_and_wait();
    for (int i = 0; i < kRounds && ui.deadlocks == 0; ++i) {
      if (!ui.EnterBounded()) break;
      if (i % 2 == 0) {
        edit.RemoveSink(&torn);
        torn.removed = true;
      } else {
        torn.removed = false;
        edit.AddSink(&torn);
      }
      ui.Leave();
    }
  });
  start.arrive_and_wait();
  for (int i = 0; i < kRounds && ui.deadlocks == 0; ++i) edit.SetValue(0x1C02, i % 100);
  repaint.join();

  EXPECT_EQ(ui.deadlocks, 0);
  EXPECT_EQ(torn.late, 0);
  EXPECT_GT(kept.told, 0);
}

TEST(SectionConcurrency, ASinkInAModalLoopLetsLayersGoMeanwhileAndTheRoundSkipsThem) {
  CTestHost host(kModelQ70);
  host.SetModes(kModeProgramEdit, kModeProgramEdit);
  CTestNoticeLock ui;
  host.NoticeGate().Install(&ui);
  ISection& edit = host.Sections().ProgEdit();
  CRecordingSink modal, gone, added;
  edit.AddSink(&modal);
  edit.AddSink(&gone);

  std::promise<void> waiting, rebuilt;
  std::thread repaint([&] {
    waiting.get_future().wait();
    if (ui.EnterBounded()) {
      edit.RemoveSink(&gone);
      edit.AddSink(&added);
      ui.Leave();
    }
    rebuilt.set_value();
  });
  bool first = true, stalled = false, heldInside = false;
  modal.inside = [&](const Notice&) {
    heldInside = ui.HeldHere();
    if (!std::exchange(first, false)) return;
    // A message box or progress dialog: the UI lock is let go while it waits.
    const int depth = ui.LetGo();
    waiting.set_value();
    stalled = rebuilt.get_future().wait_for(CTestNoticeLock::kDeadlockBound) != std::future_status::ready;
    ui.TakeBack(depth);
  };
  edit.SetValue(0x1C02, 5);
  repaint.join();

  EXPECT_FALSE(stalled);
  EXPECT_TRUE(heldInside) << "the round holds the UI lock";
  EXPECT_EQ(gone.Count(), 0u) << "taken out during the round, before its turn";
  EXPECT_EQ(added.Count(), 0u) << "added during the round: told from the next one";
  edit.SetValue(0x1C02, 6);
  EXPECT_EQ(modal.Count(), 2u);
  EXPECT_EQ(gone.Count(), 0u);
  EXPECT_EQ(added.Count(), 1u);
}

}  // namespace
