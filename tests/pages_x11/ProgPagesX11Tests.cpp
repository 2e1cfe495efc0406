// The program pages in an editor window on a real X server, with a single, a double and a
// drum program of the factory data; a screenshot of each (the effect pages also with each
// effect editor shown). The arpeggiator page against the simulated instrument with real
// input.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "editor/pages/kit/EffectEditLayer.h"
#include "editor/pages/program/ProgEditPages.h"
#include "editor/pages/program/ProgPlayPages.h"
#include "tests/pages/FactoryPrograms.h"
#include "tests/pages/ConnectedInstrument.h"
#include "tests/pages_x11/PagesX11Fixture.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/controls/CTabControl.h"

namespace UfwX11Test {
namespace {

struct Page {
  const char* name;
  std::function<std::unique_ptr<ProgEditLayer>(IRemoteSynth*)> make;
  std::vector<int> tabs = {};  // lower tabs shot besides the first
  std::vector<std::pair<ParamId, int>> edits = {};  // of the program's edit buffer, before the shot
};

// A value of the program's edit buffer, wherever its sub-section holds it.
void SetEditValue(IRemoteSynth* synth, ParamId id, int value) {
  ISection* part = nullptr;
  ISoundSection* edit = synth->GetSoundSection(kModeProgramEdit);
  if (edit->FindSubSection(id, &part) && part != nullptr) part->SetValue(id, value);
}

class ProgPagesX11 : public PagesX11 {
 protected:
  void ShootWithEveryMode(const std::vector<Page>& pages);
};

// Each page with a single, a double and a drum program, and with each of its tabs asked for.
void ProgPagesX11::ShootWithEveryMode(const std::vector<Page>& pages) {
  const char* kModes[] = {"single", "double", "drums"};
  for (int mode = 0; mode < 3; ++mode) {
    ASSERT_TRUE(PageTest::SelectFactoryProgram(synth.get(), mode)) << kModes[mode];
    for (const Page& p : pages) {
      SCOPED_TRACE(std::string(p.name) + " " + kModes[mode]);
      for (const auto& [id, value] : p.edits) SetEditValue(synth.get(), id, value);
      Open(p.make(synth.get()));
      ASSERT_TRUE(Settle());
      const std::string name = std::string("prog-") + p.name + "-" + kModes[mode];
      Screenshot(name + ".png");
      for (int tab : p.tabs) {
        {
          CUfwUiAutoLock hold(*editor->GetUiLock());
          page->GetLowerTabs()->SelectTab(tab);
        }
        ASSERT_TRUE(Settle());
        Screenshot(name + "-tab" + std::to_string(tab + 1) + ".png");
      }
      Close();
    }
  }
}

TEST_F(ProgPagesX11, EveryPageWithASingleADoubleAndADrumProgram) {
  ShootWithEveryMode({
      {"basic", [](IRemoteSynth* s) { return std::make_unique<ProgBasicLayer>(s); }},
      {"pitch", [](IRemoteSynth* s) { return std::make_unique<ProgPitchLayer>(s); }},
      {"lfos", [](IRemoteSynth* s) { return std::make_unique<ProgLFOsLayer>(s); }},
      {"filter1", [](IRemoteSynth* s) { return std::make_unique<ProgFilterLayer>(s, 0); }},
      {"filter2", [](IRemoteSynth* s) { return std::make_unique<ProgFilterLayer>(s, 1); }},
      {"amp", [](IRemoteSynth* s) { return std::make_unique<ProgAmpLayer>(s); }},
  });
}

TEST_F(ProgPagesX11, PlayArpeggiatorAndEffectPagesWithASingleADoubleAndADrumProgram) {
  ShootWithEveryMode({
      {"play", [](IRemoteSynth* s) { return std::make_unique<ProgPlayLayer>(s); }},
      {"arp", [](IRemoteSynth* s) { return std::make_unique<ProgArpControlsLayer>(s); }},
      // Effects of three families, and the chain from MFX 2 to MFX 1.
      {"ifx", [](IRemoteSynth* s) { return std::make_unique<ProgInsertFXLayer>(s); }, {1}, {{0x1E00, 16}}},
      {"mfx", [](IRemoteSynth* s) { return std::make_unique<ProgMasterFXLayer>(s); }, {1, 2, 3},
       {{0x2000, 41}, {0x2001, 52}, {0x2006, 1}, {0x2007, 1}}},
  });
}

TEST_F(ProgPagesX11, ClickingARoutingSwitchTogglesItAndShowsItsLowerTab) {
  ASSERT_TRUE(PageTest::SelectFactoryProgram(synth.get(), 0));
  Open(std::make_unique<ProgMasterFXLayer>(synth.get()));
  ASSERT_TRUE(Settle());
  CTabControl* strip = page->GetLowerTabs();
  ASSERT_NE(strip, nullptr);
  struct Case {
    int id, x, y;  // the switch's corner in the routing panel at (267, 28)
  };
  // Master EQ, MFX 2, MFX 1, Return: the tab of each, its page alone shown.
  for (const Case& c : {Case{0x10003, 161, 27}, Case{0x10002, 64, 38}, Case{0x10001, 64, 11}, Case{0x10000, 90, 67}}) {
    SCOPED_TRACE(c.id);
    CUfwControl* sw = page->FindControl(c.id, 0);
    ASSERT_NE(sw, nullptr);
    const int before = sw->GetValue();
    server.MovePointer(kPageHostX + 267 + c.x + 8, kPageHostY + 28 + c.y + 6);
    server.Button(1, true);
    server.Button(1, false);
    server.Sync();
    const int tab = c.id & 0xF;
    ASSERT_TRUE(WaitUntil(
        [&] {
          Settle();
          CUfwUiAutoLock hold(*editor->GetUiLock());
          return strip->GetSelected() == tab && strip->GetPage(tab)->GetPageLayer()->IsVisible();
        },
        10));
    CUfwUiAutoLock hold(*editor->GetUiLock());
    EXPECT_NE(sw->GetValue(), before) << "the switch shows its other picture";
    for (int t = 0; t < strip->GetPageCount(); ++t)
      EXPECT_EQ(strip->GetPage(t)->GetPageLayer()->IsVisible(), t == tab) << t;
  }
  Screenshot("prog-mfx-routing-return.png");
}

// ---- The arpeggiator page against the simulated instrument, with real input -------------

class ArpPageX11 : public ProgPagesX11 {
 protected:
  void SetUp() override {
    ProgPagesX11::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    synth.reset();
    sim = std::make_unique<TestSupport::CSimulatedInstrument>(LinkTest::TestName(), kModelQ70, 5);
    synth = PageTest::ConnectToInstrument(*sim, home, &ui);
    ASSERT_TRUE(synth);
    synth->SetMode(kModeProgramPlay);
  }
  // The page and the synth before the instrument.
  void TearDown() override {
    ProgPagesX11::TearDown();
    sim.reset();
  }
  // A user's click (or double click) at a point of the page.
  void Click(int x, int y, int times = 1) {
    server.MovePointer(kPageHostX + x, kPageHostY + y);
    for (int i = 0; i < times; ++i) {
      server.Button(1, true);
      server.Button(1, false);
    }
    server.Sync();
  }
  // Serves the window thread and the pages until pred holds.
  bool ServeUntil(const std::function<bool()>& pred) {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    return WaitUntil(
        [&] {
          editor->idle();
          loop.PumpUntil(loop.NowMs() + 5);
          IdleLayers();
          CUfwUiAutoLock hold(*editor->GetUiLock());
          return pred();
        },
        10);
  }
  int Value(ParamId id) { return page->GetParamValue(3, id); }
  bool Sent(ParamId id, int value) {
    return sim->WaitFor([&](const auto& received) { return PageTest::ParamChangeCode(received, id, value) != -1; });
  }

