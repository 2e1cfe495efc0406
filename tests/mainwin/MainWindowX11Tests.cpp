// The main window of the plug-in in a host window, as a musician sees and plays it: every
// mode, the page menu and the About box on screen, and real clicks and drags reaching the
// simulated instrument.
#include <dirent.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "resources/KeyboardGeometry.h"
#include "synth/link/SysExMessages.h"
#include "tests/mainwin/MainWindowFixture.h"

namespace MainWindowTest {
namespace {

using TestSupport::Bytes;
using namespace Q27Q0;

// Places of the main window (window coordinates).
struct Spot {
  int x, y;
};
constexpr Spot kModeButton[4] = {{41, 25}, {41, 56}, {90, 25}, {90, 56}};  // Combi, Multi, Prog, Global
constexpr SynthMode kModeOfButton[4] = {kModeCombiPlay, kModeMulti, kModeProgramPlay, kModeGlobal};
constexpr Spot kPageMenuButton = {204, 98};
constexpr Spot kEditorLogo = {40, 558};
constexpr Spot kFirstKnob = {597, 49};
// The keyboard's top-left corner and the row of white keys below the black ones.
constexpr int kKeyboardX = 131, kKeyboardY = 529, kWhiteRow = 529 + 60;

// The centre of tab i of the Program strip: tabs 54 wide, 3 apart, the first 2 wider.
Spot ProgTab(int i) { return {244 + i * 57 + (i > 0 ? 2 : 0) + 27, 98}; }
enum ProgPage { kProgPlay = 0, kProgBasic = 1, kProgFilter1 = 4, kProgFilter2 = 5, kProgAmp = 6 };
// The upper area of the program edit pages, where their graphs are (window coordinates).
constexpr int kFilterGraphX = 262, kFilterGraphY = 142, kFilterGraphW = 155, kFilterGraphH = 79;
constexpr int kAmp2GraphX = 597, kAmp2GraphY = 142, kAmp2GraphW = 210, kAmp2GraphH = 106;
// The oscillator-mode switch of the Basic page, its three positions.
constexpr Spot kOscMode[3] = {{292, 158}, {292, 181}, {292, 203}};

// A parameter change for id as the instrument received it.
bool IsParamChange(const Bytes& m, int id) {
  return m.size() == 13 && m[4] == 0x41 && m[7] == ((id >> 8) & 0x7F) && m[9] == (id & 0x7F);
}

Spot KeySpot(int note) {
  const Q27Skins::KeySpan span = Q27Skins::KeyColumns(note);
  const int y = Q27Skins::IsBlackKey(note) ? kKeyboardY + 20 : kWhiteRow;
  return {kKeyboardX + (span.left + span.right) / 2, y};
}

int ThreadCount() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir)) n += e->d_name[0] != '.' ? 1 : 0;
    closedir(dir);
  }
  return n;
}

class MainWindow : public MainWindowFixture {
 protected:
  // What every picture of the main window must show, whatever the mode.
  void ExpectTheWholeMainWindow(const Picture& p, const char* what) {
    SCOPED_TRACE(what);
    // The sound name is written, not an empty field.
    EXPECT_GT(p.ColoursIn(170, 18, 200, 18), 2u);
    // The keyboard: white keys bright, black keys dark, and the two alternate.
    const Spot c4 = KeySpot(60), cSharp4 = KeySpot(61);
    EXPECT_GT(p.BrightnessOf(c4.x - 2, c4.y, 4, 4), 180.0);
    EXPECT_LT(p.BrightnessOf(cSharp4.x - 1, cSharp4.y, 2, 4), 90.0);
    // Each band of the window holds a picture, not one flat colour (a half-drawn window
    // leaves its lower bands empty).
    for (int band = 0; band < 6; ++band) EXPECT_GT(p.ColoursIn(0, band * 100, kWidth, 100), 12u) << "band " << band;
    // The four knobs and the two wheels stand out of the panel.
    EXPECT_GT(p.ColoursIn(577, 29, 41, 41), 8u);
    EXPECT_GT(p.ColoursIn(91, 539, 40, 61), 6u);
  }

