#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "synth/files/ByteOrder.h"
#include "synth/files/PcgConvert.h"
#include "synth/files/PcgTables.h"
#include "synth/files/SampleRenumber.h"

namespace Q27Q0 {
namespace {

using Element = std::vector<uint8_t>;

Element Pattern(size_t size) {
  Element e(size);
  for (size_t i = 0; i < size; ++i) e[i] = uint8_t(i * 13 + 1);
  return e;
}

// Runs a conversion into an element of `size` bytes that starts out as 0xEE.
template <typename Convert>
Element Converted(size_t size, const Element& source, Convert convert) {
  Element out(size, 0xEE);
  convert(source.data(), out.data());
  return out;
}

uint8_t GenerationOf(int kind) { return kind == 6 ? 'c' : kind == 7 ? ']' : 'P'; }

Element ImportProgram(uint8_t g, int modelIndex, const Element& source) {
  return Converted(444, source, [&](auto s, auto d) { ImportPcgProgram(g, modelIndex, s, d); });
}
Element ExportProgram(int kind, int modelIndex, const Element& source) {
  return Converted(PcgProgramSize(GenerationOf(kind)), source, [&](auto s, auto d) { ExportPcgProgram(kind, modelIndex, s, d); });
}
Element ImportCombi(uint8_t g, int modelIndex, const Element& source) {
  return Converted(544, source, [&](auto s, auto d) { ImportPcgCombi(g, modelIndex, s, d); });
}
Element ExportCombi(int kind, int modelIndex, const Element& source) {
  return Converted(PcgCombiSize(GenerationOf(kind)), source, [&](auto s, auto d) { ExportPcgCombi(kind, modelIndex, s, d); });
}

TEST(PcgConvertProgram, ImportMovesTheBytesOfEachGeneration) {
  Element p = Pattern(540);
  Element d = ImportProgram('P', 0, p);
  EXPECT_EQ(std::memcmp(d.data(), p.data(), 37), 0);
  EXPECT_EQ(d[40], p[136]);
  EXPECT_EQ(d[100], p[196]);
  EXPECT_EQ(d[441], p[537]);

  Element m = Pattern(804);
  d = ImportProgram(']', 0, m);
  EXPECT_EQ(std::memcmp(d.data(), m.data(), 37), 0);
  EXPECT_EQ(d[40], m[136]);
  EXPECT_EQ(d[93], m[189]);
  EXPECT_EQ(d[94], 0);
  EXPECT_EQ(d[95], 0);
  EXPECT_EQ(d[96], m[192]);
  const uint8_t constants[] = {0, 0, 4, 80, 128, 0, 0, 127, 0, 127, 1};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(d[97 + i] & (i == 0 ? 0xFE : 0xFF), constants[i] & (i == 0 ? 0xFE : 0xFF)) << 97 + i;
  EXPECT_EQ(d[79], 0);
  EXPECT_EQ(d[82] & 0xF0, 0);
  EXPECT_EQ(d[82] & 0x0F, m[178] & 0x0F) << "bottom of 82 comes from ']' byte 178";
  EXPECT_EQ(d[120], m[480]);
  EXPECT_EQ(d[441], m[801]);

  Element c = Pattern(444);
  c[108] = 0;
  d = ImportProgram('c', 0, c);
  EXPECT_EQ(d[200], c[200]);
  EXPECT_EQ(d[443], c[443]);
}

TEST(PcgConvertProgram, ImportFixUps) {
  struct Case {
    const char* what;
    int at;
    uint8_t before, after;
  } cases[] = {
      {"6-bit field above 5 becomes 0, bits above kept", 114, 0xC6, 0xC0},
      {"6-bit field of 5 stays", 115, 0x45, 0x45},
      {"109 through its map", 109, 0x80 | 9, 0x80 | 7},
      {"109 above 12", 109, 100, 12},
      {"37 through its map", 37, 3, 1},
      {"37 above 7", 37, 200, 7},
  };
  for (const Case& c : cases) {
    Element s(444, 0);
    s[c.at] = c.before;
    EXPECT_EQ(ImportProgram('c', 0, s)[c.at], c.after) << c.what;
  }
  struct Arp {
    uint32_t number;
    bool switchOn;
    uint32_t after;
  } arps[] = {{4, false, 4}, {5, true, 5}, {255, true, 255}, {256, false, 0}, {511, false, 0}};
  for (const Arp& a : arps) {
    Element s(444, 0);
    s[97] = 1;
    s[98] = uint8_t(a.number);
    s[99] = uint8_t(0x40 | ((a.number >> 8) << 5));
    Element d = ImportProgram('c', 0, s);
    EXPECT_EQ(d[97] & 1, a.switchOn) << a.number;
    EXPECT_EQ(uint32_t((d[99] >> 5 & 1) << 8 | d[98]), a.after) << a.number;
    EXPECT_EQ(d[99] & 0x40, 0x40) << "other bits of 99 stay";
  }
  Element s(444, 0);
  PutBE16(&s[58], 384);
  EXPECT_EQ(GetBE16(&ImportProgram('c', 0, s)[58]), 0);
  PutBE16(&s[58], 383);
  EXPECT_EQ(GetBE16(&ImportProgram('c', 0, s)[58]), 383);
}

TEST(PcgConvertProgram, DrumKitNumbers) {
  struct Case {
    bool import;
    uint8_t generationOrKind;
    uint32_t before, after;
  } cases[] = {
      {true, 'P', 64, 40}, {true, 'P', 72, 48}, {true, ']', 39, 39}, {true, 'P', 50, 0},  {true, 'P', 73, 0},
      {true, 'c', 24, 40}, {true, 'c', 32, 48}, {true, 'c', 23, 23}, {true, 'c', 33, 33},  {true, 'c', 40, 0},
      {false, 6, 40, 24},  {false, 6, 48, 32},  {false, 6, 23, 23},  {false, 6, 30, 0},   {false, 2, 40, 64},
      {false, 7, 48, 72},  {false, 2, 39, 39},  {false, 2, 49, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.import ? "import " : "export ") << int(c.generationOrKind) << " " << c.before);
    Element s(444, 0);
    s[108] = 2;
    PutField(s.data(), 135, 12, c.before);
    s[134] |= 0x30;  // bits above the 12-bit field stay
    if (c.import) {
      Element d = ImportProgram(c.generationOrKind, 0, c.generationOrKind == 'c' ? s : [&] {
        Element wide(c.generationOrKind == 'P' ? 540 : 804, 0);
        // Our bytes 108-135 lie 96 bytes later in 'P', 360 in ']'.
        int shift = c.generationOrKind == 'P' ? 96 : 360;
        wide[108 + shift] = 2;
        PutField(wide.data(), 135 + shift, 12, c.before);
        wide[134 + shift] |= 0x30;
        return wide;
      }());
      EXPECT_EQ(GetField(d.data(), 135, 12), c.after);
      EXPECT_EQ(d[134] & 0x30, 0x30);
    } else {
      Element d = ExportProgram(c.generationOrKind, 0, s);
      int at = c.generationOrKind == 6 ? 135 : c.generationOrKind == 7 ? 495 : 231;
      EXPECT_EQ(GetField(d.data(), at, 12), c.after);
    }
  }
}

TEST(PcgConvertProgram, SampleReferencesThroughThePairTables) {
  const RenumberTable& to9 = *MultisampleRenumberTable(1, 9);
  Element s(444, 0);
  s[108] = 1;                      // double: both oscillators
  PutField(s.data(), 135, 12, 7);  // osc 1 first sample {0, 7}
  s[140] = 3;                      // osc 1 second sample {3, 9}: bank 3 has no entry
  PutField(s.data(), 139, 12, 9);
  PutField(s.data(), 289, 12, 469);  // osc 2
  Element d = ImportProgram('c', 1, s);
  EXPECT_EQ(d[136], 0);
  EXPECT_EQ(GetField(d.data(), 135, 12), to9.Map(7));
  EXPECT_EQ(d[140], 3);
  EXPECT_EQ(GetField(d.data(), 139, 12), 9u) << "no match keeps the reference";
  EXPECT_EQ(GetField(d.data(), 289, 12), to9.Map(469));
  // The 'P' generation has no sample 430: it is not in its import table, and model 1's
  // sample 450 is missing on export, which makes the reference {0, 0}.
  PutField(s.data(), 135, 12, 450);
  s[136] = 0;
  Element e = ExportProgram(2, 0, s);
  EXPECT_EQ(e[136 + 96], 0);
  EXPECT_EQ(GetField(e.data(), 135 + 96, 12), 0u);
  EXPECT_EQ(GetField(e.data(), 289 + 96, 12), 0u) << "469 is no sample of 'P' either";
  Element k6 = ExportProgram(6, 0, s);
  EXPECT_EQ(GetField(k6.data(), 135, 12), 450u) << "the 'c' generation has every sample of model 1";
  // Drums mode translates only oscillator 2.
  s[108] = 2;
  PutField(s.data(), 139, 12, 9);
  s[140] = 0;
  Element drums = ImportProgram('c', 1, s);
  EXPECT_EQ(GetField(drums.data(), 139, 12), 9u);
}

TEST(PcgConvertTables, SizesAndTheMissingRule) {
  struct Case {
    const SamplePairTable& table;
    uint32_t count;
  } cases[] = {
      {ProgramImportPairs('P', 0), 425}, {ProgramImportPairs(']', 1), 425}, {ProgramImportPairs('c', 0), 470},
      {ProgramImportPairs('c', 1), 470}, {ProgramExportPairs(6, 0), 470},  {ProgramExportPairs(2, 0), 470},
      {ProgramExportPairs(6, 1), 642},   {ProgramExportPairs(7, 1), 642},  {KitImportPairs('P', 0), 417},
      {KitImportPairs('c', 1), 518},     {KitExportPairs(6, 0), 518},      {KitExportPairs(3, 0), 518},
      {KitExportPairs(6, 1), 923},       {KitExportPairs(4, 1), 921},
  };
  for (const Case& c : cases) EXPECT_EQ(c.table.Count(), c.count);
  uint32_t first = 0, second = 460;
  ProgramExportPairs(2, 0).Translate(first, second);
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(second, 0u);
  first = 0, second = 5000;
  KitExportPairs(2, 1).Translate(first, second);
  EXPECT_EQ(second, 5000u) << "beyond the table the reference stays";
}

// The rule read plainly: the first entry whose source is the reference.
void TranslateByScan(const SamplePairTable& table, uint32_t& first, uint32_t& second) {
  for (uint32_t i = 0; i < table.Count(); ++i) {
    const SamplePair& p = table.Entry(i);
    if (p.sourceFirst != first || p.sourceSecond != second) continue;
    second = p.targetFirst != 0 ? 0 : p.targetSecond;
    first = 0;
    return;
  }
}

void ExpectTranslatesAsTheScan(const SamplePairTable& table, uint32_t first, uint32_t second) {
  uint32_t f = first, s = second, expectedF = first, expectedS = second;
  table.Translate(f, s);
  TranslateByScan(table, expectedF, expectedS);
  EXPECT_EQ(f, expectedF) << first << ", " << second;
  EXPECT_EQ(s, expectedS) << first << ", " << second;
}

// The lookup of every reference against a scan of the entries: every table the
// conversions use over every sample number and some that are none, and a table with
// sources in other banks and repeated sources.
TEST(PcgConvertTables, TranslateGivesTheFirstMatchingEntry) {
  const SamplePairTable* tables[] = {
      &ProgramImportPairs('P', 0), &ProgramImportPairs('P', 1), &ProgramImportPairs('c', 0), &ProgramImportPairs('c', 1),
      &ProgramExportPairs(6, 0),   &ProgramExportPairs(2, 0),   &ProgramExportPairs(6, 1),   &ProgramExportPairs(2, 1),
      &KitImportPairs('P', 0),     &KitImportPairs('P', 1),     &KitImportPairs('c', 0),     &KitImportPairs('c', 1),
      &KitExportPairs(6, 0),       &KitExportPairs(2, 0),       &KitExportPairs(6, 1),       &KitExportPairs(2, 1),
  };
  for (const SamplePairTable* table : tables) {
    for (uint32_t first : {0u, 1u, 255u}) {
      for (uint32_t second = 0; second < 1100; ++second) ExpectTranslatesAsTheScan(*table, first, second);
    }
    for (uint32_t second : {0xFFFFu, 0x10000u}) ExpectTranslatesAsTheScan(*table, 0, second);
  }
  std::vector<SamplePair> entries;
  uint32_t state = 12345;
  auto next = [&state](uint32_t n) { return ((state = state * 1103515245u + 12345u) >> 16 & 0x7FFF) % n; };
  for (int i = 0; i < 300; ++i)
    entries.push_back({uint16_t(next(4)), uint16_t(next(64)), uint16_t(next(8) == 0), uint16_t(next(1000))});
  entries.push_back({0, 0xFFFF, 0, 0xFFFF});
  SamplePairTable mixed(entries);
  for (uint32_t first = 0; first < 6; ++first) {
    for (uint32_t second = 0; second < 70; ++second) ExpectTranslatesAsTheScan(mixed, first, second);
  }
  ExpectTranslatesAsTheScan(mixed, 0, 0xFFFF);
}

TEST(PcgConvertProgram, ExportToP) {
  Element s = Pattern(444);
  s[108] = 0;
  PutField(s.data(), 135, 12, 1);
  PutField(s.data(), 139, 12, 1);
  s[136] = s[140] = 0;
  struct Arp {
    int kind;
    uint32_t number;
    bool kept;
  } arps[] = {{2, 236, true}, {2, 237, false}, {3, 327, true}, {3, 328, false}, {4, 511, true}, {5, 3, true}};
  for (const Arp& a : arps) {
    s[97] = 1;
    s[98] = uint8_t(a.number);
    s[99] = uint8_t((a.number >> 8) << 5);
    Element d = ExportProgram(a.kind, 0, s);
    EXPECT_EQ(d[193] & 1, a.kept) << a.number;
    EXPECT_EQ(uint32_t((d[195] >> 5 & 1) << 8 | d[194]), a.kept ? a.number : 0) << a.number;
  }
  Element d = ExportProgram(2, 0, s);
  EXPECT_EQ(std::memcmp(d.data(), s.data(), 34), 0);
  EXPECT_EQ(d[34] & 3, 2);
  EXPECT_EQ(d[40], 0) << "the 'P' bytes with no counterpart are zero";
  const int at[] = {58, 59, 82, 83, 106, 107, 130, 131};
  const uint8_t value[] = {127, 0, 64, 127, 64, 0, 127, 127};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d[at[i]], value[i]) << at[i];
  EXPECT_EQ(d[175], 0);
  EXPECT_EQ(d[178] & 0xF0, 0);
  EXPECT_EQ(d[300], s[204]);
  EXPECT_EQ(d[537], s[441]);
  struct Value {
    uint16_t before, after;
  } values[] = {{383, 373}, {382, 382}, {400, 0}, {0, 0}};
  for (const Value& v : values) {
    PutBE16(&s[58], v.before);
    EXPECT_EQ(GetBE16(&ExportProgram(2, 0, s)[154]), v.after) << v.before;
  }
}

