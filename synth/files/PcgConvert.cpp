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

// --- where the conversions look -------------------------------------------------------------

// The editor's programs and combinations alike.
constexpr int kHeadLast = 39;          // name and insert effect: in every generation at this place
constexpr int kInsertBus = 37;         // 8 bits, through kMap8Byte
constexpr int kArpLengthControl = 79;  // cleared, with the octave nibble, where a generation has none
constexpr int kChainAndOctave = 82;    // the top nibble: octave up/down
constexpr int kArpGateControl = 94;    // the velocity control behind it
constexpr int kTempo = 96;
constexpr int kArpSwitches = 97;  // bit 0 a program's arpeggiator, bits 1 and 2 a combination's two
constexpr int kArpPattern = 98;   // 9 bits: this byte, bit 5 of the next on top
constexpr int kArpLast = 107;     // the end of a program's arpeggiator block

// The editor's program.
constexpr int kProgRiff = 58;        // 16 bits
constexpr int kProgOscMode = 108;    // the low two bits; 2 is a drum program
constexpr int kProgOscBus = 109;     // 7 bits, through kMap13Low7
constexpr int kProgSw1Assign = 114;  // 6 bits, the second switch's behind it
constexpr int kProgDrumKit = 135;    // 12 bits ending here, where another program has a sample
constexpr int kProgLast = 441;       // the last byte a generation carries
constexpr int kProgPad = 442;        // two bytes

// A sample reference: the byte at `first` and the 12 (kit keys: 16) bits ending at `second`.
struct SampleRef {
  int first, second;
};
constexpr SampleRef kOsc1High{136, 135}, kOsc1Low{140, 139}, kOsc2High{290, 289}, kOsc2Low{294, 293};

// The editor's combination.
constexpr int kCombiArpBPattern = 108;  // the second arpeggiator's, as kArpPattern
constexpr int kCombiSw1Assign = 122;    // 6 bits, the second switch's behind it
constexpr int kCombiLast = 351;         // the last byte a generation carries
constexpr int kTimbres = 8;
constexpr int kTimbreBase = 128;
constexpr int kTimbreSize = 28;
// In a timbre.
constexpr int kTimbreNumber = 0, kTimbreBank = 1;  // the program it plays
constexpr int kTimbreIfxFields = 14;               // 16 bits: five 3-bit fields
constexpr int kTimbreBus = 16;                     // 8 bits, through kTimbreMap14Byte
constexpr int kTimbreLast = 27;                    // cleared

// Where 'P' and ']' keep them: from byte 40 on ('P' to the end, ']' up to the tempo) this
// much further on.
constexpr int kPShift = 96;
// ']' keeps the rest of a program (108 on) and of a combination (118 on) further still.
constexpr int kBracketProgTailFirst = 108, kBracketProgShift = 360;
constexpr int kBracketCombiTailFirst = 118, kBracketCombiShift = 644;
// The ']' templates start here.
constexpr int kBracketTemplateAt = 48;
// A 'P' program's byte of flags beside the insert effect: bit 0 off and bit 1 on.
constexpr int kPProgFlags = 34;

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

// A program's oscillator bus (7 bits) and a kit key's bus (8) both go through this map.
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

// Each oscillator's two references. The table by value: the bytes stored through `to`
// might otherwise be its members, to be loaded again.
void TranslateProgramReferences(const uint8_t* from, uint8_t* to, const SamplePairTable::View table, bool osc1) {
  // References that all lie outside the ROM stay, in one test.
  const bool osc1Outside = (from[kOsc1High.first] != 0) & (from[kOsc1Low.first] != 0);
  if ((!table.HasOthers()) & (from[kOsc2High.first] != 0) & (from[kOsc2Low.first] != 0) & ((!osc1) | osc1Outside))
    return;
  if (osc1) {
    TranslateReference<12>(from, to, kOsc1High.first, kOsc1High.second, table);
    TranslateReference<12>(from, to, kOsc1Low.first, kOsc1Low.second, table);
  }
  TranslateReference<12>(from, to, kOsc2High.first, kOsc2High.second, table);
  TranslateReference<12>(from, to, kOsc2Low.first, kOsc2Low.second, table);
}

bool IsDrums(const uint8_t* program) { return (program[kProgOscMode] & 3) == 2; }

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

