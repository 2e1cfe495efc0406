// The editor window inside a real X server: opened in a host's window, painted by its
// repaint thread, driven by real pointer and key input, with a screenshot of each scene.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <thread>

#include "base/MessageLoop.h"
#include "tests/ui/ControlListener.h"
#include "tests/ui/EditorFixture.h"
#include "tests/support/x11/Later.h"
#include "tests/support/x11/XServer.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/core/CUfwBmp.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/core/CUfwDragData.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/dialogs/CUfwPopupMenu.h"
#include "ui/dialogs/UfwMessageBoxWindow.h"
#include "ui/dialogs/UfwProgressWindow.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/platform/NativeWindow.h"

namespace UfwX11Test {
namespace {

using UfwTest::Log;
using UfwTest::TestControl;
using UfwTest::TestEditor;
using UfwTest::TestLayer;

// Host window at (50, 40); the editor at (10, 20) inside it.
constexpr int kHostX = 50, kHostY = 40, kEditorX = 10, kEditorY = 20;
constexpr int kWidth = 320, kHeight = 200;

int ScreenX(int x) { return kHostX + kEditorX + x; }
int ScreenY(int y) { return kHostY + kEditorY + y; }


// Screenshots go to $Q27_SCREENSHOT_DIR, else to "screenshots" in the working directory
// (the test's build folder); each test writes files of its own names.

class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!server.Start(&why)) GTEST_SKIP() << why;
    host = server.MakeHostWindow(kHostX, kHostY, 400, 300);
    editor = std::make_unique<TestEditor>(kWidth, kHeight);
    editor->SetEditorRect(CUfwRect{kEditorX, kEditorY, kEditorX + kWidth, kEditorY + kHeight});
    editor->SetThreadOption(true);
    editor->open(reinterpret_cast<void*>(static_cast<uintptr_t>(host)));
    ASSERT_NE(editor->GetNativeWindow(), nullptr);
    layer = std::make_unique<TestLayer>("layer", &log);
    CUfwUiAutoLock hold(*editor->GetUiLock());
    ASSERT_TRUE(layer->Create(0, 0, kWidth, kHeight, editor.get()));
    background.Place(layer.get(), 0, 0, kWidth, kHeight);
    background.Disable(false);  // a picture only: clicks pass on to the layer
    red.Place(layer.get(), 20, 20, 60, 40);
    green.Place(layer.get(), 100, 20, 60, 40);
    blue.Place(layer.get(), 180, 20, 60, 40);
    green.takeCaptureOnDown = true;
    layer->Show(false);
    for (TestControl* c : {&background, &red, &green, &blue}) c->Update(true, false);
  }

  void TearDown() override {
    if (!editor) return;
    {
      CUfwUiAutoLock hold(*editor->GetUiLock());
      for (TestControl* c : {&background, &red, &green, &blue}) c->Destroy();
    }
    editor->close();
    layer.reset();
    editor.reset();
  }

  // Serves the window thread (the host's idle calls) until pred holds or time runs out.
  bool PumpUntil(const std::function<bool()>& pred, int maxMs = 20000) {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    const uint64_t end = loop.NowMs() + static_cast<uint64_t>(maxMs);
    while (loop.NowMs() < end) {
      editor->idle();
      loop.PumpUntil(loop.NowMs() + 5);
      CUfwUiAutoLock hold(*editor->GetUiLock());
      if (pred()) return true;
    }
    return false;
  }
  bool Logged(const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }
  // Serves the window thread until the editor's window shows a frame holding every change
  // made before (the input sent before included).
  bool Frame() {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    return server.WaitForFrame(static_cast<xcb_window_t>(editor->GetNativeWindow()->Id()), [&] {
      editor->idle();
      loop.PumpUntil(loop.NowMs() + 5);
    });
  }
  // The same for the popup over a screen point, from inside its modal loop.
  bool PopupFrame(int x, int y) {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    return server.WaitForFrame(server.TopLevelAt(x, y), [&] { loop.PumpUntil(loop.NowMs() + 5); });
  }

  // True when the window shows exactly the composed picture.
  bool ShowsThePicture() {
    CUfwBmp* bmp = editor->GetRootLayer()->GetOffscreen()->GetBitmap();
    std::vector<uint8_t> shown(static_cast<size_t>(kWidth) * kHeight * 4);
    if (!editor->GetNativeWindow()->ReadPixels(0, 0, kWidth, kHeight, shown.data(), kWidth * 4)) return false;
    const uint8_t* composed = bmp->Pixels();
    for (size_t i = 0; i < shown.size(); i += 4)
      if (shown[i] != composed[i] || shown[i + 1] != composed[i + 1] || shown[i + 2] != composed[i + 2]) return false;
    return true;
  }

  Picture Screenshot(const std::string& name, int x, int y, int width, int height) {
    Picture p;
    p.width = width, p.height = height;
    EXPECT_TRUE(server.ReadScreen(x, y, width, height, &p.bgra));
    p.bgra.resize(static_cast<size_t>(width) * height * 4);
    const std::string path = ScreenshotDir() + "/" + name;
    EXPECT_TRUE(WritePng(path, reinterpret_cast<const uint8_t*>(p.bgra.data()), width, height, width * 4));
    std::cout << "screenshot: " << path << "\n";
    return p;
  }

  void Click(int x, int y) {
    server.MovePointer(x, y);
    server.Button(1, true);
    server.Button(1, false);
  }

  XServer server;
  xcb_window_t host = 0;
  Log log;
  std::unique_ptr<TestEditor> editor;
  std::unique_ptr<TestLayer> layer;
  TestControl background{"background", 0xFF30343C, nullptr};
  TestControl red{"red", 0xFFD03030, &log};
  TestControl green{"green", 0xFF30B050, &log};
  TestControl blue{"blue", 0xFF3050D0, &log};
};

