#include "tools/skingen/ArtEncode.h"

#include <lz4hc.h>

#include <algorithm>
#include <stdexcept>

#include "resources/PackedArt.h"

namespace SkinGen {

namespace {

void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t word) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(word >> (8 * i));
}

}  // namespace

std::vector<uint8_t> EncodeArt(int width, int height, const uint8_t* bgra) {
  const int rowsPerBand = Q27Art::RowsPerBand(width);
  const int bands = Q27Art::BandCount(height, rowsPerBand);
  const size_t rowBytes = size_t(width) * 4;
  std::vector<uint8_t> out(Q27Art::kHeaderBytes + size_t(bands) * 4);
  for (int i = 0; i < 4; ++i) out[size_t(i)] = Q27Art::kMagic[i];
  PutWord(out, 4, uint32_t(width));
  PutWord(out, 8, uint32_t(height));
  PutWord(out, 12, uint32_t(rowsPerBand));
  const auto* pixels = reinterpret_cast<const char*>(bgra);
  std::vector<char> band(size_t(LZ4_compressBound(int(rowBytes * size_t(rowsPerBand)))));
  for (int b = 0; b < bands; ++b) {
    const int first = b * rowsPerBand;
    const int rows = std::min(rowsPerBand, height - first);
    const int packed = LZ4_compress_HC(pixels + rowBytes * size_t(first), band.data(), int(rowBytes * size_t(rows)),
                                       int(band.size()), LZ4HC_CLEVEL_MAX);
    if (packed <= 0) throw std::runtime_error("LZ4 compression failed");
    PutWord(out, Q27Art::kHeaderBytes + size_t(b) * 4, uint32_t(packed));
    out.insert(out.end(), band.begin(), band.begin() + packed);
  }
  return out;
}

}  // namespace SkinGen
