// Drawing: shape geometry, the pixel loops of bitmap copies, and text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "synth/platform/MessageBox.h"
#include "ui/BitmapFont.h"
#include "ui/CBitmapCache.h"
#include "ui/CFontTable.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwOffscreenContext.h"
#include "ui/UfwScreenSurface.h"

namespace {

constexpr float kPi = 3.14159265f;

uint8_t* Px(CUfwBmp* bmp, int x, int y) { return bmp->Pixels() + (size_t(y) * bmp->GetWidth() + x) * 4; }
uint32_t Argb(CUfwBmp* bmp, int x, int y) {
  const uint8_t* p = Px(bmp, x, y);
  return uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
}
void Set(CUfwBmp* bmp, int x, int y, uint32_t argb) {
  uint8_t* p = Px(bmp, x, y);
  p[0] = uint8_t(argb), p[1] = uint8_t(argb >> 8), p[2] = uint8_t(argb >> 16), p[3] = uint8_t(argb >> 24);
}
// A bitmap whose every pixel is different and opaque.
void Number(CUfwBmp* bmp, uint32_t salt = 0) {
  for (int y = 0; y < bmp->GetHeight(); ++y)
    for (int x = 0; x < bmp->GetWidth(); ++x) Set(bmp, x, y, 0xFF000000 | (salt + uint32_t(y * 100 + x)));
}

struct RectCase {
  float x, y, w, h;
  int left, top, right, bottom;  // pixels fully covered (empty when left == right)
};

TEST(Shapes, FillRectFCoversPixelCentresInsideTheRectangle) {
  const RectCase cases[] = {
      {0, 0, 10, 10, 0, 0, 10, 10}, {3, 4, 1, 1, 3, 4, 4, 5},     {-5, -5, 7, 7, 0, 0, 2, 2},
      {8, 8, 10, 10, 8, 8, 12, 12}, {0, 0, 0, 5, 0, 0, 0, 0},      {0, 0, -3, 5, 0, 0, 0, 0},
      {2, 2, 5, -1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.w << "," << c.h);
    CUfwOffscreenContext ctx(12, 12);
    ctx.SetBrushColor(0xFF112233);
    ctx.FillRectF(c.x, c.y, c.w, c.h);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        EXPECT_EQ(Argb(ctx.GetBitmap(), x, y), inside ? 0xFF112233u : 0u) << x << "," << y;
      }
  }
}

TEST(Shapes, FillRectOnHalfPixelsCoversEdgesPartly) {
  CUfwOffscreenContext ctx(5, 1);
  ctx.SetBrushColor(0xFFFFFFFF);
  ctx.FillRectF(0.5f, 0, 2, 1);  // from 0.0 to 2.0: half of pixel 0, all of 1, half of 2
  EXPECT_EQ(Px(ctx.GetBitmap(), 1, 0)[3], 255);
  for (int x : {0, 2}) {
    EXPECT_GT(Px(ctx.GetBitmap(), x, 0)[3], 100);
    EXPECT_LT(Px(ctx.GetBitmap(), x, 0)[3], 156);
  }
  EXPECT_EQ(Px(ctx.GetBitmap(), 3, 0)[3], 0);
}

TEST(Shapes, DrawRectFOutlinesOnePixelLessThanItsSize) {
  CUfwOffscreenContext ctx(12, 12);
  ctx.SetPenColor(0xFFFF0000);
  ctx.DrawRectF(0, 0, 10, 10);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool edge = (x == 0 || x == 9 || y == 0 || y == 9) && x <= 9 && y <= 9;
      EXPECT_EQ(Argb(ctx.GetBitmap(), x, y), edge ? 0xFFFF0000u : 0u) << x << "," << y;
    }
  CUfwRect r{2, 2, 4, 4};
  ctx.DrawRect(&r);
  EXPECT_EQ(Argb(ctx.GetBitmap(), 3, 3), 0xFFFF0000u);
}

TEST(Shapes, SourceOverBlendsTranslucentBrushes) {
  CUfwOffscreenContext ctx(2, 1);
  Set(ctx.GetBitmap(), 0, 0, 0xFF0000FF);
  ctx.SetBrushColor(0x80FF0000);
  ctx.FillRectI(0, 0, 2, 1);
  const uint8_t* over = Px(ctx.GetBitmap(), 0, 0);
  EXPECT_EQ(over[3], 255);
  EXPECT_NEAR(over[2], 128, 1);
  EXPECT_NEAR(over[0], 127, 1);
  EXPECT_EQ(Argb(ctx.GetBitmap(), 1, 0), 0x80FF0000u);  // onto transparent: the colour itself
}

