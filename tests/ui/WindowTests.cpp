// The editor window on the in-memory window system: invalidation and composition, the
// repaint tick, routing of mouse and keys, capture and focus, and the window's life.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/ui/EditorFixture.h"
#include "ui/core/CUfwKey.h"
#include "ui/core/UfwNativeFocus.h"

namespace UfwTest {
namespace {

bool SameRect(const CUfwRect& a, const CUfwRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const std::vector<CUfwRect>& rects) {
  std::string s;
  for (const CUfwRect& r : rects)
    s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
  return s;
}

// ---------------------------------------------------------------------------------
// Invalidation

TEST_F(EditorTest, InvalidationModeZeroKeepsOneBoundingRectangle) {
  const CUfwRect a{10, 10, 20, 20}, b{50, 5, 60, 15};
  editor->Invalidate(&a);
  editor->Invalidate(&b);
  EXPECT_EQ(Text(editor->GetDirtyAreas()), "(10,5,60,20)");
  editor->Update();
  EXPECT_TRUE(editor->GetDirtyAreas().empty());
}

TEST_F(EditorTest, InvalidationModeOneKeepsAListWithContainmentRules) {
  struct Case {
    const char* name;
    std::vector<CUfwRect> invalidated;
    const char* listed;
  } cases[] = {
      {"inside a listed one records nothing", {{0, 0, 50, 50}, {10, 10, 20, 20}}, "(0,0,50,50)"},
      {"same edges count as inside", {{0, 0, 50, 50}, {0, 0, 50, 50}}, "(0,0,50,50)"},
      {"covering replaces only the first such entry",
       {{0, 0, 10, 10}, {20, 0, 30, 10}, {0, 0, 40, 40}},
       "(0,0,40,40)(20,0,30,10)"},
      {"disjoint areas are appended", {{0, 0, 10, 10}, {20, 20, 30, 30}}, "(0,0,10,10)(20,20,30,30)"},
  };
  editor->SetInvalidationMode(1);
  for (const Case& c : cases) {
    editor->Update();
    for (const CUfwRect& r : c.invalidated) editor->Invalidate(&r);
    EXPECT_EQ(Text(editor->GetDirtyAreas()), c.listed) << c.name;
  }
  editor->SetInvalidationMode(7);  // ignored
  EXPECT_EQ(editor->GetInvalidationMode(), 1);
}

TEST_F(EditorTest, UpdateComposesOnlyAreasOfPositiveSizeInOrder) {
  editor->SetInvalidationMode(1);
  const CUfwRect empty{30, 30, 30, 60}, a{0, 0, 10, 10}, b{40, 40, 50, 45};
  editor->Invalidate(&a);
  editor->Invalidate(&empty);
  editor->Invalidate(&b);
  native->TakePresented();
  editor->Update();
  const auto presented = native->TakePresented();
  ASSERT_EQ(presented.size(), 2u);
  EXPECT_EQ(presented[0].x, 0);
  EXPECT_EQ(presented[1].x, 40);
  EXPECT_EQ(presented[1].height, 5);
}

// A long session whose window nobody asks keeps only the latest areas, in order.
TEST_F(EditorTest, TheRecordOfPresentedAreasIsBounded) {
  native->TakePresented();
  const uint8_t pixel[4] = {};
  const int count = static_cast<int>(UfwHeadless::HeadlessWindow::kKeptAreas) + 100;
  for (int i = 0; i < count; ++i) native->Present(i % 200, 0, 1, 1, pixel, 4);
  const auto presented = native->TakePresented();
  ASSERT_EQ(presented.size(), UfwHeadless::HeadlessWindow::kKeptAreas);
  EXPECT_EQ(presented.front().x, 100 % 200);
  EXPECT_EQ(presented.back().x, (count - 1) % 200);
  EXPECT_TRUE(native->TakePresented().empty());
}

// ---------------------------------------------------------------------------------
// Composition

TEST_F(EditorTest, LayersBlendBottomFirstAndHiddenLayersKeepTheirPixels) {
  auto lower = AddLayer("lower", 0, 0, 200, 120);
  auto upper = AddLayer("upper", 50, 20, 40, 40);
  TestControl red("red", 0xFFFF0000, &log), blue("blue", 0xFF0000FF, &log), half("half", 0x80000000, &log);
  red.Place(lower.get(), 0, 0, 200, 120);
  blue.Place(upper.get(), 0, 0, 40, 40);
  red.Update(true, true);
  blue.Update(true, true);
  EXPECT_EQ(native->PixelAt(10, 10), 0xFFFF0000u);
  EXPECT_EQ(native->PixelAt(60, 30), 0xFF0000FFu);

  upper->Hide(true);
  EXPECT_EQ(native->PixelAt(60, 30), 0xFFFF0000u);
  upper->Show(true);  // its pixels were kept
  EXPECT_EQ(native->PixelAt(60, 30), 0xFF0000FFu);

  // A half-transparent black layer over red darkens it.
  auto top = AddLayer("top", 0, 80, 20, 20);
  half.Place(top.get(), 0, 0, 10, 10);
  half.Update(true, true);
  const uint32_t mixed = native->PixelAt(5, 85);
  EXPECT_GT((mixed >> 16) & 0xFF, 0x70u);
  EXPECT_LT((mixed >> 16) & 0xFF, 0x90u);
}

TEST_F(EditorTest, ComposeFromANegativeOriginStartsAtTheWindowEdge) {
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  TestControl green("green", 0xFF00FF00, &log);
  green.Place(layer.get(), 0, 0, 200, 120);
  green.Update(true, false);  // drawn, not yet composed
  EXPECT_EQ(native->PixelAt(5, 5), 0xFF000000u);
  native->TakePresented();
  const CUfwRect area{-10, -20, 30, 40};
  EXPECT_TRUE(editor->Compose(&area, true));
  EXPECT_EQ(native->PixelAt(0, 0), 0xFF00FF00u);
  EXPECT_EQ(native->PixelAt(29, 39), 0xFF00FF00u);
  EXPECT_EQ(native->PixelAt(30, 39), 0xFF000000u);
  const auto presented = native->TakePresented();
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].x, 0);
  EXPECT_EQ(presented[0].width, 30);
}