// Pixels put on the window arrive exactly: the whole width goes out as the rows lie, part
// of a wider picture through the strip buffer (more rows than one strip holds), and a
// region hanging off the window is clipped. Large areas go through shared memory where the
// server offers it, one after the other into the same segment, and through the socket
// where it does not.
class X11PresentTest : public ::testing::TestWithParam<bool> {
 protected:
  // A server with shared memory or without, and an editor of width x height filling a host
  // window. No repaint thread and no idle: nothing but the test puts pixels on the window.
  void Open(int width, int height) {
    std::string why;
    if (!server.Start(&why, 800, 600, GetParam() ? std::vector<std::string>{} : std::vector<std::string>{"-extension", "MIT-SHM"}))
      GTEST_SKIP() << why;
    const xcb_window_t host = server.MakeHostWindow(0, 0, width, height);
    editor = std::make_unique<TestEditor>(width, height);
    editor->open(reinterpret_cast<void*>(static_cast<uintptr_t>(host)));
    window = editor->GetNativeWindow();
    ASSERT_NE(window, nullptr);
  }

  XServer server;
  std::unique_ptr<TestEditor> editor;
  Ufw::INativeWindow* window = nullptr;
};

TEST_P(X11PresentTest, PresentedRegionsReachTheWindowExactly) {
  constexpr int kW = 640, kH = 480;
  Open(kW, kH);
  if (IsSkipped() || HasFatalFailure()) return;
  const struct {
    const char* what;
    int x, y, w, h, stridePixels;
  } cases[] = {
      {"the whole window", 0, 0, kW, kH, kW},
      {"part of a wider picture", 30, 10, 500, 400, kW + 16},
      {"hanging off the top left", -20, -30, 200, 100, 200},
  };
  uint32_t seed = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> picture(size_t(c.stridePixels) * c.h * 4);
    for (uint8_t& b : picture) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    window->Present(c.x, c.y, c.w, c.h, picture.data(), c.stridePixels * 4);
    const int x0 = std::max(c.x, 0), y0 = std::max(c.y, 0);
    const int w = std::min(c.x + c.w, kW) - x0, h = std::min(c.y + c.h, kH) - y0;
    std::vector<uint8_t> shown(size_t(w) * h * 4);
    ASSERT_TRUE(window->ReadPixels(x0, y0, w, h, shown.data(), w * 4));
    int wrong = 0;
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col)
        for (int i = 0; i < 3; ++i)
          wrong += shown[(size_t(row) * w + col) * 4 + i] !=
                   picture[(size_t(y0 - c.y + row) * c.stridePixels + (x0 - c.x + col)) * 4 + i];
    EXPECT_EQ(wrong, 0);
  }
  editor->close();
}
// Where the server shares frames, the composed picture is drawn in the window's own frame
// memory, so a present copies nothing; each picture is drawn there only once the server has
// read the one before. When the window goes, the root layer keeps its picture in memory of
// its own. Through the socket the root layer keeps its own memory throughout.
TEST_P(X11PresentTest, PicturesAreComposedInTheWindowsFrameMemoryWhereItHasOne) {
  constexpr int kW = 320, kH = 240;
  Open(kW, kH);
  if (IsSkipped() || HasFatalFailure()) return;
  TestLayer layer("layer", nullptr);
  ASSERT_TRUE(layer.Create(0, 0, kW, kH, editor.get()));
  layer.Show(false);
  CUfwBmp* root = editor->GetRootLayer()->GetOffscreen()->GetBitmap();
  const auto shows = [&](uint32_t rgb) {
    uint8_t px[4] = {};
    return window->ReadPixels(kW / 2, kH / 2, 1, 1, px, 4) && (uint32_t(px[2]) << 16 | px[1] << 8 | px[0]) == rgb;
  };
  // One after the other, each put while the last may still be read.
  for (const uint32_t rgb : {0x2040A0u, 0xA04020u, 0x30B050u}) {
    layer.GetOffscreen()->SetBrushColor(0xFF000000u | rgb);
    layer.GetOffscreen()->FillRectI(0, 0, kW, kH);
    ASSERT_TRUE(editor->Compose(nullptr, true));
    EXPECT_TRUE(shows(rgb)) << std::hex << rgb;
  }
  int width = 0, height = 0;
  uint8_t* frame = window->FrameMemory(&width, &height);
  EXPECT_EQ(frame != nullptr, GetParam());
  EXPECT_EQ(frame != nullptr && root->Borrows(frame), GetParam());

  editor->Destroy();
  EXPECT_FALSE(frame != nullptr && root->Borrows(frame));
  const uint8_t* kept = root->Pixels() + (size_t(kH / 2) * kW + kW / 2) * 4;
  ASSERT_NE(root->Pixels(), nullptr);
  EXPECT_EQ(uint32_t(kept[2]) << 16 | kept[1] << 8 | kept[0], 0x30B050u);
  editor->close();
}

