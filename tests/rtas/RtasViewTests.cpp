// The view under a private X server: the plug-in's editor opened in a port of the host's
// window, moved, drawn again and taken away; and the child window that holds it.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "rtas/kit/RtkInterface.h"
#include "tests/rtas/RtasFixture.h"
#include "tests/support/CaptureFd.h"
#include "tests/support/x11/XServer.h"
#include "vsthost/VstChildWindow.h"

namespace RtasTest {
namespace {

class RtasView : public RtasFixture {
 protected:
  void SetUp() override {
    RtasFixture::SetUp();
    std::string why;
    if (!x_.Start(&why)) {
      if (why == "Xvfb is not installed") GTEST_SKIP() << why;
      FAIL() << why;
    }
  }

  // Where a window lies in its parent; false when it is gone.
  bool Place(xcb_window_t window, int* x, int* y, int* width = nullptr, int* height = nullptr) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x_.Connection(), xcb_get_geometry(x_.Connection(), window), nullptr);
    if (!g) return false;
    *x = g->x, *y = g->y;
    if (width) *width = g->width;
    if (height) *height = g->height;
    free(g);
    return true;
  }

  // The host's main loop until the plug-in's window (inside the child in the host's
  // window) shows a frame holding every change made before.
  bool Frame(xcb_window_t child) {
    const std::vector<xcb_window_t> inside = x_.Children(child);
    return inside.size() == 1 && x_.WaitForFrame(inside[0], [&] { Process().Idle(); });
  }

  // The host's main loop for a while: the instance's idle time.
  void IdleFor(int ms) {
    for (int elapsed = 0; elapsed < ms; elapsed += 20) {
      Process().Idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  UfwX11Test::XServer x_;
};

TEST_F(RtasView, TheEditorOpensInThePortMovesWithItAndGoesWithIt) {
  ASSERT_TRUE(LoadModule());
  ASSERT_TRUE(CreateInstance());
  const rtk::Rect rect = Process().GetViewRect();
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);
  rtk::IView* view = Process().CreateView();
  ASSERT_NE(view, nullptr);
  const rtk::Rect viewRect = view->GetRect();
  EXPECT_EQ(viewRect.top, 0);
  EXPECT_EQ(viewRect.left, 0);
  EXPECT_EQ(viewRect.bottom, height);
  EXPECT_EQ(viewRect.right, width);

  const xcb_window_t hostWindow = x_.MakeHostWindow(0, 0, width + 60, height + 40);
  rtk::ViewPort port{x_.Connection(), hostWindow, 0, 0};
  Process().SetViewPort(&port);
  x_.Sync();
  std::vector<xcb_window_t> children = x_.Children(hostWindow);
  ASSERT_EQ(children.size(), 1u);
  const xcb_window_t child = children[0];
  int cx = -1, cy = -1, cw = 0, ch = 0;
  ASSERT_TRUE(Place(child, &cx, &cy, &cw, &ch));
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(cy, 0);
  EXPECT_EQ(cw, width);
  EXPECT_EQ(ch, height);
  // The plug-in draws into it in its idle time.
  ASSERT_TRUE(Frame(child));

  // The port moves within the host's window: the editor goes with it.
  port.offsetX = -40;
  port.offsetY = -25;
  Process().SetViewPort(&port);
  x_.Sync();
  ASSERT_EQ(x_.Children(hostWindow), std::vector<xcb_window_t>{child}) << "moved, not made again";
  ASSERT_TRUE(Place(child, &cx, &cy));
  EXPECT_EQ(cx, 40);
  EXPECT_EQ(cy, 25);

  view->RedrawArea(rtk::Rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)});
  ASSERT_TRUE(Frame(child));
  // What the screen shows of the host's window (the private server's screen is smaller
  // than the editor).
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_.Connection())).data;
  const int shotWidth = std::min<int>(screen->width_in_pixels, width + 60);
  const int shotHeight = std::min<int>(screen->height_in_pixels, height + 40);
  std::string bgra;
  ASSERT_TRUE(x_.ReadScreen(0, 0, shotWidth, shotHeight, &bgra));
  const std::filesystem::path shots(SCREENSHOT_DIR);
  std::filesystem::create_directories(shots);
  EXPECT_TRUE(UfwX11Test::WritePng((shots / "rtas-view-moved.png").string(),
                                   reinterpret_cast<const uint8_t*>(bgra.data()), shotWidth, shotHeight,
                                   shotWidth * 4));
  // The host's own background shows above and left of the moved editor, and the editor's
  // main window from there on (a picture, not one colour).
  EXPECT_EQ(UfwX11Test::PixelRgb(bgra, shotWidth, 10, 10), UfwX11Test::PixelRgb(bgra, shotWidth, 39, 5));
  const UfwX11Test::Picture shot{bgra, shotWidth, shotHeight};
  EXPECT_GT(shot.ColoursIn(40, 25, shotWidth - 40, shotHeight - 25), 50u);

  Process().SetViewPort(nullptr);
  x_.Sync();
  EXPECT_TRUE(x_.Children(hostWindow).empty());
  // Shown again after it went.
  Process().SetViewPort(&port);
  x_.Sync();
  EXPECT_EQ(x_.Children(hostWindow).size(), 1u);
  Process().SetViewPort(nullptr);
  view->Release();
}