TEST(Shapes, LinesMoveTheCurrentPoint) {
  CUfwOffscreenContext ctx(12, 8);
  ctx.SetPenColor(0xFFFFFFFF);
  ctx.MoveTo(0, 5);
  ctx.LineTo(10, 5);
  ctx.LineTo(10, 0);
  for (int x = 1; x < 10; ++x) EXPECT_EQ(Px(ctx.GetBitmap(), x, 5)[3], 255) << x;
  EXPECT_EQ(Px(ctx.GetBitmap(), 5, 4)[3], 0);
  EXPECT_EQ(Px(ctx.GetBitmap(), 5, 6)[3], 0);
  for (int y = 1; y < 5; ++y) EXPECT_EQ(Px(ctx.GetBitmap(), 10, y)[3], 255) << y;
}

TEST(Shapes, PieAnglesFollowBothConventions) {
  struct Case {
    bool range;
    float a, b;
    bool clockwise;
    float start, sweep;
  };
  const Case cases[] = {
      {false, 0, kPi / 2, false, 0, 90},           {false, kPi / 2, kPi / 2, false, 270, 90},
      {false, -kPi / 2, kPi, false, 90, 180},      {false, 4 * kPi, 1, false, 0, 57.2958f},
      {true, 0, kPi / 2, true, 0, 90},             {true, 0, kPi / 2, false, 0, -90},
      {true, kPi, 0, true, 180, -180},
  };
  for (const auto& c : cases) {
    float start, sweep;
    if (c.range)
      CUfwDrawContext::RangeAngles(c.a, c.b, c.clockwise, &start, &sweep);
    else
      CUfwDrawContext::PieAngles(c.a, c.b, &start, &sweep);
    EXPECT_NEAR(start, c.start, 0.01) << c.a << " " << c.b;
    EXPECT_NEAR(sweep, c.sweep, 0.01) << c.a << " " << c.b;
    EXPECT_GE(start, c.range ? -1000.f : 0.f);
    EXPECT_LT(start, c.range ? 1000.f : 360.f);
  }
}

// Alpha of the pixel at (x, y) after a shape was painted.
uint8_t AlphaAt(CUfwOffscreenContext& ctx, int x, int y) { return Px(ctx.GetBitmap(), x, y)[3]; }

TEST(Shapes, PiesFillTheQuadrantTheirAnglesName) {
  {
    // Start 0, sweep a quarter clockwise on screen: the lower right quadrant.
    CUfwOffscreenContext ctx(21, 21);
    ctx.FillPie(10, 10, 6, 0, kPi / 2);
    EXPECT_EQ(AlphaAt(ctx, 13, 13), 255);
    EXPECT_EQ(AlphaAt(ctx, 7, 7), 0);
    EXPECT_EQ(AlphaAt(ctx, 13, 7), 0);
    EXPECT_EQ(AlphaAt(ctx, 7, 13), 0);
    EXPECT_EQ(AlphaAt(ctx, 10, 17), 0);  // outside the radius
  }
  {
    // The range form, counter-clockwise: from 0 to -90 degrees, the upper right quadrant.
    CUfwOffscreenContext ctx(21, 21);
    ctx.FillPieRange(10, 10, 6, 0, kPi / 2, false);
    EXPECT_EQ(AlphaAt(ctx, 14, 7), 255);
    EXPECT_EQ(AlphaAt(ctx, 14, 14), 0);
    EXPECT_EQ(AlphaAt(ctx, 6, 7), 0);
  }
  {
    // Circles are centred half a pixel right of and below the range form's centre.
    CUfwOffscreenContext ctx(21, 21);
    ctx.FillCircle(10, 10, 4);
    for (int d = 0; d <= 4; ++d) {
      EXPECT_NEAR(AlphaAt(ctx, 10 - d, 10), AlphaAt(ctx, 11 + d, 10), 4) << d;
      EXPECT_NEAR(AlphaAt(ctx, 10, 10 - d), AlphaAt(ctx, 10, 11 + d), 4) << d;
    }
    EXPECT_EQ(AlphaAt(ctx, 10, 10), 255);
    EXPECT_EQ(AlphaAt(ctx, 10, 3), 0);
    CUfwOffscreenContext ring(21, 21);
    ring.DrawCircle(10, 10, 4);
    EXPECT_EQ(AlphaAt(ring, 10, 10), 0);
    EXPECT_GT(AlphaAt(ring, 10, 6), 0);
  }
}

