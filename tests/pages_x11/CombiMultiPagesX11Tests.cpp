// The Combination and Multi pages in an editor window on a real X server: a screenshot of
// every page with the factory data, and real input through XTEST against the simulated
// instrument (a zone bar, a note name typed into a zone field, a track routed to the
// insert effect, an indicator click).
#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <cctype>
#include <functional>
#include <memory>

#include "editor/pages/combimulti/CombiMultiPages.h"
#include "tests/pages/ConnectedInstrument.h"
#include "tests/pages_x11/PagesX11Fixture.h"
#include "tests/support/x11/Later.h"
#include "ui/controls/CTlkCtrlFlash.h"
#include "ui/controls/Q27ZoneSlopeBar.h"
#include "ui/controls/QEDropdownList.h"

namespace UfwX11Test {
namespace {

// A parameter change of this id as the instrument received it.
bool HasParamChange(const std::vector<TestSupport::Bytes>& received, int id) {
  // Looks at complete system exclusive messages and skips shorter ones before reading their bytes.
  // The id travels as two 7-bit parts, the high byte at index 7 and the low one at index 9: 0x0122
  // is found as 0x01 and 0x22. The value isn't compared, so callers clear the received list first
  // and check the value on the page.
  for (const TestSupport::Bytes& m : received)
    if (m.size() > 11 && m[0] == 0xF0 && m[4] == 0x41 && m[7] == ((id >> 8) & 0x7F) && m[9] == (id & 0x7F))
      return true;
  return false;
}

class CombiMultiX11 : public PagesX11 {
 public:
  // The base takes over the page; the returned pointer keeps its own type for the test and is good
  // only until the page is closed.
  template <typename T>
  T* Open() {
    auto p = std::make_unique<T>(synth.get());
    T* raw = p.get();
    PagesX11::Open(std::move(p));
    return raw;
  }
  void Tick() {
    // The editor's idle and the message loop run without the UI lock here; it is taken only for
    // the page's own idle below.
    editor->idle();
    Ufw::MessageLoop::Current().PumpUntil(Ufw::MessageLoop::Current().NowMs() + 5);
    // The page's idle paints into its offscreen, which the repaint thread composes.
    CUfwUiAutoLock hold(*editor->GetUiLock());
    // No page is open between Close and the next Open.
    if (page) page->Idle(16);
  }
  // Ticks before each test of the condition, so at least one round is run. A round pumps messages
  // for 5 ms, so 1000 rounds wait for about five seconds. The condition is called without the UI
  // lock and must take it itself where it touches the page, as Value does.
  bool PumpUntil(const std::function<bool()>& pred, int rounds = 1000) {
    for (int i = 0; i < rounds; ++i) {
      Tick();
      if (pred()) return true;
    }
    return false;
  }
  // Reads what is really on the screen, at page coordinates. A failed read gives 0, the same as
  // black, so a colour to wait for should not be black.
  uint32_t ScreenPixel(int x, int y) {
    std::string pixel;
    if (!server.ReadScreen(kPageHostX + x, kPageHostY + y, 1, 1, &pixel)) return 0;
    return PixelRgb(pixel, 1, 0, 0);
  }
  // Sync at the end sends the pointer and button requests off before the test goes on.
  void Click(int x, int y) {
    server.MovePointer(kPageHostX + x, kPageHostY + y);
    server.Button(1, true);
    server.Button(1, false);
    server.Sync();
  }
  // Takes the lock for each read, since the repaint thread works on the same page.
  int Value(int kind, int id) {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    return page->GetParamValue(kind, id);
  }
  void Set(int kind, int id, int value) {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    page->SetParamValue(kind, id, value);
  }
  CUfwRect RectOf(int id) {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    CUfwControl* control = page->FindControl(id, 0);
    // An empty rectangle at the origin if no control has this id.
    return control != nullptr ? control->GetRect() : CUfwRect{};
  }
};

// The synth is connected to a simulated instrument instead.
class CombiMultiInstrumentX11 : public CombiMultiX11 {
 protected:
  void SetUp() override {
    CombiMultiX11::SetUp();
    // A base that was skipped or has failed leaves nothing to connect to, so the rest is left out.
    if (IsSkipped() || HasFatalFailure()) return;
    // The base's own synth goes before its replacement is connected.
    synth.reset();
    sim = std::make_unique<TestSupport::CSimulatedInstrument>(LinkTest::TestName(), kModelQ70, 5);
    synth = PageTest::ConnectToInstrument(*sim, home, &ui);
    ASSERT_TRUE(synth);
  }
  // The page goes before the synth, the synth before the instrument.
  void TearDown() override {
    if (editor) Close();
    synth.reset();
    sim.reset();
    CombiMultiX11::TearDown();
  }
  std::unique_ptr<TestSupport::CSimulatedInstrument> sim;
  LinkTest::CAsyncProgressUIHeadless* ui = nullptr;  // owned by the link
};

TEST_F(CombiMultiX11, EveryPageInCombinationAndMultiModeWithTheFactoryData) {
  struct Page {
    const char* name;
    // The synth mode the page is opened in: 0 and 1 for the Combination pages, 4 for the Multi
    // pages.
    int mode;
    std::function<void(CombiMultiX11*)> open;
  };
  // The null pointer passed in is never followed; it carries only the page type, from which a
  // function opening that page is made. Pages of different types can so stand in one table.
  auto open = [](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    return [](CombiMultiX11* f) { f->Open<T>(); };
  };
  const Page kPages[] = {
      {"combi-play", 0, open(static_cast<CombiPlayLayer*>(nullptr))},
      {"combi-tone-adjust", 1, open(static_cast<CombiToneAdjustLayer*>(nullptr))},
      {"combi-timbre-params", 1, open(static_cast<CombiTimbreParamLayer*>(nullptr))},
      {"combi-midi-filter", 1, open(static_cast<CombiMIDIFilterLayer*>(nullptr))},
      {"combi-key-vel-zone", 1, open(static_cast<CombiKeyVelZoneLayer*>(nullptr))},
      {"combi-arp", 1, open(static_cast<CombiArpControlsLayer*>(nullptr))},
      {"combi-insert-fx", 1, open(static_cast<CombiInsertFXLayer*>(nullptr))},
      {"combi-master-fx", 1, open(static_cast<CombiMasterFXLayer*>(nullptr))},
      {"multi-play", 4, open(static_cast<MultiPlayLayer*>(nullptr))},
      {"multi-tone-adjust", 4, open(static_cast<MultiToneAdjustLayer*>(nullptr))},
      {"multi-track-params", 4, open(static_cast<MultiTrackParamLayer*>(nullptr))},
      {"multi-midi-filter", 4, open(static_cast<MultiMIDIFilterLayer*>(nullptr))},
      {"multi-key-vel-zone", 4, open(static_cast<MultiKeyVelZoneLayer*>(nullptr))},
      {"multi-arp", 4, open(static_cast<MultiArpControlsLayer*>(nullptr))},
      {"multi-insert-fx", 4, open(static_cast<MultiInsertFXLayer*>(nullptr))},
      {"multi-master-fx", 4, open(static_cast<MultiMasterFXLayer*>(nullptr))},
  };
  for (const Page& p : kPages) {
    SCOPED_TRACE(p.name);
    // Set before the page is made, so the page comes up on the data of its own mode.
    synth->SetMode(p.mode);
    p.open(this);
    ASSERT_TRUE(Settle());
    Screenshot(std::string(p.name) + ".png");
    // Pages that show their tracks in groups get a second picture with the other group; the rest
    // have only the first.
    if (auto* columns = dynamic_cast<CombiMultiLayerBase*>(page.get()); columns && columns->UsesTrackGroups()) {
      {
        // The inner block gives the lock back before Settle, which has to let the page paint.
        CUfwUiAutoLock hold(*editor->GetUiLock());
        columns->ShowTrackGroup(1);
      }
      ASSERT_TRUE(Settle());
      Screenshot(std::string(p.name) + "-tracks-9-16.png");
    }
    Close();
  }
}

TEST_F(CombiMultiInstrumentX11, MovingAKeyZoneBarReachesTheInstrument) {
  synth->SetMode(kModeCombiEdit);
  auto* zone = Open<CombiKeyVelZoneLayer>();
  const int base = 0x0100;
  // Opens the zone over the whole keyboard, from 0 to 127, with the two remaining rows at 0, so
  // the press below can only mean the bottom edge.
  Set(1, base + 0x1F, 127);
  Set(1, base + 0x22, 0);
  Set(1, base + 0x20, 0);
  Set(1, base + 0x21, 0);
  ASSERT_TRUE(Settle());
  CUfwRect bar;
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    ASSERT_NE(zone->GetKeyBar(0), nullptr);
    bar = zone->GetKeyBar(0)->GetRect();
  }
  sim->ClearReceived();
  // The zone's bottom edge taken from key 0 to about key 30, where the press already puts it.
  const int keyWidth = 525;
  // 128 keys share 525 pixels, about 4.1 each, after a margin of 8. Key 30 begins at 30 * 525 /
  // 128 = 123, and 2 more pixels land inside the key, so x30 is 133 right of the bar's edge.
  const int x30 = bar.left + 8 + 30 * keyWidth / 128 + 2, y = bar.top + 4;
  server.MovePointer(kPageHostX + x30, kPageHostY + y);
  // Press and release at one place: the edge jumps to the press without any drag.
  server.Button(1, true);
  server.Button(1, false);
  server.Sync();
  ASSERT_TRUE(PumpUntil([&] { return Value(1, base + 0x22) == 30; })) << Value(1, base + 0x22);
  EXPECT_TRUE(sim->WaitFor([&](const auto& received) { return HasParamChange(received, base + 0x22); }));
  ASSERT_TRUE(Settle());
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    // The stored value and the message were checked above; this checks that the bar was moved as
    // well.
    EXPECT_EQ(zone->GetKeyBar(0)->GetZoneBottom(), 30);
  }
  Screenshot("combi-key-zone-bar-moved.png");
}