  std::unique_ptr<TestSupport::CSimulatedInstrument> sim;
  LinkTest::CAsyncProgressUIHeadless* ui = nullptr;  // owned by the link
};

TEST_F(ArpPageX11, ClicksTypingAndPlayedNotesReachTheInstrumentAndItsChangesComeBack) {
  Open(std::make_unique<ProgArpControlsLayer>(synth.get()));
  ASSERT_TRUE(Settle());
  auto field = [&](ParamId id) { return dynamic_cast<CUfwCtrlCharEditText*>(page->FindControl(id, 0)); };

  // The arpeggiator's switch and the Sort box: a click toggles each.
  struct Toggle {
    ParamId id;
    int x, y;
  };
  for (const Toggle& t : {Toggle{0x1C01, 16 + 12, 28 + 10}, Toggle{0x1D06, 32 + 5, 182 + 5}}) {
    SCOPED_TRACE(t.id);
    const int before = Value(t.id);
    sim->ClearReceived();
    Click(t.x, t.y);
    ASSERT_TRUE(ServeUntil([&] { return Value(t.id) == 1 - before; }));
    EXPECT_TRUE(Sent(t.id, 1 - before));
  }

  // Gate typed into its field: a double click opens it, Return confirms.
  sim->ClearReceived();
  Click(86 + 60, 113 + 6, 2);
  ASSERT_TRUE(ServeUntil([&] { return field(0x1D03)->IsEditing(); }));
  for (uint32_t key : {XKB_KEY_BackSpace, XKB_KEY_BackSpace, XKB_KEY_BackSpace, XKB_KEY_5, XKB_KEY_0, XKB_KEY_Return})
    ASSERT_TRUE(server.TypeKey(key));
  ASSERT_TRUE(ServeUntil([&] { return Value(0x1D03) == 50; }));
  EXPECT_TRUE(Sent(0x1D03, 50));

  // Top Key: a key played on the instrument while the field is open fills it; Return sets it.
  sim->ClearReceived();
  Click(114 + 20, 294 + 6, 2);
  ASSERT_TRUE(ServeUntil([&] { return field(0x1D0A)->IsEditing(); }));
  sim->SendShort({0x94, 72, 100});
  ParamDef row{};
  ASSERT_TRUE(page->GetParamRange(&row, 3, 0x1D0A));
  const std::string c5(row.converter->ToText(72).Full());
  ASSERT_TRUE(ServeUntil([&] { return std::string(static_cast<const char*>(field(0x1D0A)->GetText())) == c5; }));
  ASSERT_TRUE(server.TypeKey(XKB_KEY_Return));
  ASSERT_TRUE(ServeUntil([&] { return Value(0x1D0A) == 72; }));
  EXPECT_TRUE(Sent(0x1D0A, 72));

  // The instrument's own changes show on the page.
  const int code = PageTest::ParamChangeCode(sim->Received(), 0x1D0A, 72);
  ASSERT_NE(code, -1);
  sim->ChangeParameter(code, 0x1D03, 80);
  sim->ChangeParameter(code, 0x1D0A, 60);
  EXPECT_TRUE(ServeUntil([&] {
    return page->FindControl(0x1D03, 0)->GetValue() == 80 && page->FindControl(0x1D0A, 0)->GetValue() == 60;
  }));
  ASSERT_TRUE(Settle());
  Screenshot("prog-arp-instrument.png");
}

// Typed text that reads as no value keeps the value and sends nothing; a key field takes
// a MIDI note number as well as a note name.
TEST_F(ArpPageX11, TypedTextThatIsNoValueKeepsTheValueAndKeyFieldsTakeNumbers) {
  Open(std::make_unique<ProgArpControlsLayer>(synth.get()));
  ASSERT_TRUE(Settle());
  auto field = [&](ParamId id) { return dynamic_cast<CUfwCtrlCharEditText*>(page->FindControl(id, 0)); };
  auto shown = [&](ParamId id) { return std::string(static_cast<const char*>(field(id)->GetText())); };
  const auto type = [&](int x, int y, ParamId id, std::initializer_list<uint32_t> keys) {
    Click(x, y, 2);
    ASSERT_TRUE(ServeUntil([&] { return field(id)->IsEditing(); }));
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(server.TypeKey(XKB_KEY_BackSpace));
    for (uint32_t key : keys) ASSERT_TRUE(server.TypeKey(key));
    ASSERT_TRUE(server.TypeKey(XKB_KEY_Return));
    ASSERT_TRUE(ServeUntil([&] { return !field(id)->IsEditing(); }));
  };
  const int gate = Value(0x1D03);
  ASSERT_NE(Value(0x1D0A), 60);
  sim->ClearReceived();
  type(86 + 60, 113 + 6, 0x1D03, {XKB_KEY_a, XKB_KEY_b, XKB_KEY_c});
  ASSERT_TRUE(ServeUntil([&] { return shown(0x1D03) != "abc"; }));
  EXPECT_EQ(Value(0x1D03), gate);
  type(114 + 20, 294 + 6, 0x1D0A, {XKB_KEY_6, XKB_KEY_0});
  ASSERT_TRUE(ServeUntil([&] { return Value(0x1D0A) == 60; }));
  // The key reached the instrument after anything the gate would have sent.
  EXPECT_TRUE(Sent(0x1D0A, 60));
  EXPECT_EQ(PageTest::ParamChangeCode(sim->Received(), 0x1D03, 0), -1);
  EXPECT_EQ(Value(0x1D03), gate);
}

}  // namespace
}  // namespace UfwX11Test
