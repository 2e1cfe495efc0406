// The frame-strip knob in its three drag modes and the wheel.
#include <cmath>

#include "tests/controls/ColourStripFixture.h"
#include "ui/core/CUfwVstEditor.h"
#include "ui/controls/CUfwCtrlKnob.h"

namespace ControlTest {
namespace {

// A 40 x 40 knob at (20, 20) with its pivot in the middle, (40, 40) in the layer.
class KnobTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    savedMode = UfwKnobMode;
  }
  void TearDown() override {
    UfwKnobMode = savedMode;
    ControlTest::TearDown();
  }
  void Make(int mode, int min, int max, int step, int value) {
    UfwKnobMode = mode;
    UfwCtrlKnobParams params{
        .x = 20, .y = 20, .frames = strip.get(), .frameCount = 4, .min = min, .max = max, .step = step};
    ASSERT_TRUE(knob.Create(&params, 2, 0));
    Place(knob);
    knob.SetValue(value, false);
  }
  // The layer point at an angle (degrees, counter-clockwise from the right) around the pivot.
  static CUfwPoint At(double degrees, double radius = 15) {
    const double a = degrees * M_PI / 180.0;
    return CUfwPoint{40 + int(std::lround(radius * std::cos(a))), 40 - int(std::lround(radius * std::sin(a)))};
  }
  void PressAt(double degrees, int mods = 0) { Press(At(degrees).x, At(degrees).y, mods); }
  // Far out, so that whole pixels give the angles closely.
  void DragTo(double degrees) { Drag(At(degrees, 1000).x, At(degrees, 1000).y); }

  int savedMode = 2;
  std::unique_ptr<CUfwBmp> strip = MakeStrip(40, 40, 4);
  CUfwCtrlKnob knob;
};

TEST_F(KnobTest, FramesFollowTheValueWithTheFirstTwoSharingFrameZero) {
  UfwCtrlKnobParams params{.frames = strip.get(), .frameCount = 127, .min = 0, .max = 127, .step = 1};
  ASSERT_TRUE(knob.Create(&params, 1, 0));
  EXPECT_EQ(knob.FrameOf(0), 0);
  EXPECT_EQ(knob.FrameOf(1), 0);
  EXPECT_EQ(knob.FrameOf(2), 1);
  EXPECT_EQ(knob.FrameOf(127), 126);
  params.max = 0;  // no range to divide
  ASSERT_TRUE(knob.Create(&params, 1, 0));
  EXPECT_EQ(knob.FrameOf(0), 0);
}

TEST_F(KnobTest, CircularModeJumpsToThePointerAndStopsAtTheEndsOfTheDeadZone) {
  Make(CUfwCtrlKnob::kCircular, 0, 127, 1, 60);
  PressAt(246 - 156);  // half way round the sweep: straight up
  EXPECT_EQ(listener.Take(), (Log{"action?", "begin", "value 63"}));
  DragTo(290);  // past the maximum end, in the dead zone's near half
  DragTo(250);  // just before the start: the jump across the dead zone is refused
  DragTo(200);
  Release(At(200).x, At(200).y);
  EXPECT_EQ(listener.Take(), (Log{"value 127", "end"}));
  PressAt(250);  // a fresh press just before the start is the minimum
  Release(At(250).x, At(250).y);
  EXPECT_EQ(listener.Take(), (Log{"action?", "begin", "value 0", "end"}));
}

TEST_F(KnobTest, AltSwapsCircularAndLinear) {
  Make(CUfwCtrlKnob::kLinear, 0, 127, 1, 60);
  PressAt(90, kUfwAlt);
  EXPECT_EQ(knob.GetMode(), CUfwCtrlKnob::kCircular);
  Release(40, 25);
  UfwKnobMode = CUfwCtrlKnob::kRelativeCircular;
  PressAt(90, kUfwAlt);
  EXPECT_EQ(knob.GetMode(), CUfwCtrlKnob::kLinear);
  Release(40, 25);
}

TEST_F(KnobTest, RelativeModeTurnsOneAndAFifthRangesPerTurnAndUnwindsTheExcess) {
  Make(CUfwCtrlKnob::kRelativeCircular, 0, 1000, 1, 50);
  PressAt(90);
  DragTo(90);
  EXPECT_EQ(listener.Take(), (Log{"action?", "begin"}));
  for (int turned = 10; turned <= 360; turned += 10) DragTo(90 - turned);  // clockwise
  // 36 steps of trunc(1000 x 10 degrees x 0.19098593) = 33: 50 + 1188, held at the maximum.
  EXPECT_EQ(listener.log.back(), "value 1000");
  listener.Take();
  for (int back = 10; back <= 60; back += 10) DragTo(90 + back);
  EXPECT_EQ(listener.log.back(), "value 1000");  // 1238 - 198 is still beyond the end
  for (int back = 70; back <= 90; back += 10) DragTo(90 + back);
  EXPECT_EQ(listener.log.back(), "value 941");
  Release(At(180).x, At(180).y);
}

TEST_F(KnobTest, LinearModeBringsTheValueOntoTheStepGridFirst) {
  const struct {
    int dy;
    const char* report;
  } cases[] = {{+1, "value 8"}, {-1, "value 16"}};
  for (const auto& c : cases) {
    Make(CUfwCtrlKnob::kLinear, 0, 127, 8, 13);
    Press(40, 40);
    EXPECT_EQ(listener.Take(), (Log{"action?", "begin", "value 13"}));
    Drag(45, 40);  // sideways: nothing
    Drag(45, 40 + c.dy);
    EXPECT_EQ(listener.Take(), (Log{c.report}));
    Drag(45, 40 + c.dy - 2, kUfwShift);  // Shift: one per pixel
    Release(45, 40);
    listener.Take();
    knob.Destroy();
  }
}

TEST_F(KnobTest, CtrlPressSetsThePagesDefault) {
  Make(CUfwCtrlKnob::kLinear, 0, 127, 1, 13);
  listener.haveDefault = true;
  listener.defaultValue = 64;
  Press(40, 40, kUfwCtrl);
  Release(40, 40);
  EXPECT_EQ(knob.GetValue(), 64);
  EXPECT_EQ(listener.Take(), (Log{"action?", "default?", "begin", "value 64", "end"}));
}

TEST_F(ControlTest, AWheelSpringsBackOnReleaseEvenWhenAlreadyThere) {
  auto strip = MakeStrip(10, 30, 128);
  CUfwCtrlWheel wheel;
  UfwCtrlWheelParams params{.x = 50, .y = 10, .frames = strip.get(), .frameCount = 128, .min = 0, .max = 1271,
                            .step = 10, .springValue = 640, .springBack = 1};
  ASSERT_TRUE(wheel.Create(&params, 9, 0));
  Place(wheel);
  wheel.SetValue(640, false);
  EXPECT_EQ(wheel.FrameOf(640), 64);
  EXPECT_EQ(wheel.FrameOf(1271), 127);
  Press(55, 20);
  Release(55, 20);
  EXPECT_EQ(listener.Take(), (Log{"action?", "begin", "value 640", "end"}));
  Press(55, 20);
  Drag(55, 15);
  Release(55, 15);
  EXPECT_EQ(listener.Take(), (Log{"action?", "begin", "value 690", "value 640", "end"}));
  // Without a background the wheel stands on black.
  EXPECT_EQ(LayerPixel(wheel, 55, 20), FrameColour(64));
}

}  // namespace
}  // namespace ControlTest
