// The module's packed art, damaged: opening and reading (a band alone or rows in order) answer without reading outside the
// data, and whatever the header claims, nothing larger than it says is written.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "resources/PackedArt.h"
#include "ui/resources/UfwPackedArt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int width = 0, height = 0;
  if (!Q27Art::ReadSize(data, size, &width, &height) || int64_t(width) * height > 1 << 20) return 0;
  std::unique_ptr<UfwPackedArtRows> rows = UfwPackedArtRows::Open(data, size, width, height);
  if (!rows) return 0;
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
  // A band on its own first, as a backdrop drawn in passing reads it, then the rows in order.
  const int last = rows->BandCount() - 1;
  rows->DecodeBand(last, pixels.data() + size_t(last) * size_t(rows->BandRows()) * size_t(width) * 4);
  rows->Read(pixels.data(), height / 2);
  rows->Read(pixels.data(), height);
  return 0;
}
