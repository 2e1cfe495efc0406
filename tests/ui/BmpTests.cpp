// The bitmap itself: creation, the lock protocol, tinting and device-independent copies,
// and bitmap resources.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "resources/ResourceTable.h"
#include "ui/core/CUfwBmp.h"

namespace {

void Fill(CUfwBmp& bmp, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  for (int i = 0; i < bmp.GetWidth() * bmp.GetHeight(); ++i) {
    uint8_t* p = bmp.Pixels() + i * 4;
    p[0] = b, p[1] = g, p[2] = r, p[3] = a;
  }
}

TEST(CUfwBmp, CreateGivesTransparentPixelsAndKeepsImpossibleSizes) {
  CUfwBmp bmp;
  EXPECT_TRUE(bmp.Create(3, 2));
  ASSERT_TRUE(bmp.HasPixels());
  for (int i = 0; i < 3 * 2 * 4; ++i) EXPECT_EQ(bmp.Pixels()[i], 0);
  // Too large to allocate: the size is kept, there are no pixels, and locking fails.
  EXPECT_TRUE(bmp.Create(CUfwBmp::kMaxSide + 1, 1));
  EXPECT_EQ(bmp.GetWidth(), CUfwBmp::kMaxSide + 1);
  EXPECT_EQ(bmp.LockBits(), nullptr);
  EXPECT_TRUE(bmp.Create(-4, 5));
  EXPECT_EQ(bmp.GetWidth(), 0);
  EXPECT_FALSE(bmp.HasPixels());
}

// Pictures of every kind of block (heap, mapped pages, huge pages) are written to their
// last byte and given back whole: making and dropping many leaves the address space as
// it was. Mapping their pages in ahead keeps what they hold.
TEST(CUfwBmp, LargePicturesGiveBackAllTheirMemory) {
  const auto mappedPages = [] {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    statm >> size;
    return size;
  };
  const struct {
    int width, height;
  } sizes[] = {{16, 16}, {577, 415}, {822, 600}, {1024, 1024}};
  const long before = mappedPages();
  for (int round = 0; round < 50; ++round)
    for (const auto& size : sizes) {
      CUfwBmp bmp;
      ASSERT_TRUE(bmp.Create(size.width, size.height));
      bmp.MapInPixels();
      uint8_t* pixels = bmp.Pixels();
      ASSERT_NE(pixels, nullptr);
      EXPECT_EQ(pixels[0], 0);
      uint8_t& last = pixels[size_t(size.width) * size.height * 4 - 1];
      last = 0xFF;
      bmp.MapInPixels();
      EXPECT_EQ(last, 0xFF);
    }
  // A little slack for the allocator's own bookkeeping; a leak would be 50 times a picture.
  EXPECT_LT(mappedPages() - before, 1024);
}

TEST(CUfwBmp, LocksAreCountedAndStrideIsKnownOnlyWhileLocked) {
  CUfwBmp bmp;
  bmp.Create(5, 2);
  EXPECT_EQ(bmp.GetStride(), 0);
  uint8_t* first = bmp.LockBits();
  EXPECT_EQ(bmp.LockBits(), first);
  EXPECT_EQ(bmp.GetStride(), 20);
  bmp.UnlockBits();
  EXPECT_EQ(bmp.GetStride(), 20);
  bmp.UnlockBits();
  EXPECT_EQ(bmp.GetStride(), 0);
  bmp.UnlockBits();  // one too many does no harm
  EXPECT_TRUE(bmp.Resize(1, 1));
  EXPECT_EQ(bmp.GetWidth(), 1);
}

TEST(CUfwBmp, TintingWithWhiteLosesAtMostOneStep) {
  CUfwBmp src, dst;
  src.Create(256, 1);
  for (int x = 0; x < 256; ++x) std::memset(src.Pixels() + x * 4, x, 4);
  dst.Create(256, 1);
  dst.CopyTinted(0xFFFFFFFF, &src, 0, 0);
  for (int x = 0; x < 256; ++x)
    for (int c = 0; c < 4; ++c) {
      EXPECT_LE(dst.Pixels()[x * 4 + c], x);
      EXPECT_GE(dst.Pixels()[x * 4 + c] + 1, x);
    }
}

TEST(CUfwBmp, TintingScalesEachChannelByTheColour) {
  CUfwBmp src, dst;
  src.Create(1, 1);
  Fill(src, 200, 200, 200, 255);
  dst.Create(1, 1);
  dst.CopyTinted(0x80FF4000, &src, 0, 0);  // A 0x80, R 0xFF, G 0x40, B 0x00
  EXPECT_EQ(dst.Pixels()[0], 0);
  EXPECT_EQ(dst.Pixels()[1], (200 * 0x40) >> 8);
  EXPECT_EQ(dst.Pixels()[2], (200 * 0xFF) >> 8);
  EXPECT_EQ(dst.Pixels()[3], (255 * 0x80) >> 8);
}

TEST(CUfwBmp, TintingFromOutsideTheSourceGivesTransparentPixels) {
  CUfwBmp src, dst;
  src.Create(2, 2);
  Fill(src, 255, 255, 255, 255);
  dst.Create(4, 4);
  Fill(dst, 9, 9, 9, 9);
  for (auto [sx, sy] : {std::pair{-1, -1}, {1, 1}, {100, 0}, {0, -100000}}) {
    dst.CopyTinted(0xFFFFFFFF, &src, sx, sy);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const bool inside = x + sx >= 0 && x + sx < 2 && y + sy >= 0 && y + sy < 2;
        EXPECT_EQ(dst.Pixels()[(y * 4 + x) * 4 + 3], inside ? 254 : 0) << sx << "," << sy;
      }
  }
  dst.CopyTinted(0xFFFFFFFF, nullptr, 0, 0);  // no source: nothing happens
}

