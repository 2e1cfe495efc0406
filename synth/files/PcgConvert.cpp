#include "synth/files/PcgConvert.h"

#include <cstring>
#include <initializer_list>

#include "synth/files/ByteOrder.h"
#include "synth/files/PcgAccessor.h"
#include "synth/files/PcgFile.h"
#include "synth/files/PcgTables.h"

namespace Q27Q0 {
namespace {

// --- shared pieces ------------------------------------------------------------------------

// In 16-byte pieces (the last one overlapping): a constant-size memcpy of a few hundred
// bytes becomes a string instruction that is slower here than plain vector moves.
void Copy(uint8_t* dest, int destAt, const uint8_t* source, int sourceFirst, int sourceLast) {
  const size_t size = size_t(sourceLast - sourceFirst + 1);
  uint8_t* d = dest + destAt;
  const uint8_t* s = source + sourceFirst;
  if (size < 16) {
    std::memcpy(d, s, size);
    return;
  }
  size_t at = 0;
  for (; at + 16 <= size; at += 16) std::memcpy(d + at, s + at, 16);
  if (at < size) std::memcpy(d + size - 16, s + size - 16, 16);
}

void Set(uint8_t* block, int at, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) block[at++] = b;
}

// Each map of small values, laid over every byte value so that a fix-up is one load with
// no branch (random bytes make a branch per field slow). A value past a map's end takes its
// last entry; bits above a field pass through.
struct ByteMap {
  uint8_t to[256] = {};
  constexpr ByteMap(std::initializer_list<uint8_t> map, uint32_t fieldMask) {
    for (uint32_t v = 0; v < 256; ++v) {
      const uint32_t field = v & fieldMask;
      const uint8_t mapped = field < map.size() ? map.begin()[field] : map.begin()[map.size() - 1];
      to[v] = uint8_t((v & ~fieldMask) | mapped);
    }
  }
  uint8_t operator[](uint8_t v) const { return to[v]; }
};

// Both the 7-bit value at program byte 109 and a kit key's byte 25 use this map.
constexpr std::initializer_list<uint8_t> kMap13 = {0, 1, 1, 1, 1, 1, 6, 7, 6, 7, 10, 10, 12};
constexpr ByteMap kMap13Low7(kMap13, 0x7F);
constexpr ByteMap kMap13Byte(kMap13, 0xFF);
constexpr ByteMap kMap8Byte({0, 1, 2, 1, 2, 5, 5, 7}, 0xFF);
constexpr ByteMap kTimbreMap14Byte({0, 1, 2, 2, 2, 2, 2, 7, 8, 7, 8, 11, 11, 13}, 0xFF);
// A 6-bit value above 5 becomes 0.
constexpr ByteMap kUpToFiveLow6({0, 1, 2, 3, 4, 5, 0}, 0x3F);

// The arpeggio pattern number: 9 bits, bit 5 of the byte after the low byte on top.
uint32_t ArpNumber(const uint8_t* b, int lowAt) { return uint32_t((b[lowAt + 1] >> 5) & 1) << 8 | b[lowAt]; }
void SetArpNumber(uint8_t* b, int lowAt, uint32_t n) {
  b[lowAt] = uint8_t(n);
  b[lowAt + 1] = uint8_t((b[lowAt + 1] & ~0x20) | ((n >> 8) & 1) << 5);
}

// Outside first..last the switch goes off; at or above zeroFrom the number becomes 0.
void LimitArp(uint8_t* b, int lowAt, int switchAt, int switchBit, uint32_t first, uint32_t last, uint32_t zeroFrom) {
  const uint32_t n = ArpNumber(b, lowAt);
  const uint32_t off = n < first || n > last;
  b[switchAt] &= uint8_t(~(off << switchBit));
  SetArpNumber(b, lowAt, n < zeroFrom ? n : 0);
}

// The import's limit on a moved element: patterns 5-255 keep the switch, whose bit is
// cleared in `switches` otherwise, and a number past 255 becomes 0. From the values the
// move took, as LimitArp(b, lowAt, switchAt, switchBit, 5, 255, 256) on the moved bytes.
uint8_t LimitImportedArp(uint8_t* d, int lowAt, uint8_t low, uint8_t high, uint8_t switches, int switchBit) {
  const uint32_t past = (high >> 5) & 1;
  d[lowAt] = past ? 0 : low;
  d[lowAt + 1] = uint8_t(high & ~0x20);
  const uint32_t off = past | (low < 5);
  return uint8_t(switches & ~(off << switchBit));
}

void ClearTempoFields(uint8_t* b, int fieldAt, int nibbleAt) {
  b[fieldAt] = 0;
  b[nibbleAt] &= 0x0F;
}

// A sample reference: 8 bits at `firstAt` and `SecondBits` bits ending at `secondAt`, read
// from `from` and written to `to` (the same block, or the one a move filled from `from`).
// Written back only when an entry matched: most references of a kit match none, and
// the stores would outnumber the rest of the work.
template <int SecondBits>
inline void TranslateReference(const uint8_t* from, uint8_t* to, int firstAt, int secondAt,
                               const SamplePairTable::View table) {
  static_assert(SecondBits > 8 && SecondBits <= 16);
  constexpr uint32_t kMask = (1u << SecondBits) - 1;
  const uint32_t raw = GetBE16(from + secondAt - 1);
  uint32_t first = from[firstAt];
  uint32_t second = raw & kMask;
  if (!table.Translate(first, second)) return;
  to[firstAt] = uint8_t(first);
  PutBE16(to + secondAt - 1, uint16_t((raw & ~kMask) | (second & kMask)));
}

constexpr int kOscModeByte = 108;
constexpr int kDrumKitNumberAt = 135;

// Each oscillator's two references. The table by value: the bytes stored through `to`
// might otherwise be its members, to be loaded again.
void TranslateProgramReferences(const uint8_t* from, uint8_t* to, const SamplePairTable::View table, bool osc1) {
  // References that all lie outside the ROM stay, in one test.
  const bool osc1Outside = (from[136] != 0) & (from[140] != 0);
  if ((!table.HasOthers()) & (from[290] != 0) & (from[294] != 0) & ((!osc1) | osc1Outside)) return;
  if (osc1) {
    TranslateReference<12>(from, to, 136, 135, table);
    TranslateReference<12>(from, to, 140, 139, table);
  }
  TranslateReference<12>(from, to, 290, 289, table);
  TranslateReference<12>(from, to, 294, 293, table);
}

bool IsDrums(const uint8_t* program) { return (program[kOscModeByte] & 3) == 2; }

// User arpeggio patterns of the 'P' targets, by kind.
uint32_t UserPatternCount(int kind) {
  switch (kind) {
    case 2: return 232;
    case 3: return 323;
    default: return 507;
  }
}

// Signed: the five preset patterns (0-4) give a negative difference and stay.
void LimitArpForP(uint8_t* b, int lowAt, int switchAt, int switchBit, int kind) {
  int64_t n = ArpNumber(b, lowAt);
  if (!(n - 5 < int64_t(UserPatternCount(kind)))) {
    SetArpNumber(b, lowAt, 0);
    b[switchAt] &= uint8_t(~(1u << switchBit));
  }
}

constexpr uint32_t ProgramSizeOf(uint8_t g) {
  return g == kPcgGenP ? 540 : g == kPcgGenC ? 444 : g == kPcgGenBracket ? 804 : 0;
}
constexpr uint32_t CombiSizeOf(uint8_t g) {
  return g == kPcgGenP ? 448 : g == kPcgGenC ? 352 : g == kPcgGenBracket ? 996 : 0;
}

constexpr int kKitHeader = 16;
constexpr int kKitKeySize = 32;

constexpr uint8_t kGlobalTail[10] = {127, 0, 0, 0, 12, 127, 127, 0, 0, 12};
constexpr int kGlobalHead = 840;

}  // namespace

