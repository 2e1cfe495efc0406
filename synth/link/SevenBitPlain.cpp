#include "synth/link/SevenBitPlain.h"

namespace Q27Q0 {

void PackGroupPlain(const uint8_t* in, size_t count, uint8_t* out) {
  uint8_t top = 0;
  for (size_t i = 0; i < count; ++i) {
    top |= static_cast<uint8_t>((in[i] >> 7) << i);
    out[1 + i] = in[i] & 0x7F;
  }
  out[0] = top;
}

void UnpackGroupPlain(const uint8_t* in, size_t count, uint8_t* out) {
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>((in[1 + i] & 0x7F) | ((in[0] >> i) & 1) << 7);
}

}  // namespace Q27Q0