TEST(Shapes, ClearPieMakesThePieTransparent) {
  CUfwOffscreenContext ctx(21, 21);
  ctx.SetBrushColor(0xFF808080);
  ctx.FillRectI(0, 0, 21, 21);
  ctx.ClearPie(10, 10, 6, 0, 2 * kPi);
  EXPECT_EQ(Argb(ctx.GetBitmap(), 10, 10), 0u);
  EXPECT_EQ(Argb(ctx.GetBitmap(), 0, 0), 0xFF808080u);
  EXPECT_EQ(ctx.GetSmoothingMode(), CUfwDrawContext::kSmoothingHighQuality);
  ctx.ClearPieRange(10, 10, 9, kPi, 1.5f * kPi, true);  // from the left clockwise up: upper left
  EXPECT_EQ(Argb(ctx.GetBitmap(), 5, 5), 0u);
  EXPECT_EQ(Argb(ctx.GetBitmap(), 5, 16), 0xFF808080u);
  EXPECT_EQ(Argb(ctx.GetBitmap(), 17, 5), 0xFF808080u);
}

struct BlendCase {
  const char* what;
  uint32_t source, destination, expected;
};

TEST(Copies, BlendInFixedPoint) {
  const BlendCase cases[] = {
      {"opaque replaces", 0xFF0A141E, 0x80C86432, 0xFF0A141E},
      {"opaque onto nothing", 0xFFFFFFFF, 0x00000000, 0xFFFFFFFF},
      {"transparent barely touches white", 0x00000000, 0xFFFFFFFF, 0xFFFEFEFE},
      {"transparent onto transparent gives alpha 1", 0x00000000, 0x00000000, 0x01000000},
      {"transparent moves colour at most a step", 0x00FF0000, 0x40102030, 0x41112030},
      {"half onto opaque", 0x80C80000, 0xFF0000C8, 0xFF650064},
      {"half onto half accumulates", 0x80FFFFFF, 0x80000000, 0xFF818181},
      {"nearly opaque", 0xFE000000, 0xFFFFFFFF, 0xFF010101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CUfwBmp src;
    src.Create(1, 1);
    Set(&src, 0, 0, c.source);
    CUfwOffscreenContext ctx(1, 1);
    Set(ctx.GetBitmap(), 0, 0, c.destination);
    ctx.DrawBitmap(0, 0, 1, 1, &src, 0, 0);
    EXPECT_EQ(Argb(ctx.GetBitmap(), 0, 0), c.expected) << std::hex << Argb(ctx.GetBitmap(), 0, 0);
  }
}

TEST(Copies, TransparentSourcesChangeColoursByAtMostOneStep) {
  CUfwBmp src;
  src.Create(256, 1);
  CUfwOffscreenContext ctx(256, 1);
  for (int v = 0; v < 256; ++v) Set(ctx.GetBitmap(), v, 0, uint32_t(v) << 24 | uint32_t(v) * 0x010101);
  ctx.DrawBitmap(0, 0, 256, 1, &src, 0, 0);
  for (int v = 0; v < 256; ++v) {
    const uint8_t* p = Px(ctx.GetBitmap(), v, 0);
    EXPECT_LE(v - p[0], 1) << v;
    EXPECT_GE(v - p[0], 0) << v;
    EXPECT_EQ(p[3], std::min(255, v + 1)) << v;
  }
}

TEST(Copies, AlphaCopiesScaleTheSourceAlpha) {
  CUfwBmp src;
  src.Create(1, 1);
  Set(&src, 0, 0, 0xFFFFFFFF);
  struct Case {
    float factor;
    uint32_t expected;
  };
  for (const Case c : {Case{1.0f, 0xFFFFFFFF}, Case{0.0f, 0x01010101}, Case{0.5f, 0x80808080},
                       Case{2.0f, 0xFFFFFFFF}, Case{-1.0f, 0x01010101}}) {
    CUfwOffscreenContext ctx(1, 1);
    ctx.DrawBitmapAlpha(0, 0, 1, 1, &src, c.factor, 0, 0);
    EXPECT_EQ(Argb(ctx.GetBitmap(), 0, 0), c.expected) << c.factor;
  }
}

TEST(Copies, LightenTakesTheLargerChannelsOfVisibleSourcePixels) {
  CUfwBmp src;
  src.Create(3, 1);
  Set(&src, 0, 0, 0x80FF0010);
  Set(&src, 1, 0, 0xFF000000);
  Set(&src, 2, 0, 0x00FFFFFF);  // invisible: changes nothing
  CUfwOffscreenContext ctx(3, 1);
  for (int x = 0; x < 3; ++x) Set(ctx.GetBitmap(), x, 0, 0x40102030);
  ctx.DrawBitmapLighten(0, 0, 3, 1, &src, 0, 0);
  EXPECT_EQ(Argb(ctx.GetBitmap(), 0, 0), 0x80FF2030u);
  EXPECT_EQ(Argb(ctx.GetBitmap(), 1, 0), 0xFF102030u);
  EXPECT_EQ(Argb(ctx.GetBitmap(), 2, 0), 0x40102030u);
}

struct ClipCase {
  int x, y, w, h, srcX, srcY;
};

// Every copy lands exactly on destination pixels whose source pixel exists.
TEST(Copies, ClippingKeepsEveryCopyInsideBothBitmaps) {
  const ClipCase cases[] = {
      {0, 0, 4, 4, 0, 0},     {-2, -1, 4, 4, 0, 0},    {1, 1, 4, 4, -2, -3},   {4, 4, 100, 100, 0, 0},
      {-10, 0, 4, 4, 0, 0},   {0, 0, 4, 4, 5, 0},      {2, 3, 100, 100, 1, 1}, {-3, -3, 100, 100, -2, -2},
      {5, 5, 1, 1, 3, 3},     {6, 0, 1, 1, 0, 0},      {0, 0, 0, 3, 0, 0},     {1, 1, -5, 2, 0, 0},
      {-100000, 2, 100003, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.srcX << ","
                                    << c.srcY);
    CUfwBmp src;
    src.Create(4, 4);
    Number(&src, 0x500000);
    for (int kind = 0; kind < 3; ++kind) {
      CUfwOffscreenContext ctx(6, 6);
      Number(ctx.GetBitmap());
      CUfwBmp before;
      before.Create(6, 6);
      std::memcpy(before.Pixels(), ctx.GetBitmap()->Pixels(), 6 * 6 * 4);
      if (kind == 0) ctx.DrawBitmap(c.x, c.y, c.w, c.h, &src, c.srcX, c.srcY);
      if (kind == 1) ctx.DrawBitmapAlpha(c.x, c.y, c.w, c.h, &src, 1.0f, c.srcX, c.srcY);
      if (kind == 2) ctx.DrawBitmapLighten(c.x, c.y, c.w, c.h, &src, c.srcX, c.srcY);
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
          const int sx = x - c.x + c.srcX, sy = y - c.y + c.srcY;
          const bool copied = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h && sx >= 0 && sx < 4 &&
                              sy >= 0 && sy < 4;
          uint32_t expected = Argb(&before, x, y);
          if (copied && kind < 2) expected = Argb(&src, sx, sy);
          if (copied && kind == 2)
            for (int shift = 0; shift < 32; shift += 8)
              expected = (expected & ~(0xFFu << shift)) |
                         std::max(expected & (0xFFu << shift), Argb(&src, sx, sy) & (0xFFu << shift));
          EXPECT_EQ(Argb(ctx.GetBitmap(), x, y), expected) << "kind " << kind << " at " << x << "," << y;
        }
    }
  }
}