uint32_t PcgProgramSize(uint8_t g) { return ProgramSizeOf(g); }
uint32_t PcgCombiSize(uint8_t g) { return CombiSizeOf(g); }
uint32_t PcgGlobalSize(uint8_t g) { return g == kPcgGenP || g == kPcgGenC ? 856 : g == kPcgGenBracket ? 864 : 0; }

// --- programs -----------------------------------------------------------------------------

namespace {

// Bytes 96-107 of a ']' program: the arpeggiator's block, but for its first byte.
constexpr uint8_t kBracketProgramArp[12] = {120, 0, 0, 4, 80, 128, 0, 0, 127, 0, 127, 1};

// The byte the moves put at `at` of a program or combination, read where they took it
// from: a fix-up that read the element back would wait for every move before it to reach
// the cache (a move that straddles a cache line passes nothing on to a later load). The
// 'c' generation moves in place. The others move bytes 0-39 in place and 'P' the rest from
// 96 bytes further on; ']' bytes 40-95 so too, byte 96 from its byte 192, the fixed block
// `fixed` (whose first byte is byte `fixedAt`) up to byte `fixedLast`, and the rest from
// `tailShift` bytes further on.
template <uint8_t G>
uint8_t MovedByte(const uint8_t* s, int at, const uint8_t* fixed, int fixedAt, int fixedLast, int tailShift) {
  if constexpr (G == kPcgGenC) {
    return s[at];
  } else if constexpr (G == kPcgGenP) {
    return s[at < 40 ? at : at + 96];
  } else {
    if (at < 40) return s[at];
    if (at < 96) return s[at + 96];
    if (at == 96) return s[192];
    if (at <= fixedLast) return fixed[at - fixedAt];
    return s[at + tailShift];
  }
}

template <uint8_t G>
struct MovedProgram {
  // From byte 108 on the moves keep one distance: Tail()[at] is where byte `at` came from.
  static constexpr int kTailShift = G == kPcgGenP ? 96 : G == kPcgGenBracket ? 360 : 0;
  const uint8_t* s;
  const uint8_t* Tail() const { return s + kTailShift; }
  uint8_t operator[](int at) const { return MovedByte<G>(s, at, kBracketProgramArp, 96, 107, kTailShift); }
};

// Every byte of the editor's element is written once: each conversion runs straight
// into the image, and a whole bank is hundreds of them. One loop per generation, so that
// the moves of each are straight code.
template <uint8_t G>
void ImportProgramsOf(const SamplePairTable::View pairs, const uint8_t* s, uint32_t count, uint8_t* d) {
  // The 'c' generation's programs have the editor's layout: the run in one copy.
  if constexpr (G == kPcgGenC) std::memcpy(d, s, size_t(count) * kPcgOwnProgramSize);
  for (uint32_t i = 0; i < count; ++i, s += ProgramSizeOf(G), d += kPcgOwnProgramSize) {
    const MovedProgram<G> in{s};
    if constexpr (G == kPcgGenP) {
      Copy(d, 0, s, 0, 39);
      Copy(d, 40, s, 136, 537);
      d[442] = d[443] = 0;
    } else if constexpr (G == kPcgGenBracket) {
      Copy(d, 0, s, 0, 39);
      Copy(d, 40, s, 136, 191);
      Copy(d, 108, s, 468, 801);
      std::memcpy(d + 96, kBracketProgramArp, sizeof kBracketProgramArp);
      d[94] = d[95] = 0;
      d[79] = 0;
      d[82] = in[82] & 0x0F;
      d[96] = s[192];
      d[442] = d[443] = 0;
    }
    d[114] = kUpToFiveLow6[in[114]];
    d[115] = kUpToFiveLow6[in[115]];
    d[97] = LimitImportedArp(d, 98, in[98], in[99], in[97], 0);
    d[109] = kMap13Low7[in[109]];
    d[37] = kMap8Byte[in[37]];
    // A drum program names a kit where another has its first oscillator's samples.
    if ((in[kOscModeByte] & 3) == 2) {
      const uint32_t raw = uint32_t(in[kDrumKitNumberAt - 1]) << 8 | in[kDrumKitNumberAt];
      uint32_t kit = raw & 0xFFF;
      if (G == kPcgGenC)
        kit = kit >= 24 && kit <= 32 ? kit + 16 : kit < 40 ? kit : 0;
      else
        kit = kit >= 64 && kit <= 72 ? kit - 24 : kit < 40 ? kit : 0;
      PutBE16(d + kDrumKitNumberAt - 1, uint16_t((raw & ~0xFFFu) | kit));
      TranslateProgramReferences(in.Tail(), d, pairs, false);
    } else {
      TranslateProgramReferences(in.Tail(), d, pairs, true);
    }
    const uint16_t v58 = uint16_t(in[58] << 8 | in[59]);
    PutBE16(d + 58, v58 >= 384 ? 0 : v58);
  }
}

}  // namespace

