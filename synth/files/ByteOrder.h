#pragma once
// Big-endian integers and bit fields, as every file format here stores them.
#include <cstdint>

namespace Q27Q0 {

inline uint32_t GetBE32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline void PutBE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
inline uint16_t GetBE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline void PutBE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}

// A field of `bits` bits (1-16) whose least significant bits sit in byte `at`; wider
// fields reach back into the byte before. Other bits of those bytes stay as they are.
inline uint32_t GetField(const uint8_t* block, int at, int bits) {
  uint32_t raw = bits > 8 ? GetBE16(block + at - 1) : block[at];
  return raw & ((1u << bits) - 1);
}
inline void PutField(uint8_t* block, int at, int bits, uint32_t value) {
  uint32_t mask = (1u << bits) - 1;
  if (bits > 8) {
    uint32_t raw = GetBE16(block + at - 1);
    PutBE16(block + at - 1, uint16_t((raw & ~mask) | (value & mask)));
  } else {
    block[at] = uint8_t((block[at] & ~mask) | (value & mask));
  }
}

}  // namespace Q27Q0
