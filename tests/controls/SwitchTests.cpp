// Switches: which frame each state draws, what a click reports, and the slide switches'
// positions.
#include "tests/controls/ColourStripFixture.h"
#include "ui/resources/BitmapFont.h"
#include "ui/controls/CUfwCtrlSlideSwitch.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/CUfwCtrlTextSwitch.h"

namespace ControlTest {
namespace {

struct FrameCase {
  bool pressedFrames;
  bool disabledFrame;
  int value;  // given to SetValue
  bool enabled;
  int expectedFrame;
};

TEST(SwitchFrames, EachStateAndLookDrawsItsFrame) {
  const FrameCase cases[] = {
      {false, false, 0, true, 0}, {false, false, 1, true, 1},  // check box without pressed frames
      {true, false, 0, true, 0},  {true, false, 1, true, 2},   // released frames 0 and 2
      {true, false, -1, true, 1},                              // pressed look of the minimum
      {false, true, 1, false, 2}, {true, true, 1, false, 4},   // the disabled frame follows all states
  };
  for (const FrameCase& c : cases) {
    const int frames = (2 + (c.disabledFrame ? 1 : 0)) * (c.pressedFrames ? 2 : 1);
    auto strip = MakeStrip(6, 5, frames);
    CUfwCtrlSwitch sw;
    UfwCtrlSwitchParams params{3, 2, 0, 0, strip.get(), nullptr, 0, 0, 2, !c.pressedFrames, c.disabledFrame};
    ASSERT_TRUE(sw.Create(&params, 1, 0));
    EXPECT_EQ(sw.GetFrameCount(), frames);
    EXPECT_EQ(sw.GetRect().right - sw.GetRect().left, 6);
    EXPECT_EQ(sw.GetRect().bottom - sw.GetRect().top, 5);
    sw.Show(false);
    if (!c.enabled) sw.Disable(false);
    sw.SetValue(c.value, true);
    CUfwOffscreenContext ctx(20, 20);
    sw.Draw(&ctx);
    EXPECT_EQ(PixelOf(*ctx.GetBitmap(), 4, 3), FrameColour(c.expectedFrame))
        << "pressed frames " << c.pressedFrames << " value " << c.value;
  }
}

TEST(SwitchFrames, ADisabledSwitchWithoutDisabledFrameFadesItsFrame) {
  auto strip = MakeStrip(4, 4, 2);
  CUfwCtrlSwitch sw;
  UfwCtrlSwitchParams params{0, 0, 0, 0, strip.get(), nullptr, 0, 0, 2, true, false};
  ASSERT_TRUE(sw.Create(&params, 1, 0));
  sw.Show(false);
  sw.Disable(false);
  CUfwOffscreenContext ctx(4, 4);
  sw.Draw(&ctx);
  const uint32_t pixel = PixelOf(*ctx.GetBitmap(), 1, 1);
  EXPECT_NEAR(int(pixel >> 24), 127, 1);
}

TEST(SwitchFrames, CreateRefusesWhatCannotBeDrawn) {
  auto strip = MakeStrip(4, 4, 2);
  CUfwCtrlSwitch sw;
  UfwCtrlSwitchParams noStrip{0, 0, 0, 0, nullptr, nullptr, 0, 0, 2, true, false};
  UfwCtrlSwitchParams noStates{0, 0, 0, 0, strip.get(), nullptr, 0, 0, 0, true, false};
  EXPECT_FALSE(sw.Create(nullptr, 1, 0));
  EXPECT_FALSE(sw.Create(&noStrip, 1, 0));
  EXPECT_FALSE(sw.Create(&noStates, 1, 0));
  EXPECT_FALSE(sw.IsCreated());
  CUfwCtrlTextSwitch text;
  UfwCtrlTextSwitchParams noText{};
  static_cast<UfwCtrlSwitchParams&>(noText) =
      UfwCtrlSwitchParams{0, 0, 0, 0, strip.get(), nullptr, 0, 0, 2, true, false};
  EXPECT_FALSE(text.Create(&noText, 1, 0));
}

TEST(TextSwitch, TextTooWideToCentreStartsAtTheLeftEdge) {
  BlockFont block;
  auto strip = MakeStrip(40, 9, 1);
  CUfwCtrlTextSwitch sw;
  UfwCtrlTextSwitchParams params{};
  static_cast<UfwCtrlSwitchParams&>(params) =
      UfwCtrlSwitchParams{10, 0, 0, 0, strip.get(), nullptr, 0, 0, 1, true, false};
  params.font = &block.font;
  params.text = "ABCDEFGH";  // 80 pixels in a 40-pixel switch
  params.textColour = 0xFF0000FF;
  params.hAlign = params.vAlign = 1;
  ASSERT_TRUE(sw.Create(&params, 1, 0));
  sw.Show(false);
  CUfwOffscreenContext ctx(60, 9);
  sw.Draw(&ctx);
  EXPECT_TRUE(Near(PixelOf(*ctx.GetBitmap(), 10, 2), 0xFF0000FF));  // the first glyph at the edge
  EXPECT_EQ(PixelOf(*ctx.GetBitmap(), 15, 2), FrameColour(0));
  // Centred when it fits: "AB" is 20 wide, so it starts at 10 + 10.
  sw.SetText("AB", true);
  sw.Draw(&ctx);
  EXPECT_EQ(PixelOf(*ctx.GetBitmap(), 10, 2), FrameColour(0));
  EXPECT_TRUE(Near(PixelOf(*ctx.GetBitmap(), 20, 2), 0xFF0000FF));
  sw.SetText(nullptr, true);
  EXPECT_STREQ(static_cast<const char*>(sw.GetText()), "AB");
}

// ---------------------------------------------------------------------------------
// Clicks

class SwitchClickTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    strip = MakeStrip(20, 10, 4);
    UfwCtrlSwitchParams params{10, 10, 0, 0, strip.get(), nullptr, 0, 0, 2, false, false};
    ASSERT_TRUE(sw.Create(&params, 7, 0));
    Place(sw);
    sw.SetValue(1, false);
  }
  std::unique_ptr<CUfwBmp> strip;
  CUfwCtrlSwitch sw;
};

