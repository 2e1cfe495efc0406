// The constant parameter rows of the sound, global and array tables and of the effect types:
// complete, consistent with their blocks and accessors, and equal to the transcribed data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <iterator>
#include <tuple>
#include <vector>

#include "synth/params/ParamTable.h"
#include "synth/tables/ParamRows.h"
#include "synth/tables/ParamTableDirectory.h"

namespace Q27Q0 {
namespace {

constexpr int kEffectTableBase = kFirstEffectTable;

struct NumberedTable {
  int number;
  ParamTableDesc desc;
};

// The transcribed tables as the directory holds them (all but the setup and real-time tables).
std::vector<NumberedTable> TranscribedTables() {
  std::vector<NumberedTable> out;
  for (int n = 0; n < kParamTableCount; ++n)
    if (n != kSetupTable && n != kRTCTable) out.push_back({n, *GetParamTableDesc(n)});
  return out;
}

ParamTableDesc TableByNumber(int number) { return *GetParamTableDesc(number); }

bool IsHeader(const ParamDef& r) { return r.converterKind == kConvNone; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    out.push_back(text.substr(start, lf - start));
  out.push_back(text.substr(start));
  return out;
}

int AccessorWidth(int kind) {
  switch (kind) {
    case kAccStr16: return 16;
    case kAccUBF8: case kAccSBF8: case kAccCMBSTS: return 1;
    case kAccUBF16: case kAccSBF16: case kAccBNKPGM: return 2;
    case kAccUBF24: return 3;
    case kAccStrVZ32: return 32;
    default: return 0;
  }
}

// Bytes of the block a row addresses.
int BlockSize(int table, const ParamDef& r) {
  if (r.flags & kParamPrivateBlock) return 8;  // program play's performance offsets
  if (r.flags & kParamSectionByte) return 1;   // the pattern section's select byte
  static const int kSizes[14] = {444, 444, 544, 28, 544, 28, 1220, 28, 24, 2, 850, 4112, 320, 40};
  // Table 9 rows are borrowed into the 16-bit value fields of a tone-adjust slot.
  return table < 14 ? kSizes[table] : 16;
}

// Absolute bit numbers (byte * 8 + bit) a row's field covers; multi-byte fields are big-endian.
std::set<int> FieldBits(const ParamDef& r) {
  std::set<int> bits;
  int width = AccessorWidth(r.accessorKind);
  if (r.converterKind == kConvText) {
    for (int b = 0; b < width * 8; ++b) bits.insert(r.offset * 8 + b);
    return bits;
  }
  for (int b = r.lowBit; b <= r.highBit; ++b) bits.insert((r.offset + width - 1 - b / 8) * 8 + b % 8);
  return bits;
}

TEST(ParamRowTables, RowCountsMatchTheDirectory) {
  const int kTableRows[14] = {469, 30, 88, 45, 31, 5, 105, 45, 18, 25, 400, 3969, 835, 37};
  const int kEffectRows[90] = {
      1,  5,  15, 19, 17, 12, 34, 31, 15, 25, 29, 24, 17, 25, 25, 24, 27, 29, 32, 13, 25, 28, 21,
      27, 28, 21, 28, 28, 28, 28, 27, 15, 21, 18, 21, 32, 28, 15, 21, 22, 26, 13, 16, 27, 23, 24,
      29, 22, 23, 29, 29, 21, 14, 14, 14, 14, 17, 17, 29, 34, 32, 32, 32, 26, 18, 29, 29, 26, 26,
      25, 32, 26, 25, 24, 20, 23, 23, 23, 22, 28, 35, 35, 31, 16, 14, 16, 12, 22, 23, 21};
  int tables = 0, effects = 0;
  for (int n = 0; n < 14; ++n) {
    EXPECT_EQ(GetParamTableDesc(n)->count, kTableRows[n]) << "table " << n;
    EXPECT_EQ(GetParamTableDesc(n)->rows, kSoundGlobalArrayTables[n].rows) << "table " << n;
    tables += GetParamTableDesc(n)->count;
  }
  for (int t = 0; t < kEffectTypeCount; ++t) {
    EXPECT_EQ(GetParamTableDesc(kEffectTableBase + t)->count, kEffectRows[t]) << "effect type " << t;
    EXPECT_EQ(GetParamTableDesc(kEffectTableBase + t)->rows, kEffectTypeTables[t].rows) << "effect type " << t;
    effects += GetParamTableDesc(kEffectTableBase + t)->count;
  }
  EXPECT_EQ(tables, 6102);
  EXPECT_EQ(effects, 2082);
  EXPECT_EQ(tables + effects + GetParamTableDesc(kSetupTable)->count + GetParamTableDesc(kRTCTable)->count, 8218);
}

TEST(ParamRowTables, ConstantRowsCarryNoResolvedState) {
  for (const NumberedTable& t : TranscribedTables()) {
    for (int i = 0; i < t.desc.count; ++i) {
      const ParamDef& r = t.desc.rows[i];
      SCOPED_TRACE(testing::Message() << "table " << t.number << " row " << i);
      ASSERT_NE(r.name, nullptr);
      ASSERT_NE(r.unit, nullptr);
      ASSERT_NE(r.format, nullptr);
      EXPECT_EQ(r.initValue, r.defaultValue);
      EXPECT_EQ(r.accessor, nullptr);
      EXPECT_EQ(r.converter, nullptr);
      EXPECT_EQ(r.data, nullptr);
      if (IsHeader(r)) {
        EXPECT_EQ(r.id, -1);
        EXPECT_EQ(r.accessorKind, kAccNone);
      }
    }
  }
}

TEST(ParamRowTables, IdsAreUniqueWithinEachTable) {
  for (const NumberedTable& t : TranscribedTables()) {
    if (t.number == 9) continue;  // destination rows are looked up by index, all share id 0
    std::map<int, int> seen;
    for (int i = 0; i < t.desc.count; ++i) {
      const ParamDef& r = t.desc.rows[i];
      if (IsHeader(r)) continue;
      EXPECT_TRUE(r.id >= 0 && r.id <= 0xFFFF) << "table " << t.number << " row " << i;
      if (t.number >= kEffectTableBase) {
        EXPECT_LE(r.id, 0x7F) << "effect table " << t.number;
      }
      auto [it, fresh] = seen.emplace(r.id, i);
      EXPECT_TRUE(fresh) << "table " << t.number << ": id 0x" << std::hex << r.id << std::dec
                         << " at rows " << it->second << " and " << i;
    }
  }
  for (int i = 0; i < kSoundGlobalArrayTables[9].count; ++i)
    EXPECT_EQ(kSoundGlobalArrayTables[9].rows[i].id, 0);
}

TEST(ParamRowTables, ConverterAndAccessorKindsPairUp) {
  const std::map<int, std::set<int>> kAccessorsOf = {
      {kConvNone, {kAccNone}},
      {kConvText, {kAccStr16, kAccStrVZ32}},
      {kConvContinuous, {kAccUBF8, kAccSBF8, kAccUBF16, kAccSBF16, kAccUBF24, kAccBNKPGM, kAccCMBSTS}},
      {kConvList, {kAccUBF8, kAccSBF8, kAccUBF16, kAccSBF16, kAccCMBSTS}},
      {kConvSwitch, {kAccUBF8, kAccSBF8, kAccUBF16, kAccSBF16, kAccCMBSTS}},
  };
  for (const NumberedTable& t : TranscribedTables()) {
    for (int i = 0; i < t.desc.count; ++i) {
      const ParamDef& r = t.desc.rows[i];
      auto kinds = kAccessorsOf.find(r.converterKind);
      ASSERT_NE(kinds, kAccessorsOf.end()) << "table " << t.number << " row " << i;
      EXPECT_TRUE(kinds->second.count(r.accessorKind))
          << "table " << t.number << " row " << i << ": kinds " << r.converterKind << "/"
          << r.accessorKind;
    }
  }
}

TEST(ParamRowTables, FieldsLieInsideTheirBlockAndAccessor) {
  for (const NumberedTable& t : TranscribedTables()) {
    for (int i = 0; i < t.desc.count; ++i) {
      const ParamDef& r = t.desc.rows[i];
      // Alias rows address the current sound's block, which the global section picks.
      if (IsHeader(r) || (r.flags & kParamAlias)) continue;
      SCOPED_TRACE(testing::Message() << "table " << t.number << " row " << i << " \"" << r.name << "\"");
      int width = AccessorWidth(r.accessorKind);
      EXPECT_GE(r.offset, 0);
      EXPECT_LE(r.offset + width, BlockSize(t.number, r));
      if (r.converterKind != kConvText) {
        EXPECT_LE(r.lowBit, r.highBit);
        EXPECT_LT(r.highBit, width * 8);
      }
    }
  }
}

TEST(ParamRowTables, FieldsOverlapOnlyInTheKnownEffectPairs) {
  // The instrument's own layout of these effect blocks shares bits between two parameters;
  // files and dumps rely on it, so the rows keep it. Any other overlap is a transcription fault.
  const std::set<std::tuple<int, int, int>> kKnownPairs = {
      {6, 0x0E, 0x0F},  {7, 0x04, 0x06},  {7, 0x04, 0x07},  {10, 0x01, 0x03},
      {10, 0x01, 0x07}, {50, 0x04, 0x12}, {70, 0x04, 0x12}, {70, 0x04, 0x13},
  };
  std::set<std::tuple<int, int, int>> found;
  for (const NumberedTable& t : TranscribedTables()) {
    if (t.number == 9) continue;  // every destination row addresses the same value field
    // Bit -> rows covering it, apart for the sound's block, the private block and the
    // section byte (flags 0x10 and 0x20 place a row outside the sound's block).
    std::map<std::pair<uint32_t, int>, std::vector<const ParamDef*>> owners;
    for (int i = 0; i < t.desc.count; ++i) {
      const ParamDef& r = t.desc.rows[i];
      if (IsHeader(r) || (r.flags & kParamAlias)) continue;
      std::set<const ParamDef*> sharing;
      for (int bit : FieldBits(r)) {
        auto& rows = owners[{r.flags & (kParamPrivateBlock | kParamSectionByte), bit}];
        sharing.insert(rows.begin(), rows.end());
        rows.push_back(&r);
      }
      for (const ParamDef* other : sharing) {
        if (t.number >= kEffectTableBase) {
          found.insert({t.number - kEffectTableBase, other->id, r.id});
        } else {
          ADD_FAILURE() << "table " << t.number << ": \"" << other->name << "\" and \"" << r.name
                        << "\" share bits";
        }
      }
    }
  }
  EXPECT_EQ(found, kKnownPairs);
}

TEST(ParamRowTables, ResolvedRowsHaveValidListDefaultsAndFindableIds) {
  for (int model : {1, 9}) {
    for (const NumberedTable& t : TranscribedTables()) {
      const CParamTable* resolved = CParamTablePool::Instance().Get(t.desc, model);
      ASSERT_EQ(resolved->GetCount(), t.desc.count);
      for (int i = 0; i < t.desc.count; ++i) {
        const ParamDef& r = *resolved->GetRow(i);
        SCOPED_TRACE(testing::Message() << "model " << model << " table " << t.number << " row " << i);
        if (IsHeader(r)) {
          EXPECT_EQ(r.id, -1);
          EXPECT_TRUE(r.flags & kParamReadOnly);
          continue;
        }
        ASSERT_NE(r.converter, nullptr);
        if (r.converterKind == kConvList || r.converterKind == kConvSwitch) {
          // List defaults are entry indices.
          EXPECT_EQ(r.minValue, 0);
          EXPECT_GE(r.defaultValue, 0);
          EXPECT_LE(r.defaultValue, r.maxValue);
          if (r.converterKind == kConvSwitch) {
            EXPECT_EQ(r.maxValue, 1);
          }
        }
        if (t.number != 9) {
          EXPECT_EQ(resolved->FindIndex(r.id), i);
        }
      }
    }
  }
}

TEST(ParamRowTables, ConstantListRowsLeaveTheirRangeToResolution) {
  int alternatives = 0;
  for (const NumberedTable& t : TranscribedTables()) {
    for (int i = 0; i < t.desc.count; ++i) {
      const ParamDef& r = t.desc.rows[i];
      if (std::strchr(r.format, '\f')) ++alternatives;
      if (r.converterKind == kConvList || r.converterKind == kConvSwitch) {
        EXPECT_EQ(r.minValue, 0) << "table " << t.number << " row " << i;
        EXPECT_EQ(r.maxValue, 0) << "table " << t.number << " row " << i;
      }
    }
  }
  // With the setup table's bank filter these make the 256 rows with per-model formats.
  EXPECT_EQ(alternatives, 255);
}

TEST(ParamRowTables, ContinuousDefaultsOutsideTheirRangeAreKeptAsWritten) {
  // These rows keep the instrument's defaults although they lie outside the resolved range;
  // whatever uses a default as a centre clamps it.
  const std::set<std::pair<int, int>> kKept = {
      {0, 0x1D04}, {2, 0x0A04}, {2, 0x0B04}, {6, 0x2304}, {6, 0x2404},
      {16 + 6, 0x06}, {16 + 6, 0x0D}, {16 + 23, 0x07}, {16 + 24, 0x08}, {16 + 34, 0x07},
      {16 + 58, 0x07}, {16 + 59, 0x07}, {16 + 60, 0x07}, {16 + 61, 0x07}, {16 + 62, 0x07},
      {16 + 64, 0x01}, {16 + 65, 0x08}, {16 + 66, 0x0A}, {16 + 70, 0x0C}, {16 + 80, 0x01},
      {16 + 80, 0x05}, {16 + 81, 0x05}, {16 + 82, 0x05},
  };
  std::set<std::pair<int, int>> outside;
  for (int model : {1, 9}) {
    for (const NumberedTable& t : TranscribedTables()) {
      const CParamTable* resolved = CParamTablePool::Instance().Get(t.desc, model);
      for (int i = 0; i < resolved->GetCount(); ++i) {
        const ParamDef& r = *resolved->GetRow(i);
        if (r.converterKind != kConvContinuous) continue;
        EXPECT_EQ(r.defaultValue, t.desc.rows[i].defaultValue);
        if (r.defaultValue < r.minValue || r.defaultValue > r.maxValue) outside.insert({t.number, r.id});
      }
    }
  }
  EXPECT_EQ(outside, kKept);
}

TEST(ParamRowTables, FlagsMarkOnlyPrivateBlockSectionByteAndAliasRows) {
  std::map<std::pair<int, uint32_t>, int> counts;  // (table, flags) -> rows
  for (const NumberedTable& t : TranscribedTables())
    for (int i = 0; i < t.desc.count; ++i)
      if (t.desc.rows[i].flags) ++counts[{t.number, t.desc.rows[i].flags}];
  const std::map<std::pair<int, uint32_t>, int> kExpected = {
      {{1, kParamPrivateBlock}, 8}, {{12, kParamSectionByte}, 1}, {{10, kParamAlias}, 14}};
  EXPECT_EQ(counts, kExpected);
}

TEST(ParamRowTables, EffectTypeNamesMatchTheTypeList) {
  // Every effect-type list row offers the 90 types as "NN:name", in table order.
  std::vector<std::string> entries = Lines(kFormat1);
  ASSERT_EQ(entries.size(), 90u);
  for (int t = 0; t < 90; ++t) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d:", t);
    EXPECT_EQ(entries[t], prefix + std::string(kEffectTypeNames[t])) << "type " << t;
  }
  EXPECT_STREQ(kEffectTypeNames[0], "No Effect");
  EXPECT_STREQ(kEffectTypeNames[60], "P4EQ  - Cho/Flng");
  EXPECT_STREQ(kEffectTypeNames[79], "OD/HG - Amp Sim ");
  EXPECT_STREQ(kEffectTypeNames[89], "Reverb - Gate");
  for (const ParamTableDesc& table : {kSoundGlobalArrayTables[0], kSoundGlobalArrayTables[2],
                                      kSoundGlobalArrayTables[6]})
    for (int i = 0; i < table.count; ++i) {
      if (std::strstr(table.rows[i].name, "Effect Type")) {
        EXPECT_EQ(table.rows[i].format, kFormat1) << table.rows[i].name;
      }
    }
}

TEST(ParamRowTables, ToneAdjustDestinationsHoldAFullAndAShortName) {
  const ParamTableDesc& t = kSoundGlobalArrayTables[9];
  for (int i = 0; i < t.count; ++i) {
    const char* full = t.rows[i].name;
    const char* shortName = full + std::strlen(full) + 1;
    EXPECT_GT(std::strlen(full), 0u);
    EXPECT_STREQ(shortName, full) << "row " << i;
  }
  EXPECT_STREQ(t.rows[0].name, "LPF Cutoff");
  EXPECT_STREQ(t.rows[24].name, "Reverse");
}

TEST(ParamRowTables, ChainSwitchListsReadTheSameInEveryView) {
  // The program, combination and multi views show one switch; all use the program's list.
  auto find = [](int table, int id) -> const ParamDef* {
    const ParamTableDesc& t = kSoundGlobalArrayTables[table];
    for (int i = 0; i < t.count; ++i)
      if (t.rows[i].id == id) return &t.rows[i];
    return nullptr;
  };
  for (auto [table, id] : {std::pair{0, 0x2006}, {2, 0x0E06}, {6, 0x2706}}) {
    const ParamDef* r = find(table, id);
    ASSERT_NE(r, nullptr) << "table " << table;
    EXPECT_STREQ(r->format, "0\tChain Off\n1\tOn") << "table " << table;
  }
}

// A row in a compact notation: id "name" kinds offset:bits d<default> min..max format unit
// flags. Shared formats print as F<n>, other texts C-escaped.
std::string Escape(const char* s) {
  std::string out;
  for (; *s; ++s) {
    switch (*s) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += *s;
    }
  }
  return out;
}