  // Clicks a mode button: true once the instrument changed its mode and the window
  // shows it (the button lit and the tab strip of the mode).
  // Waits until a menu opened at a point of the window (its face is light grey).
  bool WaitForMenu(int x, int y) {
    return UfwX11Test::WaitUntil(
        [&] {
          std::string pixel;
          return server_.ReadScreen(kHostX + x + 10, kHostY + y + 10, 1, 1, &pixel) &&
                 pixel == std::string("\xF0\xF0\xF0\xFF", 4);
        },
        10);
  }

  // Clicks a tab of the Program strip (another page than the one shown): true once the
  // instrument is in program play or edit as the page asks, and the window shows the page.
  bool OpenProgPage(int page) {
    Picture before;
    if (!WaitDrawn(&before)) return false;
    const Spot tab = ProgTab(page);
    Click(tab.x, tab.y);
    if (!IdleUntil([&] { return sim_->mode == (page == kProgPlay ? kModeProgramPlay : kModeProgramEdit); })) return false;
    // The strip marks the page's tab.
    Picture now;
    return IdleUntil([&] { return ReadFramed(&now) && now.DifferencesIn(before, 244, 88, 577, 20) > 50; });
  }
  // On the Basic page, the oscillator mode's position clicked: true once the instrument
  // was told the mode.
  bool ChooseOscMode(int mode) {
    if (!OpenProgPage(kProgBasic)) return false;
    sim_->ClearReceived();
    Click(kOscMode[mode].x, kOscMode[mode].y);
    return sim_->WaitFor([mode](const std::vector<Bytes>& all) {
      return std::any_of(all.begin(), all.end(), [mode](const Bytes& m) { return IsParamChange(m, 0x0001) && m[11] == mode; });
    });
  }
  // The centre of the filter graph's first handle (its fill is the one dark red there).
  static bool FindFilterHandle(const Picture& p, Spot* at) {
    long sx = 0, sy = 0, n = 0;
    for (int y = kFilterGraphY; y < kFilterGraphY + kFilterGraphH; ++y)
      for (int x = kFilterGraphX; x < kFilterGraphX + kFilterGraphW; ++x)
        if (p.At(x, y) == 0x990000) sx += x, sy += y, ++n;
    if (n < 10) return false;
    *at = {static_cast<int>(sx / n), static_cast<int>(sy / n)};
    return true;
  }

  bool ClickMode(int button) {
    Picture before;
    if (!ReadFramed(&before)) return false;
    Click(kModeButton[button].x, kModeButton[button].y);
    if (!IdleUntil([&] { return sim_->mode == kModeOfButton[button]; })) return false;
    const Spot at = kModeButton[button];
    Picture now;
    return IdleUntil([&] { return ReadFramed(&now) && now.DifferencesIn(before, at.x - 20, at.y - 12, 40, 24) > 50; });
  }
};

TEST_F(MainWindow, ShowsEveryModeAndTheModeButtonsSwitchTheInstrument) {
  ASSERT_TRUE(ConnectWithFactoryData(kModeProgramPlay));
  ASSERT_TRUE(Open());
  Picture program;
  ASSERT_TRUE(Shot("main-window-program.png", &program));
  ExpectTheWholeMainWindow(program, "program");

  ASSERT_TRUE(ClickMode(0)) << "the instrument went to combination mode";
  Picture combination;
  ASSERT_TRUE(Shot("main-window-combination.png", &combination));
  ExpectTheWholeMainWindow(combination, "combination");
  // The lit mode button and the tab strip follow the mode.
  EXPECT_GT(combination.DifferencesIn(program, 17, 10, 49, 31), 100u);
  EXPECT_GT(combination.DifferencesIn(program, 244, 82, 578, 32), 500u);

  ASSERT_TRUE(ClickMode(1));
  Picture multi;
  ASSERT_TRUE(Shot("main-window-multi.png", &multi));
  ExpectTheWholeMainWindow(multi, "multi");
  EXPECT_GT(multi.DifferencesIn(combination, 17, 41, 49, 31), 100u);

  ASSERT_TRUE(ClickMode(3));
  Picture global;
  ASSERT_TRUE(Shot("main-window-global.png", &global));
  ExpectTheWholeMainWindow(global, "global");
  EXPECT_GT(global.DifferencesIn(multi, 244, 82, 578, 32), 500u);

  ASSERT_TRUE(ClickMode(2));
}

