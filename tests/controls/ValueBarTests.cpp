// The value bars: the lit span from the centre, the value text, presses and drags on the
// bar and on the text, the arrow keys, and typed entry.
#include "base/Clock.h"
#include "tests/controls/ColourStripFixture.h"
#include "ui/controls/CRWCtrlValueBar.h"

namespace ControlTest {
namespace {

constexpr int kVkReturn = 13, kVkEscape = 27, kVkLeft = 37, kVkUp = 38;

TEST(ValueBarFillTest, SpansGrowFromTheCentre) {
  struct Case {
    int value, min, max, centre, length;
    int start, lit;
  } cases[] = {
      {0, -64, 63, 0, 63, 31, 1},     // a 1-pixel line at the centre
      {63, -64, 63, 0, 63, 31, 32},   // 1 + ceil(63 x 31 / 63) from the centre
      {-64, -64, 63, 0, 63, 0, 32},   // ceil(64 x 31 / 64) before it and the centre pixel
      {-1, -64, 63, 0, 63, 30, 2},
      {0, 0, 127, 0, 63, 0, 0},       // unipolar: nothing at the centre
      {1, 0, 127, 0, 63, 0, 1},
      {127, 0, 127, 0, 63, 0, 63},
      {5, 5, 5, 5, 63, 0, 0},         // an empty range
      {10, 0, 10, 20, 50, 50, 0},     // a centre beyond the range never draws outside the bar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in " << c.min << ".." << c.max << " from " << c.centre);
    const ValueBarSpan span = ValueBarFill(c.value, c.min, c.max, c.centre, c.length);
    EXPECT_EQ(span.start, c.start);
    EXPECT_EQ(span.length, c.lit);
  }
}

// A horizontal bar at (10, 10): back 96 x 13, bar 63 x 9 at (2, 2), four 6 x 9 characters
// of text at (71, 2).
class ValueBarTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    listener.textsAreStrings = true;
  }
  void Make(int min, int max, int centre) {
    RWCtrlHorizontalValueBarParams p;
    p.x = p.y = 10;
    p.back = back.get();
    p.backY = 13;  // the back's second frame, so that back and bar differ
    p.barX = p.barY = 2;
    p.bar = bar.get();
    p.textX = 71;
    p.textY = 2;
    p.textChars = 4;
    p.fontStrip = strip.get();
    p.min = min;
    p.max = max;
    p.centre = centre;
    ASSERT_TRUE(hbar.Create(&p, 3, 0));
    Place(hbar);
  }
  void Key(int vk) { EditorTest::Key(NativeEventType::KeyDown, vk); }

  Ufw::SimulatedClock clock{5000};
  Ufw::ScopedProcessClock clockScope{clock};
  std::unique_ptr<CUfwBmp> back = MakeStrip(96, 13, 2);
  std::unique_ptr<CUfwBmp> bar = MakeStrip(63, 9, 1);
  std::unique_ptr<CUfwBmp> strip = MakeStrip(6, 9, 128);
  CRWCtrlHorizontalValueBar hbar;
};

TEST_F(ValueBarTest, CreateNeedsBackAndBarAndTakesItsSizesFromThem) {
  RWCtrlHorizontalValueBarParams p;
  p.bar = bar.get();
  CRWCtrlHorizontalValueBar other;
  EXPECT_FALSE(other.Create(nullptr, 1, 0));
  EXPECT_FALSE(other.Create(&p, 1, 0));
  p.back = back.get();
  p.bar = nullptr;
  EXPECT_FALSE(other.Create(&p, 1, 0));
  p.bar = bar.get();
  p.fontStrip = strip.get();
  p.textChars = 3;
  ASSERT_TRUE(other.Create(&p, 1, 0));
  EXPECT_EQ(other.GetRect().right, 96);
  EXPECT_EQ(other.GetRect().bottom, 26);
  EXPECT_EQ(other.GetParams().barWidth, 63);
  EXPECT_EQ(other.GetParams().cellHeight, 9);
  EXPECT_EQ(other.GetParams().textWidth, 18);
}

