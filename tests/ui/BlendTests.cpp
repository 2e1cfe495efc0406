// The blend's fast paths (vector lanes, opaque runs, the alpha table of weakened copies)
// against the plain per-pixel fixed-point loop, over random bitmaps: every pixel equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/core/UfwBlend.h"

namespace {

// Random pixels whose alphas come in runs (opaque, transparent, or any), as skins have.
std::vector<uint8_t> RandomPixels(std::mt19937& random, size_t count) {
  std::vector<uint8_t> pixels(count * 4);
  for (size_t i = 0; i < count;) {
    const size_t run = std::min<size_t>(count - i, 1 + random() % 11);
    const int kind = int(random() % 4);
    for (size_t k = 0; k < run; ++k, ++i) {
      for (int c = 0; c < 3; ++c) pixels[i * 4 + c] = uint8_t(random());
      pixels[i * 4 + 3] = kind == 0 ? 255 : kind == 1 ? 0 : uint8_t(random());
    }
  }
  return pixels;
}

TEST(BlendFastPaths, EveryRowEqualsThePlainLoop) {
  std::mt19937 random(1234);
  uint8_t halves[256];
  for (int v = 0; v < 256; ++v) halves[v] = uint8_t(v / 2);
  for (int round = 0; round < 2000; ++round) {
    const int n = int(random() % 67);
    const auto src = RandomPixels(random, size_t(n));
    auto fast = RandomPixels(random, size_t(n));
    auto plain = fast;
    const uint8_t* table = round % 3 == 0 ? halves : nullptr;
    UfwBlendRow(fast.data(), src.data(), n, table);
    UfwBlendRowPlain(plain.data(), src.data(), n, table);
    ASSERT_EQ(fast, plain) << "round " << round << ", " << n << " pixels";
  }
}

TEST(BlendFastPaths, EveryChannelValueAndAlphaEqualsThePlainLoop) {
  // All 256 x 256 pairs of source and destination values under every alpha.
  std::vector<uint8_t> src(256 * 4), dst(256 * 4);
  for (int sa = 0; sa < 256; ++sa)
    for (int s = 0; s < 256; ++s) {
      for (int d = 0; d < 256; ++d) {
        const uint8_t p[4] = {uint8_t(s), uint8_t(255 - s), uint8_t(s ^ 0x55), uint8_t(sa)};
        std::copy(p, p + 4, &src[size_t(d) * 4]);
        dst[size_t(d) * 4 + 0] = dst[size_t(d) * 4 + 1] = dst[size_t(d) * 4 + 2] = dst[size_t(d) * 4 + 3] = uint8_t(d);
      }
      auto fast = dst, plain = dst;
      UfwBlendRow(fast.data(), src.data(), 256, nullptr);
      UfwBlendRowPlain(plain.data(), src.data(), 256, nullptr);
      ASSERT_EQ(fast, plain) << "alpha " << sa << ", source " << s;
    }
}

TEST(BlendFastPaths, ClippedAndWeakenedCopiesEqualThePlainLoop) {
  std::mt19937 random(99);
  for (int round = 0; round < 60; ++round) {
    const int w = 1 + int(random() % 40), h = 1 + int(random() % 30);
    CUfwBmp source, expected;
    source.Create(w, h);
    CUfwOffscreenContext target(37, 23);
    const auto s = RandomPixels(random, size_t(w) * h);
    const auto t = RandomPixels(random, 37 * 23);
    std::copy(s.begin(), s.end(), source.Pixels());
    std::copy(t.begin(), t.end(), target.GetBitmap()->Pixels());
    expected.Create(37, 23);
    std::copy(t.begin(), t.end(), expected.Pixels());
    const int x = int(random() % 50) - 10, y = int(random() % 40) - 10;
    const bool weakened = round % 2 == 1;
    const float alpha = weakened ? float(random() % 1000) / 999.0f : 1.0f;
    if (weakened)
      target.DrawBitmapAlpha(x, y, w, h, &source, alpha, 0, 0);
    else
      target.DrawBitmap(x, y, w, h, &source, 0, 0);
    // The plain loop over the same clipped area.
    uint8_t table[256];
    for (int v = 0; v < 256; ++v) table[v] = uint8_t(std::trunc(alpha * float(v)));
    for (int row = std::max(0, y); row < std::min(23, y + h); ++row) {
      const int x0 = std::max(0, x), x1 = std::min(37, x + w);
      if (x1 <= x0) continue;
      UfwBlendRowPlain(expected.Pixels() + (size_t(row) * 37 + x0) * 4,
                       source.Pixels() + (size_t(row - y) * w + (x0 - x)) * 4, x1 - x0, weakened ? table : nullptr);
    }
    ASSERT_EQ(0, std::memcmp(target.GetBitmap()->Pixels(), expected.Pixels(), 37 * 23 * 4)) << "round " << round;
  }
}

}  // namespace
