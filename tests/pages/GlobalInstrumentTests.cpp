// The Global pages against the simulated instrument: what their edits send.
#include <gtest/gtest.h>

#include <memory>

#include "editor/pages/global/GlobalArpeggioPatternLayer.h"
#include "editor/pages/global/GlobalDrumKitLayer.h"
#include "editor/pages/global/GlobalSettingsPages.h"
#include "editor/pages/global/GlobalSoftwareSetupLayer.h"
#include "tests/pages/InstrumentFixture.h"
#include "synth/sections/ISection.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/QEDropdownList.h"

namespace PageTest {
namespace {

using Bytes = TestSupport::Bytes;

class GlobalInstrumentTest : public InstrumentFixture {
 protected:
  void DestroyPages() override {
    if (open) open->Destroy();
    open.reset();
  }
  template <typename T>
  T* Open(std::unique_ptr<T> p) {
    T* raw = p.get();
    PageBackground background;
    background.bitmap = CBitmapCache::Instance()->GetBitmap("Background_MainTab_Large");
    EXPECT_TRUE(raw->CreateWithBackground(background, editor.get()));
    raw->Show(false);
    open = std::move(p);
    return raw;
  }
  void Tick() {
    if (open) open->Idle(16);
  }
  std::unique_ptr<GlobalPageLayerBase> open;
};

TEST_F(GlobalInstrumentTest, EditingAKeysParametersSendsThatKeysChange) {
  auto* page = Open(std::make_unique<GlobalDrumKitLayer>(synth.get()));
  ASSERT_TRUE(PumpUntil([] { return true; }, [&] { Tick(); }));
  page->OnControlValueChanged(page->FindControl(GlobalDrumKitLayer::kKitField, 0), 3);
  page->PostKey(38);
  ASSERT_TRUE(PumpUntil([&] { return page->GetKey() == 38 && page->GetKit() == 3; }, [&] { Tick(); }));
  struct Case {
    int p;  // parameter within the key
    int value;
  };
  for (const Case& c : {Case{4, 77}, Case{28, 1}, Case{31, 20}}) {
    SCOPED_TRACE(c.p);
    CUfwControl* control = page->FindControl(GlobalPageLayerBase::RowControlId(7, c.p), 0);
    ASSERT_NE(control, nullptr);
    const ParamBinding binding = page->FindBinding(control);
    ASSERT_EQ(binding.id, 38 * 256 + c.p);
    sim->ClearReceived();
    if (c.p == 28)
      page->OnControlValueChanged(control, static_cast<int>(0x80000000u));  // a check box's press toggles it
    else
      page->OnControlValueChanged(control, c.value);
    EXPECT_EQ(binding.section->GetValue(binding.id), c.value);
    // F0 42 3g 7A 53 kit key 00 pp vh vl F7
    EXPECT_TRUE(sim->WaitFor([&](const std::vector<Bytes>& received) {
      for (const Bytes& m : received)
        if (m.size() == 12 && m[4] == 0x53 && m[5] == 3 && m[6] == 38 && m[8] == c.p) return true;
      return false;
    }));
    ASSERT_TRUE(PumpUntil([&] { return control->GetValue() == c.value; }, [&] { Tick(); }));
  }
}

TEST_F(GlobalInstrumentTest, AnsweringOkToTheDumpQuestionSendsTheGlobalData) {
  auto* page = Open(std::make_unique<GlobalCategoryNameLayer>(synth.get()));
  CUfwControl* dump = page->FindControl(GlobalPageLayerBase::kDumpButtonId, 0);
  ASSERT_NE(dump, nullptr);
  sim->ClearReceived();
  boxes.Script(Ufw::MessageBoxAnswer::Cancel);
  page->OnControlValueChanged(dump, static_cast<int>(0x80000000u));
  boxes.Script(Ufw::MessageBoxAnswer::Ok);
  page->OnControlValueChanged(dump, static_cast<int>(0x80000000u));
  page->OnControlValueChanged(dump, 0);
  EXPECT_EQ(boxes.Asked().size(), 2u);
  EXPECT_TRUE(sim->WaitFor([](const std::vector<Bytes>&) { return true; }, 10));
  EXPECT_EQ(sim->CountFunction(0x51), 1u) << "one global dump, for the OK only";
}

TEST_F(GlobalInstrumentTest, EditedPatternStepsGoToTheInstrumentAndComeBack) {
  auto* page = Open(std::make_unique<GlobalArpeggioPatternLayer>(synth.get()));
  IGlobalArraySection* patterns = synth->GetArpPatternSection();
  page->OnControlValueChanged(page->FindControl(GlobalArpeggioPatternLayer::kPatternList, 0), 8);
  ASSERT_TRUE(PumpUntil([&] { return patterns->GetSelection().item == 8; }, [&] { Tick(); }));
  const ParamId toneId = GlobalArpeggioPatternLayer::ToneSwitchId(3, 4), gateId = 3 * 256 + 7;
  CUfwCtrlSwitch* tone = page->ToneSwitch(3, 4);
  ASSERT_NE(tone, nullptr);
  patterns->SetValue(toneId, 0);
  ASSERT_TRUE(PumpUntil([&] { return tone->GetValue() == 0; }, [&] { Tick(); }));

  // On the page: the switch, then the step's gate in the step editor it moved to.
  sim->ClearReceived();
  page->OnControlValueChanged(tone, static_cast<int>(0x80000000u));
  ASSERT_TRUE(PumpUntil([&] { return page->GetStep() == 3; }, [&] { Tick(); }));
  page->OnControlValueChanged(page->FindControl(GlobalPageLayerBase::RowControlId(8, 7), 0), 101);
  EXPECT_EQ(patterns->GetValue(toneId), 1);
  EXPECT_EQ(patterns->GetValue(gateId), 101);
  // F0 42 3g 7A 6D 00 ph pl iA iB 00 pp vh vl F7 for user pattern 3, step 3.
  auto sent = [&](int pp) {
    return [pp](const std::vector<Bytes>& received) {
      for (const Bytes& m : received)
        if (m.size() == 15 && m[4] == 0x6D && m[6] == 0 && m[7] == 3 && m[8] == 3 && m[11] == pp) return true;
      return false;
    };
  };
  EXPECT_TRUE(sim->WaitFor(sent(14)));
  EXPECT_TRUE(sim->WaitFor(sent(7)));

  // The patterns go to the instrument, are changed here and come back as they were sent.
  ASSERT_TRUE(synth->ExecCommand(20, -1, 0, 0, 0));
  patterns->SetValue(toneId, 0);
  patterns->SetValue(gateId, 50);
  ASSERT_TRUE(PumpUntil([&] { return tone->GetValue() == 0; }, [&] { Tick(); }));
  ASSERT_TRUE(synth->ExecCommand(21, -1, 0, 0, 0));
  ASSERT_TRUE(PumpUntil([&] { return tone->GetValue() == 1; }, [&] { Tick(); }));
  EXPECT_EQ(patterns->GetValue(gateId), 101);
  const int mode = patterns->GetValue(GlobalArpeggioPatternLayer::kToneMode);
  EXPECT_EQ(tone->GetFrames(),
            CBitmapCache::Instance()->GetBitmap(mode == 1 ? "Switch_Arp_SolidSquare" : "Switch_Arp_FrameSquare"));
}

// The entry a port list shows.
std::string Shown(QEDropdownList* list) {
  std::string text;
  list->GetItemText(&text, list->GetValue());
  return text;
}

TEST_F(GlobalInstrumentTest, AChosenPortIsUsedAtTheNextConnectionAndTheListsFollowTheConnection) {
  auto second = std::make_unique<TestSupport::CSimulatedInstrument>("Second Q70 MIDI 1", kModelQ70, 5);
  const std::string first = LinkTest::TestName().substr(0, 31), other = second->Name();
  ASSERT_NE(first, other);
  synth->Disconnect();
  ASSERT_TRUE(synth->Connect(false, false));  // the ports as they are now
  auto* page = Open(std::make_unique<GlobalSoftwareSetupLayer>(synth.get()));
  QEDropdownList* lists[2] = {dynamic_cast<QEDropdownList*>(page->FindControl(GlobalSoftwareSetupLayer::kMIDIInList, 0)),
                              dynamic_cast<QEDropdownList*>(page->FindControl(GlobalSoftwareSetupLayer::kMIDIOutList, 0))};
  for (QEDropdownList* list : lists) {
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Shown(list), first);
  }
  // Choosing does not reconnect.
  for (QEDropdownList* list : lists)
    for (int i = 0; i < list->GetItemCount(); ++i) {
      std::string text;
      list->GetItemText(&text, i);
      if (text == other) page->OnControlValueChanged(list, i);
    }
  MIDIPortDesc out, in;
  ASSERT_TRUE(synth->GetConnectionInfo(&out, &in, nullptr, nullptr, nullptr));
  EXPECT_EQ(in.name, first);
  // Disconnected: at once, the stored port marked.
  synth->Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return Shown(lists[0]) == other + " (not connected)"; }, [&] { Tick(); }));
  EXPECT_EQ(Shown(lists[1]), other + " (not connected)");
  // The next connection goes to the chosen ports.
  ASSERT_TRUE(synth->Connect(false, true));
  ASSERT_TRUE(synth->GetConnectionInfo(&out, &in, nullptr, nullptr, nullptr));
  EXPECT_EQ(in.name, other);
  EXPECT_EQ(out.name, other);
  ASSERT_TRUE(PumpUntil([&] { return Shown(lists[0]) == other && Shown(lists[1]) == other; }, [&] { Tick(); }));
  synth->Disconnect();
  page->Destroy();
  open.reset();
}

}  // namespace
}  // namespace PageTest
