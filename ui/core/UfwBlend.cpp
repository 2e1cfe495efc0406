#include "ui/core/UfwBlend.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

void UfwBlendRowPlain(uint8_t* d, const uint8_t* s, int n, const uint8_t* saTable) {
  for (int col = 0; col < n; ++col, s += 4, d += 4) {
    const uint32_t sa = saTable ? saTable[s[3]] : s[3];
    const uint32_t a16 = 256 * sa + 255;
    const uint32_t inv = 65535 - a16;
    d[0] = uint8_t(((256u * s[0] + 255) * a16 + (256u * d[0] + 255) * inv) >> 24);
    d[1] = uint8_t(((256u * s[1] + 255) * a16 + (256u * d[1] + 255) * inv) >> 24);
    d[2] = uint8_t(((256u * s[2] + 255) * a16 + (256u * d[2] + 255) * inv) >> 24);
    d[3] = uint8_t(std::min(255u, (a16 + 256u * d[3] + 255) >> 8));
  }
}

namespace {

// One pixel in the short form.
inline void BlendPixel(uint8_t* d, const uint8_t* s, uint32_t sa) {
  const int k = int(sa) + 1;
  for (int i = 0; i < 3; ++i) d[i] = uint8_t(d[i] + (((int(s[i]) - int(d[i])) * k + 254) >> 8));
  d[3] = uint8_t(std::min(255u, sa + d[3] + 1));
}

#if defined(__SSE2__)
// Two pixels widened to 16-bit lanes.
inline __m128i Blend2(__m128i s, __m128i d, __m128i alphaLanes) {
  // The source alpha in all four lanes of its pixel, plus one.
  const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i k = _mm_add_epi16(sa, _mm_set1_epi16(1));
  const __m128i diff = _mm_sub_epi16(s, d);  // -255..255
  // (diff * k + 254) >> 8 from the product's two halves: its floor over 256, and one
  // more when its low byte is 2 or more.
  const __m128i high = _mm_mulhi_epi16(_mm_slli_epi16(diff, 7), _mm_slli_epi16(k, 1));
  const __m128i lowByte = _mm_and_si128(_mm_mullo_epi16(diff, k), _mm_set1_epi16(0xFF));
  const __m128i carry = _mm_cmpgt_epi16(lowByte, _mm_set1_epi16(1));  // -1 where it carries
  const __m128i colour = _mm_sub_epi16(_mm_add_epi16(d, high), carry);
  const __m128i alpha = _mm_min_epi16(_mm_add_epi16(d, k), _mm_set1_epi16(255));
  return _mm_or_si128(_mm_andnot_si128(alphaLanes, colour), _mm_and_si128(alphaLanes, alpha));
}
#endif

#if defined(__x86_64__)
// The same lanes twice as wide, for processors that have them: eight pixels a step.
__attribute__((target("avx2"))) inline __m256i Blend4(__m256i s, __m256i d, __m256i alphaLanes) {
  const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m256i k = _mm256_add_epi16(sa, _mm256_set1_epi16(1));
  const __m256i diff = _mm256_sub_epi16(s, d);
  const __m256i high = _mm256_mulhi_epi16(_mm256_slli_epi16(diff, 7), _mm256_slli_epi16(k, 1));
  const __m256i lowByte = _mm256_and_si256(_mm256_mullo_epi16(diff, k), _mm256_set1_epi16(0xFF));
  const __m256i carry = _mm256_cmpgt_epi16(lowByte, _mm256_set1_epi16(1));
  const __m256i colour = _mm256_sub_epi16(_mm256_add_epi16(d, high), carry);
  const __m256i alpha = _mm256_min_epi16(_mm256_add_epi16(d, k), _mm256_set1_epi16(255));
  return _mm256_blendv_epi8(colour, alpha, alphaLanes);
}

// Blends whole steps of eight pixels; answers how many pixels it did.
__attribute__((target("avx2"))) int BlendRowAvx2(uint8_t* d, const uint8_t* s, int n, const uint8_t* saTable) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaLanes = _mm256_set1_epi64x(int64_t(0xFFFF000000000000ull));
  const __m256i alphaBytes = _mm256_set1_epi32(int32_t(0xFF000000u));
  alignas(32) uint8_t scaled[32];
  int col = 0;
  for (; col + 8 <= n; col += 8, s += 32, d += 32) {
    __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    if (saTable) {
      std::memcpy(scaled, s, 32);
      for (int i = 3; i < 32; i += 4) scaled[i] = saTable[scaled[i]];
      src = _mm256_load_si256(reinterpret_cast<const __m256i*>(scaled));
    }
    if (uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(src, alphaBytes), alphaBytes))) ==
        0xFFFFFFFFu) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), src);
      continue;
    }
    const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    // Within each half: pixels 0-1 and 4-5 low, 2-3 and 6-7 high; the pack puts them back.
    const __m256i low = Blend4(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dst, zero), alphaLanes);
    const __m256i high = Blend4(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dst, zero), alphaLanes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_packus_epi16(low, high));
  }
  return col;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

void UfwBlendRow(uint8_t* d, const uint8_t* s, int n, const uint8_t* saTable) {
  int col = 0;
#if defined(__x86_64__)
  if (kHasAvx2) {
    col = BlendRowAvx2(d, s, n, saTable);
    s += 4 * col, d += 4 * col;
  }
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i alphaBytes = _mm_set1_epi32(int32_t(0xFF000000u));
  uint8_t scaled[16];
  for (; col + 4 <= n; col += 4, s += 16, d += 16) {
    __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    if (saTable) {
      // A weakened copy: the effective alphas in place of the source's.
      std::memcpy(scaled, s, 16);
      for (int i = 3; i < 16; i += 4) scaled[i] = saTable[scaled[i]];
      src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scaled));
    }
    // Four opaque pixels: the formula gives the source itself.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(src, alphaBytes), alphaBytes)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), src);
      continue;
    }
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i low = Blend2(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero), alphaLanes);
    const __m128i high = Blend2(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero), alphaLanes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(low, high));
  }
#endif
  for (; col < n; ++col, s += 4, d += 4) BlendPixel(d, s, saTable ? saTable[s[3]] : s[3]);
}