TEST_F(SwitchClickTest, AClickReportsTheCurrentValueHeldThenReleased) {
  Press(15, 15);
  EXPECT_TRUE(sw.IsPressed());
  EXPECT_EQ(LayerPixel(sw, 15, 15), FrameColour(3));  // pressed frame of state 1
  EXPECT_EQ(listener.Take(), (Log{"action?", "begin", "held 1"}));
  Release(50, 50);
  EXPECT_FALSE(sw.IsPressed());
  EXPECT_EQ(listener.Take(), (Log{"value 1", "end"}));
  EXPECT_EQ(sw.GetValue(), 1);  // the page decides what the click means
  EXPECT_EQ(CUfwMouse::Instance()->GetCaptureHolder(), nullptr);
}

TEST_F(SwitchClickTest, APageThatTakesTheClickLeavesTheSwitchAlone) {
  listener.takeAction = true;
  Press(15, 15);
  Release(15, 15);
  EXPECT_EQ(listener.Take(), (Log{"action?"}));
  EXPECT_FALSE(sw.IsPressed());
}

TEST_F(SwitchClickTest, RightButtonMovesAndSpaceGoToThePage) {
  Mouse(NativeEventType::RButtonDown, 12, 13);
  EXPECT_EQ(listener.Take(), (Log{"right 2,3"}));
  EXPECT_FALSE(sw.HandleChar(' '));  // left for others too
  EXPECT_FALSE(sw.HandleChar('a'));
  EXPECT_EQ(listener.Take(), (Log{"held 1"}));
  sw.Disable(false);
  sw.HandleChar(' ');
  Press(15, 15);
  EXPECT_TRUE(listener.Take().empty());
}

// ---------------------------------------------------------------------------------
// Slide switches

class SlideSwitchTest : public ControlTest {
 protected:
  std::unique_ptr<CUfwBmp> strip = MakeStrip(10, 10, 3);
};

TEST_F(SlideSwitchTest, VerticalPositionsCountDownFromTheTop) {
  CUfwCtrlSlideSwitch slide;
  UfwCtrlSlideSwitchParams params{20, 20, 0, 0, strip.get(), nullptr, 0, 0, 3, nullptr};
  ASSERT_TRUE(slide.Create(&params, 1, 0));
  EXPECT_EQ(slide.GetRect().bottom - slide.GetRect().top, 10);  // the strip's height / positions
  params.height = 30;
  ASSERT_TRUE(slide.Create(&params, 1, 0));
  Place(slide);
  slide.SetValue(0, false);
  // Height 30, 3 positions: y 0, 12 and 25 are positions 2, 1 and 0.
  Press(25, 20);
  Drag(25, 32);
  Drag(25, 45);  // already 0: nothing
  Release(25, 45);
  EXPECT_EQ(listener.Take(), (Log{"action?", "begin", "value 2", "value 1", "end"}));
  // A drag far below the switch stays at the lowest position.
  slide.SetValue(2, false);
  Press(25, 20);
  Drag(25, 200);
  Release(25, 200);
  EXPECT_EQ(listener.Take(), (Log{"action?", "begin", "value 0", "end"}));
}

TEST_F(SlideSwitchTest, HorizontalLeftmostPositionIsTheMaximumAndTheDisabledBitmapCovers) {
  CUfwCtrlHorizontalSlideSwitch slide;
  auto two = MakeStrip(30, 8, 2);
  UfwCtrlSlideSwitchParams params{40, 40, 0, 0, two.get(), nullptr, 0, 0, 2, nullptr};
  ASSERT_TRUE(slide.Create(&params, 1, 0));
  Place(slide);
  Press(41, 41);
  Drag(69, 41);  // no drag following
  Release(69, 41);
  Press(60, 41);
  Release(60, 41);
  EXPECT_EQ(listener.Take(), (Log{"action?", "begin", "value 1", "end", "action?", "begin", "end"}));
  slide.SetValue(1, false);
  EXPECT_EQ(LayerPixel(slide, 45, 42), FrameColour(1));
  auto disabled = MakeStrip(30, 8, 3);  // frame 0 of its own colours
  slide.SetDisabledBitmap(disabled.get());
  slide.Disable(true);
  EXPECT_EQ(LayerPixel(slide, 45, 42), FrameColour(0));
  Press(45, 42);  // disabled controls get no clicks from their layer
  EXPECT_TRUE(listener.Take().empty());
}

}  // namespace
}  // namespace ControlTest