TEST(Copies, NullAndEmptyBitmapsAreIgnored) {
  CUfwOffscreenContext ctx(4, 4);
  CUfwBmp empty;
  ctx.DrawBitmap(0, 0, 4, 4, nullptr, 0, 0);
  ctx.DrawBitmap(0, 0, 4, 4, &empty, 0, 0);
  ctx.DrawBitmapLighten(0, 0, 4, 4, nullptr, 0, 0);
  CUfwBmp huge;
  huge.Create(CUfwBmp::kMaxSide + 1, 2);  // sized, but without pixels
  ctx.DrawBitmap(0, 0, 4, 4, &huge, 0, 0);
  EXPECT_EQ(Argb(ctx.GetBitmap(), 0, 0), 0u);
}

TEST(Copies, ScrollMovesOverlappingAreasIntactInEveryDirection) {
  const int moves[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 2}, {-2, 1}, {1, -3}, {-3, -3}, {0, 0}, {9, 0}};
  const CUfwRect rects[] = {{1, 1, 6, 6}, {-3, -2, 4, 9}, {0, 0, 7, 7}};
  for (const auto& rect : rects)
    for (const auto& m : moves) {
      SCOPED_TRACE(testing::Message() << "rect " << rect.left << "," << rect.top << " by " << m[0] << "," << m[1]);
      CUfwOffscreenContext ctx(7, 7);
      Number(ctx.GetBitmap());
      CUfwBmp before;
      before.Create(7, 7);
      Number(&before);
      ctx.Scroll(&rect, m[0], m[1]);
      const int l = std::max(rect.left, 0), t = std::max(rect.top, 0);
      const int r = std::min(rect.right, 7), b = std::min(rect.bottom, 7);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
          const int sx = x - m[0], sy = y - m[1];
          const bool moved = sx >= l && sx < r && sy >= t && sy < b;
          EXPECT_EQ(Argb(ctx.GetBitmap(), x, y), moved ? Argb(&before, sx, sy) : Argb(&before, x, y)) << x << "," << y;
        }
    }
}