TEST_F(MainWindow, EachProgramEditPageOpensFromItsTabAndPutsTheInstrumentInProgramEdit) {
  ASSERT_TRUE(LoadAndConnect(kModeProgramPlay));
  ASSERT_TRUE(Open());
  Picture previous;
  ASSERT_TRUE(Shot("main-window-prog-play.png", &previous));
  ExpectTheWholeMainWindow(previous, "program play");
  static constexpr const char* kPages[] = {"basic", "pitch", "lfos", "filter1", "filter2", "amp"};
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(kPages[i - 1]);
    Click(ProgTab(i).x, ProgTab(i).y);
    ASSERT_TRUE(IdleUntil([&] { return sim_->mode == kModeProgramEdit; })) << "the instrument is in program edit";
    Picture page;
    // Each page shows its own controls where the one before showed others.
    ASSERT_TRUE(IdleUntil([&] { return ReadFramed(&page) && page.DifferencesIn(previous, 244, 114, 577, 128) > 2000; }));
    ASSERT_TRUE(Shot(std::string("main-window-prog-") + kPages[i - 1] + ".png", &page));
    EXPECT_GT(page.ColoursIn(244, 114, 577, 128), 40u) << "the upper area holds the page's controls";
    previous = page;
  }
}

TEST_F(MainWindow, TheOverviewFollowsTheProgramsOscillatorModeSingleDoubleAndDrums) {
  ASSERT_TRUE(ConnectWithFactoryData(kModeProgramPlay));
  ASSERT_TRUE(Open());
  // The factory's programs are single ones; the Basic page's switch makes the program in
  // the edit buffer a double or a drum program.
  constexpr int kOsc2X = 397, kOsc2Y = 407, kOsc2W = 260, kOsc2H = 114;
  constexpr int kOsc1X = 397, kOsc1Y = 293, kOsc1W = 260, kOsc1H = 18;
  Picture single;
  ASSERT_TRUE(Shot("main-window-overview-single.png", &single));
  ExpectTheWholeMainWindow(single, "single");
  const double singleOsc2 = single.BrightnessOf(kOsc2X, kOsc2Y, kOsc2W, kOsc2H);
  auto chooseMode = [&](int mode, Picture* overview) {
    ASSERT_TRUE(ChooseOscMode(mode)) << "the instrument is told mode " << mode;
    ASSERT_TRUE(OpenProgPage(kProgPlay));
    ASSERT_TRUE(Shot(std::string("main-window-overview-") + (mode == 1 ? "double" : "drums") + ".png", overview));
  };
  // Lit, the values stand out: light on the panes' bodies, dark on their title strips.
  const auto lit = [&](const Picture& p) { return p.DifferencesIn(single, kOsc2X, kOsc2Y, kOsc2W, kOsc2H) > 300; };
  const auto drumKit = [&](const Picture& p) { return p.DifferencesIn(single, kOsc1X, kOsc1Y, kOsc1W, kOsc1H) > 100; };
  Picture doubled, drums;
  chooseMode(1, &doubled);
  EXPECT_TRUE(lit(doubled)) << "the second oscillator's panes light up";
  chooseMode(2, &drums);
  EXPECT_NEAR(drums.BrightnessOf(kOsc2X, kOsc2Y, kOsc2W, kOsc2H), singleOsc2, 1.0) << "and grey again for drums";
  EXPECT_TRUE(drumKit(drums)) << "the drum kit instead of samples";
}

TEST_F(MainWindow, DraggingTheFilterHandleSetsCutoffAndResonanceOnTheInstrument) {
  ASSERT_TRUE(LoadAndConnect(kModeProgramPlay));
  ASSERT_TRUE(Open());
  ASSERT_TRUE(OpenProgPage(kProgFilter1));
  Picture before;
  ASSERT_TRUE(Shot("main-window-filter-before-drag.png", &before));
  Spot handle{};
  ASSERT_TRUE(FindFilterHandle(before, &handle));
  sim_->ClearReceived();
  // Left lowers the cutoff, up raises the resonance.
  Drag(handle.x, handle.y, -40, -20);
  auto received = [&](int id) {
    return [id](const std::vector<Bytes>& all) {
      return std::any_of(all.begin(), all.end(), [id](const Bytes& m) { return IsParamChange(m, id); });
    };
  };
  EXPECT_TRUE(sim_->WaitFor(received(0x0700))) << "FREQUENCY A";
  EXPECT_TRUE(sim_->WaitFor(received(0x0602))) << "RESONANCE";
  Picture after;
  Spot moved{};
  ASSERT_TRUE(IdleUntil([&] { return ReadFramed(&after) && FindFilterHandle(after, &moved) && moved.x < handle.x - 20; }));
  ASSERT_TRUE(Shot("main-window-filter-after-drag.png", &after));
  EXPECT_LT(moved.y, handle.y - 5) << "the handle follows the pointer up";
  // The cutoff and resonance knobs beside the graph show the new values.
  EXPECT_GT(after.DifferencesIn(before, 490, 175, 90, 45), 20u);
}