TEST_F(CombiMultiInstrumentX11, ANoteNameTypedIntoAZoneFieldSetsThatNote) {
  synth->SetMode(kModeMulti);
  Open<MultiKeyVelZoneLayer>();
  const int id = 0x0300 + 0x1F;  // track 3's top key
  Set(4, 0x0300 + 0x22, 0);
  Set(4, 0x0300 + 0x20, 0);
  Set(4, 0x0300 + 0x21, 0);
  // Differs from the 67 typed later, so the wait can't be satisfied by the start value.
  Set(4, id, 100);
  ASSERT_TRUE(Settle());
  ParamDef row{};
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    ASSERT_TRUE(page->GetParamRange(&row, 4, id));
  }
  // The note's name as the field shows it, typed in lower case as a musician would.
  std::string name(row.converter->ToText(67).Full());
  // The name must lead back to the same note, or typing it could never store 67.
  ASSERT_EQ(row.converter->FromText(name.c_str()), 67) << name;
  const CUfwRect field = RectOf(id);
  sim->ClearReceived();
  server.MovePointer(kPageHostX + field.left + 10, kPageHostY + field.top + 5);
  // Two clicks at one spot with no pause between them, before anything is typed.
  for (int i = 0; i < 2; ++i) {
    server.Button(1, true);
    server.Button(1, false);
  }
  server.Sync();
  ASSERT_TRUE(Settle());
  // Takes the old note name out of the field, so the new one isn't added to it.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(server.TypeKey(XK_BackSpace));
  // For these characters the X key symbol equals the character code, so the letter can be passed
  // on directly.
  for (char ch : name) ASSERT_TRUE(server.TypeKey(static_cast<uint8_t>(std::tolower(ch)))) << ch;
  ASSERT_TRUE(server.TypeKey(XK_Return));
  server.Sync();
  ASSERT_TRUE(PumpUntil([&] { return Value(4, id) == 67; })) << "typed " << name << ", stored " << Value(4, id);
  EXPECT_TRUE(sim->WaitFor([&](const auto& received) { return HasParamChange(received, id); }));
}