TEST_F(EditorTest, APaintBurstCopiesTheWholePictureOncePerTick) {
  editor->OnRepaintTick();  // the copy that open asked for
  native->TakePresented();
  for (int i = 0; i < 5; ++i) native->Inject(native->MouseEvent(NativeEventType::Paint, 0, 0));
  editor->OnRepaintTick();
  editor->OnRepaintTick();
  const auto presented = native->TakePresented();
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].width, 200);
  EXPECT_EQ(presented[0].height, 120);
  EXPECT_EQ(editor->idleCalls, 3);
}

TEST_F(EditorTest, TheRepaintThreadTicksAndCloseStopsIt) {
  editor->SetThreadOption(true);
  editor->SetTickPeriod(1);
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  TestControl red("red", 0xFFFF0000, &log);
  red.Place(layer.get(), 0, 0, 20, 20);
  editor->idle();
  ASSERT_TRUE(editor->HasRepaintThread());
  // The window thread keeps drawing while the repaint thread ticks; the UI lock keeps them apart.
  const auto draw = [&] {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    red.SetNeedsRedraw();
    red.Update(false, false);
  };
  draw();
  // The thread may have ticked a few times before anything was drawn: counted from the
  // drawing, the second tick surely began after it. An idle-priority thread on a busy
  // machine may take a while: wait, but not forever.
  const int ticks = std::max(5, editor->idleCalls + 2);
  for (int i = 0; i < 20000 && editor->idleCalls < ticks; ++i) {
    draw();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(editor->idleCalls, ticks);
  EXPECT_EQ(native->PixelAt(5, 5), 0xFFFF0000u);
  layer.reset();
  editor->close();
  EXPECT_FALSE(editor->HasRepaintThread());
  editor.reset();
}

TEST_F(EditorTest, ARepaintThreadAsleepWakesForEveryKindOfChange) {
  editor->SetThreadOption(true);
  editor->SetTickPeriod(1);
  // It sleeps 20 ms after the last change and has no backstop within the test.
  editor->SetRepaintPacing(std::chrono::milliseconds(20), std::chrono::hours(1));
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  TestControl red("red", 0xFFFF0000, &log);
  red.Place(layer.get(), 0, 0, 20, 20);
  editor->idle();
  ASSERT_TRUE(editor->HasRepaintThread());
  const auto eventually = [](auto done) {
    for (int i = 0; i < 60000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
  };
  ASSERT_TRUE(eventually([&] { return editor->IsRepaintQuiet(); }));
  // An area drawn on the window thread and left to compose.
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    red.SetNeedsRedraw();
    red.Update(false, false);
  }
  EXPECT_TRUE(eventually([&] { return native->PixelAt(5, 5) == 0xFFFF0000u; }));
  ASSERT_TRUE(eventually([&] { return editor->IsRepaintQuiet(); }));
  // The window system asking for the picture again.
  native->TakePresented();
  native->Inject(native->MouseEvent(NativeEventType::Paint, 0, 0));
  size_t presented = 0;
  EXPECT_TRUE(eventually([&] { return (presented += native->TakePresented().size()) > 0; }));
  ASSERT_TRUE(eventually([&] { return editor->IsRepaintQuiet(); }));
  // Idle work asked for from another thread.
  const int calls = editor->idleCalls;
  std::thread([&] { editor->RequestIdle(); }).join();
  EXPECT_TRUE(eventually([&] { return editor->idleCalls > calls; }));
  ASSERT_TRUE(eventually([&] { return editor->IsRepaintQuiet(); }));
  // A frame asked for from another thread, after an area was left to compose: marked once
  // that area is on the screen.
  native->TakePresented();
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    red.SetNeedsRedraw();
    red.Update(false, false);
  }
  uint32_t frame = 0;
  std::thread([&] { frame = editor->RequestFrame(); }).join();
  ASSERT_TRUE(eventually([&] { return native->PresentedFrame() >= frame; }));
  EXPECT_FALSE(native->TakePresented().empty());
  layer.reset();
  editor->close();
  EXPECT_FALSE(editor->HasRepaintThread());
  editor.reset();
}