TEST_F(MainWindow, TheOscillatorModeEnablesTheSecondOscillatorsGraphs) {
  ASSERT_TRUE(LoadAndConnect(kModeProgramPlay));
  ASSERT_TRUE(Open());
  // The second oscillator's graphs: the Amp2 EG and the second filter's graph.
  struct Graph {
    int page;
    const char* name;
    int x, y, w, h;
  };
  const Graph kGraphs[] = {{kProgAmp, "amp", kAmp2GraphX, kAmp2GraphY, kAmp2GraphW, kAmp2GraphH},
                           {kProgFilter2, "filter2", kFilterGraphX, kFilterGraphY, kFilterGraphW, kFilterGraphH}};
  auto brightness = [&](const Graph& g, const std::string& mode) {
    Picture p;
    EXPECT_TRUE(OpenProgPage(g.page) && Shot(std::string("main-window-") + g.name + "-" + mode + ".png", &p));
    return p.width > 0 ? p.BrightnessOf(g.x, g.y, g.w, g.h) : 0.0;
  };
  // The factory program 000 is a single one: the graphs are greyed, Double lights them and
  // Single greys them again.
  double single[2], twice[2];
  for (int i = 0; i < 2; ++i) single[i] = brightness(kGraphs[i], "single");
  ASSERT_TRUE(ChooseOscMode(1));
  Picture basic;
  ASSERT_TRUE(Shot("main-window-basic-double.png", &basic));
  for (int i = 0; i < 2; ++i) EXPECT_GT(brightness(kGraphs[i], "double"), single[i] + 3) << kGraphs[i].name;
  ASSERT_TRUE(ChooseOscMode(0));
  for (int i = 0; i < 2; ++i) twice[i] = brightness(kGraphs[i], "single-again");
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(twice[i], single[i], 1.0) << kGraphs[i].name;
}

TEST_F(MainWindow, ThePageMenuOpensWithTheItemsOfThePageInFront) {
  ASSERT_TRUE(LoadAndConnect(kModeProgramPlay));
  ASSERT_TRUE(Open());
  Picture before;
  ASSERT_TRUE(Shot("main-window-before-menu.png", &before));
  ExpectTheWholeMainWindow(before, "before the menu");
  // The menu runs modally inside the host's idle call: the user acts from another thread.
  Picture withMenu;
  std::atomic<bool> seen{false}, done{false};
  std::thread user([&] {
    seen = WaitForMenu(165, 114) && server_.WaitForFrame(server_.TopLevelAt(kHostX + 165 + 10, kHostY + 114 + 10));

    withMenu.width = kWidth, withMenu.height = kHeight;
    server_.ReadScreen(kHostX, kHostY, kWidth, kHeight, &withMenu.bgra);
    // The last item, below the last separator: "All Sound Off".
    server_.MovePointer(kHostX + 165 + 40, kHostY + 114 + 240);
    server_.Button(1, true);
    server_.Button(1, false);
    done = true;
  });
  Press(kPageMenuButton.x, kPageMenuButton.y);
  Release();
  IdleUntil([&] { return done.load(); }, 15000);
  user.join();
  ASSERT_TRUE(seen) << "the menu opened below the button";
  ASSERT_TRUE(Write("main-window-page-menu.png", withMenu));
  // The program page's records, their separators and "All Sound Off": a tall menu.
  EXPECT_GT(withMenu.DifferencesIn(before, 165, 114, 100, 250), 15000u);
  EXPECT_LT(withMenu.DifferencesIn(before, 165, 400, 100, 50), 100u) << "and no taller than its items";
  // All Sound Off reached the instrument on every channel.
  EXPECT_TRUE(IdleUntil([&] { return CountReceived(Bytes{0xBF, 120, 0}) == 1 && CountReceived(Bytes{0xB0, 123, 0}) == 1; }));
}