void ImportPcgPrograms(uint8_t g, int modelIndex, const uint8_t* source, uint32_t count, uint8_t* dest) {
  const SamplePairTable::View pairs(ProgramImportPairs(g, modelIndex));
  if (g == kPcgGenP)
    ImportProgramsOf<kPcgGenP>(pairs, source, count, dest);
  else if (g == kPcgGenBracket)
    ImportProgramsOf<kPcgGenBracket>(pairs, source, count, dest);
  else if (g == kPcgGenC)
    ImportProgramsOf<kPcgGenC>(pairs, source, count, dest);
}

void ImportPcgProgram(uint8_t g, int modelIndex, const uint8_t* s, uint8_t* d) { ImportPcgPrograms(g, modelIndex, s, 1, d); }

void ExportPcgProgram(int kind, int modelIndex, const uint8_t* source, uint8_t* d) {
  uint8_t s[kPcgOwnProgramSize];
  std::memcpy(s, source, sizeof s);
  if (IsDrums(s)) {
    uint32_t kit = GetField(s, kDrumKitNumberAt, 12);
    if (kind == 6)
      kit = kit >= 40 && kit <= 48 ? kit - 16 : kit < 24 ? kit : 0;
    else
      kit = kit >= 40 && kit <= 48 ? kit + 24 : kit < 40 ? kit : 0;
    PutField(s, kDrumKitNumberAt, 12, kit);
  }
  TranslateProgramReferences(s, s, SamplePairTable::View(ProgramExportPairs(kind, modelIndex)), !IsDrums(s));

  uint8_t g = PcgGenerationOfKind(kind);
  if (g == kPcgGenP) {
    std::memset(d, 0, 540);
    Copy(d, 0, s, 0, 39);
    Copy(d, 136, s, 40, 441);
    LimitArpForP(d, 194, 193, 0, kind);
    ClearTempoFields(d, 175, 178);
    d[34] = uint8_t((d[34] & ~1) | 2);
    const int at[] = {58, 59, 82, 83, 106, 107, 130, 131};
    const uint8_t value[] = {127, 0, 64, 127, 64, 0, 127, 127};
    for (int i = 0; i < 8; ++i) d[at[i]] = value[i];
    uint16_t v = GetBE16(d + 154);
    if (v == 383)
      PutBE16(d + 154, 373);
    else if (v > 382)
      PutBE16(d + 154, 0);
  } else if (g == kPcgGenBracket) {
    std::memset(d, 0, 804);
    std::memcpy(d + 48, kBracketProgramTemplate, sizeof kBracketProgramTemplate);
    Copy(d, 0, s, 0, 39);
    Copy(d, 136, s, 40, 95);
    Copy(d, 468, s, 108, 441);
    d[192] = s[96];
    ClearTempoFields(d, 175, 178);
  } else {
    std::memcpy(d, s, kPcgOwnProgramSize);
    LimitArp(d, 98, 97, 0, 5, 219, 220);
    ClearTempoFields(d, 79, 82);
  }
}

