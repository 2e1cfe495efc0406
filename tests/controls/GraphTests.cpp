// Envelope and filter graphs: the layout of points, which handle a press takes, what a
// drag and the arrow keys report, and the filter's response curve.
#include <cmath>

#include "tests/controls/ColourStripFixture.h"
#include "ui/controls/CRWCtrlEnvelopeGraph.h"
#include "ui/controls/CRWCtrlFilterGraph.h"
#include "ui/controls/FilterResponse.h"

namespace ControlTest {
namespace {

constexpr unsigned char kType0Editable[6] = {1, 1, 1, 0, 0, 1};

// A plot of 100 x 60 at (20, 20): slot (100 - 11) / 5 = 17, level 99 at y 30.
class EnvelopeTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    RWCtrlEnvelopeGraphParams params{20,      20,    100, 60,         nullptr,       0, 0, 6,          11,
                                     nullptr, 0,     198, 0xFFFF0000, 0x7EFF0000,    0, 0, 0xFF990000, 0xFF000000,
                                     1.0f,    10.0f, 0,   1,          kType0Editable};
    ASSERT_TRUE(graph.Create(&params, 3, 0));
    for (int i = 0; i < 6; ++i) graph.SetPoint(i, EnvelopePoint{i, 99, i == 4 ? 0 : 198}, false);
    Place(graph);
  }
  // Where point i is drawn, in layer coordinates.
  CUfwPoint Drawn(int i) { return CUfwPoint{20 + graph.GetPosition(i).x, 20 + graph.GetPosition(i).y}; }
  CRWCtrlEnvelopeGraph graph;
};

TEST_F(EnvelopeTest, PointsFollowOneAnotherByTheirTimes) {
  EXPECT_EQ(graph.GetRect().left, 18);
  EXPECT_EQ(graph.GetRect().right, 20 + 100 + 4);
  EXPECT_EQ(graph.GetSlot(), 17);
  const int expectedX[6] = {5, 22, 39, 56, 56, 73};  // point 4 has time 0
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(graph.GetPosition(i).x, expectedX[i]) << i;
    EXPECT_EQ(graph.GetPosition(i).y, 30) << i;
  }
  graph.SetPoint(2, EnvelopePoint{2, 198, 99}, false);
  EXPECT_EQ(graph.GetPosition(2).x, 22 + 8);
  EXPECT_EQ(graph.GetPosition(2).y, 60 + 5 - 11 - 49);
  EXPECT_EQ(graph.GetPosition(3).x, 30 + 17);  // the rest moves along
  graph.SetPoint(6, EnvelopePoint{6, 0, 0}, false);
  EnvelopePoint out{};
  EXPECT_FALSE(graph.GetPoint(&out, 6));
  EXPECT_TRUE(graph.GetPoint(&out, 2));
  EXPECT_EQ(out.level, 198);
}

TEST_F(EnvelopeTest, APressAndReleaseWithoutMovementReportsThePointTwice) {
  const CUfwPoint p = Drawn(1);
  Press(p.x, p.y);
  EXPECT_EQ(graph.GetDraggedPoint(), 1);
  Release(p.x, p.y);
  EXPECT_EQ(listener.Take(), (Log{"action?", "begin", "point 1 99 198", "point 1 99 198", "end"}));
  EXPECT_EQ(graph.GetDraggedPoint(), CRWCtrlGraph::kNone);
  EXPECT_EQ(graph.GetKeyboardPoint(), 1);
}

TEST_F(EnvelopeTest, AClickHandsTheGraphTheKeyboardUntilItIsDestroyed) {
  const CUfwPoint p = Drawn(1);
  Press(p.x, p.y);
  Release(p.x, p.y);
  ASSERT_TRUE(graph.HasKeyFocus());
  listener.Take();
  Key(NativeEventType::KeyDown, 38);  // up
  EXPECT_EQ(listener.Take(), (Log{"point 1 100 198"}));
  graph.Destroy();
  EXPECT_FALSE(editor->HasKeyFocus(&graph));
}

TEST_F(EnvelopeTest, APointWithoutHandleTakesNoPress) {
  const CUfwPoint p = Drawn(3);  // shares its place with point 4; neither has a handle
  EXPECT_FALSE(graph.OnLButtonDown(nullptr, p.x - 18, p.y - 18, 0));
  EXPECT_EQ(listener.Take(), (Log{"action?"}));
  EXPECT_EQ(graph.GetDraggedPoint(), CRWCtrlGraph::kNone);
}