TEST(PcgConvertProgram, ExportToBracketAndC) {
  Element s = Pattern(444);
  s[108] = 0;
  Element d = ExportProgram(7, 1, s);
  EXPECT_EQ(std::memcmp(d.data(), s.data(), 40), 0);
  Element moved(s.begin() + 40, s.begin() + 96);
  moved[79 - 40] = 0;
  moved[82 - 40] &= 0x0F;
  EXPECT_TRUE(Element(d.begin() + 136, d.begin() + 192) == moved);
  EXPECT_EQ(d[192], s[96]);
  EXPECT_EQ(d[300], kBracketProgramTemplate[300 - 48]);
  EXPECT_EQ(d[175], 0);
  EXPECT_EQ(d[178] & 0xF0, 0);
  EXPECT_EQ(d[500], s[140]);
  EXPECT_EQ(d[801], s[441]);
  EXPECT_EQ(d[802], 0);

  struct Arp {
    uint32_t number;
    bool switchOn;
    uint32_t after;
  } arps[] = {{4, false, 4}, {5, true, 5}, {219, true, 219}, {220, false, 0}};
  for (const Arp& a : arps) {
    s[97] = 1;
    s[98] = uint8_t(a.number);
    s[99] = 0;
    Element c = ExportProgram(6, 0, s);
    EXPECT_EQ(c[97] & 1, a.switchOn) << a.number;
    EXPECT_EQ(c[98], a.after) << a.number;
    EXPECT_EQ(c[79], 0);
    EXPECT_EQ(c[82] & 0xF0, 0);
  }
}

