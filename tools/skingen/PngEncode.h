#pragma once
#include <cstdint>
#include <vector>

#include "tools/skingen/Canvas.h"

namespace SkinGen {

// An 8-bit RGBA, non-interlaced PNG of the image, without time stamps, so the same art
// always gives the same bytes.
std::vector<uint8_t> EncodePng(const Image& image);

}  // namespace SkinGen
