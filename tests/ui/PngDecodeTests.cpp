// Decoding PNG images from memory and from files: every colour type ends up as blue,
// green, red, alpha; anything damaged answers false without reading outside the data.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "resources/ResourceTable.h"
#include "tests/ui/PngFixtures.h"
#include "ui/core/CUfwBmp.h"

namespace {

using UiTest::MakePng;
using UiTest::PngRow;

struct Bgra {
  uint8_t b, g, r, a;
  bool operator==(const Bgra& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
};

Bgra At(const CUfwBmp& bmp, int x, int y) {
  const uint8_t* p = bmp.Pixels() + (size_t(y) * bmp.GetWidth() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

struct DecodeCase {
  const char* what;
  PngRow plan;
  Bgra first, last;  // the first and the last pixel after decoding
};

TEST(DecodePng, EveryColourTypeBecomesBgra) {
  const DecodeCase cases[] = {
      {"rgb", {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {10, 20, 30, 40, 50, 60}}, {30, 20, 10, 255}, {60, 50, 40, 255}},
      {"rgba", {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {1, 2, 3, 4, 5, 6, 7, 0}}, {3, 2, 1, 4}, {7, 6, 5, 0}},
      {"rgb 16-bit", {1, 1, PNG_COLOR_TYPE_RGB, 16, false, {0xFF00, 0x8000, 0x0100}}, {1, 128, 255, 255}, {1, 128, 255, 255}},
      {"grey", {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {0, 200}}, {0, 0, 0, 255}, {200, 200, 200, 255}},
      {"grey 1-bit", {2, 1, PNG_COLOR_TYPE_GRAY, 1, false, {1, 0}}, {255, 255, 255, 255}, {0, 0, 0, 255}},
      {"grey 4-bit", {2, 1, PNG_COLOR_TYPE_GRAY, 4, false, {15, 5}}, {255, 255, 255, 255}, {85, 85, 85, 255}},
      {"grey with transparent level", {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {0, 9}, {}, {}, true},
       {0, 0, 0, 0}, {9, 9, 9, 255}},
      {"grey with alpha", {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {100, 50, 7, 255}}, {100, 100, 100, 50},
       {7, 7, 7, 255}},
      {"palette", {2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {1, 0}, {10, 20, 30, 40, 50, 60}}, {60, 50, 40, 255},
       {30, 20, 10, 255}},
      {"palette with transparency", {2, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {0, 1}, {10, 20, 30, 40, 50, 60}, {77}},
       {30, 20, 10, 77}, {60, 50, 40, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto png = MakePng(c.plan);
    CUfwBmp bmp;
    ASSERT_TRUE(bmp.DecodePng(png.data(), png.size()));
    ASSERT_EQ(bmp.GetWidth(), c.plan.width);
    ASSERT_EQ(bmp.GetHeight(), c.plan.height);
    EXPECT_EQ(At(bmp, 0, 0), c.first);
    EXPECT_EQ(At(bmp, bmp.GetWidth() - 1, bmp.GetHeight() - 1), c.last);
  }
}

TEST(DecodePng, InterlacedImagesDecodeLikePlainOnes) {
  PngRow plan{9, 7, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}};
  for (int i = 0; i < 9 * 7 * 4; ++i) plan.samples.push_back(uint16_t((i * 37) & 0xFF));
  const auto plain = MakePng(plan);
  plan.interlaced = true;
  const auto interlaced = MakePng(plan);
  CUfwBmp a, b;
  ASSERT_TRUE(a.DecodePng(plain.data(), plain.size()));
  ASSERT_TRUE(b.DecodePng(interlaced.data(), interlaced.size()));
  EXPECT_EQ(std::vector<uint8_t>(a.Pixels(), a.Pixels() + 9 * 7 * 4), std::vector<uint8_t>(b.Pixels(), b.Pixels() + 9 * 7 * 4));
}

std::vector<uint8_t> SmallImage() {
  PngRow plan{5, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}};
  for (int i = 0; i < 5 * 4 * 4; ++i) plan.samples.push_back(uint16_t(i));
  return MakePng(plan);
}

// Every shortened copy sits in a buffer of exactly its own size, so a read past its end is
// caught by the address sanitizer.
TEST(DecodePng, EveryTruncationAnswersFalseAndLeavesNothing) {
  const auto png = SmallImage();
  for (size_t length = 0; length < png.size(); ++length) {
    std::vector<uint8_t> cut(png.begin(), png.begin() + length);
    CUfwBmp bmp;
    bmp.Create(3, 3);
    const bool ok = bmp.DecodePng(cut.data(), cut.size());
    // Only the trailing chunk may be missing without losing pixels.
    if (length < png.size() - 12) {
      EXPECT_FALSE(ok) << length;
      EXPECT_EQ(bmp.GetWidth(), 0) << length;
      EXPECT_FALSE(bmp.HasPixels()) << length;
    }
  }
}

TEST(DecodePng, DamagedImagesAnswerFalse) {
  const auto good = SmallImage();
  struct Damage {
    const char* what;
    size_t offset;
    uint8_t value;
  };
  const Damage damages[] = {
      {"signature", 0, 0x88},
      {"header CRC", 29, 0x00},
      {"width far too large", 16, 0x7F},
      {"bit depth", 24, 3},
      {"colour type", 25, 5},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    auto png = good;
    png[d.offset] = d.value;
    CUfwBmp bmp;
    EXPECT_FALSE(bmp.DecodePng(png.data(), png.size()));
    EXPECT_FALSE(bmp.HasPixels());
  }
  CUfwBmp bmp;
  EXPECT_FALSE(bmp.DecodePng(nullptr, 100));
}

TEST(DecodePng, ImagesLargerThanWeAllocateAreRefused) {
  auto png = SmallImage();
  // 20000 x 20000 with a correct header checksum.
  const uint8_t size[8] = {0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20};
  std::copy(size, size + 8, png.begin() + 16);
  const uLong crc = crc32(crc32(0, nullptr, 0), png.data() + 12, 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = uint8_t(crc >> (24 - 8 * i));
  CUfwBmp bmp;
  EXPECT_FALSE(bmp.DecodePng(png.data(), png.size()));
  EXPECT_FALSE(bmp.HasPixels());
}

TEST(DecodePng, CorruptImageDataAnswersFalse) {
  auto png = SmallImage();
  // Overwrite the compressed pixels (after the 33-byte header, inside IDAT).
  for (size_t i = 45; i < png.size() - 20; ++i) png[i] ^= 0x5A;
  CUfwBmp bmp;
  EXPECT_FALSE(bmp.DecodePng(png.data(), png.size()));
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/q27-png-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
  }
  void TearDown() override {
    std::remove((m_dir + "/image.png").c_str());
    rmdir(m_dir.c_str());
  }
  std::string Write(const std::vector<uint8_t>& data) {
    const std::string path = m_dir + "/image.png";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    return path;
  }
  std::string m_dir;
};

TEST_F(TempDir, LoadPngFileUsesTheBufferOnlyWhenTheFileFits) {
  const auto png = SmallImage();
  const std::string path = Write(png);
  std::vector<uint8_t> big(png.size() + 10), tiny(8);
  for (auto* buffer : {&big, &tiny}) {
    CUfwBmp bmp;
    EXPECT_TRUE(bmp.LoadPngFile(path.c_str(), buffer->data(), buffer->size()));
    EXPECT_EQ(bmp.GetWidth(), 5);
  }
  CUfwBmp bmp;
  EXPECT_TRUE(bmp.LoadPngFile(path.c_str(), nullptr, 0));
  EXPECT_EQ(At(bmp, 1, 0), (Bgra{6, 5, 4, 7}));
}

TEST_F(TempDir, LoadPngFileFailsOnDirectoriesMissingFilesAndBadData) {
  CUfwBmp bmp;
  EXPECT_FALSE(bmp.LoadPngFile(m_dir.c_str(), nullptr, 0));
  EXPECT_FALSE(bmp.LoadPngFile((m_dir + "/none.png").c_str(), nullptr, 0));
  EXPECT_FALSE(bmp.LoadPngFile(Write({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}).c_str(), nullptr, 0));
  EXPECT_FALSE(bmp.LoadPngFile(Write({}).c_str(), nullptr, 0));
}

TEST(LoadPngResource, FindsByNameIgnoringCaseAndChecksTheSignature) {
  const auto good = SmallImage();
  auto bad = good;
  bad[1] = 'X';
  const Ufw::ResourceEntry overlay[] = {
      {"PNG", "TEST_GOOD", good.data(), good.size()},
      {"PNG", "TEST_BAD_SIGNATURE", bad.data(), bad.size()},
      {"PNG", "#7", good.data(), good.size()},
      {"PNG", "TEST_TRUNCATED", good.data(), 40},
  };
  Ufw::SetResourceOverlay(overlay);
  CUfwBmp bmp, direct;
  ASSERT_TRUE(direct.DecodePng(good.data(), good.size()));
  EXPECT_TRUE(bmp.LoadPngResource("Test_Good"));
  EXPECT_EQ(bmp.GetWidth(), 5);
  // Decoded at the first use, to the same pixels.
  ASSERT_TRUE(bmp.HasPixels());
  EXPECT_EQ(std::memcmp(bmp.Pixels(), direct.Pixels(), size_t(direct.GetWidth()) * direct.GetHeight() * 4), 0);
  // A body that does not decode leaves the size and no pixels.
  EXPECT_TRUE(bmp.LoadPngResource("TEST_TRUNCATED"));
  EXPECT_EQ(bmp.GetWidth(), 5);
  EXPECT_FALSE(bmp.HasPixels());
  EXPECT_EQ(bmp.LockBits(), nullptr);
  EXPECT_FALSE(bmp.LoadPngResource("TEST_BAD_SIGNATURE"));
  EXPECT_EQ(bmp.GetWidth(), 0);
  EXPECT_TRUE(bmp.LoadPngResourceId(7));
  EXPECT_FALSE(bmp.LoadPngResourceId(8));
  EXPECT_FALSE(bmp.LoadPngResource("NO_SUCH_SKIN"));
  Ufw::SetResourceOverlay({});
}

// A strip of frames large enough to be read in parts: whoever asks for rows gets them
// decoded exactly as a whole decode would, in any order of requests and from two threads
// at once, while rows nobody asked for yet cost nothing. Interlaced images read whole.
TEST(LoadPngResource, LargeArtDecodesOnlyTheRowsAskedForToTheSamePixels) {
  constexpr int kW = 300, kH = 480;
  PngRow plan{kW, kH, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}};
  for (int i = 0; i < kW * kH * 4; ++i) plan.samples.push_back(uint16_t((i * 7 + i / 997) & 0xFF));
  const auto plain = MakePng(plan);
  plan.interlaced = true;
  const auto interlaced = MakePng(plan);
  const Ufw::ResourceEntry overlay[] = {
      {"PNG", "TEST_STRIP", plain.data(), plain.size()},
      {"PNG", "TEST_STRIP_INTERLACED", interlaced.data(), interlaced.size()},
  };
  Ufw::SetResourceOverlay(overlay);
  CUfwBmp whole;
  ASSERT_TRUE(whole.DecodePng(plain.data(), plain.size()));
  const auto rowsMatch = [&](const uint8_t* pixels, int from, int to) {
    return std::memcmp(pixels + size_t(from) * kW * 4, whole.Pixels() + size_t(from) * kW * 4,
                       size_t(to - from) * kW * 4) == 0;
  };
  for (const char* name : {"TEST_STRIP", "TEST_STRIP_INTERLACED"}) {
    SCOPED_TRACE(name);
    CUfwBmp strip;
    ASSERT_TRUE(strip.LoadPngResource(name));
    ASSERT_TRUE(strip.HasPixels());
    const uint8_t* first = strip.LockRows(37);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(rowsMatch(first, 0, 37));
    if (std::string(name) == "TEST_STRIP") {
      const std::vector<uint8_t> zero(size_t(kW) * 4);
      EXPECT_EQ(std::memcmp(first + size_t(kH - 1) * kW * 4, zero.data(), zero.size()), 0);
    }
    strip.UnlockBits();
    EXPECT_TRUE(rowsMatch(strip.PixelsThrough(120), 0, 120));
    const uint8_t* fromOther = nullptr;
    std::thread other([&] { fromOther = strip.PixelsThrough(400); });
    const uint8_t* mine = strip.PixelsThrough(300);
    other.join();
    EXPECT_TRUE(rowsMatch(mine, 0, 300));
    EXPECT_TRUE(rowsMatch(fromOther, 0, 400));
    EXPECT_TRUE(rowsMatch(strip.Pixels(), 0, kH));
  }
  Ufw::SetResourceOverlay({});
}

}  // namespace