TEST(PcgConvertCombi, ImportTemplateAndMoves) {
  Element c(352, 0);
  Element d = ImportCombi('c', 0, c);
  const uint8_t firsts[6] = {0, 1, 2, 4, 5, 7};
  for (int i = 0; i < 48; ++i) {
    EXPECT_EQ(d[352 + i * 4], firsts[i % 6]);
    EXPECT_EQ(d[353 + i * 4] | d[354 + i * 4] | d[355 + i * 4], 0);
  }
  Element m = Pattern(996);
  d = ImportCombi(']', 0, m);
  EXPECT_EQ(d[96], m[192]);
  EXPECT_EQ(d[97], 0);
  const uint8_t block[10] = {0, 4, 80, 128, 0, 0, 127, 0, 127, 1};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(d[98 + i] & (i == 1 ? 0xDF : 0xFF), block[i] & (i == 1 ? 0xDF : 0xFF)) << 98 + i;
  EXPECT_EQ(d[94] | d[95] | d[79], 0);
  EXPECT_EQ(d[118], m[762]);
  EXPECT_EQ(d[40], m[136]);
  Element p = Pattern(448);
  d = ImportCombi('P', 0, p);
  EXPECT_EQ(d[300], p[396]);
}

TEST(PcgConvertCombi, ImportTimbres) {
  struct Ref {
    uint8_t generation;
    int modelIndex;
    uint8_t bank, number;
    uint8_t wantBank, wantNumber;
  } refs[] = {
      {'P', 0, 5, 9, 0, 0},  {'P', 0, 16, 9, 6, 9}, {'P', 0, 6, 9, 5, 9},  {'P', 0, 15, 9, 5, 9},
      {'P', 0, 4, 9, 0, 0},  {'P', 1, 4, 9, 4, 9},  {'P', 0, 17, 9, 0, 0}, {']', 1, 3, 9, 3, 9},
      {'c', 0, 4, 9, 5, 9},  {'c', 0, 5, 9, 6, 9},  {'c', 0, 6, 9, 0, 0},  {'c', 1, 0, 9, 0, 9},
  };
  for (const Ref& r : refs) {
    SCOPED_TRACE(testing::Message() << r.generation << " model index " << r.modelIndex << " bank " << int(r.bank));
    Element s(PcgCombiSize(r.generation), 0);
    // The first timbre in the file's layout.
    int base = r.generation == 'c' ? 128 : r.generation == 'P' ? 224 : 772;
    s[base + 1] = r.bank;
    s[base] = r.number;
    Element d = ImportCombi(r.generation, r.modelIndex, s);
    EXPECT_EQ(d[129], r.wantBank);
    EXPECT_EQ(d[128], r.wantNumber);
  }
  Element s(352, 0);
  uint8_t* t = &s[128 + 28 * 2];
  t[27] = 9;
  t[16] = 4;
  PutBE16(t + 14, uint16_t(1 | 0 << 3 | 7 << 6 | 2 << 9 | 0 << 12 | 0x8000));
  Element d = ImportCombi('c', 0, s);
  uint8_t* r = &d[128 + 28 * 2];
  EXPECT_EQ(r[27], 0);
  EXPECT_EQ(r[16], 2);
  EXPECT_EQ(GetBE16(r + 14), uint16_t(5 | 0 << 3 | 5 << 6 | 5 << 9 | 0 << 12 | 0x8000));
}

