// The editor's knob: accelerated drags, arrow keys, typed entry in its label, and the lit
// part of its ring.
#include <cstdlib>

#include "base/Clock.h"
#include "tests/controls/ColourStripFixture.h"
#include "ui/controls/QEKnob.h"

namespace ControlTest {
namespace {

constexpr int kVkReturn = 13, kVkEscape = 27, kVkLeft = 37, kVkUp = 38;
// The factory's ring.
constexpr float kStart = 4.00553f, kEnd = -0.8203f, kHalfSpan = 0.05f;

// A 36 x 37 knob at (20, 20), 0..127 from 64, with a 4-character label at (6, 15) in
// 6 x 9 cells.
class QEKnobTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    listener.textsAreStrings = true;
    QEKnobParams p;
    p.x = p.y = 20;
    p.width = 36;
    p.height = 37;
    p.min = 0;
    p.max = 127;
    p.centre = 64;
    p.meterCentreX = 17.5f;
    p.meterCentreY = 18.0f;
    p.meterRadius = 17.0f;
    p.startAngle = kStart;
    p.endAngle = kEnd;
    p.minHalfSpan = kHalfSpan;
    p.meter = meter.get();
    p.fontStrip = strip.get();
    p.labelX = 6;
    p.labelY = 15;
    p.labelChars = 4;
    p.keyStep = 5;
    ASSERT_TRUE(knob.Create(&p, 6, 0));
    Place(knob);
    knob.SetValue(60, false);
  }
  void Key(int vk) { EditorTest::Key(NativeEventType::KeyDown, vk); }
  void DoubleClickLabel() {
    Mouse(NativeEventType::LButtonDblClk, 20 + 10, 20 + 18);
    Release(20 + 10, 20 + 18);
  }

  Ufw::SimulatedClock clock{5000};
  Ufw::ScopedProcessClock clockScope{clock};
  std::unique_ptr<CUfwBmp> meter = MakeStrip(36, 37, 1);
  std::unique_ptr<CUfwBmp> strip = MakeStrip(6, 9, 128);
  QEKnob knob;
};

TEST_F(QEKnobTest, DraggingUpRaisesByTheStepAndSlowerMovesTakeLessOfIt) {
  Press(38, 30);
  Drag(38, 27);  // three fast pixels
  clock.AdvanceMs(200);
  Drag(38, 23);  // four pixels after 200 ms: a quarter each
  Drag(38, 13, kUfwShift);  // ten fine pixels of a tenth
  Drag(45, 13);  // sideways: nothing
  Drag(38, -500);
  Release(38, -500);
  EXPECT_EQ(listener.Take(), (Log{"action?", "value 63", "value 64", "value 65", "value 127", "lost"}));
  // Outside the meter and the label the knob takes no press.
  Press(20 + 36, 20 + 10);
  Release(20 + 36, 20 + 10);
  EXPECT_EQ(listener.Take(), Log{});
}

TEST_F(QEKnobTest, AFineDragGoesAsFarUpAsDownAndThroughZero) {
  // From 60, Shift-drags of a tenth a pixel: the first pixels move the value neither way.
  const struct {
    int pixels;  // upwards
    const char* report;
  } cases[] = {{1, nullptr}, {-1, nullptr}, {4, nullptr}, {-5, nullptr}, {5, "value 61"}, {-6, "value 59"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels);
    Press(38, 30);
    for (int i = 1; i <= std::abs(c.pixels); ++i) Drag(38, 30 - (c.pixels > 0 ? i : -i), kUfwShift);
    Release(38, 30);
    Log expected{"action?"};
    if (c.report != nullptr) expected.push_back(c.report);
    expected.push_back("lost");
    EXPECT_EQ(listener.Take(), expected);
  }
  // Below zero a fine drag steps the same way.
  knob.SetMin(-64, false);
  knob.SetValue(-3, false);
  Press(38, 30);
  for (int i = 1; i <= 6; ++i) Drag(38, 30 + i, kUfwShift);
  Release(38, 30 + 6);
  EXPECT_EQ(listener.Take(), (Log{"action?", Reported(-4), "lost"}));
}

