// Changes the instrument sends arrive on the MIDI input thread while the window thread
// reads, writes and pumps, and a third thread adds and removes sinks. Meant for the
// sanitizer builds: every byte is read and written under the data lock, and a sink is
// never called once RemoveSink has returned.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "tests/sections/SectionTestHost.h"

using namespace SectionTest;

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
  host.SetModes(3, 3);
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

}  // namespace