TEST_F(CombiMultiInstrumentX11, RoutingATimbreToTheInsertEffectDrawsItsLines) {
  synth->SetMode(kModeCombiEdit);
  auto* insert = Open<CombiInsertFXLayer>();
  // Takes all eight columns off the insert effect, so a red line seen later belongs to the one
  // timbre routed below.
  for (int c = 0; c < 8; ++c) Set(1, insert->GetColumnParamId(3, c), 0);
  ASSERT_TRUE(Settle());
  const int column = 2;  // timbre 3
  // Columns are 71 pixels wide, so the drop of column 2 is at 71 * 2 + 11 = 153.
  const int dropX = 71 * column + 11;
  EXPECT_NE(ScreenPixel(dropX, 100), 0xFF0000u);
  const int busId = insert->GetColumnParamId(3, column);
  int ifx = 0;
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    auto* bus = dynamic_cast<QEDropdownList*>(page->FindControl(busId, 0));
    ASSERT_NE(bus, nullptr);
    // The place of the entry depends on the list: third of seven, otherwise second. The same index
    // is the value expected in the row.
    ifx = bus->GetItemCount() == 7 ? 2 : 1;
  }
  const CUfwRect list = RectOf(busId);
  sim->ClearReceived();
  // The list's menu opens under it; once it shows (the entry's blank right end), the "IFX"
  // entry is clicked (entries are 18 pixels high from 2 pixels below the menu's top).
  Later later;
  // Looks at the screen and runs itself again until the menu is there, then clicks once. It holds
  // the test's locals by reference, so they must live until the wait below is over. For entry 2
  // the click falls 2 + 36 + 9 = 47 pixels below the list, in the middle of the entry.
  std::function<void()> whenShown = [&] {
    const int itemY = list.bottom + 2 + 18 * ifx + 9;
    if (ScreenPixel(list.left + 60, itemY) != 0xF0F0F0u) {
      later.Run(20, whenShown);
      return;
    }
    Click(list.left + 20, itemY);
  };
  // Scheduled before the click that opens the menu, so the check is already waiting when the menu
  // appears.
  later.Run(50, whenShown);
  Click(list.left + 10, list.top + 5);
  ASSERT_TRUE(PumpUntil([&] { return Value(1, busId) == ifx; }));
  EXPECT_TRUE(sim->WaitFor([&](const auto& received) { return HasParamChange(received, busId); }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ScreenPixel(dropX, 100), 0xFF0000u) << "the column's drop";
  EXPECT_EQ(ScreenPixel(11, 115), 0xFF0000u) << "the lead down to the block";
  Screenshot("combi-insert-fx-routed.png");
}

