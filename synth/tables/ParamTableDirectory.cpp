#include "synth/tables/ParamTableDirectory.h"

#include <array>
#include <iterator>

#include "synth/tables/ParamRows.h"
#include "synth/tables/SetupTables.h"

namespace Q27Q0 {

namespace {

constexpr int kSoundGlobalArrayTableCount = 14;
static_assert(std::size(kSoundGlobalArrayTables) == kSoundGlobalArrayTableCount);
static_assert(std::size(kEffectTypeTables) == kEffectTypeCount);
static_assert(kFirstEffectTable + kEffectTypeCount == kParamTableCount);

constexpr std::array<ParamTableDesc, kParamTableCount> MakeDirectory() {
  std::array<ParamTableDesc, kParamTableCount> d{};
  for (int i = 0; i < kSoundGlobalArrayTableCount; ++i) d[i] = kSoundGlobalArrayTables[i];
  d[kSetupTable] = {kSetupRows, static_cast<int32_t>(std::size(kSetupRows))};
  d[kRTCTable] = {kRTCRows, static_cast<int32_t>(std::size(kRTCRows))};
  for (int t = 0; t < kEffectTypeCount; ++t) d[kFirstEffectTable + t] = kEffectTypeTables[t];
  return d;
}

constinit const std::array<ParamTableDesc, kParamTableCount> kDirectory = MakeDirectory();

}  // namespace

const ParamTableDesc* GetParamTableDesc(int tableNumber) {
  if (tableNumber < 0 || tableNumber >= kParamTableCount) return nullptr;
  return &kDirectory[static_cast<size_t>(tableNumber)];
}

}  // namespace Q27Q0