TEST_F(RtasView, AnEditorThatDrawsIsSeenInThePortAndFollowsIt) {
  // The probe draws a blue panel with an orange square at (40, 30).
  constexpr uint32_t kPanel = 0x2060C0, kMark = 0xF09020;
  UsePlugIn(PROBE_PLUGIN_PATH);
  ASSERT_TRUE(LoadModule());
  ASSERT_TRUE(CreateInstance());
  const rtk::Rect rect = Process().GetViewRect();
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  ASSERT_EQ(width, 520);
  ASSERT_EQ(height, 360);
  rtk::IView* view = Process().CreateView();
  ASSERT_NE(view, nullptr);
  const xcb_window_t hostWindow = x_.MakeHostWindow(0, 0, 700, 500);
  rtk::ViewPort port{x_.Connection(), hostWindow, 0, 0};
  Process().SetViewPort(&port);
  port.offsetX = -100;
  port.offsetY = -60;
  Process().SetViewPort(&port);
  view->RedrawArea(rtk::Rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)});
  std::string bgra;
  const auto at = [&](int x, int y) { return UfwX11Test::PixelRgb(bgra, 700, x, y); };
  const std::vector<xcb_window_t> children = x_.Children(hostWindow);
  ASSERT_EQ(children.size(), 1u);
  ASSERT_TRUE(Frame(children[0]));
  ASSERT_TRUE(x_.ReadScreen(0, 0, 700, 500, &bgra));
  EXPECT_EQ(at(100 + 5, 60 + 5), kPanel) << std::hex << at(105, 65);
  EXPECT_EQ(at(100 + 40 + 30, 60 + 30 + 30), kMark);
  EXPECT_EQ(at(95, 55), 0xFFFFFFu) << "the host's window around the moved editor";
  EXPECT_EQ(at(100 + width + 5, 60 + 5), 0xFFFFFFu);
  const std::filesystem::path shots(SCREENSHOT_DIR);
  std::filesystem::create_directories(shots);
  EXPECT_TRUE(UfwX11Test::WritePng((shots / "rtas-view-probe-moved.png").string(),
                                   reinterpret_cast<const uint8_t*>(bgra.data()), 700, 500, 700 * 4));
  Process().SetViewPort(nullptr);
  x_.Sync();
  EXPECT_TRUE(x_.Children(hostWindow).empty());
  view->Release();
}

TEST_F(RtasView, APlugInWithoutAnEditorGetsNoWindowAndTheTraceSaysSo) {
  const std::string traced = TracedModuleCopy();
  UsePlugIn(NO_EDITOR_PLUGIN_PATH);
  ASSERT_TRUE(LoadModule(true, traced));
  ASSERT_TRUE(CreateInstance());
  ASSERT_EQ(Process().ControlCount(), 2) << "the plug-in itself loaded";
  const rtk::Rect rect = Process().GetViewRect();
  EXPECT_EQ(rect.right - rect.left, 0);
  EXPECT_EQ(rect.bottom - rect.top, 0);
  const xcb_window_t hostWindow = x_.MakeHostWindow(0, 0, 200, 100);
  rtk::ViewPort port{x_.Connection(), hostWindow, 0, 0};
  TestSupport::CaptureFd err(2);
  Process().SetViewPort(&port);
  Process().Idle();
  Process().SetViewPort(nullptr);
  EXPECT_NE(err.Text().find("failed to create the VST editor window\n"), std::string::npos);
  x_.Sync();
  EXPECT_TRUE(x_.Children(hostWindow).empty());
  EXPECT_TRUE(TakeHostRecord().alerts.empty());
}

