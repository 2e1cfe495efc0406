#pragma once
// The bitmap blend of the offscreen context: a source row "over" a destination row in
// 16-bit fixed point. For source alpha sa (after the copy's alpha factor) each colour
// channel becomes
//     ((256 s + 255) a16 + (256 d + 255) (65535 - a16)) >> 24,   a16 = 256 sa + 255,
// and the alpha min(255, sa + d + 1). The same integers come out of the shorter form
//     d + (((s - d)(sa + 1) + 254) >> 8)
// (checked for every sa, s and d), which the fast row uses with vector instructions and
// whole opaque runs copied at once.
#include <cstdint>

// Blends n pixels of src over dst. sa maps each source alpha to the effective one (the
// factor of a weakened copy); null takes the source alpha as it is.
void UfwBlendRow(uint8_t* dst, const uint8_t* src, int n, const uint8_t* sa);
// The same, one pixel at a time with the fixed-point formula above: the reference.
void UfwBlendRowPlain(uint8_t* dst, const uint8_t* src, int n, const uint8_t* sa);