// A ']' program or combination of `size` bytes from the editor's: its template over
// zeros, the head in place, the bytes up to the tempo kPShift further on, and those from
// `tailFirst` to `last` `tailShift` further on.
template <size_t N>
void ExportBracket(const uint8_t* s, uint8_t* d, uint32_t size, const uint8_t (&plate)[N], int tailFirst, int tailShift,
                   int last) {
  std::memset(d, 0, size);
  std::memcpy(d + kBracketTemplateAt, plate, N);
  Copy(d, 0, s, 0, kHeadLast);
  Copy(d, kHeadLast + 1 + kPShift, s, kHeadLast + 1, kTempo - 1);
  Copy(d, tailFirst + tailShift, s, tailFirst, last);
  d[kTempo + kPShift] = s[kTempo];
}

constexpr uint32_t ProgramSizeOf(uint8_t g) {
  return g == kPcgGenP ? 540 : g == kPcgGenC ? 444 : g == kPcgGenBracket ? 804 : 0;
}
constexpr uint32_t CombiSizeOf(uint8_t g) {
  return g == kPcgGenP ? 448 : g == kPcgGenC ? 352 : g == kPcgGenBracket ? 996 : 0;
}

constexpr int kKitHeader = 16;
constexpr int kKitKeySize = 32;
// In a kit key.
constexpr SampleRef kKeyHighSample{0, 3}, kKeyLowSample{12, 15};
constexpr int kKeyBus = 25;  // 8 bits, through kMap13Byte

constexpr uint8_t kGlobalTail[10] = {127, 0, 0, 0, 12, 127, 127, 0, 0, 12};
// The global element: bytes 0-839 are the editor's, its last ten the rest of them.
constexpr int kGlobalHead = 840;
constexpr int kGlobalTailAt = 846;
constexpr int kFootSwitchAssign = 5, kFootPedalAssign = 6;  // up to 10 and 11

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
// 'c' generation moves in place. The others move the head in place and 'P' the rest from
// kPShift bytes further on; ']' bytes up to the tempo so too, the fixed block `fixed`
// (whose first byte is byte `fixedAt`) up to byte `fixedLast`, and the rest from
// `tailShift` bytes further on.
template <uint8_t G>
uint8_t MovedByte(const uint8_t* s, int at, const uint8_t* fixed, int fixedAt, int fixedLast, int tailShift) {
  if constexpr (G == kPcgGenC) {
    return s[at];
  } else if constexpr (G == kPcgGenP) {
    return s[at <= kHeadLast ? at : at + kPShift];
  } else {
    if (at <= kHeadLast) return s[at];
    if (at <= kTempo) return s[at + kPShift];
    if (at <= fixedLast) return fixed[at - fixedAt];
    return s[at + tailShift];
  }
}

