#pragma once
// 7-bit packing as the format defines it, one byte at a time: a group's first byte holds
// the top bits of the (up to) seven bytes behind it, bit i for byte i, and those bytes
// follow without their top bits. The packing streams use it for the short groups at the
// ends; the tests hold the wide codecs (SevenBitWide.h) against it.
#include <cstddef>
#include <cstdint>

namespace Q27Q0 {

// count (1-7) bytes to count + 1 packed ones.
void PackGroupPlain(const uint8_t* in, size_t count, uint8_t* out);
// count + 1 packed bytes back to count (1-7) bytes.
void UnpackGroupPlain(const uint8_t* in, size_t count, uint8_t* out);

}  // namespace Q27Q0
