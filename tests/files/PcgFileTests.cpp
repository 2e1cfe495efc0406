#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "synth/files/ByteOrder.h"
#include "synth/files/PcgConvert.h"
#include "synth/files/PcgFile.h"
#include "tests/files/FileTestSupport.h"

namespace Q27Q0 {
namespace {

using namespace FileTest;
using Bytes = std::vector<uint8_t>;

Bytes Export(const Image& image, int modelIndex, int kind) {
  size_t size = PcgExport(image.data(), modelIndex, nullptr, 0, kind);
  Bytes out(size);
  EXPECT_EQ(PcgExport(image.data(), modelIndex, out.data(), out.size(), kind), size);
  return out;
}

struct BankInfo {
  std::string tag;
  uint32_t count, elementSize, id;
};
struct ChunkInfo {
  std::string tag;
  uint32_t size;
  std::vector<BankInfo> banks;
};

// Reads back what an export wrote, checking every size on the way.
std::vector<ChunkInfo> Chunks(const Bytes& f) {
  std::vector<ChunkInfo> chunks;
  EXPECT_EQ(GetBE32(&f[20]), f.size() - 24);
  size_t pos = 24;
  while (pos < f.size()) {
    ChunkInfo c{std::string(reinterpret_cast<const char*>(&f[pos]), 4), GetBE32(&f[pos + 4]), {}};
    size_t data = pos + 8, end = data + c.size;
    if (c.tag != "GLB1") {
      for (size_t b = data; b < end;) {
        BankInfo bank{std::string(reinterpret_cast<const char*>(&f[b]), 4), GetBE32(&f[b + 8]), GetBE32(&f[b + 12]),
                      GetBE32(&f[b + 16])};
        EXPECT_EQ(GetBE32(&f[b + 4]), bank.count * bank.elementSize + 12);
        c.banks.push_back(bank);
        b += 20 + size_t(bank.count) * bank.elementSize;
      }
    }
    chunks.push_back(c);
    pos = end;
  }
  EXPECT_EQ(pos, f.size());
  return chunks;
}

std::string Describe(const std::vector<ChunkInfo>& chunks) {
  std::ostringstream s;
  for (const ChunkInfo& c : chunks) {
    s << c.tag;
    if (c.banks.empty()) s << ":" << c.size;
    for (const BankInfo& b : c.banks) s << " " << b.tag << "/" << b.count << "x" << b.elementSize << "@" << std::hex << b.id << std::dec;
    s << "; ";
  }
  return s.str();
}

TEST(PcgExport, HeaderOfKindTwoForModelOne) {
  Image image = RandomImage(1);
  Bytes f = Export(image, 0, 2);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "ZOLT");
  EXPECT_EQ(f[4], 'P');
  EXPECT_EQ(f[5], 0);
  EXPECT_EQ(f[6], 0);
  EXPECT_EQ(f[7], 1);
  EXPECT_EQ(f[8], 0);
  for (int i = 9; i < 16; ++i) EXPECT_EQ(f[i], 0);
  EXPECT_EQ(std::string(f.begin() + 16, f.begin() + 20), "PCG1");
}

TEST(PcgExport, ChunksAndBanksOfEveryKindAndModel) {
  const std::string progP4 = "PRG1 PBK1/128x540@0 PBK1/128x540@1 PBK1/128x540@2 PBK1/128x540@3";
  const std::string cmbP = "CMB1 CBK1/128x448@0 CBK1/128x448@1 CBK1/128x448@2; ";
  const std::string arp2 = "ARP1 ABK1/200x320@0 ABK1/16x320@1 ABK1/16x320@2; ";
  const std::string arp345 =
      "ARP1 ABK1/200x320@0 ABK1/16x320@20000 ABK1/16x320@20001 ABK1/16x320@20002 ABK1/3x320@20003; ";
  const std::string dkt3 = "DKT1 DBK1/16x4112@0 DBK1/16x4112@1 DBK1/8x4112@2; ";
  struct Case {
    int modelIndex, kind;
    std::string layout;
  } cases[] = {
      {0, 2, progP4 + "; " + cmbP + arp2 + dkt3 + "GLB1:856; "},
      {1, 2, progP4 + " PBK1/128x540@4; " + cmbP + arp2 + dkt3 + "GLB1:856; "},
      {0, 3, progP4 + "; " + cmbP + arp345 + dkt3 + "GLB1:856; "},
      {1, 5, progP4 + " PBK1/128x540@4; " + cmbP + arp345 + dkt3 + "GLB1:856; "},
      {1, 6,
       "PRG1 PBK1/128x444@0 PBK1/128x444@1 PBK1/128x444@2 PBK1/128x444@3; "
       "CMB1 CBK1/128x352@0 CBK1/128x352@1 CBK1/128x352@2; ARP1 ABK1/200x320@0 ABK1/16x320@1; "
       "DKT1 DBK1/16x4112@0 DBK1/8x4112@1; GLB1:856; "},
      {0, 7,
       "PRG1 PBK1/128x804@0 PBK1/128x804@1 PBK1/128x804@2 PBK1/128x804@3; "
       "CMB1 CBK1/128x996@0 CBK1/128x996@1 CBK1/128x996@2; " +
           dkt3 + "GLB1:864; "},
  };
  Image image = RandomImage(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model index " << c.modelIndex << " kind " << c.kind);
    EXPECT_EQ(Describe(Chunks(Export(image, c.modelIndex, c.kind))), c.layout);
  }
}

TEST(PcgExport, ErrorsGiveZeroAndTheirCode) {
  Image image = RandomImage(3);
  int error = 0;
  EXPECT_EQ(PcgExport(image.data(), 2, nullptr, 0, 2, &error), 0u);
  EXPECT_EQ(error, kPcgModelIndex);
  size_t size = PcgExport(image.data(), 0, nullptr, 0, 2);
  Bytes small(size - 1);
  EXPECT_EQ(PcgExport(image.data(), 0, small.data(), small.size(), 2, &error), 0u);
  EXPECT_EQ(error, kPcgBufferTooSmall);
  EXPECT_EQ(PcgExport(image.data(), 0, nullptr, 0, 8, &error), 0u);
  EXPECT_EQ(PcgExport(image.data(), 0, nullptr, 0, 1, &error), 0u);
}

int Detect(const Bytes& f) {
  std::string s(f.begin(), f.end());
  std::istringstream in(s);
  in.seekg(0);
  int kind = DetectPcgKind(in);
  EXPECT_EQ(in.tellg(), 0);
  EXPECT_EQ(std::max(PcgKindOfBytes(f.data(), f.size()), 0), kind) << "a whole file in memory";
  return kind;
}

TEST(PcgDetect, ExportedKindsComeBack) {
  Image image = RandomImage(4);
  // Exports carry neither "INI1" nor "DIV1": kinds 3 and 4 read as kind 2.
  const int expected[] = {0, 0, 2, 2, 2, 5, 6, 7};
  for (int kind = 2; kind <= 7; ++kind) EXPECT_EQ(Detect(Export(image, 1, kind)), expected[kind]) << kind;
}

Bytes WithChunk(Bytes f, const char* tag, uint32_t size) {
  size_t at = f.size();
  f.resize(at + 8 + size, 0);
  std::memcpy(&f[at], tag, 4);
  PutBE32(&f[at + 4], size);
  PutBE32(&f[20], uint32_t(f.size() - 24));
  return f;
}

Bytes EmptyPcg(uint8_t generation) {
  Bytes f(24, 0);
  std::memcpy(&f[0], "ZOLT", 4);
  f[4] = generation;
  f[7] = generation == 'P';
  std::memcpy(&f[16], "PCG1", 4);
  return f;
}

TEST(PcgDetect, ChunksNameTheOlderPKinds) {
  struct Case {
    const char* what;
    Bytes file;
    int kind;
  } cases[] = {
      {"no chunks", EmptyPcg('P'), 2},
      {"DIV1", WithChunk(EmptyPcg('P'), "DIV1", 4), 3},
      {"DIV1 and INI1", WithChunk(WithChunk(EmptyPcg('P'), "INI1", 0), "DIV1", 2), 4},
      {"INI1 alone", WithChunk(EmptyPcg('P'), "INI1", 0), 0},
      {"'c'", EmptyPcg('c'), 6},
      {"']'", EmptyPcg(']'), 7},
      {"unknown generation", EmptyPcg('Q'), 0},
      {"23 bytes", [] { Bytes f = EmptyPcg('P'); f.pop_back(); return f; }(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Detect(c.file), c.kind) << c.what;
  Bytes kind5 = EmptyPcg('P');
  kind5[8] = 1;
  EXPECT_EQ(Detect(kind5), 5);
  Bytes past = WithChunk(EmptyPcg('P'), "DIV1", 4);
  PutBE32(&past[28], 5000);
  EXPECT_EQ(Detect(past), 0) << "a chunk running past the file";
  EXPECT_EQ(PcgKindOfBytes(past.data(), past.size()), kPcgDamaged);
}

TEST(PcgImport, RoundTripKeepsWhatTheGenerationCarries) {
  for (int modelIndex : {0, 1}) {
    for (int kind = 2; kind <= 7; ++kind) {
      SCOPED_TRACE(testing::Message() << "model index " << modelIndex << " kind " << kind);
      Image source = RandomImage(10 + kind);
      Bytes f = Export(source, modelIndex, kind);
      Image dest(kImageSize, 0xEE);
      int error = 0;
      ASSERT_TRUE(PcgImport(f.data(), f.size(), dest.data(), modelIndex, &error)) << error;
      uint32_t programBanks = kind == 6 ? 4 : modelIndex == 0 ? 4 : 5;
      // Names and the insert effect block travel unchanged.
      for (uint32_t p = 0; p < programBanks * 128; p += 37) {
        EXPECT_EQ(std::memcmp(&dest[kProgramOffset + p * kProgramSize], &source[kProgramOffset + p * kProgramSize], 32), 0);
      }
      for (uint32_t c = 0; c < 384; c += 41)
        EXPECT_EQ(std::memcmp(&dest[kCombiOffset + c * kCombiSize], &source[kCombiOffset + c * kCombiSize], 32), 0);
      uint32_t kits = kind == 6 ? 24 : 40;
      EXPECT_EQ(dest[kDrumKitOffset + (kits - 1) * kDrumKitSize], source[kDrumKitOffset + (kits - 1) * kDrumKitSize]);
      if (kits < 40) {
        EXPECT_EQ(dest[kDrumKitOffset + kits * kDrumKitSize], 0xEE);
      }
      uint32_t patterns = kind == 7 ? 0 : kind == 2 ? 232 : kind == 6 ? 216 : 251;
      EXPECT_EQ(std::memcmp(&dest[kArpPatternOffset], &source[kArpPatternOffset], patterns * kArpPatternSize), 0);
      if (patterns < 251) {
        EXPECT_EQ(dest[kArpPatternOffset + patterns * kArpPatternSize], 0xEE);
      }
      EXPECT_EQ(std::memcmp(&dest[kGlobalOffset + 7], &source[kGlobalOffset + 7], 833), 0);
      // The multis and the edit buffers are no part of a PCG file.
      EXPECT_EQ(dest[kMultiOffset], 0xEE);
      EXPECT_EQ(dest[kCurProgramOffset], 0xEE);
    }
  }
}

struct BadCase {
  const char* what;
  Bytes file;
  int error;
};

Bytes Bank(const char* tag, uint32_t count, uint32_t elementSize, uint32_t id, uint32_t present) {
  Bytes b(20 + size_t(present) * elementSize, 0);
  std::memcpy(&b[0], tag, 4);
  PutBE32(&b[4], count * elementSize + 12);
  PutBE32(&b[8], count);
  PutBE32(&b[12], elementSize);
  PutBE32(&b[16], id);
  return b;
}

Bytes WithBanks(Bytes f, const char* chunk, const std::vector<Bytes>& banks) {
  size_t total = 0;
  for (auto& b : banks) total += b.size();
  size_t at = f.size();
  f = WithChunk(std::move(f), chunk, uint32_t(total));
  at += 8;
  for (auto& b : banks) {
    std::memcpy(&f[at], b.data(), b.size());
    at += b.size();
  }
  return f;
}

TEST(PcgImport, MalformedFilesFailWithTheirCode) {
  Bytes good = EmptyPcg('P');
  Bytes hugeBank = WithBanks(EmptyPcg('P'), "DKT1", {Bank("DBK1", 1, 4112, 0, 1)});
  PutBE32(&hugeBank[24 + 8 + 4], 0xFFFFFFF0);
  Bytes wrappingCount = WithBanks(EmptyPcg('P'), "DKT1", {Bank("DBK1", 1, 4112, 0, 1)});
  PutBE32(&wrappingCount[24 + 8 + 8], 0x100000);  // 0x100000 x 4112 wraps in 32 bits
  Bytes shortBankHeader = WithChunk(EmptyPcg('P'), "PRG1", 19);
  Bytes hugeChunk = WithChunk(EmptyPcg('P'), "PRG1", 0);
  PutBE32(&hugeChunk[28], 0xFFFFFFF8);
  Bytes cutChunkHeader = EmptyPcg('P');
  cutChunkHeader.push_back(0);
  PutBE32(&cutChunkHeader[20], 1);
  Bytes byte7 = EmptyPcg('c');
  byte7[7] = 1;
  BadCase cases[] = {
      {"23 bytes", Bytes(good.begin(), good.end() - 1), kPcgDoesNotFit},
      {"header size past the file", [] { Bytes f = WithChunk(EmptyPcg('P'), "XXXX", 0); f.pop_back(); return f; }(),
       kPcgDoesNotFit},
      {"no PCG1", [] { Bytes f = EmptyPcg('P'); f[16] = 'X'; return f; }(), kPcgNotPcg},
      {"no ZOLT", [] { Bytes f = EmptyPcg('P'); f[0] = 'X'; return f; }(), kPcgNotPcg},
      {"unknown generation", EmptyPcg('A'), kPcgBadGeneration},
      {"byte 7 set for 'c'", byte7, kPcgNotPcg},
      {"a chunk header cut short", cutChunkHeader, kPcgDoesNotFit},
      {"a chunk larger than the file", hugeChunk, kPcgDoesNotFit},
      {"a bank header cut short", shortBankHeader, kPcgDoesNotFit},
      {"a bank larger than its chunk", hugeBank, kPcgDoesNotFit},
      {"count x size wrapping in 32 bits", wrappingCount, kPcgDoesNotFit},
      {"element size of another generation", WithBanks(EmptyPcg('P'), "PRG1", {Bank("PBK1", 1, 444, 0, 1)}), kPcgElementSize},
      {"global block of another generation", WithChunk(EmptyPcg(']'), "GLB1", 856), kPcgElementSize},
      {"global block cut short", WithChunk(EmptyPcg('P'), "GLB1", 100), kPcgElementSize},
      {"good programs, then a bad global block",
       WithChunk(WithBanks(EmptyPcg('P'), "PRG1", {Bank("PBK1", 2, PcgProgramSize(kPcgGenP), 0, 2)}), "GLB1", 100),
       kPcgElementSize},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Image image(kImageSize, 0x11);
    int error = 0;
    EXPECT_FALSE(PcgImport(c.file.data(), c.file.size(), image.data(), 0, &error));
    EXPECT_EQ(error, c.error);
    // Nothing of a file that fails is taken.
    EXPECT_EQ(image, Image(kImageSize, 0x11));
  }
  Image image(kImageSize, 0);
  int error = 0;
  EXPECT_FALSE(PcgImport(good.data(), good.size(), image.data(), 2, &error));
  EXPECT_EQ(error, kPcgModelIndex);
  EXPECT_TRUE(PcgImport(good.data(), good.size(), image.data(), 1, &error));
}

TEST(PcgImport, BanksArePlacedByTheirIds) {
  auto programBank = [](uint32_t id) {
    Bytes b = Bank("PBK1", 2, 444, id, 2);
    b[20] = 'A';
    b[20 + 444] = 'B';
    return b;
  };
  struct Case {
    const char* what;
    uint32_t id;
    int64_t firstIndex;  // -1: ignored
  } cases[] = {
      {"bank 0", 0, 0},
      {"bank 3", 3, 384},
      {"bank 4 (E)", 4, 512},
      {"0x20000 is bank 5, past every model", 0x20000, -1},
      {"0x20001 fills programs 768 onward: ignored", 0x20001, -1},
      {"ids between are ignored", 5, -1},
      {"a huge id does not wrap into a valid index", 0xFFFFFFFF, -1},
  };
  for (int modelIndex : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", model index " << modelIndex);
      Bytes f = WithBanks(EmptyPcg('c'), "PRG1", {programBank(c.id)});
      Image image(kImageSize, 0);
      ASSERT_TRUE(PcgImport(f.data(), f.size(), image.data(), modelIndex));
      int64_t count = modelIndex == 0 ? 512 : 640;
      for (int64_t i = 0; i < 640; ++i) {
        char name = char(image[kProgramOffset + i * kProgramSize]);
        bool placed = c.firstIndex >= 0 && c.firstIndex + 2 <= count && (i == c.firstIndex || i == c.firstIndex + 1);
        ASSERT_EQ(name, placed ? (i == c.firstIndex ? 'A' : 'B') : 0) << i;
      }
    }
  }
}

TEST(PcgImport, KitsAndPatternsArePlacedByTheirIds) {
  struct Case {
    const char* chunk;
    const char* tag;
    uint32_t elementSize, id, count;
    uint32_t offset, itemSize;
    int64_t firstIndex;
    uint32_t items;
  } cases[] = {
      {"DKT1", "DBK1", 4112, 2, 16, kDrumKitOffset, kDrumKitSize, 32, 40},
      {"DKT1", "DBK1", 4112, 0x20000, 1, kDrumKitOffset, kDrumKitSize, 16, 40},
      {"DKT1", "DBK1", 4112, 0x20002, 16, kDrumKitOffset, kDrumKitSize, -1, 40},
      {"DKT1", "DBK1", 4112, 4, 1, kDrumKitOffset, kDrumKitSize, -1, 40},
      {"ARP1", "ABK1", 320, 2, 16, kArpPatternOffset, kArpPatternSize, 216, 251},
      {"ARP1", "ABK1", 320, 0x20003, 16, kArpPatternOffset, kArpPatternSize, 248, 251},
      {"ARP1", "ABK1", 320, 3, 1, kArpPatternOffset, kArpPatternSize, -1, 251},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chunk << " id " << std::hex << c.id);
    Bytes bank = Bank(c.tag, c.count, c.elementSize, c.id, c.count);
    for (uint32_t i = 0; i < c.count; ++i) bank[20 + i * c.elementSize + 15] = uint8_t(i + 1);
    Bytes f = WithBanks(EmptyPcg('P'), c.chunk, {bank});
    Image image(kImageSize, 0);
    ASSERT_TRUE(PcgImport(f.data(), f.size(), image.data(), 0));
    for (int64_t i = 0; i < c.items; ++i) {
      uint8_t v = image[c.offset + i * c.itemSize + 15];
      bool placed = c.firstIndex >= 0 && i >= c.firstIndex && i < c.firstIndex + c.count;
      ASSERT_EQ(v, placed ? uint8_t(i - c.firstIndex + 1) : 0) << i;
    }
  }
}

TEST(PcgImport, ForeignBanksAndChunksAreSkipped) {
  Bytes f = WithBanks(EmptyPcg('P'), "PRG1", {Bank("CBK1", 1, 448, 0, 1), Bank("PBK1", 1, 540, 1, 1)});
  f[24 + 8 + 20 + 448 + 20] = 'Q';
  f = WithChunk(std::move(f), "SEQ1", 10);
  Image image(kImageSize, 0);
  ASSERT_TRUE(PcgImport(f.data(), f.size(), image.data(), 0));
  EXPECT_EQ(image[kProgramOffset + 128 * kProgramSize], 'Q');
  EXPECT_EQ(image[kCombiOffset], 0);
}

TEST(PcgImport, BracketFilesBringNoPatterns) {
  Bytes f = WithBanks(EmptyPcg(']'), "ARP1", {Bank("ABK1", 1, 320, 0, 1)});
  f[24 + 8 + 20] = 'Z';
  Image image(kImageSize, 0);
  ASSERT_TRUE(PcgImport(f.data(), f.size(), image.data(), 1));
  EXPECT_EQ(image[kArpPatternOffset], 0);
}

}  // namespace
}  // namespace Q27Q0