// A frame asked for is marked on the window at the end of the first idle step after the
// request, so that it holds every change made before: asked by the window's own request
// event (a test's, through the window system) or from any thread.
TEST_F(EditorTest, AFrameAskedForIsMarkedOnceTheChangesBeforeItAreOnTheScreen) {
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  TestControl red("red", 0xFFFF0000, &log);
  red.Place(layer.get(), 0, 0, 20, 20);
  editor->idle();
  const auto drawRed = [&] {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    red.SetNeedsRedraw();
    red.Update(false, false);  // left to the idle step to compose
  };
  drawRed();
  Ufw::NativeEvent request;
  request.type = NativeEventType::FrameRequest;
  request.frame = 7;
  native->Inject(request);
  EXPECT_EQ(native->PresentedFrame(), 0u) << "not before an idle step";
  editor->idle();
  EXPECT_EQ(native->PresentedFrame(), 7u);
  EXPECT_EQ(native->PixelAt(5, 5), 0xFFFF0000u);
  EXPECT_EQ(editor->RequestFrame(), 8u) << "numbers go on from the window's";
  editor->idle();
  EXPECT_EQ(native->PresentedFrame(), 8u);
}

// ---------------------------------------------------------------------------------
// Mouse routing

TEST_F(EditorTest, ClicksGoToTheTopLayerAndThereToTheFirstControlAdded) {
  auto lower = AddLayer("lower", 0, 0, 200, 120);
  auto upper = AddLayer("upper", 100, 0, 100, 120);
  TestControl first("first", 0xFF111111, &log), second("second", 0xFF222222, &log),
      hidden("hidden", 0xFF333333, &log), disabled("disabled", 0xFF444444, &log), low("low", 0xFF555555, &log);
  hidden.Place(upper.get(), 0, 0, 100, 120);
  hidden.Hide(false);
  disabled.Place(upper.get(), 0, 0, 100, 120);
  disabled.Disable(false);
  first.Place(upper.get(), 10, 10, 30, 30);
  second.Place(upper.get(), 20, 20, 30, 30);
  low.Place(lower.get(), 0, 0, 200, 120);

  Click(125, 25);  // both controls of the upper layer: the first added wins
  Click(145, 45);  // only the second
  Click(105, 5);   // no control of the upper layer: the layer itself
  upper->Hide(false);
  Click(125, 25);  // a hidden layer is passed over
  EXPECT_EQ(log, (Log{"first down 15,15", "first up 15,15", "second down 25,25", "second up 25,25",
                      "upper down 5,5", "upper up 5,5", "low down 125,25", "low up 125,25"}));
}

