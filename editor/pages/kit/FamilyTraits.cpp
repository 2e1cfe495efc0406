#include "editor/pages/kit/FamilyTraits.h"

namespace PageKit {

namespace {

const FamilyTraits kCombi{
    1, false, 8, false, 13, false, 0x1200, {0x0001, 0x0002, 0x0003},
    {0x0901, 0x0902, 0x0903, 0x0A00, 0x0B00}, {0x0C00, 0x0C01, -1, 0x28, 0x2B, 0x29, 0x2A},
    {0x0E00, 0x0E01, 0x0E02, 0x0E03, 0x0E06, 0x0E07}, "Combi's Scale", {1067, 1068, 1069, 1071}, 1072, {1073, 1074},
};

const FamilyTraits kMulti{
    4, true, 16, true, 26, true, 0x2B00, {0x0000, 0x0001, 0x0002},
    {0x2201, 0x2202, 0x2203, 0x2300, 0x2400}, {0x2500, 0x2501, -1, 0x28, 0x2B, 0x29, 0x2A},
    {0x2700, 0x2701, 0x2702, 0x2703, 0x2706, 0x2707}, "Multi's Scale", {1075, 1076, 1077, 1079}, 1080, {1081, 1082},
};

}  // namespace

const FamilyTraits& CombiFamily() { return kCombi; }
const FamilyTraits& MultiFamily() { return kMulti; }

int ToneAdjustParamId(const FamilyTraits& family, int column, int slot) {
  if (column < 0 || column >= family.columnCount || slot < 0 || slot > 5) return -1;
  return family.toneAdjustBase + 0x100 * column + 2 * slot;
}

int InsertParamId(const FamilyTraits& family, int index, int column) {
  const int id = TableId(family.insertIds, index);
  if (id == -1 || index < kInsertPerColumnFrom) return id;
  if (column < 0 || column >= family.columnCount) return -1;
  return ColumnBase(column) + id;
}

}  // namespace PageKit