template <uint8_t G>
struct MovedProgram {
  // From byte 108 on the moves keep one distance: Tail()[at] is where byte `at` came from.
  static constexpr int kTailShift = G == kPcgGenP ? kPShift : G == kPcgGenBracket ? kBracketProgShift : 0;
  const uint8_t* s;
  const uint8_t* Tail() const { return s + kTailShift; }
  uint8_t operator[](int at) const { return MovedByte<G>(s, at, kBracketProgramArp, kTempo, kArpLast, kTailShift); }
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
      Copy(d, 0, s, 0, kHeadLast);
      Copy(d, kHeadLast + 1, s, kHeadLast + 1 + kPShift, kProgLast + kPShift);
      d[kProgPad] = d[kProgPad + 1] = 0;
    } else if constexpr (G == kPcgGenBracket) {
      Copy(d, 0, s, 0, kHeadLast);
      Copy(d, kHeadLast + 1, s, kHeadLast + 1 + kPShift, kTempo - 1 + kPShift);
      Copy(d, kBracketProgTailFirst, s, kBracketProgTailFirst + kBracketProgShift, kProgLast + kBracketProgShift);
      std::memcpy(d + kTempo, kBracketProgramArp, sizeof kBracketProgramArp);
      d[kArpGateControl] = d[kArpGateControl + 1] = 0;
      d[kArpLengthControl] = 0;
      d[kChainAndOctave] = in[kChainAndOctave] & 0x0F;
      d[kTempo] = s[kTempo + kPShift];
      d[kProgPad] = d[kProgPad + 1] = 0;
    }
    d[kProgSw1Assign] = kUpToFiveLow6[in[kProgSw1Assign]];
    d[kProgSw1Assign + 1] = kUpToFiveLow6[in[kProgSw1Assign + 1]];
    d[kArpSwitches] = LimitImportedArp(d, kArpPattern, in[kArpPattern], in[kArpPattern + 1], in[kArpSwitches], 0);
    d[kProgOscBus] = kMap13Low7[in[kProgOscBus]];
    d[kInsertBus] = kMap8Byte[in[kInsertBus]];
    // A drum program names a kit where another has its first oscillator's samples.
    if ((in[kProgOscMode] & 3) == 2) {
      const uint32_t raw = uint32_t(in[kProgDrumKit - 1]) << 8 | in[kProgDrumKit];
      uint32_t kit = raw & 0xFFF;
      if (G == kPcgGenC)
        kit = kit >= 24 && kit <= 32 ? kit + 16 : kit < 40 ? kit : 0;
      else
        kit = kit >= 64 && kit <= 72 ? kit - 24 : kit < 40 ? kit : 0;
      PutBE16(d + kProgDrumKit - 1, uint16_t((raw & ~0xFFFu) | kit));
      TranslateProgramReferences(in.Tail(), d, pairs, false);
    } else {
      TranslateProgramReferences(in.Tail(), d, pairs, true);
    }
    const uint16_t riff = uint16_t(in[kProgRiff] << 8 | in[kProgRiff + 1]);
    PutBE16(d + kProgRiff, riff >= 384 ? 0 : riff);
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
    uint32_t kit = GetField(s, kProgDrumKit, 12);
    if (kind == 6)
      kit = kit >= 40 && kit <= 48 ? kit - 16 : kit < 24 ? kit : 0;
    else
      kit = kit >= 40 && kit <= 48 ? kit + 24 : kit < 40 ? kit : 0;
    PutField(s, kProgDrumKit, 12, kit);
  }
  TranslateProgramReferences(s, s, SamplePairTable::View(ProgramExportPairs(kind, modelIndex)), !IsDrums(s));

  uint8_t g = PcgGenerationOfKind(kind);
  if (g == kPcgGenP) {
    std::memset(d, 0, ProgramSizeOf(g));
    Copy(d, 0, s, 0, kHeadLast);
    Copy(d, kHeadLast + 1 + kPShift, s, kHeadLast + 1, kProgLast);
    LimitArpForP(d, kArpPattern + kPShift, kArpSwitches + kPShift, 0, kind);
    ClearTempoFields(d, kArpLengthControl + kPShift, kChainAndOctave + kPShift);
    d[kPProgFlags] = uint8_t((d[kPProgFlags] & ~1) | 2);
    // Bytes of the 'P' program that the editor's has not, at their defaults.
    const int at[] = {58, 59, 82, 83, 106, 107, 130, 131};
    const uint8_t value[] = {127, 0, 64, 127, 64, 0, 127, 127};
    for (int i = 0; i < 8; ++i) d[at[i]] = value[i];
    constexpr int kRiffAt = kProgRiff + kPShift;
    uint16_t riff = GetBE16(d + kRiffAt);
    if (riff == 383)
      PutBE16(d + kRiffAt, 373);
    else if (riff > 382)
      PutBE16(d + kRiffAt, 0);
  } else if (g == kPcgGenBracket) {
    ExportBracket(s, d, ProgramSizeOf(g), kBracketProgramTemplate, kBracketProgTailFirst, kBracketProgShift, kProgLast);
    ClearTempoFields(d, kArpLengthControl + kPShift, kChainAndOctave + kPShift);
  } else {
    std::memcpy(d, s, kPcgOwnProgramSize);
    LimitArp(d, kArpPattern, kArpSwitches, 0, 5, 219, 220);
    ClearTempoFields(d, kArpLengthControl, kChainAndOctave);
  }
}

// --- combinations -------------------------------------------------------------------------

