#include "synth/tables/NameTables.h"

#include <iterator>

#include "synth/tables/SampleNameData.h"

namespace Q27Q0 {

SampleNameTable GetMultisampleNames(int model) {
  if (model == 1) return {kMultisampleNamesModel1, int32_t(std::size(kMultisampleNamesModel1))};
  if (model == 9) return {kMultisampleNamesModel9, int32_t(std::size(kMultisampleNamesModel9))};
  return {nullptr, 0};
}

SampleNameTable GetDrumSampleNames(int model) {
  if (model == 1) return {kDrumSampleNamesModel1, int32_t(std::size(kDrumSampleNamesModel1))};
  if (model == 9) return {kDrumSampleNamesModel9, int32_t(std::size(kDrumSampleNamesModel9))};
  return {nullptr, 0};
}

NameList GetRiffNames() { return {kRiffNames, int32_t(std::size(kRiffNames))}; }

NameList GetPresetPatternNames() {
  return {kPresetPatternNames, int32_t(std::size(kPresetPatternNames))};
}

NameList GetPresetKitNames() { return {kPresetKitNames, int32_t(std::size(kPresetKitNames))}; }

const SampleName* FindSampleName(SampleNameTable table, int32_t index) {
  if (index < 0 || index >= table.count) return nullptr;
  return &table.entries[index];
}

const char* FindName(NameList list, int32_t index) {
  if (index < 0 || index >= list.count) return nullptr;
  return list.names[index];
}

}  // namespace Q27Q0
