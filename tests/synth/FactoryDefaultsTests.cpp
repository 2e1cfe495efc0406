#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "synth/params/Accessors.h"
#include "synth/image/DataImageLayout.h"
#include "synth/image/FactoryData.h"
#include "synth/params/ParamTable.h"
#include "synth/tables/ParamRows.h"

namespace Q27Q0 {
namespace {

// One table laid over one block of the factory data.
struct View {
  std::string what;
  ParamTableDesc table;
  const uint8_t* block;
  uint32_t size;
  bool built;  // the block is made from this view; play views show some of its fields
};

std::vector<View> ViewsOf(const FactoryBlocks& f) {
  const auto& t = kSoundGlobalArrayTables;
  std::vector<View> views = {
      {"global", t[10], f.global, kGlobalSize, true},
      {"kit", t[11], f.drumKit, kDrumKitSize, true},
      {"pattern", t[12], f.arpPattern, kArpPatternSize, true},
      {"external set", t[13], f.extControlSet, kExtControlSetSize, true},
      {"program edit", t[0], f.program, kProgramSize, true},
      {"program play", t[1], f.program, kProgramSize, false},
      {"combination edit", t[2], f.combi, kCombiSize, true},
      {"combination play", t[4], f.combi, kCombiSize, false},
      {"multi", t[6], f.multi, kMultiSize, true},
  };
  for (uint32_t i = 0; i < 8; ++i) {
    views.push_back({"combination track " + std::to_string(i), t[3], f.combi + 128 + 28 * i, 28, true});
    views.push_back({"combination timbre " + std::to_string(i), t[5], f.combi + 128 + 28 * i, 28, false});
    views.push_back({"combination tone adjust " + std::to_string(i), t[8], f.combi + 352 + 24 * i, 24, true});
  }
  for (uint32_t i = 0; i < 16; ++i) {
    views.push_back({"multi track " + std::to_string(i), t[7], f.multi + 128 + 28 * i, 28, true});
    views.push_back({"multi tone adjust " + std::to_string(i), t[8], f.multi + 576 + 24 * i, 24, true});
  }
  for (int type = 0; type < kEffectTypeCount; ++type)
    views.push_back({"effect type " + std::to_string(type), kEffectTypeTables[type], f.effect[type], 16, true});
  return views;
}

class FactoryDefaults : public testing::TestWithParam<int> {};

// The bits a number row's field covers in a block of 'size' bytes, found by writing all
// ones through its accessor into a zero block.
std::vector<uint8_t> FieldBits(const IAccessorI& accessor, int32_t offset, uint32_t size) {
  std::vector<uint8_t> bits(size + 4, 0);
  accessor.SetRaw(bits.data(), offset, -1);
  return bits;
}

// Every value the pages can show from the factory data lies in its row's range, and
// where the block is made from the view it holds each row's default (limited to the
// range), unless another row of the view shares the field's bits and wrote last.
TEST_P(FactoryDefaults, EveryValueIsInRangeAndIsTheDefault) {
  const int model = GetParam();
  for (const View& v : ViewsOf(GetFactoryBlocks(model))) {
    const CParamTable* table = CParamTablePool::Instance().Get(v.table, model);
    std::vector<int> claims(size_t(v.size + 4) * 8, 0);
    std::vector<const ParamDef*> rows;
    for (int32_t i = 0; i < table->GetCount(); ++i) {
      const ParamDef& row = *table->GetRow(i);
      const IAccessorI* accessor = NumericAccessor(row.accessor);
      if (accessor == nullptr || (row.flags & kParamReportDefault) != 0) continue;
      rows.push_back(&row);
      const std::vector<uint8_t> bits = FieldBits(*accessor, row.offset, v.size);
      for (size_t b = 0; b < claims.size(); ++b) claims[b] += (bits[b / 8] >> (b % 8)) & 1;
    }
    for (const ParamDef* row : rows) {
      SCOPED_TRACE(v.what + ", row " + row->name);
      const IAccessorI& accessor = *NumericAccessor(row->accessor);
      const int32_t value = accessor.Get(v.block, row->offset);
      EXPECT_GE(value, row->minValue);
      EXPECT_LE(value, row->maxValue);
      const std::vector<uint8_t> bits = FieldBits(accessor, row->offset, v.size);
      bool shared = false;
      for (size_t b = 0; b < claims.size(); ++b) shared |= ((bits[b / 8] >> (b % 8)) & 1) && claims[b] > 1;
      if (v.built && !shared) {
        EXPECT_EQ(value, std::max(row->minValue, std::min(row->defaultValue, row->maxValue)));
      }
    }
  }
}

TEST_P(FactoryDefaults, EffectTypeZeroIsAllZero) {
  const uint8_t* block = GetEffectDefaultBlock(GetParam(), 0);
  for (uint32_t i = 0; i < kEffectBlockSize; ++i) EXPECT_EQ(block[i], 0) << i;
  EXPECT_EQ(GetEffectDefaultBlock(GetParam(), 1000), GetEffectDefaultBlock(GetParam(), 89));
}

INSTANTIATE_TEST_SUITE_P(BothModels, FactoryDefaults, testing::Values(int(kModelQ70), int(kModelQ60)));

}  // namespace
}  // namespace Q27Q0