TEST(PcgConvertCombi, ExportTimbreBanks) {
  struct Ref {
    int kind, modelIndex;
    uint8_t bank;
    uint8_t wantBank, wantNumber;
  } refs[] = {
      {6, 0, 5, 4, 9}, {6, 0, 6, 5, 9}, {6, 0, 3, 3, 9}, {6, 1, 4, 0, 0}, {2, 0, 5, 6, 9}, {2, 0, 6, 16, 9},
      {2, 0, 4, 0, 0}, {2, 1, 4, 4, 9}, {7, 1, 5, 6, 9}, {7, 1, 7, 0, 0},
  };
  for (const Ref& r : refs) {
    SCOPED_TRACE(testing::Message() << "kind " << r.kind << " model index " << r.modelIndex << " bank " << int(r.bank));
    Element s(544, 0);
    for (int t = 0; t < 8; ++t) {
      s[128 + 28 * t + 1] = r.bank;
      s[128 + 28 * t] = 9;
      s[128 + 28 * t + 27] = 1;
    }
    Element d = ExportCombi(r.kind, r.modelIndex, s);
    int bankAt = r.kind == 6 ? 129 : r.kind == 7 ? 773 : 225;
    for (int t = 0; t < 8; ++t) {
      EXPECT_EQ(d[bankAt + 28 * t], r.wantBank) << t;
      EXPECT_EQ(d[bankAt + 28 * t - 1], r.wantNumber) << t;
      EXPECT_EQ(d[bankAt + 28 * t + 26], 0) << t;
    }
  }
}