TEST_F(QEKnobTest, ArrowKeysStepByTheKeyStepWithinTheRange) {
  Press(38, 30);
  Release(38, 30);
  listener.Take();
  Key(kVkUp);
  Key(kVkLeft);
  knob.SetValue(125, false);
  Key(kVkUp);
  EXPECT_EQ(listener.Take(), (Log{"value 65", "value 55", "value 127"}));
}

TEST_F(QEKnobTest, ADoubleClickTypesIntoTheLabelAndEnterReportsTheText) {
  knob.SetText("Octave", false);
  EXPECT_STREQ(static_cast<const char*>(knob.GetText()), "Octa");  // cut to the label
  knob.SetText("\x02" "12", false);
  DoubleClickLabel();
  ASSERT_TRUE(knob.IsTyping());
  EXPECT_EQ(knob.GetKeyFocusOrder(), CTlkCtrlKnob::kLabelOrder);
  EXPECT_EQ(knob.GetEngine().GetSelectionEnd(), 3);
  listener.Take();
  // Enter at once: the display text's plus glyph comes back as a plain sign.
  Key(kVkReturn);
  EXPECT_EQ(listener.Take(), (Log{"text +12"}));
  EXPECT_FALSE(knob.IsTyping());

  knob.SetText("\x04" "3", false);
  DoubleClickLabel();
  Key(kVkReturn);
  DoubleClickLabel();
  Char('7');
  Key(kVkReturn);
  EXPECT_EQ(listener.Take(), (Log{"dblclk?", "text -3", "dblclk?", "text 7"}));

  // Escape, and a press outside the label, end typing without a word.
  DoubleClickLabel();
  Char('9');
  Key(kVkEscape);
  EXPECT_FALSE(knob.IsTyping());
  DoubleClickLabel();
  Press(20 + 2, 20 + 2);
  Release(20 + 2, 20 + 2);
  EXPECT_FALSE(knob.IsTyping());
  EXPECT_EQ(listener.Take(), (Log{"dblclk?", "dblclk?", "action?", "lost"}));
}

TEST_F(QEKnobTest, TheRingIsLitFromTheCentreToTheValueAndNeverNarrowerThanTheMinimumSpan) {
  const float span = kEnd - kStart;
  float a, b;
  knob.SetValue(127, false);
  knob.LitAngles(&a, &b);
  EXPECT_FLOAT_EQ(a, kEnd);
  EXPECT_FLOAT_EQ(b, kStart + span * 64 / 127);
  knob.SetValue(64, false);  // at the centre: a sector of twice the minimum half-span
  knob.LitAngles(&a, &b);
  EXPECT_NEAR(b - a, 2 * kHalfSpan, 1e-5);
  EXPECT_NEAR((a + b) / 2, kStart + span * 64 / 127, 1e-5);

  // The centre lies at the top of the ring: the maximum lights its right half, the
  // minimum its left half.
  const int rightX = 20 + 31, leftX = 20 + 3, y = 20 + 17;
  knob.SetValue(127, true);
  EXPECT_EQ(LayerPixel(knob, rightX, y), FrameColour(0));
  EXPECT_NE(LayerPixel(knob, leftX, y), FrameColour(0));
  knob.SetValue(0, true);
  EXPECT_EQ(LayerPixel(knob, leftX, y), FrameColour(0));
  knob.SetValue(100, true);
  EXPECT_NE(LayerPixel(knob, leftX, y), FrameColour(0));
  // The full ring for its one value.
  knob.SetFullRing(true, 100);
  EXPECT_EQ(LayerPixel(knob, leftX, y), FrameColour(0));
}

}  // namespace
}  // namespace ControlTest
