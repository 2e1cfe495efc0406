#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "synth/params/Accessors.h"
#include "synth/image/DataImage.h"
#include "synth/image/DataImageLayout.h"
#include "synth/image/FactoryData.h"
#include "synth/image/SynthMode.h"

namespace Q27Q0 {
namespace {

std::string NameAt(const uint8_t* item) { return std::string(reinterpret_cast<const char*>(item), kNameSize); }

TEST(DataImageLayout, EveryBlockLiesWhereTheInstrumentKeepsIt) {
  struct Case {
    const char* what;
    int64_t offset, expected;
  } cases[] = {
      {"global", kGlobalOffset, 0},
      {"drum kit 0", DrumKitOffset(0), 850},
      {"drum kit 39", DrumKitOffset(39), 850 + 39 * 4112},
      {"user pattern 0", ArpPatternOffset(0), 165330},
      {"user pattern 250", ArpPatternOffset(250), 165330 + 250 * 320},
      {"external set 0", ExtControlSetOffset(0), 245650},
      {"external set 63", ExtControlSetOffset(63), 245650 + 63 * 40},
      {"program A000", ProgramOffset(0, 0), 248210},
      {"program B000", ProgramOffset(1, 0), 248210 + 56832},
      {"program E127", ProgramOffset(4, 127), 248210 + 4 * 56832 + 127 * 444},
      {"combination A000", CombiOffset(0, 0), 532370},
      {"combination C127", CombiOffset(2, 127), 532370 + 2 * 69632 + 127 * 544},
      {"multi 0", MultiOffset(0), 741266},
      {"multi 127", MultiOffset(127), 741266 + 127 * 1220},
      {"program edit buffer", kCurProgramOffset, 897426},
      {"combination edit buffer", kCurCombiOffset, 897870},
      {"multi edit buffer", kCurMultiOffset, 898414},
      {"last byte of the multi edit buffer", kCurMultiOffset + kMultiSize - 1, 899633},
      {"current program record", kProgramRecordOffset, 899634},
      {"current combination record", kCombiRecordOffset, 899642},
      {"current multi record", kMultiRecordOffset, 899650},
      {"mode byte", kModeByteOffset, 899658},
      {"mode byte is the last byte", kImageSize - 1, 899658},
      {"GM area", kGMAreaSize, 2 * 128 * 444},
  };
  for (const Case& c : cases) EXPECT_EQ(c.offset, c.expected) << c.what;
}

TEST(DataImageLayout, ItemsOutsideTheirArraysHaveNoOffset) {
  const int64_t outside[] = {
      ProgramOffset(5, 0),  ProgramOffset(-1, 0), ProgramOffset(0, 128), ProgramOffset(0, -1),
      CombiOffset(3, 0),    MultiOffset(128),     MultiOffset(-1),       DrumKitOffset(40),
      ArpPatternOffset(251), ExtControlSetOffset(64), DrumKitOffset(-1),
  };
  for (int64_t offset : outside) EXPECT_EQ(offset, -1);
}

TEST(DataImage, RefusesEveryRangeNotWhollyInside) {
  struct Case {
    int64_t pos, len;
    bool inside;
  } cases[] = {
      {0, kImageSize, true},   {kImageSize - 1, 1, true}, {0, 0, false},       {-1, 1, false},
      {-5, 10, false},         {0, -1, false},            {kImageSize, 1, false}, {kImageSize - 1, 2, false},
      {1, kImageSize, false},  {INT64_MAX, 1, false},     {1, INT64_MAX, false}, {INT64_MIN, 2, false},
  };
  CDataImage image;
  std::vector<uint8_t> buffer(kImageSize + 16, 0xAB);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pos " << c.pos << " len " << c.len);
    EXPECT_EQ(CDataImage::Contains(c.pos, c.len), c.inside);
    EXPECT_EQ(image.Block(c.pos, c.len) != nullptr, c.inside);
    EXPECT_EQ(image.Write(c.pos, buffer.data(), c.len), c.inside);
    EXPECT_EQ(image.Read(c.pos, buffer.data(), c.len), c.inside);
  }
  EXPECT_FALSE(image.Read(0, nullptr, 1));
  EXPECT_FALSE(image.Write(0, nullptr, 1));
}

TEST(DataImage, RefusedWritesChangeNothing) {
  CDataImage image;
  image.ResetToFactory(kModelQ70);
  const std::vector<uint8_t> before(image.Data(), image.Data() + kImageSize);
  const uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(image.Write(-4, junk, 8));
  EXPECT_FALSE(image.Write(kImageSize - 4, junk, 8));
  EXPECT_EQ(std::memcmp(image.Data(), before.data(), kImageSize), 0);

  ASSERT_TRUE(image.Write(kModeByteOffset, junk + 2, 1));
  EXPECT_EQ(image.GetMode(), 3);
  uint8_t back[2] = {};
  ASSERT_TRUE(image.Read(kProgramOffset, back, 2));
  EXPECT_EQ(back[0], 'I');
}

TEST(DataImage, BackupCopyIsExactAndTheTwoDirectionsNeverDeadlock) {
  CDataImage image, backup;
  image.ResetToFactory(kModelQ60);
  image.SetMode(kModeMulti);
  backup.CopyFrom(image);
  EXPECT_EQ(std::memcmp(image.Data(), backup.Data(), kImageSize), 0);

  std::thread forth([&] { for (int i = 0; i < 50; ++i) backup.CopyFrom(image); });
  for (int i = 0; i < 50; ++i) image.CopyFrom(backup);
  forth.join();
  EXPECT_EQ(backup.GetMode(), kModeMulti);
}

class FactoryImage : public testing::TestWithParam<int> {
 protected:
  void SetUp() override { image_.ResetToFactory(GetParam()); }
  CDataImage image_;
};

TEST_P(FactoryImage, EveryItemCarriesItsFactoryName) {
  const uint8_t* d = image_.Data();
  struct Array {
    const char* name;
    int64_t first;
    uint32_t size, count;
  } arrays[] = {
      {"Drumkit00       ", kDrumKitOffset, kDrumKitSize, kDrumKitCount},
      {"ArpeggioPat000  ", kArpPatternOffset, kArpPatternSize, kUserArpPatternCount},
      {"ExternalSet000  ", kExtControlOffset, kExtControlSetSize, kExtControlSetCount},
      // all five program banks, bank E too on the Q70
      {"InitlProgramA000", kProgramOffset, kProgramSize, kImageProgramBankCount * kSoundsPerBank},
      {"InitialCombiA000", kCombiOffset, kCombiSize, kCombiBankCount * kSoundsPerBank},
      {"InitialMulti000 ", kMultiOffset, kMultiSize, kMultiCount},
      {"InitlProgramA000", kCurProgramOffset, kProgramSize, 1},
      {"InitialCombiA000", kCurCombiOffset, kCombiSize, 1},
      {"InitialMulti000 ", kCurMultiOffset, kMultiSize, 1},
  };
  for (const Array& a : arrays)
    for (uint32_t i = 0; i < a.count; ++i) ASSERT_EQ(NameAt(d + a.first + int64_t(i) * a.size), a.name) << i;
  EXPECT_EQ(NameAt(d + ProgramOffset(4, 127)), "InitlProgramA000");
  for (int64_t i = kProgramRecordOffset; i < kImageSize; ++i) EXPECT_EQ(d[i], 0) << i;
}

TEST_P(FactoryImage, ResetPutsBackEveryByte) {
  std::vector<uint8_t> fresh(kImageSize, 0x5A);
  BuildInitialAllData(GetParam(), fresh.data());
  std::memset(image_.Data(), 0xEE, kImageSize);
  image_.ResetToFactory(GetParam());
  EXPECT_EQ(std::memcmp(image_.Data(), fresh.data(), kImageSize), 0);
}

TEST_P(FactoryImage, GMBanksHoldNamedProgramsAndTheDrumProgramsByNumber) {
  const uint8_t* gm = GetGMBankData(GetParam());
  for (uint32_t n = 0; n < 128; ++n) {
    char name[17];
    snprintf(name, sizeof name, "GM Program %03u  ", n + 1);
    EXPECT_EQ(NameAt(gm + n * kProgramSize), name);
    EXPECT_FALSE(IsDrumProgram(gm + n * kProgramSize));
  }
  struct Case {
    uint32_t first, last;
    const char* name;
  } drums[] = {
      {0, 7, "STANDARD Kit    "},    {8, 15, "ROOM Kit        "},   {16, 23, "POWER Kit       "},
      {24, 24, "ELECTRONIC Kit  "},  {25, 31, "ANALOG Kit      "}, {32, 39, "JAZZ Kit        "},
      {40, 47, "BRUSH Kit       "},  {48, 55, "ORCHESTRA Kit   "}, {56, 63, "SFX Kit         "},
      {64, 127, "STANDARD Kit    "},
  };
  const uint8_t* drumBank = gm + kGMBankSize;
  for (const Case& c : drums)
    for (uint32_t n = c.first; n <= c.last; ++n) {
      EXPECT_EQ(NameAt(drumBank + n * kProgramSize), c.name) << n;
      EXPECT_TRUE(IsDrumProgram(drumBank + n * kProgramSize)) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModels, FactoryImage, testing::Values(int(kModelQ70), int(kModelQ60)));

TEST(ProgramReference, RawValuesBeyondTheGMBanksAreNoProgram) {
  CDataImage image;
  const uint8_t* gm = GetGMBankData(kModelQ70);
  const uint8_t* d = image.Data();
  struct Case {
    int32_t raw;
    const uint8_t* expected;
  } cases[] = {
      {0, d + ProgramOffset(0, 0)},
      {639, d + ProgramOffset(4, 127)},
      {640, gm},
      {767, gm + 127 * kProgramSize},
      {768, gm + kGMBankSize},
      {895, gm + kGMBankSize + 127 * kProgramSize},
      {896, nullptr},
      {0x7FFF, nullptr},
      {-1, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(ReferencedProgram(d, gm, c.raw), c.expected) << c.raw;
  EXPECT_EQ(ReferencedProgram(nullptr, gm, 3), nullptr);
  EXPECT_EQ(ReferencedProgram(d, nullptr, 700), nullptr);
  EXPECT_FALSE(IsDrumProgram(nullptr));
}

TEST(ProgramReference, ModelOneValuesReachTheGMBanksPastTheMissingBankE) {
  const uint8_t* gm = GetGMBankData(kModelQ70);
  uint8_t field[2] = {};
  const CAccessorBNKPGM bankProgram(kModelQ70);
  bankProgram.Set(field, 0, 640);
  EXPECT_EQ(NameAt(ReferencedProgram(nullptr, gm, bankProgram.GetRaw(field, 0))), "STANDARD Kit    ");
  bankProgram.Set(field, 0, 512);
  EXPECT_EQ(NameAt(ReferencedProgram(nullptr, gm, bankProgram.GetRaw(field, 0))), "GM Program 001  ");
}

}  // namespace
}  // namespace Q27Q0