TEST(PcgConvertKit, ByteTwentyFiveAndBothReferences) {
  Element s(4112, 0);
  for (int k = 0; k < 128; ++k) {
    uint8_t* key = &s[16 + k * 32];
    key[25] = uint8_t(k % 16);
    PutBE16(key + 2, uint16_t(k));
    PutBE16(key + 14, uint16_t(k + 100));
    key[1] = 0xA5;
  }
  Element d(4112);
  ImportPcgDrumKit('c', 1, s.data(), d.data());
  const RenumberTable& to9 = *DrumSampleRenumberTable(1, 9);
  const uint8_t map[] = {0, 1, 1, 1, 1, 1, 6, 7, 6, 7, 10, 10, 12, 12, 12, 12};
  for (int k = 0; k < 128; ++k) {
    uint8_t* key = &d[16 + k * 32];
    EXPECT_EQ(key[25], map[k % 16]);
    EXPECT_EQ(GetBE16(key + 2), to9.Map(k));
    EXPECT_EQ(GetBE16(key + 14), to9.Map(k + 100));
    EXPECT_EQ(key[1], 0xA5);
  }
  Element e(4112);
  ExportPcgDrumKit(2, 0, s.data(), e.data());
  EXPECT_EQ(e[16 + 25], s[16 + 25]) << "export leaves byte 25 alone";
  EXPECT_EQ(GetBE16(&e[16 + 127 * 32 + 14]), 227);
  PutBE16(&s[16 + 14], 500);
  ExportPcgDrumKit(2, 0, s.data(), e.data());
  EXPECT_EQ(GetBE16(&e[16 + 14]), 0) << "model 1's drum sample 500 is missing on 'P'";
}