TEST_F(EditorTest, ALayerHoldingTheCaptureGetsEveryEventInItsOwnCoordinates) {
  auto layer = AddLayer("layer", 20, 10, 100, 100);
  TestControl control("control", 0xFF00FF00, &log);
  control.Place(layer.get(), 0, 0, 100, 100);
  CUfwMouse::Instance()->SetCapture(layer.get(), editor.get());
  Mouse(NativeEventType::MouseMove, 30, 30);    // over the control
  Mouse(NativeEventType::MouseMove, 150, -5);   // outside the window
  Mouse(NativeEventType::LButtonUp, 150, -5);
  EXPECT_EQ(log, (Log{"layer move 10,20", "layer move 130,-15", "layer up 130,-15"}));
}

TEST_F(EditorTest, AControlWithTheCaptureGetsItsButtonEventsOutsideItsRectangle) {
  auto layer = AddLayer("layer", 20, 10, 150, 100);
  TestControl knob("knob", 0xFF00FF00, &log);
  knob.takeCaptureOnDown = true;
  knob.Place(layer.get(), 30, 40, 20, 20);
  Mouse(NativeEventType::LButtonDown, 55, 55);
  EXPECT_TRUE(native->HasCapture());
  Mouse(NativeEventType::MouseMove, 0, 0);
  Mouse(NativeEventType::LButtonUp, 300, 200);
  EXPECT_EQ(log, (Log{"knob down 5,5", "knob move -50,-50", "knob up 250,150", "knob lost"}));
  EXPECT_FALSE(native->HasCapture());
  EXPECT_EQ(CUfwMouse::Instance()->GetCaptureHolder(), nullptr);
}

TEST_F(EditorTest, CaptureLossIsToldOnceAndTakingItAgainTellsTheHolder) {
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  CUfwMouse* mouse = CUfwMouse::Instance();
  mouse->SetCapture(layer.get(), editor.get());
  mouse->SetCapture(layer.get(), editor.get());  // the same listener again
  EXPECT_EQ(log, (Log{"layer lost"}));
  EXPECT_EQ(mouse->GetCaptureHolder(), layer.get());
  log.clear();
  mouse->ReleaseCapture();
  EXPECT_EQ(log, (Log{"layer lost"}));
  log.clear();
  // Another window taking the pointer cancels the capture.
  mouse->SetCapture(layer.get(), editor.get());
  native->Inject(native->KeyEvent(NativeEventType::CaptureChanged, 0));
  EXPECT_EQ(log, (Log{"layer lost"}));
  EXPECT_EQ(mouse->GetCaptureHolder(), nullptr);
}

TEST_F(EditorTest, AnUnhandledReleaseEndsTheCapture) {
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  layer->handles = false;
  CUfwMouse::Instance()->SetCapture(layer.get(), editor.get());
  Mouse(NativeEventType::LButtonUp, 5, 5);
  EXPECT_EQ(log, (Log{"layer up 5,5", "layer lost"}));
  EXPECT_FALSE(native->HasCapture());
}

TEST_F(EditorTest, TheWindowCursorReturnsOnEveryMoveNobodyCaptures) {
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  TestControl hand("hand", 0xFF00FF00, &log);
  hand.SetCursorIndex(10);
  hand.Place(layer.get(), 0, 0, 50, 50);
  Mouse(NativeEventType::MouseMove, 10, 10);
  EXPECT_EQ(native->Cursor(), Ufw::CursorShape::Hand);
  Mouse(NativeEventType::MouseMove, 100, 100);
  EXPECT_EQ(native->Cursor(), Ufw::CursorShape::Arrow);
  // While captured the cursor stays as the holder set it.
  UfwSetCursorByIndex(15);
  CUfwMouse::Instance()->SetCapture(&hand, editor.get());
  Mouse(NativeEventType::MouseMove, 120, 100);
  EXPECT_EQ(native->Cursor(), Ufw::CursorShape::Hand);
  UfwSetCursorByIndex(18);  // outside the table: unchanged
  EXPECT_EQ(native->Cursor(), Ufw::CursorShape::Hand);
}

