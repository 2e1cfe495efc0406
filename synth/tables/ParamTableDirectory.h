#pragma once
// The table directory: every constant parameter table by its number.
#include "synth/params/ParamDef.h"

namespace Q27Q0 {

constexpr int kParamTableCount = 106;
constexpr int kSetupTable = 14;
constexpr int kRTCTable = 15;
// Effect type t is table kFirstEffectTable + t.
constexpr int kFirstEffectTable = 16;
constexpr int kEffectTypeCount = 90;

// Null outside 0..kParamTableCount-1.
const ParamTableDesc* GetParamTableDesc(int tableNumber);

}  // namespace Q27Q0
