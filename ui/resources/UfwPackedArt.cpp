#include "ui/resources/UfwPackedArt.h"

#include <lz4.h>

#include <algorithm>

#include "resources/PackedArt.h"

std::unique_ptr<UfwPackedArtRows> UfwPackedArtRows::Open(const void* data, size_t size, int width, int height) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  int w = 0, h = 0;
  if (!Q27Art::ReadSize(bytes, size, &w, &h) || w != width || h != height) return nullptr;
  const uint32_t rowsPerBand = Q27Art::ReadWord(bytes + 12);
  if (rowsPerBand == 0 || rowsPerBand > Q27Art::kMaxSide) return nullptr;
  const size_t bands = size_t(Q27Art::BandCount(height, int(rowsPerBand)));
  if (size < Q27Art::kHeaderBytes + bands * 4) return nullptr;
  std::unique_ptr<UfwPackedArtRows> rows(new UfwPackedArtRows(width, height));
  rows->m_rowsPerBand = int(rowsPerBand);
  rows->m_bands.reserve(bands + 1);
  size_t at = Q27Art::kHeaderBytes + bands * 4;
  for (size_t b = 0; b < bands; ++b) {
    rows->m_bands.push_back(bytes + at);
    const uint32_t packed = Q27Art::ReadWord(bytes + Q27Art::kHeaderBytes + b * 4);
    if (packed == 0 || packed > size - at) return nullptr;
    at += packed;
  }
  rows->m_bands.push_back(bytes + at);
  return rows;
}

bool UfwPackedArtRows::Read(uint8_t* pixels, int end) {
  end = std::min(end, m_height);
  const size_t stride = size_t(m_width) * 4;
  const int last = std::min(m_height, (end + m_rowsPerBand - 1) / m_rowsPerBand * m_rowsPerBand);
  if (end > m_next) MapInRows(pixels, stride, m_next, last);
  while (m_next < end) {
    if (!DecodeBand(m_next / m_rowsPerBand, pixels + size_t(m_next) * stride)) {
      m_next = m_height;
      return false;
    }
    m_next = std::min(m_height, m_next + m_rowsPerBand);
  }
  return true;
}

bool UfwPackedArtRows::DecodeBand(int band, uint8_t* out) const {
  if (band < 0 || band >= BandCount()) return false;
  const int rows = std::min(m_rowsPerBand, m_height - band * m_rowsPerBand);
  const int want = int(size_t(rows) * size_t(m_width) * 4);
  const uint8_t* packed = m_bands[size_t(band)];
  const int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(packed), reinterpret_cast<char*>(out),
                                          int(m_bands[size_t(band) + 1] - packed), want);
  if (decoded == want) return true;
  // What a damaged band left half-written goes back to transparent.
  std::fill(out, out + want, uint8_t(0));
  return false;
}
