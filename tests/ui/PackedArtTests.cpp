// The module's packed art: what the generator packs comes back pixel for pixel, only the bands
// under the rows asked for, damaged art answers without reading outside its bytes, and a
// backdrop drawn from it is the same picture however much of it was decoded.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "resources/PackedArt.h"
#include "resources/ResourceTable.h"
#include "tools/skingen/ArtEncode.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/resources/UfwPackedArt.h"

namespace {

// Flat runs with some noise in them, like painted art: every band has repeats and surprises.
std::vector<uint8_t> Painted(int width, int height) {
  std::vector<uint8_t> px(size_t(width) * height * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i / 4 / 37) * 11 + (i % 4) * 60 + (i % 7919 == 0 ? 91 : 0));
  return px;
}

bool RowsEqual(const uint8_t* a, const std::vector<uint8_t>& b, int width, int from, int to) {
  return std::memcmp(a + size_t(from) * width * 4, b.data() + size_t(from) * width * 4,
                     size_t(to - from) * width * 4) == 0;
}

TEST(PackedArt, ComesBackAsPaintedDownToTheRowsAskedFor) {
  // A strip wider than a band, one narrow enough for many rows a band, and a single pixel.
  struct Case {
    int width, height;
  } cases[] = {{9000, 3}, {300, 480}, {41, 5207}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const std::vector<uint8_t> painted = Painted(c.width, c.height);
    const std::vector<uint8_t> art = SkinGen::EncodeArt(c.width, c.height, painted.data());
    const Ufw::ResourceEntry overlay[] = {{Q27Art::kResourceType, "TEST_ART", art.data(), art.size()}};
    Ufw::SetResourceOverlay(overlay);
    CUfwBmp bmp;
    ASSERT_TRUE(bmp.LoadPngResource("test_art"));
    EXPECT_EQ(bmp.GetWidth(), c.width);
    EXPECT_EQ(bmp.GetHeight(), c.height);
    const int some = (c.height + 2) / 3;
    const uint8_t* first = bmp.LockRows(some);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(RowsEqual(first, painted, c.width, 0, some));
    if (c.height > 2 * Q27Art::RowsPerBand(c.width)) {
      // The last band is not decoded yet: its rows are still transparent.
      const std::vector<uint8_t> zero(size_t(c.width) * 4);
      EXPECT_EQ(std::memcmp(first + size_t(c.height - 1) * c.width * 4, zero.data(), zero.size()), 0);
    }
    bmp.UnlockBits();
    // Two readers at once, each asking for more.
    const uint8_t* fromOther = nullptr;
    std::thread other([&] { fromOther = bmp.PixelsThrough(c.height); });
    const uint8_t* mine = bmp.PixelsThrough((c.height * 2 + 2) / 3);
    other.join();
    EXPECT_TRUE(RowsEqual(mine, painted, c.width, 0, (c.height * 2 + 2) / 3));
    EXPECT_TRUE(RowsEqual(fromOther, painted, c.width, 0, c.height));
    Ufw::SetResourceOverlay({});
  }
}

TEST(PackedArt, AStripsLastFrameDecodesWithoutTheRowsAboveIt) {
  constexpr int kW = 41, kH = 5207;
  const std::vector<uint8_t> painted = Painted(kW, kH);
  const std::vector<uint8_t> art = SkinGen::EncodeArt(kW, kH, painted.data());
  const Ufw::ResourceEntry overlay[] = {{Q27Art::kResourceType, "TEST_STRIP", art.data(), art.size()}};
  Ufw::SetResourceOverlay(overlay);
  CUfwBmp strip;
  ASSERT_TRUE(strip.LoadPngResource("TEST_STRIP"));
  const uint8_t* pixels = strip.PixelsOfRows(kH - 62, kH);
  ASSERT_NE(pixels, nullptr);
  EXPECT_TRUE(RowsEqual(pixels, painted, kW, kH - 62, kH));
  const std::vector<uint8_t> zero(size_t(kW) * 4);
  EXPECT_EQ(std::memcmp(pixels, zero.data(), zero.size()), 0);
  EXPECT_EQ(std::memcmp(pixels + size_t(kH / 2) * kW * 4, zero.data(), zero.size()), 0);
  // The rows above come when asked for, and all of it is the painted strip.
  EXPECT_TRUE(RowsEqual(strip.Pixels(), painted, kW, 0, kH));
  Ufw::SetResourceOverlay({});
}

