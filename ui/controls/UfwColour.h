#pragma once
// ARGB colour helpers shared by the controls.
#include <cstdint>

// The colour with its alpha multiplied by factor (0 to 1).
inline uint32_t UfwScaleAlpha(uint32_t argb, float factor) {
  const auto alpha = static_cast<uint32_t>(static_cast<float>(argb >> 24) * factor);
  return (alpha > 255 ? 255u : alpha) << 24 | (argb & 0x00FFFFFF);
}