TEST_F(EnvelopeTest, DragsReportLevelUpwardsAndTimeToTheRight) {
  const CUfwPoint p = Drawn(2);
  Press(p.x, p.y);
  listener.Take();
  // Shift: half a step of the accumulators per pixel, so 20 pixels up is one level.
  Drag(p.x, p.y - 20, kUfwShift);
  Drag(p.x - 40, p.y - 20, kUfwShift);
  EXPECT_EQ(listener.Take(), (Log{"point 2 100 198", "point 2 100 196"}));
  // Keys wait for the end of the drag.
  EXPECT_FALSE(graph.HandleKeyDown(kUfwKeyUp, 0, 0));
  Release(p.x - 40, p.y - 20);
  EXPECT_EQ(listener.Take(), (Log{"point 2 99 198", "end"}));  // the stored point: the page has not echoed
  EXPECT_TRUE(graph.HandleKeyDown(kUfwKeyLeft, 0, 0));
  EXPECT_TRUE(graph.HandleKeyDown(kUfwKeyDown, 0, 0));
  EXPECT_TRUE(graph.HandleKeyDown(kUfwKeyRight, 0, 0));  // 200 clamps to 198
  EXPECT_FALSE(graph.HandleKeyDown('A', 0, 0));
  EXPECT_EQ(listener.Take(), (Log{"point 2 99 196", "point 2 98 198", "point 2 99 198"}));
}

TEST_F(EnvelopeTest, ADisplayOnlyGraphIgnoresTheMouse) {
  graph.SetDisplayOnly(true);
  const CUfwPoint p = Drawn(1);
  Press(p.x, p.y);
  Release(p.x, p.y);
  EXPECT_TRUE(listener.Take().empty());
}

TEST_F(EnvelopeTest, HandlesLinesAndFillAreDrawnWhereThePointsAre) {
  const CUfwPoint handle = Drawn(1), plain = Drawn(3);
  EXPECT_TRUE(Near(LayerPixel(graph, handle.x + 1, handle.y + 1), 0xFF990000));
  EXPECT_TRUE(Near(LayerPixel(graph, handle.x - 5, handle.y), 0xFF000000));  // the handle's frame
  EXPECT_TRUE(Near(LayerPixel(graph, plain.x + 2, plain.y + 1), 0xFF990000));
  EXPECT_EQ(LayerPixel(graph, plain.x + 3, plain.y + 3) >> 24, 0u);  // a 5 x 5 square, no frame
  // Fill mode 1: the curve lies on the middle line (plot y 30), so nothing is filled.
  EXPECT_EQ(LayerPixel(graph, 20 + 64, 20 + 25) >> 24, 0u);
  graph.SetPoint(5, EnvelopePoint{5, 198, 198}, false);
  // Between points 4 and 5 the line rises to plot y 19 at x 64; the fill reaches from it
  // down to the middle line.
  EXPECT_NE(LayerPixel(graph, 20 + 64, 20 + 25) >> 24, 0u);
  EXPECT_EQ(LayerPixel(graph, 20 + 64, 20 + 15) >> 24, 0u);
  EXPECT_EQ(LayerPixel(graph, 20 + 64, 20 + 35) >> 24, 0u);
}

TEST(EnvelopeCreate, RefusesGraphsThatCannotBeLaidOut) {
  CRWCtrlEnvelopeGraph graph;
  RWCtrlEnvelopeGraphParams params{0, 0, 100, 60, nullptr, 0, 0,    1,     11, nullptr, 0,      198,
                                   0, 0, 0,   0,  0,       0, 1.0f, 10.0f, 0,  0,       nullptr};
  EXPECT_FALSE(graph.Create(&params, 1, 0));  // one point
  params.pointCount = 6;
  params.max = 0;  // an empty range
  EXPECT_FALSE(graph.Create(&params, 1, 0));
  params.max = 198;
  params.height = 0;
  EXPECT_FALSE(graph.Create(&params, 1, 0));
  EXPECT_FALSE(graph.Create(nullptr, 1, 0));
}

// ---------------------------------------------------------------------------------
// Filter graph

class FilterTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    RWCtrlFilterGraphParams params{10, 10, 155,        79,         nullptr, 0,          0,
                                   1,  11, nullptr,    0,          198,     0xFFFF0000, 0x10FF0000,
                                   0,  0,  0xFF990000, 0xFF000000, 1.0f,    10.0f,      0};
    ASSERT_TRUE(graph.Create(&params, 4, 0));
    graph.SetPoint(0, EnvelopePoint{0, 99, 0}, false);
    graph.SetPoint(1, EnvelopePoint{1, 0, 50}, false);
    Place(graph);
  }
  CUfwPoint Drawn(int i) { return CUfwPoint{10 + graph.GetPosition(i).x, 10 + graph.GetPosition(i).y}; }
  CRWCtrlFilterGraph graph;
};

TEST_F(FilterTest, TheLastHandleSetWinsAPressOnOverlappingHandles) {
  EXPECT_EQ(graph.GetHandleCount(), 2);
  graph.SetPoint(0, EnvelopePoint{0, 99, 100}, false);
  graph.SetPoint(1, EnvelopePoint{1, 99, 100}, false);
  const CUfwPoint p = Drawn(1);
  Press(p.x, p.y);
  Release(p.x, p.y);
  EXPECT_EQ(listener.Take(), (Log{"action?", "begin", "point 1 99 100", "point 1 99 100", "end", "lost"}));
  graph.SetPoint(0, EnvelopePoint{0, 99, 100}, false);
  Press(p.x, p.y);
  Release(p.x, p.y);
  EXPECT_EQ(listener.Take(), (Log{"action?", "begin", "point 0 99 100", "point 0 99 100", "end", "lost"}));
}