INSTANTIATE_TEST_SUITE_P(SharedMemoryAndSocket, X11PresentTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Shared" : "Socket"; });

// The keyboard map is made aside after the connection (or at the first key without a
// prepared connection): a key pressed the moment the window opens, while the map may still
// be in the making, arrives translated all the same. Each round opens a fresh connection.
class KeyRecorder : public Ufw::INativeWindowListener {
 public:
  void OnNativeEvent(const Ufw::NativeEvent& event) override {
    if (event.type == Ufw::NativeEventType::KeyDown) keyDowns.push_back(event.keyCode);
    if (event.type == Ufw::NativeEventType::Char) chars.push_back(event.character);
  }
  std::vector<int> keyDowns, chars;
};

TEST(X11KeyboardTest, AKeyPressedAsTheWindowOpensArrivesTranslated) {
  XServer server;
  std::string why;
  if (!server.Start(&why)) GTEST_SKIP() << why;
  const xcb_window_t host = server.MakeHostWindow(0, 0, 200, 100);
  const uint8_t keyA = server.KeycodeOf(XKB_KEY_a);
  ASSERT_NE(keyA, 0);
  Ufw::INativeWindowSystem& system = Ufw::NativeWindowSystem();
  Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
  for (const bool prepared : {true, false}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::string(prepared ? "prepared" : "not prepared") + ", round " + std::to_string(round));
      if (prepared) system.Prepare();
      KeyRecorder keys;
      std::unique_ptr<Ufw::INativeWindow> window = system.CreateChild(host, 0, 0, 200, 100, &keys);
      ASSERT_NE(window, nullptr);
      window->TakeFocus();
      ASSERT_TRUE(WaitUntil([&] { return server.InputFocus() == window->Id(); }, 20));
      server.Key(keyA, true);
      server.Key(keyA, false);
      for (const uint64_t end = loop.NowMs() + 20000; keys.chars.empty() && loop.NowMs() < end;)
        loop.PumpUntil(loop.NowMs() + 5);
      EXPECT_EQ(keys.keyDowns, std::vector<int>{'A'});
      EXPECT_EQ(keys.chars, std::vector<int>{'a'});
      window.reset();
      if (prepared) system.Release();
    }
  }
}

// The window's creation itself tells that the parent is gone.
TEST(X11ChildTest, NoChildIsMadeInAWindowThatDoesNotExist) {
  XServer server;
  std::string why;
  if (!server.Start(&why)) GTEST_SKIP() << why;
  const xcb_window_t host = server.MakeHostWindow(0, 0, 200, 100);
  KeyRecorder listener;
  EXPECT_EQ(Ufw::NativeWindowSystem().CreateChild(host | 0xFFFF, 0, 0, 200, 100, &listener), nullptr);
  EXPECT_NE(Ufw::NativeWindowSystem().CreateChild(host, 0, 0, 200, 100, &listener), nullptr);
}