TEST(PcgConvertGlobal, BothWays) {
  Element g = Pattern(864);
  g[5] = 11;
  g[6] = 11;
  Element own(856, 0xEE);
  ImportPcgGlobal(g.data(), own.data());
  EXPECT_EQ(std::memcmp(own.data() + 7, g.data() + 7, 833), 0);
  EXPECT_EQ(own[5], 0);
  EXPECT_EQ(own[6], 11);
  const uint8_t tail[10] = {127, 0, 0, 0, 12, 127, 127, 0, 0, 12};
  EXPECT_EQ(std::memcmp(own.data() + 846, tail, 10), 0);

  Element source = Pattern(856);
  Element p(856), c(856), m(864);
  ExportPcgGlobal(2, source.data(), p.data());
  ExportPcgGlobal(6, source.data(), c.data());
  ExportPcgGlobal(7, source.data(), m.data());
  const uint8_t head[6] = {0, 0, 209, 31, 0, 0};
  EXPECT_EQ(std::memcmp(p.data(), source.data(), 840), 0);
  EXPECT_EQ(std::memcmp(p.data() + 840, head, 6), 0);
  EXPECT_EQ(c[845], 20);
  EXPECT_EQ(std::memcmp(c.data() + 846, tail, 10), 0);
  EXPECT_EQ(m[845], 20);
  for (int i = 846; i < 863; ++i) EXPECT_EQ(m[i], 255);
  EXPECT_EQ(m[863], 0);
}

}  // namespace
}  // namespace Q27Q0
