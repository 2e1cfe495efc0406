// The scroll bar: its layout, what a press on each part requests, and the repeat of a
// held button or page area.
#include <gtest/gtest.h>

#include "tests/ui/SkinnedControlFixture.h"
#include "ui/controls/CTlkCtrlScrollBar.h"

namespace UfwTest {
namespace {

using Strings = std::vector<std::string>;

class ScrollBarTest : public SkinnedControlTest {
 protected:
  // A vertical bar at (180, 0), 15 wide: buttons of 15, a track of height - 30.
  TlkCtrlScrollBarParams Params(int height, int min, int max, int page) {
    TlkCtrlScrollBarParams p;
    p.x = 180;
    p.height = height;
    p.buttons = Skin("Scrollbar_Blue_Vertical_IncDec");
    p.width = p.buttons->GetWidth();
    p.vertical = true;
    p.thumbColour = 0xFF6178C2;
    p.trackColour = 0xFF07080F;
    p.min = min;
    p.max = max;
    p.pageSize = page;
    p.marginLeft = p.marginRight = 2;
    return p;
  }
  void Make(int min, int max, int page) {
    const TlkCtrlScrollBarParams p = Params(120, min, max, page);
    ASSERT_TRUE(bar.Create(&p, 4, 0));
    Place(&bar);
    page_ = page;
    this->page.echo = true;
  }
  void Tick(int ms) { bar.Refresh(ms); }

  CTlkCtrlScrollBar bar;
  int page_ = 0;
};

TEST_F(ScrollBarTest, TheThumbIsAsLongAsThePageIsToTheWhole) {
  struct Case {
    int height, min, max, page;
    int thumb;
    bool scrollable;
  } cases[] = {
      {130, 0, 90, 10, 10, true},    // 100 x 10 / 100
      {130, 0, 999, 10, 10, true},   // never shorter than 10
      {130, 5, 5, 10, 100, false},   // a single value: nothing to scroll
      {130, 0, 19, 10, 34, true},    // 100 x 10 / 29
      {40, 0, 99, 1, 10, false},     // a track of 10 holds only the smallest thumb
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " " << c.max << " " << c.page);
    CTlkCtrlScrollBar b;
    const TlkCtrlScrollBarParams p = Params(c.height, c.min, c.max, c.page);
    ASSERT_TRUE(b.Create(&p, 1, 0));
    EXPECT_EQ(b.GetThumbLength(), c.thumb);
    EXPECT_EQ(b.IsScrollable(), c.scrollable);
  }
  CTlkCtrlScrollBar b;
  EXPECT_FALSE(b.Create(nullptr, 1, 0));
  const TlkCtrlScrollBarParams p = Params(130, 0, 90, 10);
  ASSERT_TRUE(b.Create(&p, 1, 0));
  // Positions and values map onto each other over the travel of 90 pixels.
  EXPECT_EQ(b.ThumbPositionOf(0), 15);
  EXPECT_EQ(b.ThumbPositionOf(90), 105);
  EXPECT_EQ(b.ValueOfPosition(60), 45);
  EXPECT_EQ(b.ValueOfPosition(0), 0);
  EXPECT_EQ(b.ValueOfPosition(500), 90);
  b.SetValue(45, false);
  EXPECT_EQ(b.HitTest(3), CTlkCtrlScrollBar::kDecrement);
  EXPECT_EQ(b.HitTest(125), CTlkCtrlScrollBar::kIncrement);
  EXPECT_EQ(b.HitTest(40), CTlkCtrlScrollBar::kPageBefore);
  EXPECT_EQ(b.HitTest(62), CTlkCtrlScrollBar::kThumb);
  EXPECT_EQ(b.HitTest(80), CTlkCtrlScrollBar::kPageAfter);
  b.SetPageSize(0, false);  // at least one row
  EXPECT_EQ(b.GetPageSize(), 1);
}

TEST_F(ScrollBarTest, AHeldButtonStepsAfterHalfASecondThenEveryThirtyMilliseconds) {
  Make(0, 50, 5);
  Mouse(NativeEventType::LButtonDown, 185, 115);  // the increment button
  EXPECT_EQ(page.Take(), (Strings{"value 1"}));
  EXPECT_EQ(bar.GetValue(), 1);
  for (int i = 0; i < 49; ++i) Tick(10);
  EXPECT_TRUE(page.Take().empty());
  Tick(10);  // 500 ms
  EXPECT_EQ(page.Take(), (Strings{"value 2"}));
  for (int i = 0; i < 9; ++i) Tick(10);
  EXPECT_EQ(page.Take(), (Strings{"value 3", "value 4", "value 5"}));
  Mouse(NativeEventType::LButtonUp, 185, 115);  // the window ends the capture
  for (int i = 0; i < 10; ++i) Tick(10);
  EXPECT_EQ(page.Take(), (Strings{"lost"}));
  EXPECT_EQ(bar.GetGesture(), CTlkCtrlScrollBar::kNone);
}

TEST_F(ScrollBarTest, PagingStopsOnceTheThumbHasPassedThePointer) {
  Make(0, 99, 10);  // track 90, thumb 9 -> 10, travel 80
  Mouse(NativeEventType::LButtonDown, 185, 60);
  EXPECT_EQ(page.Take(), (Strings{"value 10"}));
  for (int i = 0; i < 200; ++i) Tick(10);
  // The thumb of value 50 lies at 15 + 50 x 80 / 99 = 55 and covers 60.
  EXPECT_EQ(bar.GetValue(), 50);
  Mouse(NativeEventType::LButtonUp, 185, 60);
}

TEST_F(ScrollBarTest, DraggingTheThumbRequestsTheValueOfItsPlace) {
  Make(0, 90, 10);  // track 90, thumb 10, travel 80
  page.echo = false;
  Mouse(NativeEventType::LButtonDown, 185, 20);  // on the thumb at 15
  EXPECT_TRUE(page.Take().empty());
  Mouse(NativeEventType::MouseMove, 185, 60);  // thumb at 55: 40 x 90 / 80
  Mouse(NativeEventType::MouseMove, 185, 300);
  Mouse(NativeEventType::MouseMove, 185, -40);
  EXPECT_EQ(page.Take(), (Strings{"value 45", "value 90"}));  // back at 0: the value already is 0
  Mouse(NativeEventType::LButtonUp, 185, 20);
}

TEST_F(ScrollBarTest, ABarWhoseRangeFitsItsPageIgnoresClicksAndDrawsFaint) {
  Make(7, 7, 10);
  Mouse(NativeEventType::LButtonDown, 185, 115);
  Mouse(NativeEventType::LButtonUp, 185, 115);
  EXPECT_EQ(page.Take(), (Strings{"lost"}));
  // The thumb (from 15 on, between the margins) is drawn at half alpha over the track.
  const uint32_t thumb = native->PixelAt(188, 40);
  EXPECT_NE(thumb, 0xFF6178C2u);
  EXPECT_GT(thumb & 0xFF, 0x07u);
  EXPECT_EQ(native->PixelAt(180, 40), 0xFF000000u);  // the margin shows the page
}

}  // namespace
}  // namespace UfwTest