TEST_F(RtasView, TenCyclesWithTheEditorOpenLeaveNothingBehind) {
  const xcb_window_t hostWindow = x_.MakeHostWindow(0, 0, 300, 200);
  ProcessCounts before;
  for (int cycle = 0; cycle < 10; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_TRUE(LoadModule());
    ASSERT_TRUE(CreateInstance());
    rtk::ViewPort port{x_.Connection(), hostWindow, -cycle, 0};
    Process().SetViewPort(&port);
    IdleFor(100);
    // Every other instance goes with its editor still open, as a host's closing session may.
    if (cycle % 2 == 0) Process().SetViewPort(nullptr);
    instance_.reset();
    host_.Unload();
    x_.Sync();
    EXPECT_TRUE(x_.Children(hostWindow).empty());
    if (cycle == 1) before = CountProcess();
    if (cycle > 1) {
      const ProcessCounts now = SettleTo(before);
      EXPECT_EQ(now.files, before.files);
      EXPECT_EQ(now.threads, before.threads);
    }
  }
}

// --- The child window ---

using ChildWindow = RtasView;

TEST_F(ChildWindow, MovesAndResizesOnlyWhatItHolds) {
  const xcb_window_t parent = x_.MakeHostWindow(0, 0, 300, 200);
  CVstChildWindow child(x_.Connection());
  child.Move(5, 5, 10, 10);  // nothing held: nothing happens
  ASSERT_TRUE(child.Create(parent, 0, 0, 50, 40));
  child.Move(-10, 30, 120, 60);
  x_.Sync();
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(Place(child.GetHwnd(), &x, &y, &w, &h));
  EXPECT_EQ(x, -10);
  EXPECT_EQ(y, 30);
  EXPECT_EQ(w, 120);
  EXPECT_EQ(h, 60);
  child.Move(0, 0, 0, 60);  // no window can be that
  x_.Sync();
  ASSERT_TRUE(Place(child.GetHwnd(), &x, &y, &w, &h));
  EXPECT_EQ(w, 120);
}

TEST_F(ChildWindow, RedrawReachesTheWindowsInsideInTheirOwnPlaces) {
  xcb_connection_t* c = x_.Connection();
  const xcb_window_t parent = x_.MakeHostWindow(0, 0, 300, 200);
  CVstChildWindow child(c);
  ASSERT_TRUE(child.Create(parent, 0, 0, 200, 150));
  // The editor's window inside, at (50, 40), listening for exposures as an editor does.
  const xcb_window_t inner = xcb_generate_id(c);
  const uint32_t values[] = {XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, inner, child.GetHwnd(), 50, 40, 100, 80, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, values);
  xcb_map_window(c, inner);
  const uint32_t outerMask[] = {XCB_EVENT_MASK_EXPOSURE};
  xcb_change_window_attributes(c, child.GetHwnd(), XCB_CW_EVENT_MASK, outerMask);
  // What mapping exposed is not what this test looks for: the round trip brings it all in.
  x_.Sync();
  while (xcb_generic_event_t* e = xcb_poll_for_event(c)) free(e);

  // Half over the inner window: each hears of its own part, in its own coordinates.
  child.Redraw(40, 30, 40, 30);
  child.Redraw(0, 0, 0, 10);  // an empty area draws nothing
  struct Exposed {
    xcb_window_t window;
    int x, y, width, height;
  };
  std::vector<Exposed> exposed;
  const auto seen = [&](xcb_window_t window) {
    return std::any_of(exposed.begin(), exposed.end(), [&](const Exposed& e) { return e.window == window; });
  };
  UfwX11Test::WaitUntil(
      [&] {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
          if ((e->response_type & 0x7F) == XCB_EXPOSE) {
            const auto* x = reinterpret_cast<xcb_expose_event_t*>(e);
            exposed.push_back({x->window, x->x, x->y, x->width, x->height});
          }
          free(e);
        }
        return seen(inner) && seen(child.GetHwnd());
      },
      5.0);
  bool sawInner = false;
  for (const Exposed& e : exposed) {
    if (e.window == inner) {
      sawInner = true;
      EXPECT_EQ(e.x, 0);
      EXPECT_EQ(e.y, 0);
      EXPECT_EQ(e.width, 30);
      EXPECT_EQ(e.height, 20);
    } else {
      EXPECT_EQ(e.window, child.GetHwnd());
      EXPECT_GE(e.x, 40);
      EXPECT_GE(e.y, 30);
      EXPECT_LE(e.x + e.width, 80);
      EXPECT_LE(e.y + e.height, 60);
    }
  }
  EXPECT_TRUE(seen(child.GetHwnd()));
  EXPECT_TRUE(sawInner);
}

}  // namespace
}  // namespace RtasTest
