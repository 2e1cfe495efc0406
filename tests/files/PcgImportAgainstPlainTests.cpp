// The import's conversions against the same rules written the obvious way: each field
// read back from the moved element, tested and written back. The converter proper reads
// fields where the moves took them from, looks small values up in tables and skips
// references that cannot match; on any bytes both must give the same element.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

#include "synth/files/ByteOrder.h"
#include "synth/files/PcgConvert.h"
#include "synth/files/PcgTables.h"

namespace Q27Q0 {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Through(uint32_t v, std::initializer_list<uint8_t> map) {
  return v < map.size() ? map.begin()[v] : map.begin()[map.size() - 1];
}
constexpr std::initializer_list<uint8_t> kMap13 = {0, 1, 1, 1, 1, 1, 6, 7, 6, 7, 10, 10, 12};
constexpr std::initializer_list<uint8_t> kMap8 = {0, 1, 2, 1, 2, 5, 5, 7};

uint32_t Arp(const uint8_t* b, int lowAt) { return uint32_t((b[lowAt + 1] >> 5) & 1) << 8 | b[lowAt]; }

void LimitArp(uint8_t* b, int lowAt, int switchBit) {
  const uint32_t n = Arp(b, lowAt);
  if (n < 5 || n > 255) b[97] &= uint8_t(~(1u << switchBit));
  if (n >= 256) {
    b[lowAt] = 0;
    b[lowAt + 1] &= ~0x20;
  }
}

template <int Bits>
void Translate(uint8_t* b, int firstAt, int secondAt, const SamplePairTable& table) {
  uint32_t first = b[firstAt];
  uint32_t second = GetField(b, secondAt, Bits);
  table.Translate(first, second);
  b[firstAt] = uint8_t(first);
  PutField(b, secondAt, Bits, second);
}

void Move(uint8_t* d, int destAt, const uint8_t* s, int first, int last) { std::memcpy(d + destAt, s + first, size_t(last - first + 1)); }

void PlainProgram(uint8_t g, int modelIndex, const uint8_t* s, uint8_t* d) {
  if (g == 'P') {
    Move(d, 0, s, 0, 39);
    Move(d, 40, s, 136, 537);
    d[442] = d[443] = 0;
  } else if (g == ']') {
    Move(d, 0, s, 0, 39);
    Move(d, 40, s, 136, 191);
    Move(d, 108, s, 468, 801);
    const uint8_t arp[12] = {120, 0, 0, 4, 80, 128, 0, 0, 127, 0, 127, 1};
    std::memcpy(d + 96, arp, sizeof arp);
    d[94] = d[95] = d[79] = 0;
    d[82] &= 0x0F;
    d[96] = s[192];
    d[442] = d[443] = 0;
  } else {
    Move(d, 0, s, 0, 443);
  }
  for (int at : {114, 115}) {
    if (GetField(d, at, 6) > 5) PutField(d, at, 6, 0);
  }
  LimitArp(d, 98, 0);
  PutField(d, 109, 7, Through(GetField(d, 109, 7), kMap13));
  d[37] = uint8_t(Through(d[37], kMap8));
  const bool drums = (d[108] & 3) == 2;
  if (drums) {
    uint32_t kit = GetField(d, 135, 12);
    if (g == 'c')
      kit = kit >= 24 && kit <= 32 ? kit + 16 : kit < 40 ? kit : 0;
    else
      kit = kit >= 64 && kit <= 72 ? kit - 24 : kit < 40 ? kit : 0;
    PutField(d, 135, 12, kit);
  }
  const SamplePairTable& table = ProgramImportPairs(g, modelIndex);
  if (!drums) {
    Translate<12>(d, 136, 135, table);
    Translate<12>(d, 140, 139, table);
  }
  Translate<12>(d, 290, 289, table);
  Translate<12>(d, 294, 293, table);
  if (GetBE16(d + 58) >= 384) PutBE16(d + 58, 0);
}

void PlainCombi(uint8_t g, int modelIndex, const uint8_t* s, uint8_t* d) {
  uint8_t fixed[544] = {};
  const uint8_t arp[10] = {0, 4, 80, 128, 0, 0, 127, 0, 127, 1};
  fixed[96] = 120;
  for (int i = 0; i < 10; ++i) fixed[98 + i] = fixed[108 + i] = arp[i];
  const uint8_t firsts[6] = {0, 1, 2, 4, 5, 7};
  for (int block = 0; block < 8; ++block)
    for (int e = 0; e < 6; ++e) fixed[352 + (block * 6 + e) * 4] = firsts[e];
  Move(d, 352, fixed, 352, 543);
  if (g == 'P') {
    Move(d, 0, s, 0, 39);
    Move(d, 40, s, 136, 447);
  } else if (g == ']') {
    Move(d, 0, s, 0, 39);
    Move(d, 40, s, 136, 191);
    Move(d, 96, fixed, 96, 117);
    Move(d, 118, s, 762, 995);
    d[94] = d[95] = 0;
    d[96] = s[192];
  } else {
    Move(d, 0, s, 0, 351);
  }
  for (int at : {122, 123}) {
    if (GetField(d, at, 6) > 5) PutField(d, at, 6, 0);
  }
  LimitArp(d, 98, 1);
  LimitArp(d, 108, 2);
  d[37] = uint8_t(Through(d[37], kMap8));
  for (int t = 0; t < 8; ++t) {
    uint8_t* r = d + 128 + 28 * t;
    r[27] = 0;
    r[16] = uint8_t(Through(r[16], {0, 1, 2, 2, 2, 2, 2, 7, 8, 7, 8, 11, 11, 13}));
    uint16_t fields = GetBE16(r + 14);
    for (int shift = 0; shift < 15; shift += 3) {
      if ((fields >> shift) & 7) fields = uint16_t((fields & ~(7 << shift)) | 5 << shift);
    }
    PutBE16(r + 14, fields);
    uint8_t& bank = r[1];
    bool none = false;
    if (g == 'c') {
      if (bank <= 5)
        bank = uint8_t(Through(bank, {0, 1, 2, 3, 5, 6}));
      else
        none = true;
    } else if (bank == 5 || bank > 16 || (bank == 4 && modelIndex == 0)) {
      none = true;
    } else if (bank == 16) {
      bank = 6;
    } else if (bank >= 6) {
      bank = 5;
    }
    if (none) bank = r[0] = 0;
  }
  d[79] = 0;
  d[82] &= 0x0F;
}

void PlainKit(uint8_t g, int modelIndex, const uint8_t* s, uint8_t* d) {
  std::memcpy(d, s, 4112);
  const SamplePairTable& table = KitImportPairs(g, modelIndex);
  for (int k = 0; k < 128; ++k) {
    uint8_t* key = d + 16 + 32 * k;
    key[25] = uint8_t(Through(key[25], kMap13));
    Translate<16>(key, 0, 3, table);
    Translate<16>(key, 12, 15, table);
  }
}

// Bytes of three kinds: any value, small values (references into the ROM, banks and
// fields in range) and mostly zero.
Bytes RandomBytes(std::mt19937& random, size_t size, int kind) {
  Bytes b(size);
  for (uint8_t& v : b) {
    const uint32_t r = random();
    v = kind == 0 ? uint8_t(r) : kind == 1 ? uint8_t(r % 24) : (r & 0xF00) ? 0 : uint8_t(r);
  }
  return b;
}

struct Conversion {
  const char* name;
  uint32_t (*sourceSize)(uint8_t g);
  uint32_t destSize;
  void (*convert)(uint8_t g, int modelIndex, const uint8_t* source, uint32_t count, uint8_t* dest);
  void (*plain)(uint8_t g, int modelIndex, const uint8_t* source, uint8_t* dest);
};

TEST(PcgImportAgainstPlain, EveryElementOfEveryGenerationAndModel) {
  const Conversion conversions[] = {
      {"programs", PcgProgramSize, 444, ImportPcgPrograms, PlainProgram},
      {"combinations", PcgCombiSize, 544, ImportPcgCombis, PlainCombi},
      {"kits", [](uint8_t) { return 4112u; }, 4112, ImportPcgDrumKits, PlainKit},
  };
  std::mt19937 random(23);
  constexpr uint32_t kCount = 12;
  for (const Conversion& c : conversions) {
    for (uint8_t g : {uint8_t('P'), uint8_t('c'), uint8_t(']')}) {
      for (int modelIndex : {0, 1}) {
        for (int kind = 0; kind < 3; ++kind) {
          SCOPED_TRACE(testing::Message() << c.name << " of '" << g << "' into model index " << modelIndex
                                          << ", bytes of kind " << kind);
          const uint32_t size = c.sourceSize(g);
          const Bytes source = RandomBytes(random, size * kCount, kind);
          Bytes want = RandomBytes(random, c.destSize * kCount, 0);
          Bytes got = want;
          for (uint32_t i = 0; i < kCount; ++i) c.plain(g, modelIndex, &source[i * size], &want[i * c.destSize]);
          c.convert(g, modelIndex, source.data(), kCount, got.data());
          for (uint32_t at = 0; at < got.size(); ++at) {
            ASSERT_EQ(int(got[at]), int(want[at])) << "element " << at / c.destSize << " byte " << at % c.destSize;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace Q27Q0