// --- combinations -------------------------------------------------------------------------

namespace {

constexpr int kTimbres = 8;
constexpr int kTimbreBase = 128;
constexpr int kTimbreSize = 28;

// What an imported combination starts from; the generation's bytes then cover part of it.
struct CombiTemplate {
  uint8_t bytes[kPcgOwnCombiSize] = {};
  constexpr CombiTemplate() {
    // Both arpeggiators' blocks.
    const uint8_t arp[10] = {0, 4, 80, 128, 0, 0, 127, 0, 127, 1};
    bytes[96] = 120;
    for (int i = 0; i < 10; ++i) bytes[98 + i] = bytes[108 + i] = arp[i];
    const uint8_t firsts[6] = {0, 1, 2, 4, 5, 7};
    for (int block = 0; block < 8; ++block)
      for (int e = 0; e < 6; ++e) bytes[352 + (block * 6 + e) * 4] = firsts[e];
  }
};
constexpr CombiTemplate kCombiTemplate;
// Bytes 352-543, which no generation carries, and 96-117, which ']' does not.
constexpr int kCombiTail = 352;
constexpr int kCombiArpFirst = 96, kCombiArpLast = 117;

// The five 3-bit fields at bits 0-14: each one that is not 0 becomes 5. All at once, as
// random bytes make a branch per field slow.
uint16_t NonZeroFieldsToFive(uint16_t v) {
  constexpr uint32_t kLowBits = 0b001001001001001;
  const uint32_t nonZero = (v | v >> 1 | v >> 2) & kLowBits;
  // A field that is 0 stays 0, so only bit 15 survives beside the fives.
  return uint16_t((v & 0x8000) | nonZero * 5);
}

// What a timbre's bank becomes: the bank in the low byte and, in the high byte, what its
// program number keeps: nothing where the bank is one the model lacks, and both become 0.
struct TimbreBankMap {
  uint16_t to[256] = {};
  constexpr TimbreBankMap(bool generationC, bool model1) {
    for (uint32_t bank = 0; bank < 256; ++bank) {
      uint32_t b = bank;
      bool none = false;
      if (generationC) {
        const uint8_t map[6] = {0, 1, 2, 3, 5, 6};
        if (b <= 5)
          b = map[b];
        else
          none = true;
      } else if (b == 5 || b > 16 || (b == 4 && model1)) {
        none = true;
      } else if (b == 16) {
        b = 6;
      } else if (b >= 6) {
        b = 5;
      }
      to[bank] = none ? 0 : uint16_t(0xFF00 | b);
    }
  }
};
constexpr TimbreBankMap kTimbreBanksC(true, false);
constexpr TimbreBankMap kTimbreBanksModel1(false, true);
constexpr TimbreBankMap kTimbreBanksModel9(false, false);

template <uint8_t G>
struct MovedCombi {
  const uint8_t* s;
  uint8_t operator[](int at) const {
    if (at >= kCombiTail) return kCombiTemplate.bytes[at];
    return MovedByte<G>(s, at, kCombiTemplate.bytes, 0, kCombiArpLast, 644);
  }
  // The timbres, which the moves keep together.
  const uint8_t* Timbres() const { return &s[G == kPcgGenP ? 224 : G == kPcgGenBracket ? 772 : kTimbreBase]; }
};

template <uint8_t G>
void ImportCombisOf(const TimbreBankMap& banks, const uint8_t* s, uint32_t count, uint8_t* d) {
  const uint8_t* t = kCombiTemplate.bytes;
  for (uint32_t i = 0; i < count; ++i, s += CombiSizeOf(G), d += kPcgOwnCombiSize) {
    const MovedCombi<G> in{s};
    if constexpr (G == kPcgGenP) {
      Copy(d, 0, s, 0, 39);
      Copy(d, 40, s, 136, 447);
    } else if constexpr (G == kPcgGenBracket) {
      Copy(d, 0, s, 0, 39);
      Copy(d, 40, s, 136, 191);
      Copy(d, kCombiArpFirst, t, kCombiArpFirst, kCombiArpLast);
      Copy(d, 118, s, 762, 995);
      d[94] = d[95] = 0;
      d[96] = s[192];
    } else {
      Copy(d, 0, s, 0, 351);
    }
    // Last, so that the element is written front to back.
    Copy(d, kCombiTail, t, kCombiTail, kPcgOwnCombiSize - 1);
    d[122] = kUpToFiveLow6[in[122]];
    d[123] = kUpToFiveLow6[in[123]];
    uint8_t switches = LimitImportedArp(d, 98, in[98], in[99], in[97], 1);
    d[97] = LimitImportedArp(d, 108, in[108], in[109], switches, 2);
    d[37] = kMap8Byte[in[37]];
    const uint8_t* from = in.Timbres();
    for (int t = 0; t < kTimbres; ++t, from += kTimbreSize) {
      uint8_t* r = d + kTimbreBase + kTimbreSize * t;
      r[27] = 0;
      r[16] = kTimbreMap14Byte[from[16]];
      PutBE16(r + 14, NonZeroFieldsToFive(GetBE16(from + 14)));
      const uint16_t to = banks.to[from[1]];
      r[1] = uint8_t(to);
      r[0] = from[0] & uint8_t(to >> 8);
    }
    d[79] = 0;
    d[82] = in[82] & 0x0F;
  }
}

}  // namespace

