#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "synth/files/ByteOrder.h"
#include "synth/files/SampleRenumber.h"
#include "synth/tables/NameTables.h"
#include "tests/files/FileTestSupport.h"

namespace Q27Q0 {
namespace {

using namespace FileTest;

int IndexOf(SampleNameTable t, const char* name) {
  for (int i = 0; i < t.count; ++i) {
    if (std::strcmp(t.entries[i].name, name) == 0) return i;
  }
  return -1;
}

TEST(SampleRenumber, TablesAreAsLongAsTheSourceListsAndStayInTheTarget) {
  struct Case {
    const RenumberTable* table;
    SampleNameTable source, target;
  } cases[] = {
      {MultisampleRenumberTable(1, 9), GetMultisampleNames(1), GetMultisampleNames(9)},
      {MultisampleRenumberTable(9, 1), GetMultisampleNames(9), GetMultisampleNames(1)},
      {DrumSampleRenumberTable(1, 9), GetDrumSampleNames(1), GetDrumSampleNames(9)},
      {DrumSampleRenumberTable(9, 1), GetDrumSampleNames(9), GetDrumSampleNames(1)},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.table, nullptr);
    ASSERT_EQ(c.table->count, uint32_t(c.source.count));
    int shared = 0;
    for (int i = 0; i < c.source.count; ++i) {
      ASSERT_LT(c.table->entries[i], c.target.count);
      int namesake = IndexOf(c.target, c.source.entries[i].name);
      if (namesake >= 0) {
        ++shared;
        EXPECT_EQ(c.table->entries[i], namesake) << c.source.entries[i].name;
      }
    }
    EXPECT_EQ(shared, c.source.count == 470 || c.source.count == 642 ? 389 : 271);
  }
  EXPECT_EQ(MultisampleRenumberTable(1, 1), nullptr);
  EXPECT_EQ(DrumSampleRenumberTable(9, 9), nullptr);
  EXPECT_EQ(MultisampleRenumberTable(2, 9), nullptr);
}

TEST(SampleRenumber, HandPickedRows) {
  auto ms1 = GetMultisampleNames(1), ms9 = GetMultisampleNames(9);
  auto d1 = GetDrumSampleNames(1), d9 = GetDrumSampleNames(9);
  const RenumberTable& m19 = *MultisampleRenumberTable(1, 9);
  EXPECT_STREQ(ms1.entries[0].name, "St.Piano mf -L");
  EXPECT_STREQ(ms9.entries[m19.Map(0)].name, "A.Piano");
  EXPECT_EQ(m19.Map(IndexOf(ms1, "A.Piano")), 0);
  EXPECT_STREQ(ms9.entries[m19.Map(IndexOf(ms1, "E.P.-Dark mf"))].name, "E.P.-Stage Soft");
  const RenumberTable& d19 = *DrumSampleRenumberTable(1, 9);
  EXPECT_STREQ(d9.entries[d19.Map(IndexOf(d1, "BD-Amb 1"))].name, "BD-Jazz 2");
  EXPECT_EQ(m19.Map(470), 0);
  EXPECT_EQ(m19.Map(0x3FFF), 0);
}

Image ProgramWithMode(Image image, uint32_t programOffset, int mode) {
  uint8_t* p = &image[programOffset];
  p[108] = uint8_t((p[108] & ~3) | mode);
  // Sample numbers inside the table, with the two bits above them set.
  const int fields[] = {134, 138, 288, 292};
  for (int i = 0; i < 4; ++i) {
    p[fields[i]] = 0xC0 | 0x01;
    p[fields[i] + 1] = uint8_t(10 + i);
  }
  return image;
}

TEST(SampleRenumber, ProgramFieldsByOscillatorMode) {
  const RenumberTable& t = *MultisampleRenumberTable(9, 1);
  struct Case {
    int mode;
    bool osc1, osc2;
  } cases[] = {{0, true, false}, {1, true, true}, {2, false, false}, {3, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    uint8_t program[kProgramSize] = {};
    program[108] = uint8_t(0xF0 | c.mode);
    const int fields[] = {134, 138, 288, 292};
    for (int i = 0; i < 4; ++i) PutBE16(program + fields[i], uint16_t(0xC000 | (256 + i)));
    program[290] = 0x5A;  // a neighbour that is no sample number
    RenumberProgram(program, t);
    for (int i = 0; i < 4; ++i) {
      bool renumbered = i < 2 ? c.osc1 : c.osc2;
      uint16_t want = uint16_t(0xC000 | (renumbered ? t.Map(256 + i) : 256 + i));
      EXPECT_EQ(GetBE16(program + fields[i]), want) << fields[i];
    }
    EXPECT_EQ(program[290], 0x5A);
  }
  uint8_t program[kProgramSize] = {};
  PutBE16(program + 134, 0x3FFF);
  RenumberProgram(program, t);
  EXPECT_EQ(GetBE16(program + 134), 0) << "a number beyond the table becomes 0";
}

TEST(SampleRenumber, DrumKitNumbersAtKeyBytesTwoAndFourteen) {
  const RenumberTable& t = *DrumSampleRenumberTable(1, 9);
  uint8_t kit[kDrumKitSize];
  for (uint32_t i = 0; i < kDrumKitSize; ++i) kit[i] = uint8_t(i * 7);
  uint8_t before[kDrumKitSize];
  for (int key = 0; key < 128; ++key) {
    uint8_t* k = kit + 16 + key * 32;
    PutBE16(k + 2, uint16_t(key));
    PutBE16(k + 14, uint16_t(key == 5 ? 9999 : key + 300));
  }
  std::memcpy(before, kit, sizeof kit);
  RenumberDrumKit(kit, t);
  for (int key = 0; key < 128; ++key) {
    uint8_t* k = kit + 16 + key * 32;
    EXPECT_EQ(GetBE16(k + 2), t.Map(key));
    EXPECT_EQ(GetBE16(k + 14), key == 5 ? 0 : t.Map(key + 300));
    // Start offset and reverse switches at key bytes 1 and 13 stay.
    EXPECT_EQ(k[1], before[16 + key * 32 + 1]);
    EXPECT_EQ(k[13], before[16 + key * 32 + 13]);
  }
  EXPECT_EQ(std::memcmp(kit, before, 16), 0);
}

// A Q60 file loaded by a Q70 editor: programs and kits are renumbered where the file
// type carries them, and nowhere else.
TEST(SampleRenumber, LoadRenumbersOnlyWhereTheFileTypeSaysSo) {
  Image source(kImageSize, 0);
  for (uint32_t p = 0; p < 640; ++p) source = ProgramWithMode(std::move(source), kProgramOffset + p * kProgramSize, 0);
  source = ProgramWithMode(std::move(source), kCurProgramOffset, 1);
  source = ProgramWithMode(std::move(source), kProgramOffset + 7 * kProgramSize, 2);
  for (uint32_t k = 0; k < kDrumKitCount; ++k) PutBE16(&source[kDrumKitOffset + k * kDrumKitSize + 18], 600);
  const RenumberTable& ms = *MultisampleRenumberTable(9, 1);
  const RenumberTable& ds = *DrumSampleRenumberTable(9, 1);
  auto sample = [](const Image& im, uint32_t at) { return GetBE16(&im[at]) & 0x3FFF; };

  struct Case {
    int32_t code;
    bool programs, editBuffer, kits;
  } cases[] = {
      {kFileAllData, true, true, true},      {kFileAllPrograms, false, false, false},
      {kFileProgramBank, false, false, false}, {kFileProgram, false, true, false},
      {kFileAllDrumKits, false, false, true}, {kFileDrumKit, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string f = SaveToString(kModelQ60, Request(c.code, source));
    ASSERT_FALSE(f.empty());
    Image dest(kImageSize, 0);
    FileRequest load = Request(0, dest);
    ASSERT_TRUE(LoadFromString(f, kModelQ70, &load));
    if (c.code != kFileProgram && c.code != kFileAllDrumKits && c.code != kFileDrumKit) {
      EXPECT_EQ(sample(dest, kProgramOffset + 134), c.programs ? ms.Map(10 | 0x100) : (10 | 0x100));
      EXPECT_EQ(dest[kProgramOffset + 134] & 0xC0, 0xC0);
      // Drums mode has no multisample fields.
      EXPECT_EQ(sample(dest, kProgramOffset + 7 * kProgramSize + 134), 10 | 0x100);
    }
    if (c.editBuffer) {
      EXPECT_EQ(sample(dest, kCurProgramOffset + 288), ms.Map(12 | 0x100));
    }
    if (c.code == kFileAllData || c.code == kFileAllDrumKits || c.code == kFileDrumKit) {
      EXPECT_EQ(GetBE16(&dest[kDrumKitOffset + 18]), c.kits ? ds.Map(600) : 600);
    }
  }
}

TEST(SampleRenumber, SelectionRenumbersTheProgramsAndKitsItCarries) {
  Image source(kImageSize, 0);
  source = ProgramWithMode(std::move(source), kProgramOffset + 2 * kProgramBankSize, 3);
  source = ProgramWithMode(std::move(source), kCurProgramOffset, 0);
  PutBE16(&source[kDrumKitOffset + 16 + 14], 100);
  FileRequest save = Request(kFileSelection, source);
  save.selection.programBank = 2;
  save.selection.programCount = 1;
  save.selection.kitCount = 1;
  std::string f = SaveToString(kModelQ70, save);
  Image dest(kImageSize, 0);
  FileRequest load = Request(0, dest);
  ASSERT_TRUE(LoadFromString(f, kModelQ60, &load));
  const RenumberTable& ms = *MultisampleRenumberTable(1, 9);
  EXPECT_EQ(GetBE16(&dest[kProgramOffset + 2 * kProgramBankSize + 138]) & 0x3FFF, ms.Map(11 | 0x100));
  EXPECT_EQ(GetBE16(&dest[kCurProgramOffset + 134]) & 0x3FFF, ms.Map(10 | 0x100));
  EXPECT_EQ(GetBE16(&dest[kDrumKitOffset + 16 + 14]), DrumSampleRenumberTable(1, 9)->Map(100));
}

}  // namespace
}  // namespace Q27Q0
