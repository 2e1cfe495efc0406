#include "synth/link/SevenBitWide.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Q27Q0 {

namespace {

static_assert(std::endian::native == std::endian::little, "the group codecs read bytes as little-endian words");

constexpr uint64_t kLow7 = 0x007F7F7F7F7F7F7Full;  // the seven data bytes, top bits cleared

// Seven bytes to one group: the top bits gathered into the first byte (bit i of byte i),
// the seven bytes behind it without them. Whole words, one multiply to gather.
inline void PackGroup(const uint8_t* in, uint8_t* out, bool wholeWord) {
  uint64_t w = 0;
  // Eight bytes at once where the eighth may be read (a narrower load stalls the word).
  if (wholeWord) memcpy(&w, in, 8);
  else memcpy(&w, in, 7);
  const uint64_t tops = (w >> 7) & 0x0001010101010101ull;
  const uint64_t top = (tops * 0x0102040810204080ull) >> 56;
  const uint64_t group = ((w & kLow7) << 8) | top;
  memcpy(out, &group, 8);
}

// One group back to seven bytes; the multiply spreads bit i of the first byte to bit 7
// of byte i (no two of its terms meet, so nothing carries).
inline void UnpackGroup(const uint8_t* in, uint8_t* out) {
  uint64_t w;
  memcpy(&w, in, 8);
  const uint64_t tops = ((w & 0x7F) * 0x0002040810204080ull) & 0x0080808080808080ull;
  const uint64_t bytes = ((w >> 8) & kLow7) | tops;
  memcpy(out, &bytes, 7);
}

#if defined(__x86_64__)
// Four groups a step in 256-bit lanes, two groups per 128-bit half, for processors that
// have them. Each answers how many groups it did; it leaves at least one group to the
// word codecs, because its loads and stores reach two bytes past the groups it does.
const bool kHasAvx2 = __builtin_cpu_supports("avx2");

__attribute__((target("avx2"))) size_t PackGroupsAvx2(const uint8_t* in, uint8_t* out, size_t groups) {
  // Each half: the group's seven bytes behind an empty first byte, twice.
  const __m256i spread = _mm256_broadcastsi128_si256(
      _mm_setr_epi8(-128, 0, 1, 2, 3, 4, 5, 6, -128, 7, 8, 9, 10, 11, 12, 13));
  // Bit i of the first byte stands for byte i + 1; the sum of the set ones is the byte.
  const __m256i weights = _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 2, 4, 8, 16, 32, 64, 0, 1, 2, 4, 8, 16, 32, 64));
  const __m256i low7 = _mm256_set1_epi8(0x7F);
  size_t done = 0;
  for (; done + 5 <= groups; done += 4, in += 28, out += 32) {
    const __m256i raw = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 14)), 1);
    const __m256i bytes = _mm256_shuffle_epi8(raw, spread);
    const __m256i high = _mm256_cmpgt_epi8(_mm256_setzero_si256(), bytes);  // top bit set
    const __m256i tops = _mm256_sad_epu8(_mm256_and_si256(high, weights), _mm256_setzero_si256());
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(_mm256_and_si256(bytes, low7), tops));
  }
  return done;
}

__attribute__((target("avx2"))) size_t UnpackGroupsAvx2(const uint8_t* in, uint8_t* out, size_t groups) {
  const __m256i gather = _mm256_broadcastsi128_si256(
      _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, -128, -128));
  // Each output byte's top bit: bit i of its group's first byte.
  const __m256i firsts = _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, -128, -128));
  const __m256i bits = _mm256_broadcastsi128_si256(_mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, 1, 2, 4, 8, 16, 32, 64, 0, 0));
  const __m256i low7 = _mm256_set1_epi8(0x7F);
  const __m256i top = _mm256_set1_epi8(-128);
  size_t done = 0;
  for (; done + 5 <= groups; done += 4, in += 32, out += 28) {
    const __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i data = _mm256_and_si256(_mm256_shuffle_epi8(raw, gather), low7);
    const __m256i own = _mm256_and_si256(_mm256_shuffle_epi8(raw, firsts), bits);
    const __m256i high = _mm256_and_si256(_mm256_cmpeq_epi8(own, bits), top);
    const __m256i bytes = _mm256_or_si256(data, high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 14), _mm256_extracti128_si256(bytes, 1));
  }
  return done;
}
#endif

}  // namespace

void PackGroupsWide(const uint8_t* in, size_t readable, uint8_t* out, size_t groups) {
  const uint8_t* end = in + readable;
  size_t k = 0;
#if defined(__x86_64__)
  if (kHasAvx2) {
    k = PackGroupsAvx2(in, out, groups);
    in += 7 * k, out += 8 * k;
  }
#endif
  for (; k < groups; ++k, in += 7, out += 8) PackGroup(in, out, end - in >= 8);
}

void UnpackGroupsWide(const uint8_t* in, uint8_t* out, size_t groups) {
  size_t k = 0;
#if defined(__x86_64__)
  if (kHasAvx2) {
    k = UnpackGroupsAvx2(in, out, groups);
    in += 8 * k, out += 7 * k;
  }
#endif
  for (; k < groups; ++k, in += 8, out += 7) UnpackGroup(in, out);
}

}  // namespace Q27Q0
