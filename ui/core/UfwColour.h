#pragma once
// Colour helpers shared by the controls' drawing. Colours are 32-bit ARGB.
#include <cstdint>

// The colour with its alpha multiplied by alpha (0 to 1) and truncated, as controls
// draw their texts while disabled.
inline uint32_t UfwScaleAlpha(uint32_t argb, float alpha) {
  const float a = static_cast<float>(argb >> 24) * alpha;
  const uint32_t scaled = a <= 0.0f ? 0u : (a >= 255.0f ? 255u : static_cast<uint32_t>(a));
  return scaled << 24 | (argb & 0x00FFFFFFu);
}
