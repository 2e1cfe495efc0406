#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synth/params/AccessorPool.h"
#include "synth/params/NameConverters.h"
#include "synth/params/ParamTable.h"
#include "synth/params/StringConverterPool.h"
#include "tests/support/TraceCapture.h"

namespace Q27Q0 {
namespace {

ParamDef Row(const char* name, int32_t id, int32_t ck, int32_t ak, int32_t offset, uint16_t lo, uint16_t hi, int32_t def,
             int32_t min, int32_t max, const char* format, uint32_t flags = 0) {
  return ParamDef{name, "", id, ck, ak, offset, lo, hi, def, min, max, /*initValue*/ -99, flags, format,
                  nullptr, nullptr, nullptr};
}

const char* const kBankLists = "1\f-1\tAll\n0\tA\f9\f-1\tAll\n0\tA\n1\tE";

// One table of every kind of row, resolved through pools of the test's own.
class ParamTableTest : public ::testing::Test {
 protected:
  std::vector<ParamDef> rows{
      Row("HEAD", 0x55, 0, 0, 0, 0, 0, 3, 0, 0, ""),                            // 0
      Row("NAME", 0xFF00, 1, 1, 0, 0, 0, 0, 5, 9, ""),                          // 1
      Row("TEMPO", 0x1C00, 2, 2, 16, 0, 7, 120, 40, 240, "%.0f,v"),             // 2
      Row("BANK", 0x0101, 3, 3, 17, 0, 7, 0, 0, 0, kBankLists),                 // 3
      Row("PAN", 0x0102, 2, 2, 18, 0, 6, 64, 1, 99, "0\tL\n1~99\t%.0f,v\n100\tR"),  // 4
      Row("SW", 0x0103, 4, 2, 19, 0, 0, 1, 0, 0, "0\tOFF\n1\tON"),              // 5
      Row("NO ACCESSOR", 0x0104, 2, 0, 20, 0, 7, 0, 0, 1, "%.0f,v"),            // 6
      Row("\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, nullptr),                           // 7
      Row("AGAIN", 0x0102, 2, 2, 21, 0, 7, 0, 0, 127, "%.0f,v"),                // 8: repeats 0x0102
  };
  CAccessorPool accessors;
  CStringConverterPool converters;

  ParamTableDesc Desc() const { return {rows.data(), static_cast<int32_t>(rows.size())}; }
};

TEST_F(ParamTableTest, ResolvesEveryRowForItsModel) {
  const CParamTable t1(Desc(), 1, accessors, converters);
  const CParamTable t9(Desc(), 9, accessors, converters);
  ASSERT_EQ(t1.GetCount(), 9);

  const ParamDef* head = t1.GetRow(0);
  EXPECT_EQ(head->id, -1) << "a header row is no parameter";
  EXPECT_EQ(head->flags & kParamReadOnly, kParamReadOnly);
  EXPECT_EQ(head->accessor, nullptr);
  EXPECT_EQ(head->converter, nullptr);
  EXPECT_EQ(t1.GetRow(7)->id, -1);
  EXPECT_STREQ(t1.GetRow(7)->format, "") << "a null format reads as empty";

  const ParamDef* name = t1.GetRow(1);
  EXPECT_EQ(name->minValue, 0);
  EXPECT_EQ(name->maxValue, 0);
  EXPECT_NE(TextAccessor(name->accessor), nullptr);

  const ParamDef* tempo = t1.GetRow(2);
  EXPECT_EQ(tempo->minValue, 40);
  EXPECT_EQ(tempo->maxValue, 240);
  EXPECT_EQ(tempo->initValue, 120) << "the initial value is the default";
  EXPECT_EQ(tempo->converter->ToText(96).Full(), "96");

  EXPECT_EQ(t1.GetRow(3)->maxValue, 1) << "model 1: two entries";
  EXPECT_EQ(t9.GetRow(3)->maxValue, 2) << "model 9: three entries";
  EXPECT_STREQ(t1.GetRow(3)->format, "-1\tAll\n0\tA");
  EXPECT_STREQ(t9.GetRow(3)->format, "-1\tAll\n0\tA\n1\tE");
  EXPECT_EQ(t9.GetRow(3)->converter->ToText(2).Full(), "E");

  EXPECT_EQ(t1.GetRow(4)->minValue, 0) << "widened to the label segments";
  EXPECT_EQ(t1.GetRow(4)->maxValue, 100);
  EXPECT_EQ(t1.GetRow(5)->maxValue, 1);

  EXPECT_EQ(t1.GetRow(-1), nullptr);
  EXPECT_EQ(t1.GetRow(9), nullptr);
}

TEST_F(ParamTableTest, IdMapHoldsParametersOnlyAndTheLastRowOfAnId) {
  const CParamTable t(Desc(), 1, accessors, converters);
  struct Case {
    int32_t id, index;
  } cases[] = {{0xFF00, 1}, {0x1C00, 2}, {0x0101, 3}, {0x0102, 8}, {0x0103, 5},
               {0x0104, -1} /* no accessor */, {0x55, -1} /* header */, {-1, -1}, {0x7777, -1}};
  for (const auto& c : cases) EXPECT_EQ(t.FindIndex(c.id), c.index) << std::hex << c.id;
}

TEST_F(ParamTableTest, RowsThatCarryTheirObjectsAreLeftAlone) {
  const CStringConverterStr conv;
  const CAccessorUBF8 acc(0, 7);
  rows[2].accessor = &acc;
  rows[2].converter = &conv;
  const CParamTable t(Desc(), 1, accessors, converters);
  EXPECT_EQ(t.GetRow(2)->converter, &conv);
  EXPECT_EQ(t.GetRow(2)->maxValue, 240);
  EXPECT_EQ(t.GetRow(2)->initValue, -99);
}

TEST_F(ParamTableTest, MissingModelFormatIsTracedAndLeftEmpty) {
  rows[2].format = "1\f%.1f,v";
  rows[3].format = "1\fA\nB";
  std::string trace = TestSupport::CaptureTrace([&] {
    const CParamTable t(Desc(), 9, accessors, converters);
    EXPECT_STREQ(t.GetRow(2)->format, "");
    EXPECT_EQ(t.GetRow(2)->converter->ToText(77).Full(), "77") << "a continuous row shows %d";
    EXPECT_TRUE(t.GetRow(3)->converter->ToText(0).IsEmpty()) << "a list row shows nothing";
  });
  EXPECT_EQ(trace,
            "CParamTable: WARNING - format not found for PMID(9), 1\f%.1f,v\n"
            "CParamTable: WARNING - format not found for PMID(9), 1\fA\nB\n");
  trace = TestSupport::CaptureTrace([&] { const CParamTable t(Desc(), 1, accessors, converters); });
  EXPECT_EQ(trace, "");
}

TEST_F(ParamTableTest, RowsOfOneLayoutShareObjects) {
  std::vector<ParamDef> other{
      Row("LEVEL", 0x01, 2, 2, 40, 0, 7, 0, 0, 127, "%.0f,v"),                 // same bits as TEMPO
      Row("MODE", 0x02, 4, 2, 41, 0, 0, 0, 0, 0, "0\tOff\n1\tOn"),             // same codes as SW
      Row("MODE2", 0x03, 4, 2, 41, 0, 0, 0, 0, 0, "0\tOff\n2\tOn"),            // other codes
      Row("TEMPO2", 0x04, 2, 2, 96, 0, 7, 0, 40, 240, "%.0f,v"),               // same range and format
  };
  const CParamTable a(Desc(), 1, accessors, converters);
  const CParamTable b({other.data(), 4}, 1, accessors, converters);
  const CParamTable a9(Desc(), 9, accessors, converters);
  EXPECT_EQ(b.GetRow(0)->accessor, a.GetRow(2)->accessor);
  EXPECT_EQ(b.GetRow(1)->accessor, a.GetRow(5)->accessor);
  EXPECT_NE(b.GetRow(2)->accessor, a.GetRow(5)->accessor);
  EXPECT_EQ(b.GetRow(3)->converter, a.GetRow(2)->converter);
  EXPECT_NE(b.GetRow(0)->converter, a.GetRow(2)->converter) << "other range";
  EXPECT_NE(a9.GetRow(2)->accessor, a.GetRow(2)->accessor) << "other model";
  EXPECT_EQ(a.GetRow(1)->accessor, a9.GetRow(1)->accessor) << "one name accessor for all";
}

TEST(ParamPools, TraceTheirSizeWhenUnloaded) {
  const std::string trace = TestSupport::CaptureTrace([] {
    CAccessorPool accessors;
    CStringConverterPool converters;
    accessors.Get(1, 2, 2, 0, 7, "");
    accessors.Get(1, 2, 2, 0, 7, "");
    accessors.Get(1, 1, 9, 0, 0, "");
    accessors.Get(1, 3, 7, 0, 7, "A\nB");  // a bank/program list has no accessor
    accessors.Get(1, 0, 2, 0, 7, "");
    EXPECT_EQ(converters.Get(1, 0, 0, 0, ""), nullptr);
    EXPECT_EQ(converters.Get(1, 5, 0, 0, ""), nullptr);
    converters.Get(1, 2, -40000, 10, "%.0f,v");
    converters.Get(1, 2, 25536, 10, "%.0f,v");  // equal in 16 bits, but another range
    EXPECT_EQ(accessors.Count(), 2u);
    EXPECT_EQ(converters.Count(), 2u);
  });
  EXPECT_EQ(trace, "CStringConverterPool: last count=2\nCAccessorPool: last count=2\n");
}

TEST(ParamTablePoolTest, OneTablePerDescriptorAndModel) {
  static const ParamDef rows[] = {Row("A", 1, 2, 2, 0, 0, 7, 0, 0, 127, "%.0f,v")};
  static const ParamDef more[] = {Row("B", 1, 2, 2, 0, 0, 7, 0, 0, 127, "%.0f,v")};
  CParamTablePool pool;
  const CParamTable* t1 = pool.Get({rows, 1}, 1);
  EXPECT_EQ(pool.Get({rows, 1}, 1), t1);
  EXPECT_NE(pool.Get({rows, 1}, 9), t1);
  EXPECT_NE(pool.Get({more, 1}, 1), t1);
  EXPECT_EQ(pool.Count(), 3u);
  EXPECT_EQ(t1->Model(), 1);

  const CParamTable* empty = pool.Get({nullptr, 0}, 1);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetCount(), 0);
  EXPECT_EQ(pool.Get({rows, -5}, 1)->GetCount(), 0) << "a negative count is refused";
}

TEST(ParamIdMapTest, FindsEveryIdOfALargeTable) {
  // The shape of the drum-kit table: 128 keys of 31 parameters.
  std::vector<ParamDef> rows;
  for (int key = 0; key < 128; ++key)
    for (int p = 1; p <= 31; ++p) rows.push_back(Row("P", (key << 8) | p, 2, 2, key * 32 + p, 0, 7, 0, 0, 127, "%.0f,v"));
  const CParamTable t({rows.data(), static_cast<int32_t>(rows.size())}, 1);
  for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(t.FindIndex(rows[i].id), static_cast<int32_t>(i));
  EXPECT_EQ(t.FindIndex(0x7F20), -1);
  EXPECT_EQ(t.FindIndex(0), -1);
}

TEST(NameConverters, ToneAdjustDestinationsAreTheRowNames) {
  static const ParamDef names[] = {
      Row("Off\0Off", 0, 2, 2, 0, 0, 7, 0, 0, 0, ""),
      Row("LPF Cutoff\0", 0, 2, 3, 0, 0, 7, 0, -99, 99, "%.0f,v"),
      Row("Hold\0Hld", 0, 3, 3, 0, 0, 7, 1, 0, 0, "-1\tOFF\n0\tPRG\n1\tON"),
  };
  const CParamTable table({names, 3}, 1);
  const CStringConverterEnumToneAdjDest c(&table);
  EXPECT_EQ(c.GetRange(), (ValueRange{0, 2}));
  EXPECT_EQ(c.ToText(1).Full(), "LPF Cutoff");
  EXPECT_EQ(c.ToText(1).Short(), "LPF Cutoff") << "an empty short text is the full one";
  EXPECT_EQ(c.ToText(2).Full(), "Hold");
  EXPECT_EQ(c.ToText(2).Short(), "Hld");
  EXPECT_TRUE(c.ToText(3).IsEmpty());
  EXPECT_EQ(c.FromText("lpf"), 1);
  EXPECT_EQ(CStringConverterEnumToneAdjDest(nullptr).GetRange(), (ValueRange{0, -1}));
}

}  // namespace
}  // namespace Q27Q0