void ImportPcgCombis(uint8_t g, int modelIndex, const uint8_t* source, uint32_t count, uint8_t* dest) {
  const TimbreBankMap& banks = modelIndex == 0 ? kTimbreBanksModel1 : kTimbreBanksModel9;
  if (g == kPcgGenC)
    ImportCombisOf<kPcgGenC>(kTimbreBanksC, source, count, dest);
  else if (g == kPcgGenP)
    ImportCombisOf<kPcgGenP>(banks, source, count, dest);
  else if (g == kPcgGenBracket)
    ImportCombisOf<kPcgGenBracket>(banks, source, count, dest);
}

void ImportPcgCombi(uint8_t g, int modelIndex, const uint8_t* s, uint8_t* d) { ImportPcgCombis(g, modelIndex, s, 1, d); }

void ExportPcgCombi(int kind, int modelIndex, const uint8_t* s, uint8_t* d) {
  uint8_t g = PcgGenerationOfKind(kind);
  int bankAt;
  if (g == kPcgGenC) {
    std::memcpy(d, s, 352);
    LimitArp(d, 98, 97, 1, 5, 219, 220);
    LimitArp(d, 108, 97, 2, 5, 219, 220);
    bankAt = 129;
  } else if (g == kPcgGenP) {
    std::memset(d, 0, 448);
    Copy(d, 0, s, 0, 39);
    Copy(d, 136, s, 40, 351);
    LimitArpForP(d, 194, 193, 1, kind);
    LimitArpForP(d, 204, 193, 2, kind);
    bankAt = 225;
  } else {
    std::memset(d, 0, 996);
    std::memcpy(d + 48, kBracketCombiTemplate, sizeof kBracketCombiTemplate);
    Copy(d, 0, s, 0, 39);
    Copy(d, 136, s, 40, 95);
    Copy(d, 762, s, 118, 351);
    d[192] = s[96];
    bankAt = 773;
  }
  for (int t = 0; t < kTimbres; ++t) {
    uint8_t* bank = d + bankAt + kTimbreSize * t;
    uint8_t* number = bank - 1;
    bank[26] = 0;
    bool none = false;
    if (g == kPcgGenC) {
      if (*bank == 5)
        *bank = 4;
      else if (*bank == 6)
        *bank = 5;
      else if (*bank > 3)
        none = true;
    } else if (*bank == 5) {
      *bank = 6;
    } else if (*bank == 6) {
      *bank = 16;
    } else if (*bank >= (modelIndex == 0 ? 4 : 5)) {
      none = true;
    }
    if (none) *bank = *number = 0;
  }
  if (g == kPcgGenC)
    ClearTempoFields(d, 79, 82);
  else
    ClearTempoFields(d, 175, 178);
}