TEST_F(FilterTest, AHorizontalDragKeepsTheLevel) {
  const CUfwPoint p = Drawn(1);
  Press(p.x, p.y);
  listener.Take();
  Drag(p.x + 36, p.y);  // 36 of the 144 pixels: a quarter of the range
  const EnvelopePoint last = listener.points.back();
  EXPECT_EQ(last.index, 1);
  EXPECT_EQ(last.level, 0);
  EXPECT_EQ(last.time, 100);  // 50.5 + 36 x 199 / 144 = 100.25
  Release(p.x + 36, p.y);
}

TEST_F(FilterTest, OneHandleMeansTheFourPoleFilter) {
  graph.SetFilterType(0, false);
  EXPECT_EQ(graph.GetHandleCount(), 1);
  graph.SetFilterType(7, false);  // other types keep the count
  EXPECT_EQ(graph.GetHandleCount(), 1);
  const CUfwPoint p = Drawn(1);
  EXPECT_FALSE(graph.OnLButtonDown(nullptr, p.x - 8, p.y - 8, 0));  // handle 1 is not offered
}

TEST_F(FilterTest, TheCurveStaysInsideThePlotAndStopsAtHalfTheSampleRate) {
  graph.SetPoint(0, EnvelopePoint{0, 150, 120}, false);  // resonant low-pass
  graph.SetPoint(1, EnvelopePoint{1, 99, 10}, false);
  double lastX = 0;
  int drawn = 0;
  graph.TraceResponse([&](double x, double y, bool gap, bool) {
    if (gap) return;
    lastX = std::max(lastX, x);
    if (x > 2 && x < 154 && y > 2 && y < 80) ++drawn;
  });
  EXPECT_GT(drawn, 100);
  EXPECT_LE(lastX, 50 * std::log10(15625.0) - 49 + 1e-9);
  // Right of X = 154 (and the 4-pixel fill line's spread) nothing is drawn; below the
  // curve the fill reaches the plot's bottom.
  CUfwOffscreenContext ctx(200, 120);
  graph.Draw(&ctx);
  for (int y = 0; y < 85; ++y) EXPECT_EQ(PixelOf(*ctx.GetBitmap(), 8 + 158, 8 + y) >> 24, 0u) << y;
  EXPECT_NE(PixelOf(*ctx.GetBitmap(), 8 + 60, 8 + 79) >> 24, 0u);
}

// ---------------------------------------------------------------------------------
// Response

TEST(FilterResponseTable, MeasuredRowsStandAndTheRestFallsSmoothly) {
  const struct {
    int index;
    float g0, g1, k;
  } measured[] = {{0, 0.998358f, 0.998358f, -0.0004f},
                  {50, 0.933621f, 0.933621f, -0.017485f},
                  {90, 0.298394f, 0.304656f, -0.486097f},
                  {99, 0.056332f, 0.178479f, -0.954657f}};
  for (const auto& m : measured) {
    const auto& row = FilterResponse::FilterCoefficients(m.index);
    EXPECT_EQ(row.g0, m.g0);
    EXPECT_EQ(row.g1, m.g1);
    EXPECT_EQ(row.k, m.k);
  }
  for (int i = 1; i < 100; ++i) {
    const auto& a = FilterResponse::FilterCoefficients(i - 1);
    const auto& b = FilterResponse::FilterCoefficients(i);
    EXPECT_LT(b.g0, a.g0) << i;
    EXPECT_LT(b.g1, a.g1) << i;
    EXPECT_LT(b.k, a.k) << i;
    if (i <= 80) {
      EXPECT_EQ(b.g0, b.g1) << i;
    }
  }
  EXPECT_EQ(FilterResponse::CutoffIndex(0, true), 6);
  EXPECT_EQ(FilterResponse::CutoffIndex(99, false), 60);
  EXPECT_EQ(FilterResponse::CutoffIndex(250, true), 95);  // times beyond the range
  EXPECT_EQ(FilterResponse::CutoffIndex(-3, false), 3);
}

TEST(FilterResponseGain, StagesPassWhatTheyShouldAndResonancePeaks) {
  using FilterResponse::Stage;
  EXPECT_NEAR(FilterResponse::GainDb(Stage::FourPole, 50, -1, 5.0), 0.0, 0.1);
  EXPECT_LT(FilterResponse::GainDb(Stage::FourPole, 30, -1, 10000.0), -60.0);
  EXPECT_NEAR(FilterResponse::GainDb(Stage::LowPass2, 50, 0, 5.0), 0.0, 0.1);
  EXPECT_NEAR(FilterResponse::GainDb(Stage::HighPass2, 50, 0, 15625.0), 0.0, 0.1);
  EXPECT_LT(FilterResponse::GainDb(Stage::HighPass2, 50, 0, 10.0), -40.0);
  // Full resonance lifts the response above the passband somewhere.
  double peak = -1000;
  for (double f = 20; f < 15000; f *= 1.02) peak = std::max(peak, FilterResponse::GainDb(Stage::FourPole, 60, 99, f));
  EXPECT_GT(peak, 3.0);
}

}  // namespace
}  // namespace ControlTest
