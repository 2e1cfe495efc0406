#pragma once
// One data image per fuzz process, filled once, that the targets load into.
#include <cstdint>
#include <vector>

#include "synth/image/DataImageLayout.h"

namespace Q27Q0::Fuzz {

inline std::vector<uint8_t>& Image() {
  static std::vector<uint8_t> image = [] {
    std::vector<uint8_t> bytes(kImageSize);
    for (uint32_t i = 0; i < kImageSize; ++i) bytes[i] = uint8_t(i * 2654435761u >> 24);
    return bytes;
  }();
  return image;
}

}  // namespace Q27Q0::Fuzz