TEST(CUfwBmp, TintingTheFirstColumnsLeavesTheOthersAsTheyWere) {
  CUfwBmp src, dst;
  src.Create(4, 1);
  Fill(src, 255, 255, 255, 255);
  dst.Create(4, 1);
  for (const int columns : {2, 0, -1}) {
    Fill(dst, 9, 9, 9, 9);
    dst.CopyTinted(0xFFFFFFFF, &src, 0, 0, columns);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.Pixels()[x * 4 + 3], x < columns ? 254 : 9) << columns << "," << x;
  }
}

TEST(CUfwBmp, DeviceIndependentCopyIsClippedAndSingle) {
  CUfwBmp bmp;
  bmp.Create(4, 4);
  for (int i = 0; i < 16; ++i) bmp.Pixels()[i * 4] = uint8_t(i);
  UfwDibSection* copy = bmp.Win32GetHandle(2, 3, 3, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->pixels[0], 14);
  EXPECT_EQ(copy->pixels[4], 15);
  EXPECT_EQ(copy->pixels[8], 0);       // right of the bitmap
  EXPECT_EQ(copy->pixels[3 * 4], 0);   // below the bitmap
  EXPECT_EQ(bmp.Win32GetHandle(0, 0, 1, 1), nullptr);
  EXPECT_TRUE(bmp.Win32ReleaseHandle());
  EXPECT_FALSE(bmp.Win32ReleaseHandle());
}

std::vector<uint8_t> Dib(int width, int height, int bits, uint32_t colours, std::vector<uint8_t> palette,
                         std::vector<uint8_t> pixels) {
  std::vector<uint8_t> d(40, 0);
  auto put32 = [&](int at, uint32_t v) { for (int i = 0; i < 4; ++i) d[at + i] = uint8_t(v >> (8 * i)); };
  put32(0, 40);
  put32(4, uint32_t(width));
  put32(8, uint32_t(height));
  d[12] = 1;
  d[14] = uint8_t(bits);
  put32(32, colours);
  d.insert(d.end(), palette.begin(), palette.end());
  d.insert(d.end(), pixels.begin(), pixels.end());
  return d;
}

TEST(CUfwBmp, BitmapResourcesAreReadBottomUpInEveryDepth) {
  // 2 x 2, 24 bits: rows padded to 8 bytes, bottom row first.
  const auto rgb = Dib(2, 2, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0});
  const auto argb = Dib(1, 1, 32, 0, {}, {1, 2, 3, 4});
  const auto indexed = Dib(2, 1, 8, 2, {10, 20, 30, 0, 40, 50, 60, 0}, {1, 0, 0, 0});
  const auto truncated = Dib(2, 2, 24, 0, {}, {1, 2, 3});
  const auto depth16 = Dib(1, 1, 16, 0, {}, {0, 0, 0, 0});
  const Ufw::ResourceEntry overlay[] = {
      {"BITMAP", "RGB", rgb.data(), rgb.size()},          {"BITMAP", "ARGB", argb.data(), argb.size()},
      {"BITMAP", "INDEXED", indexed.data(), indexed.size()}, {"BITMAP", "SHORT", truncated.data(), truncated.size()},
      {"BITMAP", "DEPTH16", depth16.data(), depth16.size()},
  };
  Ufw::SetResourceOverlay(overlay);
  CUfwBmp bmp;
  ASSERT_TRUE(bmp.LoadBitmapResource("rgb"));
  EXPECT_EQ(std::vector<uint8_t>(bmp.Pixels(), bmp.Pixels() + 16),
            (std::vector<uint8_t>{7, 8, 9, 255, 10, 11, 12, 255, 1, 2, 3, 255, 4, 5, 6, 255}));
  ASSERT_TRUE(bmp.LoadBitmapResource("ARGB"));
  EXPECT_EQ(std::vector<uint8_t>(bmp.Pixels(), bmp.Pixels() + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  ASSERT_TRUE(bmp.LoadBitmapResource("INDEXED"));
  EXPECT_EQ(std::vector<uint8_t>(bmp.Pixels(), bmp.Pixels() + 8),
            (std::vector<uint8_t>{40, 50, 60, 255, 10, 20, 30, 255}));
  EXPECT_FALSE(bmp.LoadBitmapResource("SHORT"));
  ASSERT_TRUE(bmp.LoadBitmapResource("DEPTH16"));  // unread depths stay transparent
  EXPECT_EQ(bmp.Pixels()[3], 0);
  EXPECT_FALSE(bmp.LoadBitmapResource("MISSING"));
  Ufw::SetResourceOverlay({});
}

}  // namespace