TEST_F(MainWindow, TheLogoMenuOpensTheAboutBoxAndAClickClosesIt) {
  ASSERT_TRUE(LoadAndConnect(kModeProgramPlay));
  ASSERT_TRUE(Open());
  Picture before;
  ASSERT_TRUE(Shot("main-window-before-about.png", &before));
  ExpectTheWholeMainWindow(before, "before the About box");
  std::atomic<bool> done{false};
  std::thread user([&] {
    // The second item: "About Q70 Plug-In Editor" (items are 18 pixels high from 2 pixels
    // below the menu's top).
    if (WaitForMenu(8, 547)) {
      server_.MovePointer(kHostX + 8 + 30, kHostY + 547 + 2 + 18 + 9);
      server_.Button(1, true);
      server_.Button(1, false);
    }
    done = true;
  });
  Press(kEditorLogo.x, kEditorLogo.y);
  Release();
  IdleUntil([&] { return done.load(); }, 15000);
  user.join();
  Picture about;
  ASSERT_TRUE(IdleUntil([&] { return ReadFramed(&about) && about.DifferencesIn(before, 161, 112, 500, 375) > 50000; }));
  ASSERT_TRUE(Shot("main-window-about.png", &about));
  // The main window dimmed around the picture, the product and version written on it.
  EXPECT_LT(about.BrightnessOf(0, 0, 100, 100), before.BrightnessOf(0, 0, 100, 100) * 0.7);
  EXPECT_GT(about.ColoursIn(453, 434, 200, 13), 3u);
  Click(400, 300);
  Picture after;
  EXPECT_TRUE(IdleUntil([&] { return ReadFramed(&after) && after.DifferencesIn(before, 0, 0, kWidth, 500) < 200; }))
      << "a click closes the box";
}

TEST_F(MainWindow, DraggingARealtimeKnobSetsItsValueAndTheInstrumentHearsIt) {
  ASSERT_TRUE(LoadAndConnect(kModeProgramPlay));
  ASSERT_TRUE(Open());
  Picture before;
  ASSERT_TRUE(Shot("main-window-knob-before.png", &before));
  ExpectTheWholeMainWindow(before, "before the drag");
  const float cutoff = host_.GetParameter(0);
  sim_->ClearReceived();
  Drag(kFirstKnob.x, kFirstKnob.y, 0, -30);
  // Knob 1 of the Filter bank is the cutoff: controller 74 on the global channel.
  ASSERT_TRUE(sim_->WaitFor([](const std::vector<Bytes>& received) {
    for (const Bytes& m : received)
      if (m.size() == 3 && m[0] == (0xB0 | ShellTest::kGlobalChannel) && m[1] == 74) return true;
    return false;
  }));
  EXPECT_GT(host_.GetParameter(0), cutoff) << "dragging up turns the knob up";
  Picture after;
  ASSERT_TRUE(IdleUntil([&] { return ReadFramed(&after) && after.DifferencesIn(before, 577, 29, 41, 41) > 10; }));
}

TEST_F(MainWindow, ClickingAKeyPlaysANoteOnAndOff) {
  ASSERT_TRUE(LoadAndConnect(kModeProgramPlay));
  ASSERT_TRUE(Open());
  Picture picture;
  ASSERT_TRUE(Shot("main-window-keys.png", &picture));
  ExpectTheWholeMainWindow(picture, "the keys");
  sim_->ClearReceived();
  const Spot c4 = KeySpot(60);
  Press(c4.x, c4.y);
  const uint8_t channel = ShellTest::kGlobalChannel;
  EXPECT_TRUE(IdleUntil([&] { return CountReceived(Bytes{static_cast<uint8_t>(0x90 | channel), 60, 64}) == 1; }));
  Release();
  EXPECT_TRUE(IdleUntil([&] { return CountReceived(Bytes{static_cast<uint8_t>(0x80 | channel), 60, 64}) == 1; }));
}