TEST_F(X11Test, OpensInsideTheHostWindowAndFollowsRealInput) {
  // The repaint thread puts the picture on the screen.
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(ShowsThePicture());
  const Picture shot = Screenshot("editor-window.png", kHostX, kHostY, 400, 300);
  // The three controls in their colours, where they stand.
  EXPECT_EQ(shot.At(kEditorX + 20 + 30, kEditorY + 20 + 20), 0xD03030u);
  EXPECT_EQ(shot.At(kEditorX + 100 + 30, kEditorY + 20 + 20), 0x30B050u);
  EXPECT_EQ(shot.At(kEditorX + 180 + 30, kEditorY + 20 + 20), 0x3050D0u);

  // Press on the green control, drag far outside the window, release: the capture keeps
  // every event coming, in the control's own coordinates.
  server.MovePointer(ScreenX(130), ScreenY(40));
  server.Button(1, true);
  server.MovePointer(600, 500);
  server.Button(1, false);
  ASSERT_TRUE(PumpUntil([&] { return Logged("green lost"); })) << ::testing::PrintToString(log);
  const int outsideX = 600 - ScreenX(100), outsideY = 500 - ScreenY(20);
  EXPECT_TRUE(Logged("green down 30,20")) << ::testing::PrintToString(log);
  EXPECT_TRUE(Logged(UfwTest::Point("green move", outsideX, outsideY))) << ::testing::PrintToString(log);
  EXPECT_TRUE(Logged(UfwTest::Point("green up", outsideX, outsideY))) << ::testing::PrintToString(log);

  // Two quick clicks make a double click.
  log.clear();
  Click(ScreenX(200), ScreenY(30));
  Click(ScreenX(200), ScreenY(30));
  ASSERT_TRUE(PumpUntil([&] { return Logged("blue dblclk 20,10") && log.back() == "blue up 20,10"; }))
      << ::testing::PrintToString(log);
  std::erase_if(log, [](const std::string& line) { return line.find(" move ") != std::string::npos; });
  EXPECT_EQ(log, (Log{"blue down 20,10", "blue up 20,10", "blue dblclk 20,10", "blue up 20,10"}));

  // Keys go to the control that holds the key focus.
  log.clear();
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    red.JoinKeyFocusOrder(0);
  }
  const uint8_t keyA = server.KeycodeOf(XKB_KEY_a), keyLeft = server.KeycodeOf(XKB_KEY_Left);
  ASSERT_NE(keyA, 0);
  ASSERT_TRUE(PumpUntil([&] { return Logged("red focus set"); }));
  server.Key(keyA, true);
  server.Key(keyA, false);
  if (keyLeft != 0) {
    server.Key(keyLeft, true);
    server.Key(keyLeft, false);
  }
  ASSERT_TRUE(PumpUntil([&] { return Logged("red char 97") && (keyLeft == 0 || Logged("red key 28")); }))
      << ::testing::PrintToString(log);
  EXPECT_TRUE(Logged("red key 65"));

  // A click that nobody takes ends the key focus.
  layer->handles = false;
  Click(ScreenX(300), ScreenY(150));
  ASSERT_TRUE(PumpUntil([&] { return Logged("red focus killed"); })) << ::testing::PrintToString(log);
}

// A control that opens a menu when pressed and logs the answer.
class MenuButton : public TestControl {
 public:
  using TestControl::TestControl;
  bool OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers) override {
    CUfwPopupMenu menu;
    menu.Create();
    menu.InsertItem(-1, 11, "One", 0);
    menu.InsertItem(-1, 12, "Two", CUfwPopupMenu::kGreyed);
    menu.InsertItem(-1, 13, "Three", 0);
    menu.CheckItem(2, true);
    if (beforeTrack) beforeTrack();
    Add("chose " + std::to_string(menu.Track(m_rect.left + x, m_rect.top + y, m_owner->GetWindow())));
    return true;
  }
  std::function<void()> beforeTrack;
};

// The menu button on the layer at (20, 100); a click at (30, 110) in the editor opens
// its menu there.
class PopupMenuTest : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    {
      CUfwUiAutoLock hold(*editor->GetUiLock());
      button.Place(layer.get(), 20, 100, 80, 30);
      button.Update(true, true);
    }
    ASSERT_TRUE(Frame());
  }
  void TearDown() override {
    if (editor) {
      CUfwUiAutoLock hold(*editor->GetUiLock());
      button.Destroy();
    }
    X11Test::TearDown();
  }
  // Whether the screen shows the menu's face beside the click point (or not); false when
  // the screen cannot be read.
  bool MenuOnScreen(bool shown) {
    std::string pixel;
    return server.ReadScreen(clickX + 10, clickY + 10, 1, 1, &pixel) &&
           (pixel == std::string("\xF0\xF0\xF0\xFF", 4)) == shown;
  }
  // Once the menu that the button opens next shows on the screen, then runs (from inside
  // the menu's loop, looking every 20 ms).
  void WhenMenuShows(Later* later, std::function<void()> then) {
    button.beforeTrack = [this, later, then] { later->Run(20, [this, later, then] { Poll(later, then); }); };
  }

  const int clickX = ScreenX(30), clickY = ScreenY(110);
  MenuButton button{"button", 0xFFE0C040, &log};

 private:
  void Poll(Later* later, std::function<void()> then) {
    if (MenuOnScreen(true))
      then();
    else
      later->Run(20, [this, later, then] { Poll(later, then); });
  }
};