TEST_F(ValueBarTest, TheBarIsDrawnFromTheCentreOverTheBack) {
  Make(-64, 63, 0);
  const uint32_t lit = FrameColour(0), unlit = FrameColour(1);
  const int y = 10 + 2 + 4, left = 10 + 2;
  struct Case {
    int value, first, last;  // lit columns of the bar
  } cases[] = {{0, 31, 31}, {63, 31, 62}, {-64, 0, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    hbar.SetValue(c.value, true);
    EXPECT_EQ(LayerPixel(hbar, left + c.first, y), lit);
    EXPECT_EQ(LayerPixel(hbar, left + c.last, y), lit);
    if (c.first > 0) {
      EXPECT_EQ(LayerPixel(hbar, left + c.first - 1, y), unlit);
    }
    if (c.last < 62) {
      EXPECT_EQ(LayerPixel(hbar, left + c.last + 1, y), unlit);
    }
  }
  // Disabled, a dark veil lies over all of it.
  hbar.Disable(true);
  EXPECT_FALSE(Near(LayerPixel(hbar, left + 31, y), lit, 8));
}

TEST_F(ValueBarTest, PressingTheBarReportsThePointAndDraggingMovesOnFromIt) {
  Make(0, 127, 0);
  Press(10 + 2 + 31, 15);  // 127 x 31 / 62, rounded
  EXPECT_EQ(listener.Take(), (Log{"action?", "value 64"}));
  EXPECT_EQ(hbar.GetGesture(), CRWCtrlValueBar::kBarGesture);
  Drag(10 + 2 + 32, 15);  // one pixel is two values
  Drag(10 + 2 + 32, 30);  // across the bar changes nothing
  EXPECT_EQ(listener.Take(), (Log{"value 66"}));
  for (int i = 1; i <= 5; ++i) Drag(10 + 2 + 32 + i, 15, kUfwShift);  // Shift: a value per ten tenths
  EXPECT_EQ(listener.Take(), (Log{"value 67"}));
  Drag(500, 15);
  Release(500, 15);
  EXPECT_EQ(listener.Take(), (Log{"value 127", "lost"}));
  EXPECT_EQ(hbar.GetGesture(), CRWCtrlValueBar::kNoGesture);
}

TEST_F(ValueBarTest, BothEndsOfTheBarAreReachedByAClick) {
  const struct {
    int min, max, x;  // x counted from the bar's first pixel
    int value;
  } cases[] = {
      {-64, 63, 0, -64}, {-64, 63, 62, 63}, {-64, 63, 31, 0},  // the centre pixel is zero
      {0, 127, 0, 0},    {0, 127, 62, 127}, {0, 7, 62, 7},      {0, 7, 61, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " in " << c.min << ".." << c.max);
    hbar.Destroy();
    Make(c.min, c.max, 0);
    hbar.SetValue(c.min == 0 ? 1 : -1, false);
    Press(10 + 2 + c.x, 15);
    Release(10 + 2 + c.x, 15);
    EXPECT_EQ(listener.Take(), (Log{"action?", Reported(c.value), "lost"}));
  }
}

TEST_F(ValueBarTest, AFineDragBelowZeroStepsBothWaysAlike) {
  Make(-64, 63, 0);
  hbar.SetValue(-5, false);
  Press(10 + 2 + 29, 15);  // the pixel of -5
  listener.Take();
  Drag(10 + 2 + 30, 15, kUfwShift);  // a tenth: nothing yet
  Drag(10 + 2 + 28, 15, kUfwShift);
  EXPECT_EQ(listener.Take(), Log{});
  for (int i = 1; i <= 5; ++i) Drag(10 + 2 + 28 - i, 15, kUfwShift);
  EXPECT_EQ(listener.Take(), (Log{Reported(-6)}));
  Release(0, 15);
}

TEST_F(ValueBarTest, DraggingTheTextUpRaisesTheValue) {
  Make(0, 127, 0);
  hbar.SetValue(20, false);
  Press(10 + 75, 15);
  EXPECT_EQ(hbar.GetGesture(), CRWCtrlValueBar::kTextGesture);
  Drag(10 + 75, 13);  // two pixels up, fast
  clock.AdvanceMs(200);
  Drag(10 + 75, 9);  // four slow pixels: a quarter each
  Drag(10 + 75, 5, kUfwShift);  // four with Shift: a tenth each
  Release(10 + 75, 0);
  EXPECT_EQ(listener.Take(), (Log{"action?", "value 22", "value 23", "lost"}));
}

TEST_F(ValueBarTest, ADragFollowsTheHandsTimingNotHowLateTheEditorHandlesIt) {
  Make(0, 127, 0);
  hbar.SetValue(20, false);
  Press(10 + 75, 15);
  const uint32_t pressed = Ufw::TimeGetTime();
  // Quick moves of the hand that the editor gets to half a second apart each.
  const auto moveStamped = [&](int y, uint32_t stamp) {
    clock.AdvanceMs(500);
    Ufw::NativeEvent e = native->MouseEvent(NativeEventType::MouseMove, 10 + 75, y);
    e.time = stamp;
    native->Inject(e);
  };
  moveStamped(13, pressed + 20);
  moveStamped(9, pressed + 40);
  // A slow hand steps finer, however quickly its moves are handled.
  moveStamped(5, pressed + 240);
  Release(10 + 75, 0);
  EXPECT_EQ(listener.Take(), (Log{"action?", "value 22", "value 26", "value 27", "lost"}));
}

TEST_F(ValueBarTest, ArrowKeysStepAFocusedBarByOne) {
  Make(0, 127, 0);
  hbar.SetValue(127, false);
  Press(10 + 2 + 62, 15);
  Release(10 + 2 + 62, 15);
  EXPECT_EQ(hbar.GetKeyFocusOrder(), CRWCtrlValueBar::kBarOrder);
  listener.Take();
  Key(kVkUp);  // at the maximum already
  Key(kVkLeft);
  EXPECT_EQ(listener.Take(), (Log{"value 126"}));
  // Destroyed, it keeps the keyboard no longer.
  hbar.Destroy();
  Key(kVkLeft);
  EXPECT_EQ(listener.Take(), Log{});
}

TEST_F(ValueBarTest, ADoubleClickOnTheTextTypesAndEnterReportsIt) {
  Make(-64, 63, 0);
  hbar.SetText("+12", false);
  Mouse(NativeEventType::LButtonDblClk, 10 + 75, 15);
  Release(10 + 75, 15);
  ASSERT_TRUE(hbar.IsTyping());
  EXPECT_EQ(hbar.GetKeyFocusOrder(), CRWCtrlValueBar::kTextOrder);
  EXPECT_STREQ(hbar.GetEngine().GetText(), "+12");
  EXPECT_EQ(hbar.GetEngine().GetSelectionEnd(), 3);  // all of it selected
  listener.Take();
  Char('-');
  Char('7');
  Key(kVkReturn);
  EXPECT_EQ(listener.Take(), (Log{"text -7"}));
  EXPECT_FALSE(hbar.IsTyping());

  // Escape ends typing without a word; so does a press on the bar, which reports its point.
  Mouse(NativeEventType::LButtonDblClk, 10 + 75, 15);
  Release(10 + 75, 15);
  Char('3');
  Key(kVkEscape);
  EXPECT_FALSE(hbar.IsTyping());
  Mouse(NativeEventType::LButtonDblClk, 10 + 75, 15);
  Release(10 + 75, 15);
  ASSERT_TRUE(hbar.IsTyping());
  listener.Take();
  Press(10 + 2 + 40, 15);  // -64 + 127 x 40 / 62, rounded
  Release(10 + 2 + 40, 15);
  EXPECT_FALSE(hbar.IsTyping());
  EXPECT_EQ(listener.Take(), (Log{"action?", "value 18", "lost"}));
}

TEST_F(ValueBarTest, AVerticalBarGrowsUpAndWritesItsValueWithLeadingZeros) {
  RWCtrlVerticalValueBarParams p;
  p.back = back.get();
  p.bar = bar.get();
  p.barX = p.barY = 2;
  p.barWidth = p.barHeight = 9;
  p.fontStrip = strip.get();
  p.textChars = 3;
  p.min = 0;
  p.max = 127;
  CRWCtrlVerticalValueBar up;
  ASSERT_TRUE(up.Create(&p, 4, 0));
  p.x = 100;
  p.signedRange = 1;
  p.min = -64;
  p.max = 63;
  CRWCtrlVerticalValueBar bipolar;
  ASSERT_TRUE(bipolar.Create(&p, 5, 0));

  up.SetValue(5, false);
  EXPECT_EQ(up.ValueText(), "005");
  struct Case {
    int value;
    const char* text;
  } cases[] = {{5, "+05"}, {-12, "-12"}, {0, "+00"}};
  for (const Case& c : cases) {
    bipolar.SetValue(c.value, false);
    EXPECT_EQ(bipolar.ValueText(), c.text);
  }

  // The top row is the maximum; a bipolar bar's top row gives -min, which the page clamps.
  Place(up);
  Place(bipolar);
  Press(2, 2);
  Release(2, 2);
  Press(100 + 2, 2);
  Release(100 + 2, 2);
  EXPECT_EQ(listener.Take(), (Log{"action?", "value 127", "lost", "action?", "value 64", "lost"}));
  // Each row down is 128 / 9 values less.
  Press(2, 2 + 8);
  EXPECT_EQ(listener.Take(), (Log{"action?", "value 14"}));
}

}  // namespace
}  // namespace ControlTest