TEST_F(MainWindow, ANoteReceivedWhileClosedLightsItsKeyWhenTheWindowOpens) {
  ASSERT_TRUE(LoadAndConnect(kModeProgramPlay));
  ASSERT_TRUE(Open());
  Picture unlit;
  ASSERT_TRUE(Shot("main-window-unlit.png", &unlit));
  ExpectTheWholeMainWindow(unlit, "unlit");
  Close();
  ASSERT_EQ(EditorWindow(), 0u);
  BlockWith({Bytes{0x90, 64, 100}});
  ASSERT_TRUE(Open());
  Picture lit;
  ASSERT_TRUE(Shot("main-window-note-lit.png", &lit));
  const Spot e4 = KeySpot(64);
  EXPECT_GT(lit.DifferencesIn(unlit, e4.x - 4, e4.y - 10, 8, 10), 20u) << "E4 lights";
  const Spot g4 = KeySpot(67);
  EXPECT_EQ(lit.DifferencesIn(unlit, g4.x - 4, g4.y - 10, 8, 10), 0u) << "G4 does not";
}

TEST_F(MainWindow, TenOpenCloseCyclesLeaveNoWindowOrThreadBehind) {
  LoadAndStart();
  ASSERT_TRUE(Open());
  Picture first;
  ASSERT_TRUE(Shot("main-window-offline.png", &first));
  ExpectTheWholeMainWindow(first, "offline");
  Close();
  const int threads = ThreadCount();
  for (int cycle = 0; cycle < 10; ++cycle) {
    ASSERT_TRUE(Open()) << "cycle " << cycle;
    Picture p;
    ASSERT_TRUE(IdleUntil([&] { return ReadFramed(&p) && p.width == kWidth && p.At(kWidth / 2, kHeight - 20) != 0; }));
    Close();
    server_.Sync();
    EXPECT_EQ(server_.Children(hostWindow_).size(), 0u) << "cycle " << cycle;
    EXPECT_LE(ThreadCount(), threads) << "cycle " << cycle;
  }
}

// A second instance resumed while another holds the instrument works offline and says
// so over the keyboard, without a box to close; it goes once the instrument is its own.
TEST_F(MainWindow, ASecondInstanceDrawsWhyItIsOfflineUntilItGetsTheInstrument) {
  AddInstrument(kModeProgramPlay);
  TestSupport::VstTestHost first;
  ASSERT_TRUE(first.Load(ShellTest::PluginPath())) << first.Error();
  first.Start();
  first.Dispatch(effIdle);
  const size_t dumps = sim_->CountFunction(Q27Q0::ALLDUMPREQUEST);
  ASSERT_GT(dumps, 0u);
  LoadAndStart();
  ASSERT_TRUE(Open());
  // The notice's dark red strip over the top of the keyboard.
  const auto noticeShown = [](const Picture& p) {
    const uint32_t c = p.At(kKeyboardX + 3, kKeyboardY + 3);
    return ((c >> 16) & 0xFF) > 0x70 && ((c >> 8) & 0xFF) < 0x30 && (c & 0xFF) < 0x30;
  };
  Picture offline;
  ASSERT_TRUE(IdleUntil([&] { return Read(&offline) && noticeShown(offline); }));
  ASSERT_TRUE(Shot("main-window-second-instance.png", &offline));
  EXPECT_GT(offline.ColoursIn(kKeyboardX + 200, kKeyboardY + 1, 300, 15), 2u) << "the notice's text";
  EXPECT_TRUE(server_.TopLevelsOfClass("MessageBox").empty()) << "no box to close";
  EXPECT_EQ(sim_->CountFunction(Q27Q0::ALLDUMPREQUEST), dumps) << "only the first talks to the instrument";

  first.Close();
  host_.Dispatch(effMainsChanged, 0, 0);
  host_.Dispatch(effMainsChanged, 0, 1);
  Picture connected;
  EXPECT_TRUE(IdleUntil([&] { return Read(&connected) && !noticeShown(connected); })) << "the notice goes";
  EXPECT_GT(sim_->CountFunction(Q27Q0::ALLDUMPREQUEST), dumps) << "and the instrument is this one's";
}

class MainWindowRect : public ShellTest::ShellFixture {};

TEST_F(MainWindowRect, TheSizeIsTheBackgroundsBeforeTheFirstOpen) {
  LoadAndStart();
  const std::optional<ERect> rect = host_.EditGetRect();
  ASSERT_TRUE(rect.has_value());
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->right, kWidth);
  EXPECT_EQ(rect->bottom, kHeight);
}

}  // namespace
}  // namespace MainWindowTest
