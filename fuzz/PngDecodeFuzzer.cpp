// PNG images from outside (files the user points at, damaged resources): decoding must
// answer false on anything it cannot read, without reading outside the data.
#include <cstddef>
#include <cstdint>

#include "ui/core/CUfwBmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CUfwBmp bmp;
  if (bmp.DecodePng(data, size)) {
    // Whatever was decoded is whole: every row can be read.
    volatile uint32_t sum = 0;
    for (int i = 0; i < bmp.GetWidth() * bmp.GetHeight() * 4; i += 97) sum = sum + bmp.Pixels()[i];
  }
  return 0;
}