// --- drum kits ----------------------------------------------------------------------------

namespace {

// Reads the keys at `from` and writes those it changes at `to`, a copy of them (or the
// same kit): reading the copy back would wait for the copy to reach the cache.
template <bool MapByte25>
void TranslateKit(const uint8_t* from, uint8_t* to, const SamplePairTable::View table) {
  const bool romOnly = !table.HasOthers();
  // Two keys a step: a pair of keys whose four references all lie outside the ROM keeps
  // them, in one test.
  static_assert((kPcgKitSize - kKitHeader) % (2 * kKitKeySize) == 0);
  for (int at = kKitHeader; at != int(kPcgKitSize); at += 2 * kKitKeySize) {
    const uint8_t* a = from + at;
    const uint8_t* b = a + kKitKeySize;
    if (MapByte25) {
      to[at + 25] = kMap13Byte[a[25]];
      to[at + kKitKeySize + 25] = kMap13Byte[b[25]];
    }
    if (romOnly & (a[0] != 0) & (a[12] != 0) & (b[0] != 0) & (b[12] != 0)) continue;
    for (int key = 0; key < 2; ++key) {
      TranslateReference<16>(a + key * kKitKeySize, to + at + key * kKitKeySize, 0, 3, table);
      TranslateReference<16>(a + key * kKitKeySize, to + at + key * kKitKeySize, 12, 15, table);
    }
  }
}

}  // namespace

