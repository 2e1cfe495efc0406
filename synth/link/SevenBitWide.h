#pragma once
// Whole 7-bit groups at speed, for the dumps of almost 1 MB: a group a step through one
// 64-bit word, and four groups a step in 256-bit lanes where the processor has them. They
// give the same bytes as the plain codec (SevenBitPlain.h), which the tests compare them
// against.
#include <cstddef>
#include <cstdint>

namespace Q27Q0 {

// Packs `groups` groups of seven bytes from in (8 bytes each) into out; `readable` bytes
// may be read from in, which lets a group load a whole word where eight bytes are there.
void PackGroupsWide(const uint8_t* in, size_t readable, uint8_t* out, size_t groups);
// Unpacks `groups` groups of eight bytes from in (7 bytes each) into out.
void UnpackGroupsWide(const uint8_t* in, uint8_t* out, size_t groups);

}  // namespace Q27Q0