TEST_F(PopupMenuTest, APopupMenuOpensAtTheClickAndAnswersTheItemClicked) {
  // Once the menu shows: photograph it, then click its third item (items are 18 pixels
  // high from 2 pixels below its top).
  Later later;
  WhenMenuShows(&later, [&] {
    EXPECT_TRUE(PopupFrame(clickX + 10, clickY + 10));
    Screenshot("popup-menu.png", clickX - 10, clickY - 10, 140, 90);
    server.MovePointer(clickX + 20, clickY + 2 + 18 * 2 + 9);
    server.Button(1, true);
    server.Button(1, false);
  });
  Click(clickX, clickY);
  ASSERT_TRUE(PumpUntil([&] { return Logged("button chose 13"); })) << ::testing::PrintToString(log);
}

// A click anywhere outside an open menu closes it and chooses nothing: on the editor
// itself (a control there sees no click), on the host's window beside it, and on the
// desktop; so does Escape.
TEST_F(PopupMenuTest, AClickOutsideAPopupMenuOrEscapeClosesItWithoutAChoice) {
  const uint8_t keyEscape = server.KeycodeOf(XKB_KEY_Escape);
  struct Case {
    const char* where;
    std::function<void()> dismiss;
  };
  const std::vector<Case> cases = {
      {"on the editor's blue control", [&] { Click(ScreenX(200), ScreenY(40)); }},
      {"on the host window", [&] { Click(kHostX + 5, kHostY + 5); }},
      {"on the desktop", [&] { Click(700, 550); }},
      {"Escape", [&] { server.Key(keyEscape, true), server.Key(keyEscape, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    log.clear();
    // Opened again at the same place soon after: the click that closed the menu came
    // between, so this is no double click.
    Later later;
    WhenMenuShows(&later, c.dismiss);
    // Should the menu stay open, choosing its first item ends the loop and the test fails.
    Later watchdog;
    watchdog.Run(10000, [&] { Click(clickX + 20, clickY + 2 + 9); });
    Click(clickX, clickY);
    ASSERT_TRUE(PumpUntil([&] { return std::any_of(log.begin(), log.end(), [](const std::string& line) {
      return line.rfind("button chose", 0) == 0;
    }); })) << ::testing::PrintToString(log);
    EXPECT_TRUE(Logged("button chose 0")) << ::testing::PrintToString(log);
    EXPECT_FALSE(Logged("blue down 20,20")) << ::testing::PrintToString(log);
    // The menu is gone from the screen.
    ASSERT_TRUE(PumpUntil([&] { return MenuOnScreen(false); }));
  }
}

// With the skins and fonts of the editor's controls, which the test places on the layer
// and takes away again at the end.
class SkinnedX11Test : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(CBitmapCache::Acquire());
    ASSERT_TRUE(CFontTable::Acquire());
    acquired = true;
  }
  void TearDown() override {
    if (editor) {
      CUfwUiAutoLock hold(*editor->GetUiLock());
      for (auto& control : placed) {
        control->Destroy();
        layer->RemoveControl(control.get());
      }
    }
    X11Test::TearDown();
    if (acquired) {
      CFontTable::Release();
      CBitmapCache::Release();
    }
  }
  // Shown on the layer, reporting to the page, drawn now; the test keeps it to the end.
  template <typename Control>
  Control* Put(Control* control) {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    placed.emplace_back(control);
    control->SetListener(&page);
    control->Show(false);
    layer->AddControl(control, false);
    control->Update(true, true);
    return control;
  }

  UfwTest::RecordingListener page;
  std::vector<std::unique_ptr<CUfwControl>> placed;
  bool acquired = false;
};

// A drop-down list of sixty entries: its menu is taller than the 600-pixel screen, so it
// fills the screen's height and scrolls. Rows are 18 pixels high from y 18, below the
// upper arrow; 31 of them are in view, and the menu opens with the current entry (45) in
// the middle, which here is as far down as it goes (entries 30 to 60).
TEST_F(SkinnedX11Test, ADropdownListOverALongListScrollsItsMenuAndSetsTheChosenEntry) {
  QEDropdownList* list = QEControlCreater(nullptr, 0, 0).CreateDropdownList(20, 100, 2, 5);
  for (int i = 1; i <= 60; ++i) list->AddItemText(("Entry " + std::to_string(i)).c_str(), false);
  list->SetValue(44, false);
  ASSERT_TRUE(Put(list)->IsCreated());
  ASSERT_TRUE(Frame());
  const Picture closed = Screenshot("dropdown-list.png", ScreenX(0), ScreenY(80), 160, 50);
  EXPECT_GT(closed.ColoursIn(20, 20, 100, 20), 3u) << "the list shows its entry";
  const int menuX = ScreenX(20);
  Later later;
  std::function<void()> whenShown = [&] {
    std::string pixel;
    // The menu's face, left of where a highlighted row begins.
    if (!server.ReadScreen(menuX + 1, 300, 1, 1, &pixel) || pixel != std::string("\xF0\xF0\xF0\xFF", 4)) {
      later.Run(20, whenShown);
      return;
    }
    EXPECT_TRUE(PopupFrame(menuX + 1, 300));
    Screenshot("dropdown-menu.png", menuX - 10, 0, 200, 600);
    // Three notches up show entries 21 to 51; the last row is chosen.
    server.MovePointer(menuX + 30, 300);
    for (int n = 0; n < 3; ++n) {
      server.Button(4, true);
      server.Button(4, false);
    }
    server.MovePointer(menuX + 30, 18 + 30 * 18 + 9);
    server.Button(1, true);
    server.Button(1, false);
  };
  later.Run(20, whenShown);
  // Should the menu never show, Escape closes it after a while and the test fails.
  Later watchdog;
  const uint8_t keyEscape = server.KeycodeOf(XKB_KEY_Escape);
  watchdog.Run(20000, [&] { server.Key(keyEscape, true), server.Key(keyEscape, false); });
  Click(ScreenX(25), ScreenY(105));
  ASSERT_TRUE(PumpUntil([&] { return !page.log.empty(); })) << ::testing::PrintToString(page.log);
  EXPECT_EQ(page.log, (std::vector<std::string>{"value 50"}));
  EXPECT_EQ(list->GetValue(), 50);
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    list->Refresh(0);  // a page's idle tick
  }
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(ShowsThePicture());
  const Picture chosen = Screenshot("dropdown-list-chosen.png", ScreenX(0), ScreenY(80), 160, 50);
  EXPECT_GT(chosen.DifferencesIn(closed, 20, 20, 100, 20), 10u) << "the list shows the chosen entry";
}