TEST(PackedArt, ABackdropIsTheSamePictureHoweverMuchOfItWasDecoded) {
  constexpr int kW = 300, kH = 200;
  // Alpha varies, so the backdrop blends over what is under it.
  const std::vector<uint8_t> painted = Painted(kW, kH);
  const std::vector<uint8_t> art = SkinGen::EncodeArt(kW, kH, painted.data());
  const Ufw::ResourceEntry overlay[] = {{Q27Art::kResourceType, "TEST_BACKDROP", art.data(), art.size()}};
  Ufw::SetResourceOverlay(overlay);
  CUfwBmp decoded;
  decoded.Create(kW, kH);
  std::memcpy(decoded.LockBits(), painted.data(), painted.size());
  decoded.UnlockBits();
  const auto underneath = [](CUfwBmp* target) {
    target->Create(kW + 20, kH + 20);
    uint8_t* px = target->LockBits();
    for (size_t i = 0; i < size_t(kW + 20) * (kH + 20) * 4; ++i) px[i] = uint8_t(i * 7 + 3);
    target->UnlockBits();
  };
  struct Case {
    const char* what;
    int x, y;
    int decodedFrom, decodedTo;  // rows decoded before the backdrop is drawn
  } cases[] = {
      {"nothing decoded", 0, 0, 0, 0},
      {"some bands decoded", 7, 3, 90, 130},
      {"all decoded", 5, 9, 0, kH},
      {"cut off at the top left", -4, -11, 40, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CUfwBmp bmp, expected, drawn;
    ASSERT_TRUE(bmp.LoadPngResource("TEST_BACKDROP"));
    if (c.decodedTo > c.decodedFrom) {
      ASSERT_NE(bmp.PixelsOfRows(c.decodedFrom, c.decodedTo), nullptr);
    }
    underneath(&expected);
    underneath(&drawn);
    CUfwOffscreenContext(&expected).DrawBitmap(c.x, c.y, kW, kH, &decoded, 0, 0);
    CUfwOffscreenContext(&drawn).DrawBackdrop(c.x, c.y, &bmp);
    EXPECT_EQ(std::memcmp(drawn.Pixels(), expected.Pixels(), size_t(kW + 20) * (kH + 20) * 4), 0);
    // What was read in passing still decodes right when asked for.
    EXPECT_TRUE(RowsEqual(bmp.Pixels(), painted, kW, 0, kH));
  }
  Ufw::SetResourceOverlay({});
}

TEST(PackedArt, DamagedArtAnswersWithoutReadingOutsideIt) {
  constexpr int kW = 64, kH = 600;
  const std::vector<uint8_t> painted = Painted(kW, kH);
  const std::vector<uint8_t> good = SkinGen::EncodeArt(kW, kH, painted.data());
  const int rowsPerBand = Q27Art::RowsPerBand(kW);
  const size_t bandsStart = Q27Art::kHeaderBytes + size_t(Q27Art::BandCount(kH, rowsPerBand)) * 4;
  // Each copy is cut to its exact size, so that a read past the end is AddressSanitizer's.
  struct Case {
    const char* what;
    std::vector<uint8_t> art;
    bool opens;
    int goodRows;  // rows that still come back as painted
  };
  auto truncated = good;
  truncated.resize(good.size() - 10);
  auto badMagic = good;
  badMagic[0] = 'X';
  auto zeroBand = good;
  std::fill(zeroBand.begin() + 12, zeroBand.begin() + 16, 0);
  auto hugeSize = good;
  hugeSize[Q27Art::kHeaderBytes + 3] = 0x7F;
  auto garbled = good;
  for (size_t i = good.size() - 60; i < good.size(); ++i) garbled[i] ^= 0x5A;
  auto headerOnly = good;
  headerOnly.resize(bandsStart - 4);
  Case cases[] = {
      {"intact", good, true, kH},
      {"truncated", truncated, false, 0},
      {"not packed art", badMagic, false, 0},
      {"no rows per band", zeroBand, false, 0},
      {"a band larger than the data", hugeSize, false, 0},
      {"the band table cut short", headerOnly, false, 0},
      {"the last band garbled", garbled, true, (kH - 1) / rowsPerBand * rowsPerBand},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<uint8_t[]> exact(new uint8_t[c.art.size()]);
    std::memcpy(exact.get(), c.art.data(), c.art.size());
    std::unique_ptr<UfwPackedArtRows> rows = UfwPackedArtRows::Open(exact.get(), c.art.size(), kW, kH);
    ASSERT_EQ(rows != nullptr, c.opens);
    EXPECT_EQ(UfwPackedArtRows::Open(exact.get(), c.art.size(), kW + 1, kH), nullptr);
    if (!rows) continue;
    std::vector<uint8_t> pixels(size_t(kW) * kH * 4);
    const bool whole = rows->Read(pixels.data(), kH);
    // Garbled bytes need not show (there is no checksum), but never read outside the data.
    if (c.goodRows == kH) {
      EXPECT_TRUE(whole);
    }
    EXPECT_EQ(rows->Next(), kH);
    EXPECT_TRUE(RowsEqual(pixels.data(), painted, kW, 0, c.goodRows));
  }
  // Through the bitmap: the size stays, a damaged band's rows stay transparent, and the
  // bands after it still come back.
  auto middleGarbled = good;
  const size_t middleBand = bandsStart + (good.size() - bandsStart) / 2;
  for (size_t i = middleBand; i < middleBand + 40; ++i) middleGarbled[i] ^= 0x5A;
  const Ufw::ResourceEntry overlay[] = {{Q27Art::kResourceType, "TEST_GARBLED", garbled.data(), garbled.size()},
                                        {Q27Art::kResourceType, "TEST_MIDDLE", middleGarbled.data(), middleGarbled.size()},
                                        {Q27Art::kResourceType, "TEST_NOT_ART", badMagic.data(), badMagic.size()}};
  Ufw::SetResourceOverlay(overlay);
  CUfwBmp bmp;
  EXPECT_FALSE(bmp.LoadPngResource("TEST_NOT_ART"));
  ASSERT_TRUE(bmp.LoadPngResource("TEST_GARBLED"));
  ASSERT_NE(bmp.Pixels(), nullptr);
  const std::vector<uint8_t> zero(size_t(kW) * 4);
  EXPECT_EQ(std::memcmp(bmp.Pixels() + size_t(kH - 1) * kW * 4, zero.data(), zero.size()), 0);
  ASSERT_TRUE(bmp.LoadPngResource("TEST_MIDDLE"));
  ASSERT_NE(bmp.Pixels(), nullptr);
  int spoiled = 0;
  for (int row = 0; row < kH; ++row)
    if (!RowsEqual(bmp.Pixels(), painted, kW, row, row + 1)) {
      ++spoiled;
      EXPECT_EQ(std::memcmp(bmp.Pixels() + size_t(row) * kW * 4, zero.data(), zero.size()), 0) << row;
    }
  EXPECT_GT(spoiled, 0);
  EXPECT_LE(spoiled, 2 * rowsPerBand);
  EXPECT_TRUE(RowsEqual(bmp.Pixels(), painted, kW, kH - rowsPerBand, kH));
  Ufw::SetResourceOverlay({});
}

}  // namespace