// ---------------------------------------------------------------------------------
// Keys and focus

class FocusTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    layer = AddLayer("layer", 0, 0, 200, 120);
    field.Place(layer.get(), 10, 10, 50, 20);
  }
  void TearDown() override {
    layer.reset();
    EditorTest::TearDown();
  }
  std::unique_ptr<TestLayer> layer;
  TestControl field{"field", 0xFFFFFFFF, &log};
};

TEST_F(FocusTest, KeysReachTheControlWithKeyFocusAsFocusCodes) {
  field.JoinKeyFocusOrder(0);
  EXPECT_TRUE(field.HasKeyFocus());
  Key(NativeEventType::KeyDown, 37);  // held: key-downs again, never a repeat
  Key(NativeEventType::KeyDown, 37);
  Key(NativeEventType::KeyDown, 46);
  Char('a');
  Char(3);    // Ctrl+C types a control code: not delivered
  Char(200);  // beyond ASCII
  EXPECT_EQ(log, (Log{"field focus set", "field key 28", "field key 28", "field key 127", "field char 97"}));
}

TEST_F(FocusTest, FocusingTheSameControlAgainKeepsItsFocus) {
  field.JoinKeyFocusOrder(0);
  field.JoinKeyFocusOrder(0);
  EXPECT_EQ(log, (Log{"field focus set"}));
  TestControl other("other", 0xFF000000, &log);
  other.Place(layer.get(), 100, 10, 50, 20);
  other.JoinKeyFocusOrder(0);
  EXPECT_EQ(log, (Log{"field focus set", "field focus killed", "other focus set"}));
  EXPECT_FALSE(field.HasKeyFocus());
  EXPECT_EQ(field.GetKeyFocusOrder(), -1);
}

TEST_F(FocusTest, EveryClickThatNobodyTakesEndsEditing) {
  layer->handles = false;
  for (int round = 0; round < 2; ++round) {
    log.clear();
    field.JoinKeyFocusOrder(0);
    Click(150, 100);
    EXPECT_EQ(log, (Log{"field focus set", "layer down 150,100", "field focus killed", "layer up 150,100"}))
        << "round " << round;
    EXPECT_EQ(CUfwKey::Instance()->GetFocus(), static_cast<CUfwKeyListener*>(editor.get()));
    // Keys of the editor window itself go nowhere.
    log.clear();
    Key(NativeEventType::KeyDown, 37);
    EXPECT_TRUE(log.empty());
  }
}

TEST_F(FocusTest, LosingTheKeyboardToAnotherProgramEndsEditing) {
  field.JoinKeyFocusOrder(0);
  native->Inject(native->KeyEvent(NativeEventType::KillFocus, 0));
  EXPECT_EQ(log, (Log{"field focus set", "field focus killed"}));
  EXPECT_FALSE(field.HasKeyFocus());
}

TEST_F(FocusTest, RemovingALayerDropsTheWindowsKeyFocus) {
  field.JoinKeyFocusOrder(0);
  auto other = AddLayer("other", 0, 0, 10, 10);
  editor->RemoveLayer(other.get(), true);
  EXPECT_EQ(log, (Log{"field focus set", "field focus killed"}));
}

// ---------------------------------------------------------------------------------
// Life of the window

// A window system of its own, with boxes scripted so that opening an editor installs no
// drawn boxes for later tests.
struct EditorLife : ::testing::Test {
  UfwHeadless::HeadlessWindowSystem system;
  Ufw::ScopedNativeWindowSystem scope{system};
  Ufw::ScriptedMessageBoxes boxes;
  Ufw::ScopedMessageBoxBackend boxScope{boxes};
};