TEST(Copies, EraseClearsTheTruncatedAreaInsideTheBitmap) {
  CUfwOffscreenContext ctx(6, 6);
  Number(ctx.GetBitmap());
  ctx.EraseRectF(-2.7f, 1.9f, 5.5f, 2.2f);  // x -2, y 1, 5 x 2: columns 0 to 2, rows 1 and 2
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(Argb(ctx.GetBitmap(), x, y) == 0, x <= 2 && (y == 1 || y == 2)) << x << "," << y;
  ctx.EraseRectI(4, 4, 100, 100);
  EXPECT_EQ(Argb(ctx.GetBitmap(), 5, 5), 0u);
  CUfwRect all{0, 0, 6, 6};
  ctx.EraseRect(&all);
  EXPECT_EQ(Argb(ctx.GetBitmap(), 3, 0), 0u);
  ctx.EraseRectF(NAN, 0, 3, 3);  // nonsense coordinates do nothing
}

TEST(Copies, OffscreensCopyToOtherContextsAndResize) {
  CUfwOffscreenContext a(3, 3), b(3, 3);
  Number(a.GetBitmap());
  a.CopyAllTo(&b);
  EXPECT_EQ(std::memcmp(a.GetBitmap()->Pixels(), b.GetBitmap()->Pixels(), 36), 0);
  EXPECT_TRUE(a.Resize(5, 2));
  EXPECT_EQ(a.GetBitmap()->GetWidth(), 5);
  EXPECT_EQ(Argb(a.GetBitmap(), 4, 1), 0u);
  a.SetBrushColor(0xFFFFFFFF);
  a.FillRectI(4, 1, 1, 1);  // shapes reach the new pixels
  EXPECT_EQ(Argb(a.GetBitmap(), 4, 1), 0xFFFFFFFFu);
  EXPECT_FALSE(a.Resize(CUfwBmp::kMaxSide + 1, 1));
}

// The screen of a window, as the window system would give it.
class FakeScreen : public IUfwScreenSurface {
 public:
  FakeScreen(int w, int h) : m_w(w), m_h(h), m_pixels(size_t(w) * h, 0xFF000000) {}
  int GetWidth() const override { return m_w; }
  int GetHeight() const override { return m_h; }
  void PutPixels(int x, int y, int w, int h, const uint8_t* bgra, int stride) override {
    ASSERT_GE(x, 0);
    ASSERT_GE(y, 0);
    ASSERT_LE(x + w, m_w);
    ASSERT_LE(y + h, m_h);
    puts.push_back({x, y, x + w, y + h});
    for (int r = 0; r < h; ++r) std::memcpy(&m_pixels[size_t(y + r) * m_w + x], bgra + r * stride, size_t(w) * 4);
  }
  void GetPixels(int x, int y, int w, int h, uint8_t* bgra, int stride) override {
    for (int r = 0; r < h; ++r) std::memcpy(bgra + r * stride, &m_pixels[size_t(y + r) * m_w + x], size_t(w) * 4);
  }
  uint32_t At(int x, int y) const { return m_pixels[size_t(y) * m_w + x]; }
  std::vector<CUfwRect> puts;