// The whole run of kits in one copy, which beats a copy per kit, then each kit's changes.
void ImportPcgDrumKits(uint8_t g, int modelIndex, const uint8_t* source, uint32_t count, uint8_t* dest) {
  const SamplePairTable::View pairs(KitImportPairs(g, modelIndex));
  std::memcpy(dest, source, size_t(count) * kPcgKitSize);
  for (uint32_t i = 0; i < count; ++i, source += kPcgKitSize, dest += kPcgKitSize) TranslateKit<true>(source, dest, pairs);
}

void ImportPcgDrumKit(uint8_t g, int modelIndex, const uint8_t* s, uint8_t* d) { ImportPcgDrumKits(g, modelIndex, s, 1, d); }

void ExportPcgDrumKit(int kind, int modelIndex, const uint8_t* s, uint8_t* d) {
  std::memcpy(d, s, kPcgKitSize);
  TranslateKit<false>(s, d, SamplePairTable::View(KitExportPairs(kind, modelIndex)));
}

// --- global -------------------------------------------------------------------------------

void ImportPcgGlobal(const uint8_t* s, uint8_t* d) {
  std::memset(d, 0, kPcgOwnGlobalSize);
  std::memcpy(d, s, kGlobalHead);
  if (d[5] > 10) d[5] = 0;
  if (d[6] > 11) d[6] = 0;
  std::memcpy(d + 846, kGlobalTail, sizeof kGlobalTail);
}

void ExportPcgGlobal(int kind, const uint8_t* s, uint8_t* d) {
  uint8_t g = PcgGenerationOfKind(kind);
  std::memcpy(d, s, kGlobalHead);
  if (g == kPcgGenBracket) {
    Set(d, 840, {0, 0, 209, 31, 0, 20});
    std::memset(d + 846, 255, 17);
    d[863] = 0;
  } else {
    Set(d, 840, {0, 0, 209, 31, 0, uint8_t(g == kPcgGenC ? 20 : 0)});
    std::memcpy(d + 846, kGlobalTail, sizeof kGlobalTail);
  }
}

}  // namespace Q27Q0