namespace {

// What an imported combination starts from; the generation's bytes then cover part of it.
struct CombiTemplate {
  uint8_t bytes[kPcgOwnCombiSize] = {};
  constexpr CombiTemplate() {
    // Both arpeggiators' blocks.
    const uint8_t arp[10] = {0, 4, 80, 128, 0, 0, 127, 0, 127, 1};
    bytes[kTempo] = 120;
    for (int i = 0; i < 10; ++i) bytes[kArpPattern + i] = bytes[kCombiArpBPattern + i] = arp[i];
    const uint8_t firsts[6] = {0, 1, 2, 4, 5, 7};
    for (int block = 0; block < 8; ++block)
      for (int e = 0; e < 6; ++e) bytes[kCombiLast + 1 + (block * 6 + e) * 4] = firsts[e];
  }
};
constexpr CombiTemplate kCombiTemplate;
// Bytes 352-543, which no generation carries, and 96-117, which ']' does not.
constexpr int kCombiTail = kCombiLast + 1;
constexpr int kCombiArpFirst = kTempo, kCombiArpLast = kBracketCombiTailFirst - 1;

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
    return MovedByte<G>(s, at, kCombiTemplate.bytes, 0, kCombiArpLast, kBracketCombiShift);
  }
  // The timbres, which the moves keep together.
  const uint8_t* Timbres() const {
    return &s[kTimbreBase + (G == kPcgGenP ? kPShift : G == kPcgGenBracket ? kBracketCombiShift : 0)];
  }
};

