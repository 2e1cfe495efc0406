#pragma once
// A control's key within its layer: its id in the high 32 bits, its user value in the low
// 32 bits. The user value is sign-extended, so several controls may share an id as long as
// their user values differ (one per point of a graph, one per column of a track page).
#include <cstdint>

using ControlKey = uint64_t;

constexpr ControlKey MakeControlKey(int32_t id, int32_t userValue) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32) |
         static_cast<uint64_t>(static_cast<int64_t>(userValue));
}

class CUfwControl;
ControlKey ControlKeyOf(const CUfwControl* control);