std::string Notation(const ParamDef& r) {
  static const char* const kShared[] = {
    kFormat1, kFormat2, kFormat3, kFormat4, kFormat5, kFormat6, kFormat7, kFormat8, kFormat9,
    kFormat10, kFormat11, kFormat12, kFormat13, kFormat14, kFormat15, kFormat16, kFormat17,
    kFormat18, kFormat19, kFormat20, kFormat21, kFormat22, kFormat23, kFormat24, kFormat25,
    kFormat26, kFormat27, kFormat28, kFormat29, kFormat30, kFormat31, kFormat32, kFormat33,
    kFormat34, kFormat35, kFormat36, kFormat37, kFormat38, kFormat39, kFormat40, kFormat41,
    kFormat42, kFormat43, kFormat44, kFormat45, kFormat46, kFormat47, kFormat48, kFormat49,
    kFormat50, kFormat51, kFormat52, kFormat53, kFormat54, kFormat55, kFormat56, kFormat57,
    kFormat58, kFormat59, kFormat60, kFormat61, kFormat62, kFormat63, kFormat64, kFormat65,
    kFormat66, kFormat67, kFormat68, kFormat69, kFormat70, kFormat71, kFormat72, kFormat73,
    kFormat74, kFormat75, kFormat76, kFormat77, kFormat78, kFormat79, kFormat80, kFormat81,
    kFormat82, kFormat83, kFormat84, kFormat85, kFormat86, kFormat87, kFormat88, kFormat89,
    kFormat90, kFormat91, kFormat92, kFormat93, kFormat94, kFormat95, kFormat96, kFormat97,
    kFormat98, kFormat99, kFormat100, kFormat101, kFormat102, kFormat103, kFormat104, kFormat105,
    kFormat106, kFormat107, kFormat108, kFormat109, kFormat110, kFormat111, kFormat112, kFormat113
  };
  if (IsHeader(r)) return "[" + Escape(r.name) + "]";
  char buf[256];
  std::snprintf(buf, sizeof buf, "0x%04X \"%s\" %d/%d %d:%d-%d d%d", unsigned(r.id),
                Escape(r.name).c_str(), r.converterKind, r.accessorKind, r.offset, r.lowBit,
                r.highBit, r.defaultValue);
  std::string out = buf;
  if (r.converterKind == kConvContinuous)
    out += " " + std::to_string(r.minValue) + ".." + std::to_string(r.maxValue);
  std::string format = *r.format ? " \"" + Escape(r.format) + "\"" : "";
  for (size_t n = 0; n < std::size(kShared); ++n)
    if (r.format == kShared[n]) format = " F" + std::to_string(n + 1);
  out += format;
  if (*r.unit) out += " unit \"" + Escape(r.unit) + "\"";
  if (r.flags) {
    std::snprintf(buf, sizeof buf, " flags 0x%02X", unsigned(r.flags));
    out += buf;
  }
  return out;
}