// With NumLock on the keypad types digits: a field showing "64", double-clicked, then
// keypad 4, keypad 2 and Return, sends "42" (not an arrow key's move before each digit).
TEST_F(SkinnedX11Test, KeypadDigitsWithNumLockTypeDigitsIntoAField) {
  const uint8_t numLock = server.KeycodeOf(XKB_KEY_Num_Lock), keypad4 = server.KeycodeOf(XKB_KEY_KP_Left),
                keypad2 = server.KeycodeOf(XKB_KEY_KP_Down), keyReturn = server.KeycodeOf(XKB_KEY_Return);
  if (numLock == 0 || keypad4 == 0 || keypad2 == 0) GTEST_SKIP() << "the server's keyboard has no keypad";
  CUfwCtrlCharEditText* field = QEControlCreater(nullptr, 0, 0).CreateEditTextAuto(20, 150, 40, 13, 6);
  field->SetText("64", false);
  ASSERT_TRUE(Put(field)->IsCreated());
  ASSERT_TRUE(Frame());
  server.Key(numLock, true);  // NumLock on
  server.Key(numLock, false);
  Click(ScreenX(30), ScreenY(156));
  Click(ScreenX(30), ScreenY(156));
  ASSERT_TRUE(PumpUntil([&] { return field->HasKeyFocus(); }));
  for (uint8_t key : {keypad4, keypad2, keyReturn}) {
    server.Key(key, true);
    server.Key(key, false);
  }
  const auto typed = [&] {
    std::vector<std::string> texts = page.log;
    std::erase_if(texts, [](const std::string& line) { return line.rfind("text ", 0) != 0; });
    return texts;
  };
  ASSERT_TRUE(PumpUntil([&] { return !typed().empty(); })) << ::testing::PrintToString(page.log);
  EXPECT_EQ(typed(), (std::vector<std::string>{"text 42"}));
  server.Key(numLock, true);
  server.Key(numLock, false);
}

TEST_F(X11Test, AMessageBoxShowsOverTheEditorAndAnswersTheKeyboard) {
  ASSERT_TRUE(Frame());
  Ufw::DrawnMessageBoxes boxes;
  Ufw::ScopedMessageBoxBackend scope(boxes);
  const uint8_t keyReturn = server.KeycodeOf(XKB_KEY_Return), keyTab = server.KeycodeOf(XKB_KEY_Tab);
  ASSERT_NE(keyReturn, 0);
  ASSERT_NE(keyTab, 0);
  Later later;
  // Once the box shows (its grey face over the middle of the editor): photograph it, then
  // move to its second button and press Enter.
  std::function<void()> whenShown = [&] {
    std::string pixel;
    if (!server.ReadScreen(ScreenX(kWidth / 2), ScreenY(kHeight / 2), 1, 1, &pixel) ||
        pixel != std::string("\xF0\xF0\xF0\xFF", 4)) {
      later.Run(20, whenShown);
      return;
    }
    EXPECT_TRUE(PopupFrame(ScreenX(kWidth / 2), ScreenY(kHeight / 2)));
    Screenshot("message-box.png", kHostX, kHostY, 400, 300);
    server.Key(keyTab, true);
    server.Key(keyTab, false);
    server.Key(keyReturn, true);
    server.Key(keyReturn, false);
  };
  later.Run(20, whenShown);
  // Should the keys go astray, the box is closed after a while and the test fails.
  Later watchdog;
  bool watchdogFired = false;
  watchdog.Run(20000, [&] {
    watchdogFired = true;
    server.MovePointer(ScreenX(kWidth / 2), ScreenY(kHeight / 2));
    for (int i = 0; i < 2; ++i) {
      server.Key(keyTab, true);
      server.Key(keyTab, false);
    }
    server.Key(keyReturn, true);
    server.Key(keyReturn, false);
  });
  const UfwMessageBoxResult answer =
      UfwMessageBox("The instrument did not answer. Search all ports for it?", "Q70 Editor", editor.get(), 1, 0);
  EXPECT_EQ(answer, kUfwMessageBoxCancel);
  EXPECT_FALSE(watchdogFired);
}