TEST_F(EditorLife, OpenWithoutAWindowAnswersTrueAndCloseIsSafe) {
  system.FailNextCreate();
  TestEditor editor;
  EXPECT_TRUE(editor.open(reinterpret_cast<void*>(uintptr_t{0x1234})));
  EXPECT_EQ(editor.GetNativeWindow(), nullptr);
  EXPECT_EQ(editor.GetRootLayer(), nullptr);
  EXPECT_FALSE(editor.Compose(nullptr, true));
  editor.idle();
  editor.close();
}

TEST_F(EditorLife, TwoEditorsShareTheSingletonsUntilTheLastCloses) {
  const uintptr_t host = system.AddHostWindow(0, 0, 500, 500);
  const int before = CUfwVstEditor::GetInstanceCount();
  {
    TestEditor a, b;
    EXPECT_EQ(CUfwVstEditor::GetInstanceCount(), before + 2);
    a.open(reinterpret_cast<void*>(host));
    b.open(reinterpret_cast<void*>(host));
    a.close();
    EXPECT_NE(CUfwMouse::Instance(), nullptr);
    EXPECT_NE(CUfwKey::Instance(), nullptr);
    b.close();
    EXPECT_EQ(CUfwMouse::Instance(), nullptr);
    EXPECT_EQ(CUfwKey::Instance(), nullptr);
  }
  EXPECT_EQ(CUfwVstEditor::GetInstanceCount(), before);
}

// The first picture is drawn by the repaint thread that open starts, without the host's
// idle; an Expose on the window thread never waits while that thread draws.
TEST_F(EditorLife, OpenDrawsTheFirstPictureWithoutAnIdleAndAnExposeNeverWaitsForDrawing) {
  const uintptr_t host = system.AddHostWindow(0, 0, 400, 300);
  TestEditor editor;
  editor.SetThreadOption(true);
  ASSERT_TRUE(editor.open(reinterpret_cast<void*>(host)));
  EXPECT_TRUE(editor.HasRepaintThread());
  for (int i = 0; i < 60000 && editor.idleCalls == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GT(editor.idleCalls.load(), 0);

  UfwHeadless::HeadlessWindow* native = system.Find(editor.GetNativeWindow()->Id());
  ASSERT_NE(native, nullptr);
  // Another thread holds the UI lock, as the repaint thread does through a long first
  // picture, until the Expose was handled (or, when the Expose waits for it, a long while).
  std::mutex mutex;
  std::condition_variable handled;
  bool exposed = false;
  std::atomic<bool> locked{false}, exposeWaited{false};
  std::thread drawing([&] {
    CUfwUiAutoLock busy(*editor.GetUiLock());
    locked = true;
    std::unique_lock<std::mutex> hold(mutex);
    exposeWaited = !handled.wait_for(hold, std::chrono::seconds(30), [&] { return exposed; });
  });
  while (!locked) std::this_thread::yield();
  native->Inject(native->MouseEvent(NativeEventType::Paint, 0, 0));
  {
    std::lock_guard<std::mutex> hold(mutex);
    exposed = true;
  }
  handled.notify_one();
  drawing.join();
  EXPECT_FALSE(exposeWaited.load());
  editor.close();
}

TEST_F(EditorTest, AWindowDestroyedByTheHostDrawsNothingMore) {
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  TestControl red("red", 0xFFFF0000, &log);
  red.Place(layer.get(), 0, 0, 20, 20);
  native->DestroyFromOutside();
  red.Update(true, true);
  editor->OnRepaintTick();
  EXPECT_EQ(native->PixelAt(5, 5), 0xFF000000u);
}

TEST_F(EditorTest, SetClientSizeResizesHostWindowAndRootLayer) {
  EXPECT_TRUE(editor->SetClientSize(260, 150));
  EXPECT_EQ(system.HostWidth(host), 460);
  EXPECT_EQ(system.HostHeight(host), 330);
  EXPECT_EQ(native->Width(), 260);
  EXPECT_EQ(editor->GetRootLayer()->GetWidth(), 260);
  ERect* rect = nullptr;
  EXPECT_TRUE(editor->getRect(&rect));
  EXPECT_EQ(rect->right, 260);
  EXPECT_EQ(rect->bottom, 150);
  EXPECT_TRUE(SameRect(editor->GetEditorRect(), CUfwRect{0, 0, 260, 150}));
}

}  // namespace
}  // namespace UfwTest