TEST_F(CombiMultiInstrumentX11, ClickingAnIndicatorSelectsItsTrack) {
  synth->SetMode(kModeMulti);
  auto* play = Open<MultiPlayLayer>();
  ASSERT_TRUE(Settle());
  // Second row, second column: track 10, index 9.
  CUfwRect lamp;
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    // Fatal, as the tenth indicator is taken from the list next.
    ASSERT_EQ(play->GetIndicators().size(), 16u);
    lamp = play->GetIndicators()[9]->GetRect();
  }
  // The 26 pixel lamp is centred in its 71 pixel column: 4 + 71 + 22 = 97.
  EXPECT_EQ(lamp.left, 4 + 71 + (71 - 26) / 2);
  EXPECT_EQ(lamp.top, 4 + 203 + 3);
  Click(lamp.left + 5, lamp.top + 5);
  // Tracks are counted from 0 in the row, so track 10 is stored as 9.
  ASSERT_TRUE(PumpUntil([&] { return Value(4, CombiMultiLayerBase::kControlTrack) == 9; }));
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    // The panel shown as selected must follow the stored track.
    EXPECT_EQ(play->GetSelectedPanel(), 9);
  }
  ASSERT_TRUE(Settle());
  Screenshot("multi-play-track-10-selected.png");
}

}  // namespace
}  // namespace UfwX11Test
