#include <gtest/gtest.h>

#include <array>
#include <string>

#include "synth/params/AccessorPool.h"
#include "synth/params/ParamTable.h"
#include "synth/params/StringConverterPool.h"
#include "synth/tables/ParamTableDirectory.h"
#include "synth/tables/SetupTables.h"
#include "tests/support/TraceCapture.h"

namespace Q27Q0 {
namespace {

// What a section would show for a row over a block.
std::string TextOf(const ParamDef& row, const uint8_t* block) {
  if (const IAccessorS* s = TextAccessor(row.accessor)) return std::string(s->GetString(block, row.offset).Full());
  return std::string(row.converter->ToText(NumericAccessor(row.accessor)->Get(block, row.offset)).Full());
}

int32_t ValueOf(const ParamDef& row, const uint8_t* block) {
  return NumericAccessor(row.accessor)->Get(block, row.offset);
}

TEST(ParamTableDirectoryTest, HoldsEveryTableByNumber) {
  int32_t total = 0;
  for (int n = 0; n < kParamTableCount; ++n) {
    const ParamTableDesc* d = GetParamTableDesc(n);
    ASSERT_NE(d, nullptr) << n;
    EXPECT_NE(d->rows, nullptr) << n;
    EXPECT_GT(d->count, 0) << n;
    total += d->count;
  }
  EXPECT_EQ(total, 8184 + 21 + 13);
  EXPECT_EQ(GetParamTableDesc(kSetupTable)->rows, kSetupRows);
  EXPECT_EQ(GetParamTableDesc(kSetupTable)->count, 21);
  EXPECT_EQ(GetParamTableDesc(kRTCTable)->rows, kRTCRows);
  EXPECT_EQ(GetParamTableDesc(kRTCTable)->count, 13);
  EXPECT_EQ(GetParamTableDesc(0)->count, 469);
  EXPECT_EQ(GetParamTableDesc(kFirstEffectTable + 89)->count, 21);
  EXPECT_EQ(GetParamTableDesc(-1), nullptr);
  EXPECT_EQ(GetParamTableDesc(kParamTableCount), nullptr);
}

// Every row of every table gets its objects for both models, and every printf format of
// the tables takes exactly the arguments its segment gives.
TEST(ParamTableDirectoryTest, EveryTableResolvesForBothModels) {
  for (int model : {1, 9}) {
    CAccessorPool accessors;
    CStringConverterPool converters;
    const std::string trace = TestSupport::CaptureTrace([&] {
      for (int n = 0; n < kParamTableCount; ++n) {
        const CParamTable t(*GetParamTableDesc(n), model, accessors, converters);
        for (int32_t i = 0; i < t.GetCount(); ++i) {
          const ParamDef* r = t.GetRow(i);
          if (r->converterKind == kConvNone) continue;
          ASSERT_NE(r->accessor, nullptr) << "table " << n << " row " << i << " " << r->name;
          ASSERT_NE(r->converter, nullptr) << "table " << n << " row " << i << " " << r->name;
          const auto* cont = dynamic_cast<const CStringConverterCont*>(r->converter);
          if (!cont) continue;
          for (const auto& seg : cont->Segments()) {
            if (seg.lo == seg.hi) continue;
            EXPECT_TRUE(seg.formatValid) << "table " << n << " row " << i << " " << r->format;
            EXPECT_EQ(static_cast<size_t>(seg.format.ConversionCount()), seg.expressions.size())
                << "table " << n << " row " << i << " " << r->format;
          }
        }
      }
    });
    EXPECT_EQ(trace, "") << "model " << model;
  }
}

class SetupTableTest : public ::testing::TestWithParam<int> {
 protected:
  // Pools of the test's own, so that every row is resolved here.
  CAccessorPool accessors;
  CStringConverterPool converters;
};

TEST_P(SetupTableTest, ResolvesForTheModelWithoutWarnings) {
  const int model = GetParam();
  std::string trace = TestSupport::CaptureTrace([&] {
    const CParamTable t(*GetParamTableDesc(kSetupTable), model, accessors, converters);
    ASSERT_EQ(t.GetCount(), 21);
    EXPECT_EQ(t.GetRow(0)->id, -1);
    EXPECT_EQ(t.GetRow(0)->flags, kParamReadOnly);
    for (int32_t i = 1; i < t.GetCount(); ++i) {
      const ParamDef* r = t.GetRow(i);
      EXPECT_NE(r->accessor, nullptr) << r->name;
      EXPECT_NE(r->converter, nullptr) << r->name;
      EXPECT_EQ(t.FindIndex(r->id), i) << r->name;
      EXPECT_EQ(r->initValue, r->defaultValue) << r->name;
    }

    struct Range {
      int32_t id, min, max;
    } ranges[] = {
        {0x8100, 0, 1},   {0x8300, 0, model == 9 ? 5 : 4}, {0x8400, -1, 127}, {0x8600, 0, 3},
        {0x8B00, -1, 39}, {0x8D00, -1, 250},               {0x8F00, 0, 1},    {0x9200, 0, 10},
        {0x9300, 0, 0},   {0x9400, 0, 0},
    };
    for (const auto& r : ranges) {
      const ParamDef* row = t.GetRow(t.FindIndex(r.id));
      EXPECT_EQ(row->minValue, r.min) << row->name;
      EXPECT_EQ(row->maxValue, r.max) << row->name;
    }
    const ParamDef* bank = t.GetRow(t.FindIndex(0x8300));
    EXPECT_EQ(bank->converter->ToText(5).Full(), model == 9 ? "Bank E" : "");

    const CParamTable rtc(*GetParamTableDesc(kRTCTable), model, accessors, converters);
    ASSERT_EQ(rtc.GetCount(), 13);
    for (int32_t i = 0; i < rtc.GetCount(); ++i) EXPECT_EQ(rtc.FindIndex(0x8000 + i), i);
    EXPECT_EQ(rtc.GetRow(0)->maxValue, 2);
    EXPECT_EQ(rtc.GetRow(9)->minValue, -64);
    EXPECT_EQ(rtc.GetRow(12)->maxValue, 240);
    EXPECT_STREQ(rtc.GetRow(12)->unit, "bpm");
  });
  EXPECT_EQ(trace, "");
}

// The default block is where the section starts; the rows' own defaults stay those of the
// table (the filter switches default to 0 there, but start on).
TEST_P(SetupTableTest, DefaultBlockReadsThroughTheRows) {
  const CParamTable t(*GetParamTableDesc(kSetupTable), GetParam(), accessors, converters);
  const uint8_t* block = kSetupDefaultBlock;
  struct Case {
    int32_t id;
    const char* text;
    int32_t tableDefault;
  } cases[] = {
      {0x8100, "ON", 0},       {0x8200, "ON", 0},       {0x8300, "All Banks", 0}, {0x8400, "All", -1},
      {0x8500, "ON", 0},       {0x8600, "All Banks", 0}, {0x8700, "All", -1},     {0x8800, "ON", 0},
      {0x8900, "All", -1},     {0x8A00, "ON", 0},       {0x8B00, "All", -1},      {0x8C00, "ON", 0},
      {0x8D00, "All", -1},     {0x8E00, "ON", 0},       {0x8F00, "Hardware", 0},  {0x9000, "ON", 0},
      {0x9100, "CC#1", 0},     {0x9200, "0", 0},        {0x9300, "", 0},          {0x9400, "", 0},
  };
  for (const auto& c : cases) {
    const ParamDef* row = t.GetRow(t.FindIndex(c.id));
    ASSERT_NE(row, nullptr) << std::hex << c.id;
    EXPECT_EQ(TextOf(*row, block), c.text) << row->name;
    EXPECT_EQ(row->defaultValue, c.tableDefault) << row->name;
  }
  // A filter of all is stored as 255 and written back the same way.
  std::array<uint8_t, kSetupBlockSize> copy{};
  const ParamDef* num = t.GetRow(t.FindIndex(0x8400));
  EXPECT_EQ(NumericAccessor(num->accessor)->Set(copy.data(), num->offset, -1), -1);
  EXPECT_EQ(copy[3], 0xFF);
  const ParamDef* bank = t.GetRow(t.FindIndex(0x8600));
  EXPECT_EQ(NumericAccessor(bank->accessor)->Set(copy.data(), bank->offset, 0), 0);
  EXPECT_EQ(copy[5], 0xFF);
  EXPECT_EQ(NumericAccessor(bank->accessor)->Set(copy.data(), bank->offset, 3), 3);
  EXPECT_EQ(copy[5], 2) << "Bank C";
  const ParamDef* port = t.GetRow(t.FindIndex(0x9400));
  EXPECT_EQ(TextAccessor(port->accessor)->SetString(copy.data(), port->offset, "Q70 MIDI OUT").Full(), "Q70 MIDI OUT");
  EXPECT_EQ(copy[63], 0);
  EXPECT_EQ(copy[64], 'Q');
  EXPECT_EQ(copy[95], 0);
}

TEST_P(SetupTableTest, RealTimeControlDefaultBlock) {
  const CParamTable t(*GetParamTableDesc(kRTCTable), GetParam(), accessors, converters);
  std::array<uint8_t, kRTCBlockSize> block{};
  std::copy(std::begin(kRTCDefaultBlock), std::end(kRTCDefaultBlock), block.begin());
  EXPECT_EQ(TextOf(*t.GetRow(0), block.data()), "B");
  for (int32_t i = 1; i <= 8; ++i) EXPECT_EQ(ValueOf(*t.GetRow(i), block.data()), 64) << t.GetRow(i)->name;
  for (int32_t i = 9; i <= 11; ++i) EXPECT_EQ(ValueOf(*t.GetRow(i), block.data()), 0) << t.GetRow(i)->name;
  EXPECT_EQ(TextOf(*t.GetRow(12), block.data()), "120");
  EXPECT_EQ(t.GetRow(0)->defaultValue, 1);
  EXPECT_EQ(t.GetRow(1)->defaultValue, 0) << "the table default, not the block's 64";

  // Knob values use bits 0-6 only; the arpeggiator controls are signed bytes.
  block[1] = 0xC0;
  EXPECT_EQ(ValueOf(*t.GetRow(1), block.data()), 64);
  EXPECT_EQ(NumericAccessor(t.GetRow(9)->accessor)->Set(block.data(), 9, -64), -64);
  EXPECT_EQ(block[9], 0xC0);
  EXPECT_EQ(TextOf(*t.GetRow(9), block.data()), "-64");
}

TEST_P(SetupTableTest, EveryFieldLiesInsideItsBlock) {
  struct Table {
    int number;
    int32_t size;
  } tables[] = {{kSetupTable, kSetupBlockSize}, {kRTCTable, kRTCBlockSize}};
  for (const auto& tb : tables) {
    const CParamTable t(*GetParamTableDesc(tb.number), GetParam(), accessors, converters);
    for (int32_t i = 0; i < t.GetCount(); ++i) {
      const ParamDef* r = t.GetRow(i);
      if (r->converterKind == kConvNone) continue;
      const int32_t width = r->accessorKind == kAccStrVZ32 ? 32 : 1;
      EXPECT_GE(r->offset, 0) << r->name;
      EXPECT_LE(r->offset + width, tb.size) << r->name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothModels, SetupTableTest, ::testing::Values(1, 9));

}  // namespace
}  // namespace Q27Q0