// Another program dragging files over the editor: it owns the drag selection, speaks the
// drag protocol to the window under the pointer and hands over the file list on request.
class DragSource {
 public:
  DragSource(XServer& server, std::string uriList) : server_(server), c_(server.Connection()), uris_(std::move(uriList)) {
    window_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, server.Root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c_, window_, server.Atom("XdndSelection"), XCB_CURRENT_TIME);
    server.Sync();
  }
  ~DragSource() {
    xcb_destroy_window(c_, window_);
    server_.Sync();
  }

  void Enter(xcb_window_t target) { Send(target, "XdndEnter", 5u << 24, server_.Atom("text/uri-list"), 0, 0); }
  void Position(xcb_window_t target, int rootX, int rootY) {
    Send(target, "XdndPosition", 0, static_cast<uint32_t>(rootX << 16 | rootY), XCB_CURRENT_TIME,
         server_.Atom("XdndActionCopy"));
  }
  void Drop(xcb_window_t target) { Send(target, "XdndDrop", 0, XCB_CURRENT_TIME, 0, 0); }
  void Leave(xcb_window_t target) { Send(target, "XdndLeave", 0, 0, 0, 0); }

  // Reads what came to the source: requests for the data, the target's answers.
  void Serve() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
      const uint8_t type = event->response_type & 0x7F;
      if (type == XCB_SELECTION_REQUEST) Answer(reinterpret_cast<xcb_selection_request_event_t*>(event));
      if (type == XCB_CLIENT_MESSAGE) {
        const auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (m->type == server_.Atom("XdndStatus")) {
          ++statuses;
          accepted = (m->data.data32[1] & 1) != 0;
          action = m->data.data32[4];
        } else if (m->type == server_.Atom("XdndFinished")) {
          finished = true;
          accepted = (m->data.data32[1] & 1) != 0;
          action = m->data.data32[2];
        }
      }
      std::free(event);
    }
  }

  int requests = 0;
  int statuses = 0;
  bool accepted = false;
  bool finished = false;
  xcb_atom_t action = XCB_NONE;

 private:
  void Send(xcb_window_t target, const char* type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target;
    message.type = server_.Atom(type);
    const uint32_t data[5] = {window_, d1, d2, d3, d4};
    std::copy(data, data + 5, message.data.data32);
    xcb_send_event(c_, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(c_);
  }
  void Answer(const xcb_selection_request_event_t* r) {
    ++requests;
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = r->time;
    notify.requestor = r->requestor;
    notify.selection = r->selection;
    notify.target = r->target;
    notify.property = XCB_NONE;
    if (r->target == server_.Atom("text/uri-list")) {
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r->requestor, r->property, r->target, 8,
                          static_cast<uint32_t>(uris_.size()), uris_.data());
      notify.property = r->property;
    }
    xcb_send_event(c_, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(c_);
  }

  XServer& server_;
  xcb_connection_t* c_;
  std::string uris_;
  xcb_window_t window_ = 0;
};

