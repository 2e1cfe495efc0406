// The zone/slope bar: which edge a press grabs, what a drag reports and how markers show.
#include "tests/controls/ColourStripFixture.h"
#include "ui/controls/Q27ZoneSlopeBar.h"

namespace ControlTest {
namespace {

struct ZoneRecorder : RecordingListener {
  void OnControlTextChanged(CUfwControl*, const void* payload) override {
    const auto* v = static_cast<const ZoneSlopeValue*>(payload);
    log.push_back("edge " + std::to_string(v->which) + " " + std::to_string(v->value));
  }
};

// 128 keys over 128 pixels: the key area starts at layer (18, 53).
class ZoneSlopeBarTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    back = MakeStrip(140, 10, 1);
    zone = MakeStrip(128, 4, 1);
    slope = MakeStrip(128, 4, 2);
    Q27ZoneSlopeBarParams params{10, 50, 0, 0, 0, 0, back.get(), 8, 3, 0, 0, zone.get(), slope.get(),
                                 0xFF003983, 0xFFDB0330, 0, 127, 10.0f};
    ASSERT_TRUE(bar.Create(&params, 6, 0));
    Place(bar);
  }
  std::unique_ptr<CUfwBmp> back, zone, slope;
  ZoneRecorder zones;  // outlives the bar, which may hold the keyboard until the end
  Q27ZoneSlopeBar bar;
};

TEST_F(ZoneSlopeBarTest, APressGrabsTheNearestEdgeAndReportsWhereItIs) {
  bar.SetListener(&zones);
  bar.SetSlopeBottom(20, false);
  bar.SetSlopeTop(100, false);
  const struct {
    int x;
    const char* report;
  } cases[] = {
      {60, "edge 0 60"},   // zone 0..127: 60 < 63 grabs the bottom
      {70, "edge 1 70"},   // past the middle: the top
      {22, "edge 2 22"},   // within 4 pixels of the slope bottom
      {125, "edge 1 125"}, // the zone top wins over the slope top near it
      {98, "edge 3 98"},
  };
  for (const auto& c : cases) {
    Press(18 + c.x, 55);
    Release(18 + c.x, 55);
    EXPECT_EQ(zones.Take(), (Log{"action?", c.report})) << c.x;
  }
  Press(18 + 60, 53 + 4 + 4);  // below the hit box
  EXPECT_TRUE(zones.Take().empty());
}

TEST_F(ZoneSlopeBarTest, DragsReportUnclampedValuesAndTheSettersClamp) {
  bar.SetListener(&zones);
  Press(18 + 60, 55);
  Drag(18 + 70, 55, kUfwShift);  // 10 accumulator units: one key
  Drag(18 - 200, 55, kUfwShift);
  Release(18 - 200, 55);
  EXPECT_EQ(zones.Take(), (Log{"action?", "edge 0 60", "edge 0 61", "edge 0 34"}));
  EXPECT_EQ(bar.GetGrabbedEdge(), Q27ZoneSlopeBar::kNoEdge);
  const ZoneSlopeValue echo{ZoneSlopeValue::kZoneBottom, -5};
  bar.SetText(&echo, true);
  EXPECT_EQ(bar.GetZoneBottom(), 0);
  bar.SetValueOf(ZoneSlopeValue::kZoneTop, 300, true);
  EXPECT_EQ(bar.GetZoneTop(), 127);
}

TEST_F(ZoneSlopeBarTest, AClickHandsItTheKeyboardAndTheArrowsStepTheGrabbedEdge) {
  bar.SetListener(&zones);
  bar.SetZoneTop(100, false);
  Press(18 + 100, 55);
  Release(18 + 100, 55);
  ASSERT_TRUE(bar.HasKeyFocus());
  EXPECT_EQ(zones.Take(), (Log{"action?", "edge 1 100"}));
  Key(NativeEventType::KeyDown, 39);  // right
  Key(NativeEventType::KeyDown, 40);  // down
  bar.SetZoneTop(127, false);          // the page's echo
  Key(NativeEventType::KeyDown, 38);  // up, at the top already
  EXPECT_EQ(zones.Take(), (Log{"edge 1 101", "edge 1 99"}));
}

TEST_F(ZoneSlopeBarTest, ANewRangeKeepsTheMarkersOfItsKeys) {
  bar.SetMarker(100, false);
  bar.SetMarker(10, false);
  bar.SetMin(64, false);
  bar.SetMax(200, false);
  EXPECT_EQ(bar.GetMarker(100), 1);
  EXPECT_EQ(bar.GetMarker(10), 0);  // outside now
  bar.SetMarker(190, false);
  bar.ResetMarker(64, false);
  EXPECT_EQ(bar.GetMarker(190), 1);
  EXPECT_EQ(bar.GetMarker(64), -1);
  bar.SetMax(20, true);  // upside down: no key at all, and drawing survives it
  EXPECT_EQ(bar.GetMarker(100), 0);
  bar.SetMarker(64, false);
  LayerPixel(bar, 20, 55);
}

TEST_F(ZoneSlopeBarTest, MarkersShowInsideAndOutsideTheZone) {
  bar.SetZoneBottom(40, false);
  bar.SetZoneTop(80, false);
  bar.SetSlopeTop(0, false);  // no slope drawn
  bar.SetMarker(100, false);
  bar.SetMarker(60, false);
  bar.SetMarker(200, false);  // outside the range: ignored
  EXPECT_EQ(bar.GetMarker(100), 1);
  EXPECT_EQ(bar.GetMarker(200), 0);
  EXPECT_TRUE(Near(LayerPixel(bar, 18 + 100, 54), 0xFFDB0330));
  EXPECT_TRUE(Near(LayerPixel(bar, 18 + 60, 54), 0xFF003983));
  // A half-transparent band one key wide on each side, over the back.
  const uint32_t beside = LayerPixel(bar, 18 + 101, 54);
  EXPECT_NE(beside, 0xFFDB0330u);
  EXPECT_NE(beside, FrameColour(0));
  EXPECT_EQ(LayerPixel(bar, 18 + 102, 54), FrameColour(0));  // the back
  EXPECT_EQ(LayerPixel(bar, 18 + 50, 54), FrameColour(0));   // the zone bar's only frame
  bar.ResetMarker(100, false);
  bar.ClearMarkers(0, false);
  EXPECT_EQ(bar.GetMarker(60), 0);
}

}  // namespace
}  // namespace ControlTest