template <uint8_t G>
void ImportCombisOf(const TimbreBankMap& banks, const uint8_t* s, uint32_t count, uint8_t* d) {
  const uint8_t* t = kCombiTemplate.bytes;
  for (uint32_t i = 0; i < count; ++i, s += CombiSizeOf(G), d += kPcgOwnCombiSize) {
    const MovedCombi<G> in{s};
    if constexpr (G == kPcgGenP) {
      Copy(d, 0, s, 0, kHeadLast);
      Copy(d, kHeadLast + 1, s, kHeadLast + 1 + kPShift, kCombiLast + kPShift);
    } else if constexpr (G == kPcgGenBracket) {
      Copy(d, 0, s, 0, kHeadLast);
      Copy(d, kHeadLast + 1, s, kHeadLast + 1 + kPShift, kTempo - 1 + kPShift);
      Copy(d, kCombiArpFirst, t, kCombiArpFirst, kCombiArpLast);
      Copy(d, kBracketCombiTailFirst, s, kBracketCombiTailFirst + kBracketCombiShift, kCombiLast + kBracketCombiShift);
      d[kArpGateControl] = d[kArpGateControl + 1] = 0;
      d[kTempo] = s[kTempo + kPShift];
    } else {
      Copy(d, 0, s, 0, kCombiLast);
    }
    // Last, so that the element is written front to back.
    Copy(d, kCombiTail, t, kCombiTail, kPcgOwnCombiSize - 1);
    d[kCombiSw1Assign] = kUpToFiveLow6[in[kCombiSw1Assign]];
    d[kCombiSw1Assign + 1] = kUpToFiveLow6[in[kCombiSw1Assign + 1]];
    const uint8_t switches =
        LimitImportedArp(d, kArpPattern, in[kArpPattern], in[kArpPattern + 1], in[kArpSwitches], 1);
    d[kArpSwitches] =
        LimitImportedArp(d, kCombiArpBPattern, in[kCombiArpBPattern], in[kCombiArpBPattern + 1], switches, 2);
    d[kInsertBus] = kMap8Byte[in[kInsertBus]];
    const uint8_t* from = in.Timbres();
    for (int t = 0; t < kTimbres; ++t, from += kTimbreSize) {
      uint8_t* r = d + kTimbreBase + kTimbreSize * t;
      r[kTimbreLast] = 0;
      r[kTimbreBus] = kTimbreMap14Byte[from[kTimbreBus]];
      PutBE16(r + kTimbreIfxFields, NonZeroFieldsToFive(GetBE16(from + kTimbreIfxFields)));
      const uint16_t to = banks.to[from[kTimbreBank]];
      r[kTimbreBank] = uint8_t(to);
      r[kTimbreNumber] = from[kTimbreNumber] & uint8_t(to >> 8);
    }
    d[kArpLengthControl] = 0;
    d[kChainAndOctave] = in[kChainAndOctave] & 0x0F;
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
  int timbresAt;
  if (g == kPcgGenC) {
    std::memcpy(d, s, kCombiLast + 1);
    LimitArp(d, kArpPattern, kArpSwitches, 1, 5, 219, 220);
    LimitArp(d, kCombiArpBPattern, kArpSwitches, 2, 5, 219, 220);
    timbresAt = kTimbreBase;
  } else if (g == kPcgGenP) {
    std::memset(d, 0, CombiSizeOf(g));
    Copy(d, 0, s, 0, kHeadLast);
    Copy(d, kHeadLast + 1 + kPShift, s, kHeadLast + 1, kCombiLast);
    LimitArpForP(d, kArpPattern + kPShift, kArpSwitches + kPShift, 1, kind);
    LimitArpForP(d, kCombiArpBPattern + kPShift, kArpSwitches + kPShift, 2, kind);
    timbresAt = kTimbreBase + kPShift;
  } else {
    ExportBracket(s, d, CombiSizeOf(g), kBracketCombiTemplate, kBracketCombiTailFirst, kBracketCombiShift, kCombiLast);
    timbresAt = kTimbreBase + kBracketCombiShift;
  }
  for (int t = 0; t < kTimbres; ++t) {
    uint8_t* r = d + timbresAt + kTimbreSize * t;
    uint8_t* bank = r + kTimbreBank;
    uint8_t* number = r + kTimbreNumber;
    r[kTimbreLast] = 0;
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
    ClearTempoFields(d, kArpLengthControl, kChainAndOctave);
  else
    ClearTempoFields(d, kArpLengthControl + kPShift, kChainAndOctave + kPShift);
}

// --- drum kits ----------------------------------------------------------------------------

namespace {

// Reads the keys at `from` and writes those it changes at `to`, a copy of them (or the
// same kit): reading the copy back would wait for the copy to reach the cache.
template <bool MapBus>
void TranslateKit(const uint8_t* from, uint8_t* to, const SamplePairTable::View table) {
  const bool romOnly = !table.HasOthers();
  // Two keys a step: a pair of keys whose four references all lie outside the ROM keeps
  // them, in one test.
  static_assert((kPcgKitSize - kKitHeader) % (2 * kKitKeySize) == 0);
  for (int at = kKitHeader; at != int(kPcgKitSize); at += 2 * kKitKeySize) {
    const uint8_t* a = from + at;
    const uint8_t* b = a + kKitKeySize;
    if (MapBus) {
      to[at + kKeyBus] = kMap13Byte[a[kKeyBus]];
      to[at + kKitKeySize + kKeyBus] = kMap13Byte[b[kKeyBus]];
    }
    const int high = kKeyHighSample.first, low = kKeyLowSample.first;
    if (romOnly & (a[high] != 0) & (a[low] != 0) & (b[high] != 0) & (b[low] != 0)) continue;
    for (int key = 0; key < 2; ++key) {
      const uint8_t* keyFrom = a + key * kKitKeySize;
      uint8_t* keyTo = to + at + key * kKitKeySize;
      TranslateReference<16>(keyFrom, keyTo, kKeyHighSample.first, kKeyHighSample.second, table);
      TranslateReference<16>(keyFrom, keyTo, kKeyLowSample.first, kKeyLowSample.second, table);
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
  if (d[kFootSwitchAssign] > 10) d[kFootSwitchAssign] = 0;
  if (d[kFootPedalAssign] > 11) d[kFootPedalAssign] = 0;
  std::memcpy(d + kGlobalTailAt, kGlobalTail, sizeof kGlobalTail);
}

void ExportPcgGlobal(int kind, const uint8_t* s, uint8_t* d) {
  uint8_t g = PcgGenerationOfKind(kind);
  std::memcpy(d, s, kGlobalHead);
  if (g == kPcgGenBracket) {
    Set(d, kGlobalHead, {0, 0, 209, 31, 0, 20});
    std::memset(d + kGlobalTailAt, 255, 17);
    d[kGlobalTailAt + 17] = 0;
  } else {
    Set(d, kGlobalHead, {0, 0, 209, 31, 0, uint8_t(g == kPcgGenC ? 20 : 0)});
    std::memcpy(d + kGlobalTailAt, kGlobalTail, sizeof kGlobalTail);
  }
}

}  // namespace Q27Q0