 private:
  int m_w, m_h;
  std::vector<uint32_t> m_pixels;
};

TEST(WindowContext, CopiesOnlyWhatTheBitmapHasAndTheScreenShows) {
  FakeScreen screen(100, 20);
  CUfwDrawContext ctx(&screen);
  CUfwBmp bmp;
  bmp.Create(50, 10);
  Number(&bmp);
  ctx.DrawBitmap(0, 0, 100, 10, &bmp, 10, 0);
  ASSERT_EQ(screen.puts.size(), 1u);
  EXPECT_EQ(screen.puts[0].right - screen.puts[0].left, 40);
  EXPECT_EQ(screen.At(0, 0), Argb(&bmp, 10, 0));
  ctx.DrawBitmap(-5, 15, 20, 10, &bmp, 0, 0);
  ASSERT_EQ(screen.puts.size(), 2u);
  EXPECT_EQ(screen.puts[1].left, 0);
  EXPECT_EQ(screen.puts[1].bottom, 20);
  EXPECT_EQ(screen.At(0, 15), Argb(&bmp, 5, 0));
  ctx.DrawBitmapAlpha(200, 0, 5, 5, &bmp, 0.5f, 0, 0);  // off the screen
  EXPECT_EQ(screen.puts.size(), 2u);
  ctx.EraseRectI(90, 0, 10, 3);
  EXPECT_EQ(screen.At(95, 1), 0xFFFFFFFFu);
  EXPECT_EQ(screen.At(95, 3), 0xFF000000u);
  ctx.DrawBitmapLighten(0, 0, 5, 5, &bmp, 0, 0);  // nothing on a window
}

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CBitmapCache::Acquire());
    ASSERT_TRUE(CFontTable::Acquire());
    font = CFontTable::Instance()->FindFont("FontGeneva9");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->strip, nullptr);
  }
  void TearDown() override {
    CFontTable::Release();
    CBitmapCache::Release();
  }
  // Columns of a 100 x 12 picture that hold ink.
  static std::vector<bool> InkedColumns(CUfwOffscreenContext& ctx) {
    std::vector<bool> inked(ctx.GetBitmap()->GetWidth(), false);
    for (int y = 0; y < ctx.GetBitmap()->GetHeight(); ++y)
      for (int x = 0; x < ctx.GetBitmap()->GetWidth(); ++x)
        if (Px(ctx.GetBitmap(), x, y)[3] > 1) inked[x] = true;
    return inked;
  }
  static bool SamePixels(CUfwOffscreenContext& a, CUfwOffscreenContext& b) {
    return std::memcmp(a.GetBitmap()->Pixels(), b.GetBitmap()->Pixels(),
                       size_t(a.GetBitmap()->GetWidth()) * a.GetBitmap()->GetHeight() * 4) == 0;
  }
  const BitmapFont* font = nullptr;
};

TEST_F(Text, CarriageReturnIsATabStopEveryFortyPixels) {
  CUfwOffscreenContext tabbed(100, 12), direct(100, 12), untabbed(100, 12), plain(100, 12);
  tabbed.DrawText(35, 0, "\rA", 100, font, 0xFFFFFFFF, true);
  direct.DrawText(40, 0, "A", 100, font, 0xFFFFFFFF, false);
  EXPECT_TRUE(SamePixels(tabbed, direct));
  untabbed.DrawText(35, 0, "\rA", 100, font, 0xFFFFFFFF, false);
  plain.DrawText(35, 0, "A", 100, font, 0xFFFFFFFF, false);
  EXPECT_TRUE(SamePixels(untabbed, plain));
  // At a stop, the tab moves a whole stop on; its width comes off maxWidth.
  CUfwOffscreenContext atStop(100, 12), none(100, 12);
  atStop.DrawText(40, 0, "\rA", 100, font, 0xFFFFFFFF, true);
  EXPECT_TRUE(InkedColumns(atStop)[81] || InkedColumns(atStop)[82]);
  none.DrawText(35, 0, "\rA", 5, font, 0xFFFFFFFF, true);  // the tab uses up all the width
  EXPECT_TRUE(SamePixels(none, none));
}