TEST_F(X11Test, FilesDraggedFromAnotherProgramAreDroppedOnTheControlUnderThePointer) {
  ASSERT_TRUE(UfwOleAcquire());
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    ASSERT_TRUE(editor->RegisterDropTarget());
  }
  const auto target = static_cast<xcb_window_t>(editor->GetNativeWindow()->Id());
  // The property is set on the editor's own connection: another connection sees it only
  // once the server has got that far, so wait for it rather than read it once.
  ASSERT_TRUE(PumpUntil([&] { return server.Cardinals(target, "XdndAware") == std::vector<uint32_t>{5}; }));
  green.dragEffect = kUfwDragEffectCopy;
  DragSource source(server, "file:///home/me/Bank%20A.q70\r\nfile:///tmp/b.pcg\r\n");

  // Over the red control, which does not want it: refused, asked for once.
  source.Enter(target);
  source.Position(target, ScreenX(30), ScreenY(30));
  ASSERT_TRUE(PumpUntil([&] {
    source.Serve();
    return source.statuses == 1;
  })) << ::testing::PrintToString(log);
  EXPECT_EQ(source.requests, 1);
  EXPECT_FALSE(source.accepted);
  // Over the green one, which takes a copy.
  source.Position(target, ScreenX(110), ScreenY(25));
  ASSERT_TRUE(PumpUntil([&] {
    source.Serve();
    return source.statuses == 2;
  }));
  EXPECT_TRUE(source.accepted);
  EXPECT_EQ(source.action, server.Atom("XdndActionCopy"));
  source.Drop(target);
  ASSERT_TRUE(PumpUntil([&] {
    source.Serve();
    return source.finished;
  }));
  EXPECT_TRUE(source.accepted);
  EXPECT_EQ(source.action, server.Atom("XdndActionCopy"));
  EXPECT_EQ(source.requests, 1);
  EXPECT_EQ(log, (Log{"red drag enter 10,10", "layer drag enter 30,30", "red drag leave", "green drag enter 10,5",
                      "green drop 10,5 /home/me/Bank A.q70 /tmp/b.pcg"}));

  // A drag that leaves again ends the control's drag; once the window gives up its
  // target, nothing takes drops.
  log.clear();
  DragSource second(server, "file:///tmp/c.q70\r\n");
  second.Enter(target);
  second.Position(target, ScreenX(110), ScreenY(25));
  ASSERT_TRUE(PumpUntil([&] {
    second.Serve();
    return second.statuses == 1;
  }));
  second.Leave(target);
  ASSERT_TRUE(PumpUntil([&] { return Logged("green drag leave"); })) << ::testing::PrintToString(log);
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    editor->ReleaseDropTarget();
  }
  EXPECT_TRUE(PumpUntil([&] { return server.Cardinals(target, "XdndAware").empty(); }));
  UfwOleRelease();
}

TEST_F(X11Test, TheProgressDialogShowsAboveTheEditorAndEscapeCancels) {
  ASSERT_TRUE(Frame());
  AsyncProgressUIUfw::CAsyncProgressUIUfw ui;
  struct Handler : IAsyncProgressHandler {
    void OnCancel() override {
      ++cancels;
      ui->EndModal();  // as the session ends its wait
    }
    IAsyncProgressUI* ui = nullptr;
    int cancels = 0;
  } handler;
  handler.ui = &ui;
  ASSERT_TRUE(ui.Open(0, "Q70 Editor", true, &handler));
  ASSERT_NE(ui.Window(), nullptr);
  const auto dialog = static_cast<xcb_window_t>(ui.Window()->Id());
  std::thread([&] { ui.SetTextAndPosition("Receiving...", 1024, 400); }).join();  // a sender thread

  // The dialog's requests go over the editor's X connection, not the test's: a round trip
  // on the test's own says nothing about them, so wait until the server shows them.
  EXPECT_TRUE(WaitUntil([&] { return server.Cardinals(dialog, "WM_TRANSIENT_FOR") == std::vector<uint32_t>{host}; }, 5));
  EXPECT_TRUE(WaitUntil([&] {
    const std::vector<uint32_t> states = server.Cardinals(dialog, "_NET_WM_STATE");
    return std::find(states.begin(), states.end(), server.Atom("_NET_WM_STATE_ABOVE")) != states.end();
  }, 5));
  EXPECT_TRUE(WaitUntil([&] { return server.Text(dialog, "_NET_WM_NAME") == "Q70 Editor"; }, 5));

  const uint8_t keyEscape = server.KeycodeOf(XKB_KEY_Escape);
  ASSERT_NE(keyEscape, 0);
  // The dialog opens 48, 52 pixels from the editor's top-left; 400 of 1024 fill the first
  // 90 of the bar's 232 inner pixels.
  const int barX = ScreenX(48 + 12 + 1 + 45), barY = ScreenY(52 + 39 + 6);
  Later later;
  std::function<void()> whenShown = [&] {
    std::string pixel;
    if (!server.ReadScreen(barX, barY, 1, 1, &pixel) || pixel != std::string("\x25\xB0\x06\xFF", 4)) {
      later.Run(20, whenShown);
      return;
    }
    EXPECT_TRUE(PopupFrame(barX, barY));
    Screenshot("progress-dialog.png", kHostX, kHostY, 400, 300);
    server.Key(keyEscape, true);
    server.Key(keyEscape, false);
  };
  later.Run(20, whenShown);
  Later watchdog;
  bool watchdogFired = false;
  watchdog.Run(20000, [&] {
    watchdogFired = true;
    ui.EndModal();
  });
  EXPECT_TRUE(ui.RunModal());
  EXPECT_FALSE(watchdogFired);
  EXPECT_EQ(handler.cancels, 1);
  EXPECT_TRUE(ui.IsOpen());  // Escape cancels; closing is the session's
  ui.Close();
  EXPECT_TRUE(WaitUntil([&] { return !server.IsViewable(dialog); }, 5));
}

}  // namespace
}  // namespace UfwX11Test