TEST(ParamRowTables, SpotRowsOfEveryTableReadAsTranscribed) {
  struct Spot {
    int table;  // 16 + t for effect type t
    int row;
    const char* expected;
  };
  const Spot kSpots[] = {
    {0, 0, R"r(0xFF00 "PROGRAM NAME" 1/1 0:0-0 d0)r"},
    {0, 181, R"r(0x070A "LFO 1  BY JS(-Y)" 2/3 208:0-7 d0 -99..99 "%.0f,v")r"},
    {0, 235, R"r(0x0B00 "LEVEL" 2/2 250:0-7 d0 0..127 "%.0f,v")r"},
    {0, 271, R"r([OSCILLATOR 1 AMPLIFIER  KEYBOARD TRACK])r"},
    {0, 468, R"r(0x1B04 "SEND2 (TO MFX2)" 2/2 441:0-7 d0 0..127 "%.0f,v")r"},
    {1, 0, R"r(0xFF00 "PROGRAM NAME" 1/1 0:0-0 d0)r"},
    {1, 2, R"r(0x0000 "OCTAVE" 2/3 0:0-7 d0 -3..3 "%+.0f,v" flags 0x10)r"},
    {1, 15, R"r(0x0104 "LENGTH" 2/3 79:0-7 d0 -64..63 "%.0f,v")r"},
    {1, 29, R"r(0x0304 "Octave Up/Down" 2/3 82:4-7 d0 -3..3 "%.0f,v")r"},
    {2, 0, R"r(0xFF00 "COMBI.  NAME" 1/1 0:0-0 d0)r"},
    {2, 21, R"r(0x0E06 "MFX Chain ON/OFF" 3/2 82:3-3 d0 "0\tChain Off\n1\tOn")r"},
    {2, 44, R"r(0x0A02 "OCTAVE" 2/2 99:0-1 d0 0..3 "0~3\t1~4\t%.0f,v")r"},
    {2, 87, R"r(0x000D "KNOB 4 ASSIGN TYPE" 2/2 127:0-7 d0 0..124 F20)r"},
    {3, 1, R"r(0x0000 "PROGRAM BANK/NO." 2/7 0:0-15 d0 0..0 F31)r"},
    {3, 22, R"r(0x0015 "JS(Y-) FILTER" 4/2 17:6-6 d0 "0\tDIS\n1\tENA")r"},
    {3, 44, R"r(0x0025 "VEL Z BOTTOM SLOPE" 3/2 26:4-7 d0 F38)r"},
    {4, 0, R"r(0xFF00 "COMBI.  NAME" 1/1 0:0-0 d0)r"},
    {4, 15, R"r(0x0908 "KEY SYNC." 4/2 103:2-2 d0 "0\tOFF\n1\tON")r"},
    {4, 30, R"r(0x0B04 "Octave Up/Down" 2/3 82:4-7 d0 -3..3 "%.0f,v")r"},
    {5, 1, R"r(0x0000 "PROGRAM BANK/NO." 2/7 0:0-15 d0 0..0 F31)r"},
    {5, 2, R"r(0x0001 "PAN" 2/2 11:0-7 d64 0..127 F27)r"},
    {5, 4, R"r(0x0003 "STATUS" 3/8 2:5-7 d0 F33)r"},
    {6, 0, R"r(0xFF00 "MULTI  NAME" 1/1 0:0-0 d0)r"},
    {6, 21, R"r(0x2706 "MFX Chain ON/OFF" 3/2 82:3-3 d0 "0\tChain Off\n1\tOn")r"},
    {6, 52, R"r(0x230A "TOP KEY" 3/2 104:0-7 d0 F13)r"},
    {6, 104, R"r(0xFF16 "CONTROL TRACK" 2/2 1216:0-7 d0 0..15 "0~15\t1~16\t%.0f,v")r"},
    {7, 1, R"r(0x0000 "PROGRAM BANK/NO." 2/7 0:0-15 d0 0..0 F31)r"},
    {7, 22, R"r(0x0015 "JS(Y-) FILTER" 4/2 17:6-6 d0 "0\tDIS\n1\tENA")r"},
    {7, 44, R"r(0x0025 "VEL Z BOTTOM SLOPE" 3/2 26:4-7 d0 F38)r"},
    {8, 1, R"r(0x0000 "DESTINATION" 2/2 0:0-7 d0 -1..1 "%.0f,v")r"},
    {8, 10, R"r(0x0006 "DESTINATION" 2/2 12:0-7 d0 -1..1 "%.0f,v")r"},
    {8, 17, R"r(0x000B "placeholder" 2/5 22:0-15 d0 -1..1 "%.0f,v")r"},
    {9, 0, R"r(0x0000 "LPF Cutoff" 2/5 0:0-15 d0 -99..99 "%.0f,v")r"},
    {9, 12, R"r(0x0000 "Amp EG Attack" 2/5 0:0-15 d0 -99..99 "%.0f,v")r"},
    {9, 24, R"r(0x0000 "Reverse" 3/3 0:0-7 d1 "-1\tOFF\n0\tPRG\n1\tON")r"},
    {10, 1, R"r(0x8100 "MASTER TUNE" 2/3 0:0-7 d0 -50..50 "%.0f,v" unit "Cent")r"},
    {10, 15, R"r(0x7C01 "RESOLUTION" 3/2 1:2-4 d0 F11 flags 0x40)r"},
    {10, 200, R"r(0x8E9D "C#" 2/3 165:0-7 d0 -99..99 "%.0f,v" unit "Cent")r"},
    {10, 237, R"r([USER SCALES (All Notes)])r"},
    {10, 238, R"r(0x8F00 "0" 2/3 200:0-7 d0 -99..99 "%.0f,v" unit "Cent")r"},
    {10, 365, R"r(0x8F7F "127" 2/3 327:0-7 d0 -99..99 "%.0f,v" unit "Cent")r"},
    {10, 367, R"r(0x9000 "0" 1/1 328:0-0 d0)r"},
    {10, 399, R"r(0x910F "15" 1/1 824:0-0 d0)r"},
    {11, 0, R"r(0xFF00 "DRUMKIT NAME" 1/1 0:0-0 d0)r"},
    {11, 1, R"r([DRUMKEY 0])r"},
    {11, 32, R"r([DRUMKEY 1])r"},
    {11, 1984, R"r(0x3F1F "VEL SAMPLE SW" 2/2 2062:0-7 d1 1..127 "%.0f,v")r"},
    {11, 3968, R"r(0x7F1F "VEL SAMPLE SW" 2/2 4110:0-7 d1 1..127 "%.0f,v")r"},
    {12, 0, R"r(0x0016 "ARPEGGIATOR SELECT" 3/2 0:0-7 d0 "0\tA\n1\tB" flags 0x20)r"},
    {12, 1, R"r(0xFF00 "ARP.  NAME" 1/1 0:0-0 d0)r"},
    {12, 19, R"r([STEP 0])r"},
    {12, 36, R"r([STEP 1])r"},
    {12, 417, R"r(0x170C "TONE2" 4/2 175:2-2 d0 "0\tDIS\n1\tENA")r"},
    {12, 834, R"r(0x2F15 "TONE11" 4/2 318:3-3 d0 "0\tDIS\n1\tENA")r"},
    {13, 0, R"r(0xFF00 "EXTERNAL SET NAME" 1/1 0:0-0 d0)r"},
    {13, 18, R"r(0x0011 "CC# ASSIGN" 2/3 27:0-7 d-1 -1..119 "-1\tOFF\n0~119\tCC#%.0f,v")r"},
    {13, 36, R"r(0x0017 "CC# ASSIGN" 2/3 39:0-7 d-1 -1..119 "-1\tOFF\n0~119\tCC#%.0f,v")r"},
    {16, 0, R"r([No Effect])r"},
    {17, 2, R"r(0x0001 "Wet/Dry" 2/2 1:0-7 d0 0..100 F49)r"},
    {18, 8, R"r(0x0003 "EQ Trim" 2/2 3:0-7 d0 0..100 "0~100\t%.0f,v")r"},
    {19, 9, R"r(0x000B "Q" 2/2 9:0-7 d0 0..95 "0~95\t0.5~10\t%.1f,v")r"},
    {20, 8, R"r(0x0006 "High" 2/3 7:0-7 d-40 -40..0 "-40~0\t%+.0f,v" unit "dB")r"},
    {21, 6, R"r(0x0002 "Polarity" 3/2 2:0-7 d0 "+\n-")r"},
    {22, 17, R"r(0x000E "Q" 2/2 7:0-5 d0 0..60 F59)r"},
    {23, 15, R"r(0x0007 "Gain" 2/3 0:1-7 d0 -36..36 "-36~36\t-18~18\t%+.1f,v" unit "dB")r"},
    {24, 7, R"r(0x0005 "Band4" 2/3 5:0-7 d0 -36..36 "-36~36\t-18~18\t%+.1f,v" unit "dB")r"},
    {25, 12, R"r(0x0009 "Amount" 2/3 7:0-7 d0 -115..115 F66)r"},
    {26, 14, R"r(0x0007 "BPM/MIDI" 4/2 12:5-5 d0 "Off\nOn")r"},
    {27, 13, R"r(0x0008 "Depth" 2/4 9:2-8 d0 0..100 "0~100\t%.0f,v")r"},
    {28, 8, R"r(0x0006 "Amount" 2/3 6:0-7 d0 -80..80 "-80~80\t%+.0f,v" unit "Hz")r"},
    {29, 12, R"r(0x0004 "Source" 3/2 4:0-7 d0 F9)r"},
    {30, 12, R"r(0x0008 "Amount" 2/3 6:0-7 d0 -100..100 "-100~100\t%+.0f,v")r"},
    {31, 12, R"r(0x0003 "Tone" 2/2 4:0-6 d0 0..100 "0~100\t%.0f,v")r"},
    {32, 13, R"r(0x000A "L PreDly" 2/2 2:0-7 d0 0..140 F73 unit "ms")r"},
    {33, 14, R"r(0x000E "H/L Split" 2/4 0:2-8 d1 1..100 "1~100\t%.0f,v")r"},
    {34, 16, R"r(0x0005 "Dly(180)" 2/4 8:4-10 d0 0..127 F79 unit "ms")r"},
    {35, 6, R"r(0x0005 "Amount" 2/3 5:0-7 d0 -100..100 "-100~100\t%+.0f,v")r"},
    {36, 12, R"r(0x000A "Times" 2/2 15:3-6 d0 0..15 "0~15\t1~16\t%.0f,v")r"},
    {37, 14, R"r(0x0008 "BPM/MIDI" 4/2 12:5-5 d0 "Off\nOn")r"},
    {38, 12, R"r(0x0006 "Attack" 2/2 6:0-7 d1 1..100 "1~100\t%.0f,v")r"},
    {39, 14, R"r(0x000B "Manual" 2/2 4:0-7 d0 0..100 "0~100\t%.0f,v")r"},
    {40, 14, R"r(0x0007 "BPM/MIDI" 4/2 12:5-5 d0 "Off\nOn")r"},
    {41, 12, R"r(0x0006 "Attack" 2/2 6:0-7 d1 1..100 "1~100\t%.0f,v")r"},
    {42, 15, R"r(0x0008 "Depth1" 2/2 3:0-6 d0 0..100 "0~100\t%.0f,v")r"},
    {43, 14, R"r(0x000B "Depth" 2/2 12:1-7 d0 0..100 "0~100\t%.0f,v")r"},
    {44, 14, R"r(0x000B "High Damp" 2/2 6:0-6 d0 0..100 "0~100\t%.0f,v" unit "%")r"},
    {45, 14, R"r(0x000C "Level" 2/2 11:0-6 d0 0..100 "0~100\t%.0f,v")r"},
    {46, 15, R"r(0x000A "Depth" 2/4 1:2-8 d0 0..100 "0~100\t%.0f,v")r"},
    {47, 7, R"r(0x0004 "Threshold" 2/2 2:1-7 d0 0..100 "0~100\t%.0f,v")r"},
    {48, 10, R"r(0x0007 "BPM" 2/2 14:0-7 d39 39..240 "39\tMIDI\n40~240\t%.0f,v")r"},
    {49, 9, R"r(0x0005 "LFO Freq" 2/2 5:0-7 d1 1..230 F65 unit "Hz")r"},
    {50, 10, R"r(0x0007 "BPM" 2/2 14:0-7 d0 39..240 "39\tMIDI\n40~240\t%.0f,v")r"},
    {51, 16, R"r(0x000C "Source" 3/2 1:3-7 d0 F9)r"},
    {52, 14, R"r(0x000A "Amount" 2/3 10:0-7 d0 -115..115 F66 unit "Hz")r"},
    {53, 7, R"r(0x0005 "High Damp" 2/2 5:0-7 d0 0..100 "0~100\t%.0f,v" unit "%")r"},
    {54, 11, R"r(0x0007 "Position" 3/2 7:0-7 d0 "Pre\nPost")r"},
    {55, 11, R"r(0x0008 "Times" 2/2 15:3-6 d0 0..15 "0~15\t1~16\t%.0f,v")r"},
    {56, 13, R"r(0x000A "Ratio" 2/2 4:0-7 d49 49..200 F98)r"},
    {57, 6, R"r(0x0003 "EQ Trim" 2/2 3:0-7 d0 0..100 "0~100\t%.0f,v")r"},
    {58, 9, R"r(0x0009 "Response" 2/2 6:0-7 d0 0..100 "0~100\t%.0f,v")r"},
    {59, 13, R"r(0x0007 "Source" 3/4 10:6-10 d0 F9)r"},
    {60, 12, R"r(0x000A "High Damp" 2/4 9:6-12 d0 0..100 "0~100\t%.0f,v" unit "%")r"},
    {61, 12, R"r(0x0009 "Low Damp" 2/4 12:4-10 d0 0..100 "0~100\t%.0f,v" unit "%")r"},
    {62, 14, R"r(0x0008 "L Phase" 2/3 7:0-5 d0 -18..18 F68 unit "deg")r"},
    {63, 12, R"r(0x000A "Feedback" 2/3 3:0-7 d0 -100..100 "-100~100\t%+.0f,v")r"},
    {64, 12, R"r(0x0008 "Phase" 2/3 0:2-7 d0 -18..18 F68 unit "deg")r"},
    {65, 14, R"r(0x000E "Amount" 2/3 4:0-7 d0 -100..100 "-100~100\t%+.0f,v")r"},
    {66, 14, R"r(0x000E "R Fb" 2/3 1:0-7 d0 -100..100 "-100~100\t%+.0f,v")r"},
    {67, 10, R"r(0x0005 "Amount" 2/3 3:0-7 d0 -100..100 "-100~100\t%+.0f,v")r"},
    {68, 7, R"r(0x0004 "EQ Trim" 2/2 6:0-7 d0 0..100 "0~100\t%.0f,v")r"},
    {69, 7, R"r(0x0004 "EQ Trim" 2/2 6:0-7 d0 0..100 "0~100\t%.0f,v")r"},
    {70, 7, R"r(0x0004 "EQ Trim" 2/2 6:0-7 d0 0..100 "0~100\t%.0f,v")r"},
    {71, 7, R"r(0x0004 "EQ Trim" 2/2 6:0-7 d0 0..100 "0~100\t%.0f,v")r"},
    {72, 8, R"r(0x0007 "Lo EQ" 2/3 7:0-7 d0 -15..15 "-15~15\t%+.1f,v" unit "dB")r"},
    {73, 8, R"r(0x0007 "Lo EQ" 2/3 7:0-7 d0 -15..15 "-15~15\t%+.1f,v" unit "dB")r"},
    {74, 14, R"r(0x0008 "Q" 2/4 4:6-9 d0 0..15 F105)r"},
    {75, 17, R"r(0x000B "Q" 2/4 6:6-9 d0 0..15 F105)r"},
    {76, 17, R"r(0x000A "Cutoff" 2/2 7:0-5 d0 0..55 F60 unit "Hz")r"},
    {77, 17, R"r(0x000A "Cutoff" 2/2 7:0-5 d0 0..55 F60 unit "Hz")r"},
    {78, 17, R"r(0x000A "Cutoff" 2/2 7:0-5 d0 0..55 F60 unit "Hz")r"},
    {79, 14, R"r(0x0005 "Sweep Mode" 3/2 4:6-7 d0 "Auto\nD-mod\nLFO")r"},
    {80, 11, R"r(0x0003 "Amp Type" 3/2 2:6-7 d0 "SS\nEL84\n6L6")r"},
    {81, 14, R"r(0x0007 "Gain" 2/5 0:3-8 d0 -18..18 "-18~18\t%+.1f,v" unit "dB")r"},
    {82, 14, R"r(0x0007 "Cutoff" 2/2 3:0-5 d0 0..59 F106 unit "Hz")r"},
    {83, 14, R"r(0x0003 "Dly Time" 2/2 4:0-6 d0 0..115 F108 unit "ms")r"},
    {84, 14, R"r(0x0005 "Manual" 2/2 4:0-6 d0 0..100 "0~100\t%.0f,v")r"},
    {85, 12, R"r(0x0004 "Tap2 Time" 2/2 13:0-7 d0 0..138 F111 unit "ms")r"},
    {86, 17, R"r(0x0009 "Cutoff" 2/2 3:0-5 d0 0..59 F106 unit "Hz")r"},
    {87, 13, R"r(0x0008 "Depth" 2/2 12:0-5 d0 0..50 "0~50\t0~100\t%.0f,v")r"},
    {88, 13, R"r(0x0007 "Manual" 2/2 4:0-6 d0 0..100 "0~100\t%.0f,v")r"},
    {89, 13, R"r(0x0007 "Tap1 Lvl" 2/2 7:0-6 d0 0..100 "0~100\t%.0f,v")r"},
    {90, 10, R"r(0x0002 "Sensitivity" 2/2 2:0-7 d1 1..100 "1~100\t%.0f,v")r"},
    {91, 12, R"r(0x0003 "Threshold" 2/3 3:0-6 d-40 -40..0 "-40~0\t%+.0f,v" unit "dB")r"},
    {92, 11, R"r(0x0004 "LFO Freq" 2/2 7:0-7 d1 1..230 F65 unit "Hz")r"},
    {93, 11, R"r(0x0003 "LFO Freq" 2/2 7:0-7 d1 1..230 F65 unit "Hz")r"},
    {94, 11, R"r(0x0003 "Tap2 Time" 2/2 13:0-7 d0 0..138 F111 unit "ms")r"},
    {95, 14, R"r(0x0007 "Gain" 2/3 4:2-7 d0 -18..18 "-18~18\t%+.1f,v" unit "dB")r"},
    {96, 17, R"r(0x0008 "Cutoff" 2/2 8:2-7 d0 0..55 F60 unit "Hz")r"},
    {97, 17, R"r(0x0008 "Cutoff" 2/2 8:2-7 d1 1..55 F113 unit "Hz")r"},
    {98, 16, R"r(0x0008 "Cutoff" 2/2 8:2-7 d1 1..55 F113 unit "Hz")r"},
    {99, 10, R"r(0x0007 "Amp Type" 3/2 12:2-3 d0 "SS\nEL84\n6L6")r"},
    {100, 8, R"r(0x0005 "Amp Type" 3/2 4:2-3 d0 "SS\nEL84\n6L6")r"},
    {101, 8, R"r(0x0005 "Sensitivity" 2/4 0:4-10 d1 1..100 "1~100\t%.0f,v")r"},
    {102, 6, R"r(0x0003 "LFO Freq" 2/2 0:0-7 d1 1..230 F65 unit "Hz")r"},
    {103, 12, R"r(0x0006 "Tap1 Time" 2/2 12:0-7 d0 0..138 F111 unit "ms")r"},
    {104, 11, R"r(0x0006 "Dly Time" 2/2 7:0-6 d0 0..115 F108 unit "ms")r"},
    {105, 10, R"r(0x0006 "InRev Mix" 2/2 11:0-6 d0 0..100 F49)r"},
  };
  std::set<int> covered;
  for (const Spot& s : kSpots) {
    ParamTableDesc t = TableByNumber(s.table);
    ASSERT_LT(s.row, t.count) << "table " << s.table;
    EXPECT_EQ(Notation(t.rows[s.row]), s.expected) << "table " << s.table << " row " << s.row;
    covered.insert(s.table);
  }
  EXPECT_EQ(covered.size(), 14u + 90u);
}

}  // namespace
}  // namespace Q27Q0
