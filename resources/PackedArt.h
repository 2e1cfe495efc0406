#pragma once
// How the module carries its pictures: blue, green, red, alpha rows, top-down, with no
// padding, cut into bands of whole rows and compressed with LZ4. Each band is compressed on
// its own, so a reader decodes only the bands under the rows it asks for: a frame of a
// strip, or the parts of a page's backdrop that its controls draw from. LZ4 decodes this
// flat, painted art some fifty times faster than PNG, at about the same size.
//
// Layout, 32-bit little-endian words: the magic "QART", width, height, rows per band, one
// compressed size per band, then the bands one after another.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Q27Art {

inline constexpr char kResourceType[] = "ART";
inline constexpr uint8_t kMagic[4] = {'Q', 'A', 'R', 'T'};
inline constexpr size_t kHeaderBytes = 16;
// Bands of about 32 KiB: small enough that a strip's first frames cost little, large
// enough that the compressor finds its repeats.
inline constexpr size_t kBandBytes = 32 * 1024;
// Neither side of a picture, nor a band's rows, may pass this.
inline constexpr uint32_t kMaxSide = 16384;

inline int RowsPerBand(int width) {
  const size_t row = size_t(width) * 4;
  return row == 0 || row >= kBandBytes ? 1 : int(kBandBytes / row);
}

inline int BandCount(int height, int rowsPerBand) { return (height + rowsPerBand - 1) / rowsPerBand; }

inline uint32_t ReadWord(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The picture's size from its header; false when the data is not packed art.
inline bool ReadSize(const uint8_t* data, size_t size, int* width, int* height) {
  if (data == nullptr || size < kHeaderBytes || std::memcmp(data, kMagic, sizeof kMagic) != 0) return false;
  const uint32_t w = ReadWord(data + 4), h = ReadWord(data + 8);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
  *width = int(w);
  *height = int(h);
  return true;
}

}  // namespace Q27Art