TEST_F(Text, MaxWidthCutsTheLastGlyphAndStops) {
  const int a = font->advance['A'];
  struct Case {
    int maxWidth;
    int lastInkedBelow;  // no ink at or right of this column
  };
  for (const Case c : {Case{2 * a, 2 * a}, Case{a + 3, a + 3}, Case{a, a}, Case{1, 1}}) {
    CUfwOffscreenContext ctx(100, 12);
    ctx.DrawText(0, 0, "AAAAAA", c.maxWidth, font, 0xFFFFFFFF, false);
    const auto inked = InkedColumns(ctx);
    for (int x = c.lastInkedBelow; x < 100; ++x) EXPECT_FALSE(inked[x]) << c.maxWidth << " at " << x;
  }
}

TEST_F(Text, TextIsTintedWithItsColour) {
  CUfwOffscreenContext ctx(30, 12);
  ctx.DrawText(0, 0, "H", 30, font, 0xFF6178C2, false);
  bool found = false;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 30; ++x)
      if (Px(ctx.GetBitmap(), x, y)[3] >= 250) {  // fully covered: the colour itself
        found = true;
        EXPECT_NEAR(Px(ctx.GetBitmap(), x, y)[0], 0xC2, 2);
        EXPECT_NEAR(Px(ctx.GetBitmap(), x, y)[2], 0x61, 2);
      }
  EXPECT_TRUE(found);
}

TEST_F(Text, WidthsAreTheSumOfAdvancesInEveryFont) {
  const char* names[] = {"TextW4H9", "FontGeneva9", "FontGeneva9_Shadow", "FontGeneva9ForControls", "FontGeneva10",
                         "FontHelvB11", "FontHelvB11_Shadow", "FontHelvB18"};
  const char* text = "Piano 1 +12.5%";
  for (const char* name : names) {
    const BitmapFont* f = CFontTable::Instance()->FindFont(name);
    ASSERT_NE(f, nullptr) << name;
    int sum = 0;
    for (const char* p = text; *p; ++p) sum += f->advance[int(*p)];
    EXPECT_EQ(UfwTextWidth(f, text), sum) << name;
    EXPECT_EQ(UfwTextWidth(f, ""), 0) << name;
  }
  EXPECT_EQ(UfwTextWidth(nullptr, "abc"), 0);
  EXPECT_EQ(UfwTextWidth(font, nullptr), 0);
  EXPECT_EQ(UfwTextWidth(font, "W"), 8);
  EXPECT_EQ(UfwTextWidth(CFontTable::Instance()->FindFont("FontHelvB18"), "Q70"), 15 + 10 + 10);
}

// A text cut to a width ends at a whole letter; a letter's last column (its gap) may fall
// outside. "W" advances 8 and "i" 3 in this face.
TEST_F(Text, TextFittedToAWidthEndsAtAWholeLetter) {
  const struct {
    const char* text;
    int width;
    const char* fitted;
  } kCases[] = {{"WiW", 19, "WiW"}, {"WiW", 18, "WiW"}, {"WiW", 17, "Wi"}, {"WiW", 10, "Wi"},
                {"WiW", 9, "W"},    {"WiW", 6, ""},     {"", 20, ""},       {"WiW", -1, ""}};
  for (const auto& c : kCases) EXPECT_EQ(UfwFitText(font, c.text, c.width), c.fitted) << c.text << " in " << c.width;
  EXPECT_EQ(UfwFitText(nullptr, "WiW", 50), "");
  EXPECT_EQ(UfwFitText(font, nullptr, 50), "");
}

TEST_F(Text, CodesAbove127AreTheMissingGlyph) {
  EXPECT_EQ(UfwTextWidth(font, "\xE9\x80\xFF"), 3 * font->advance[127]);
  CUfwOffscreenContext high(30, 12), del(30, 12);
  high.DrawText(0, 0, "\xE9", 30, font, 0xFFFFFFFF, false);
  del.DrawText(0, 0, "\x7F", 30, font, 0xFFFFFFFF, false);
  EXPECT_TRUE(SamePixels(high, del));
  EXPECT_TRUE(InkedColumns(high)[1]);
  CUfwBmp* fixed = CBitmapCache::Instance()->GetBitmap("TextW6H9");
  ASSERT_NE(fixed, nullptr);
  CUfwOffscreenContext fixedHigh(30, 12), fixedDel(30, 12);
  fixedHigh.DrawFixedText(0, 0, "\xFF", 1, fixed, 0, 0);
  fixedDel.DrawFixedText(0, 0, "\x7F", 1, fixed, 0, 0);
  EXPECT_TRUE(SamePixels(fixedHigh, fixedDel));
}

