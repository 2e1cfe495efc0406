#pragma once
// Reading the module's packed art (resources/PackedArt.h) a band of rows at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/resources/UfwArtRows.h"

class UfwPackedArtRows : public UfwArtRows {
 public:
  // Null when the data is not packed art of width x height, or its bands do not fit in it.
  static std::unique_ptr<UfwPackedArtRows> Open(const void* data, size_t size, int width, int height);

  bool Read(uint8_t* pixels, int end) override;

  int BandRows() const { return m_rowsPerBand; }
  int BandCount() const { return int(m_bands.size()) - 1; }
  // Band band's rows into out (width x 4 bytes a row), whatever was decoded before; false,
  // and the rows transparent, when the band is damaged.
  bool DecodeBand(int band, uint8_t* out) const;

 private:
  UfwPackedArtRows(int width, int height) : UfwArtRows(width, height) {}

  int m_rowsPerBand = 1;
  // Where each band starts in the data, and where the last ends.
  std::vector<const uint8_t*> m_bands;
};
