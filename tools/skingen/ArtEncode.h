#pragma once
#include <cstdint>
#include <vector>

namespace SkinGen {

// width x height pixels (blue, green, red, alpha, top-down) as packed art
// (resources/PackedArt.h); the same pixels always give the same bytes.
std::vector<uint8_t> EncodeArt(int width, int height, const uint8_t* bgra);

}  // namespace SkinGen