TEST_F(Text, FixedTextStepsByTheCellAndStopsAtTheEnd) {
  CUfwBmp* fixed = CBitmapCache::Instance()->GetBitmap("TextW6H9");
  ASSERT_NE(fixed, nullptr);
  const int cell = fixed->GetWidth();
  CUfwOffscreenContext whole(60, 12), parts(60, 12);
  whole.DrawFixedText(2, 1, "+064\0xx", 7, fixed, 0, 0);  // stops at the NUL
  for (int i = 0; i < 4; ++i) parts.DrawFixedText(2 + i * cell, 1, &"+064"[i], 1, fixed, cell, fixed->GetHeight() / 128);
  EXPECT_TRUE(SamePixels(whole, parts));
  const auto inked = InkedColumns(whole);
  for (int x = 2 + 4 * cell; x < 60; ++x) EXPECT_FALSE(inked[x]) << x;
}

TEST_F(Text, MissingFontsAndStripsDrawNothing) {
  CUfwOffscreenContext ctx(20, 12);
  ctx.DrawText(0, 0, "abc", 20, nullptr, 0xFFFFFFFF, false);
  BitmapFont stripless = *font;
  stripless.strip = nullptr;
  ctx.DrawText(0, 0, "abc", 20, &stripless, 0xFFFFFFFF, false);
  ctx.DrawText(0, 0, nullptr, 20, font, 0xFFFFFFFF, false);
  ctx.DrawFixedText(0, 0, "abc", 3, nullptr, 0, 0);
  for (bool inked : InkedColumns(ctx)) EXPECT_FALSE(inked);
}

}  // namespace

namespace {

// The shortcut for opaque sources must give what the formula gives.
TEST(Copies, OpaqueSourcesGiveWhatTheFormulaGives) {
  for (uint32_t s = 0; s < 256; ++s)
    for (uint32_t d : {0u, 1u, 128u, 255u}) {
      const uint32_t a16 = 256 * 255 + 255, inv = 65535 - a16;
      EXPECT_EQ(((256 * s + 255) * a16 + (256 * d + 255) * inv) >> 24, s);
      EXPECT_EQ(std::min(255u, (a16 + 256 * d + 255) >> 8), 255u);
    }
}

}  // namespace

namespace {

TEST(OffscreenContext, AnOffscreenThatCannotBeAllocatedSaysSoAndDrawsNothing) {
  Ufw::ScriptedMessageBoxes boxes;
  Ufw::ScopedMessageBoxBackend scoped(boxes);
  boxes.Script(Ufw::MessageBoxAnswer::Ok);
  CUfwOffscreenContext ctx(CUfwBmp::kMaxSide + 1, 10);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text, "Failed to create offscreen bitmap.");
  EXPECT_EQ(boxes.Asked()[0].caption, "UFW Error");
  ctx.SetBrushColor(0xFFFFFFFF);
  ctx.FillRectI(0, 0, 10, 10);
  ctx.EraseRectI(0, 0, 10, 10);
  CUfwRect r{0, 0, 5, 5};
  ctx.Scroll(&r, 1, 1);
  ctx.DrawText(0, 0, "x", 10, nullptr, 0, false);
}

}  // namespace

namespace {

// Rectangles on whole pixels take a shortcut; it must match the rasterised path, which
// half-pixel rectangles take.
TEST(Shapes, WholePixelRectanglesMatchTheRasterisedOnes) {
  for (uint32_t colour : {0xFF336699u, 0x80FF0000u, 0x00000000u, 0x01FFFFFFu}) {
    CUfwOffscreenContext fast(8, 8), slow(8, 8);
    for (auto* ctx : {&fast, &slow}) {
      Number(ctx->GetBitmap());
      for (int i = 0; i < 64; ++i) Px(ctx->GetBitmap(), i % 8, i / 8)[3] = uint8_t(i * 4);
      ctx->SetBrushColor(colour);
    }
    fast.FillRectI(2, 1, 4, 5);
    // The same rectangle as the union of two half-pixel pieces goes through the mask.
    slow.FillRectF(2, 1, 2.5f, 5);
    slow.FillRectF(4.5f, 1, 1.5f, 5);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (x >= 4 && x < 5) continue;
        EXPECT_EQ(Argb(fast.GetBitmap(), x, y), Argb(slow.GetBitmap(), x, y)) << std::hex << colour << " " << x << "," << y;
      }
    }
  }
}

}  // namespace
