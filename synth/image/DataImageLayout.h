#pragma once
// Where every block lies in the data image, and the sizes of the blocks the instrument
// sends and receives. The image holds five program banks for both models; model 1 uses
// only four of them.
#include <cstdint>

namespace Q27Q0 {

enum ModelCode : uint8_t { kModelQ70 = 1, kModelQ60 = 9 };

constexpr uint32_t kGlobalSize = 850;
constexpr uint32_t kDrumKitSize = 4112;
constexpr uint32_t kDrumKitCount = 40;
constexpr uint32_t kArpPatternSize = 320;
constexpr uint32_t kUserArpPatternCount = 251;
constexpr uint32_t kPresetArpPatternCount = 5;  // items 0-4; user pattern n is item n + 5
constexpr uint32_t kExtControlSetSize = 40;
constexpr uint32_t kExtControlSetCount = 64;
constexpr uint32_t kProgramSize = 444;
constexpr uint32_t kCombiSize = 544;
constexpr uint32_t kMultiSize = 1220;
constexpr uint32_t kMultiCount = 128;
constexpr uint32_t kSoundsPerBank = 128;
constexpr uint32_t kImageProgramBankCount = 5;
constexpr uint32_t kCombiBankCount = 3;
constexpr uint32_t kProgramBankSize = kSoundsPerBank * kProgramSize;  // 56832
constexpr uint32_t kCombiBankSize = kSoundsPerBank * kCombiSize;      // 69632
constexpr uint32_t kSelectionRecordSize = 8;
constexpr uint32_t kGMBankCount = 2;  // "G" and "g(d)", after the image, read-only

constexpr uint32_t kAllDrumKitsSize = kDrumKitCount * kDrumKitSize;                 // 164480
constexpr uint32_t kAllArpPatternsSize = kUserArpPatternCount * kArpPatternSize;    // 80320
constexpr uint32_t kAllExtControlSetsSize = kExtControlSetCount * kExtControlSetSize;  // 2560
constexpr uint32_t kAllCombisSize = kCombiBankCount * kCombiBankSize;               // 208896
constexpr uint32_t kAllMultisSize = kMultiCount * kMultiSize;                       // 156160

constexpr uint32_t kGlobalOffset = 0;
constexpr uint32_t kDrumKitOffset = kGlobalOffset + kGlobalSize;                        // 850
constexpr uint32_t kArpPatternOffset = kDrumKitOffset + kAllDrumKitsSize;               // 165330
constexpr uint32_t kExtControlOffset = kArpPatternOffset + kAllArpPatternsSize;         // 245650
constexpr uint32_t kProgramOffset = kExtControlOffset + kAllExtControlSetsSize;         // 248210
constexpr uint32_t kCombiOffset = kProgramOffset + kImageProgramBankCount * kProgramBankSize;  // 532370
constexpr uint32_t kMultiOffset = kCombiOffset + kAllCombisSize;                        // 741266
constexpr uint32_t kCurProgramOffset = kMultiOffset + kAllMultisSize;                   // 897426
constexpr uint32_t kCurCombiOffset = kCurProgramOffset + kProgramSize;                  // 897870
constexpr uint32_t kCurMultiOffset = kCurCombiOffset + kCombiSize;                      // 898414
constexpr uint32_t kProgramRecordOffset = kCurMultiOffset + kMultiSize;                 // 899634
constexpr uint32_t kCombiRecordOffset = kProgramRecordOffset + kSelectionRecordSize;    // 899642
constexpr uint32_t kMultiRecordOffset = kCombiRecordOffset + kSelectionRecordSize;      // 899650
constexpr uint32_t kModeByteOffset = kMultiRecordOffset + kSelectionRecordSize;         // 899658
constexpr uint32_t kImageSize = kModeByteOffset + 1;                                    // 899659

static_assert(kImageSize == 899659);

// Program banks the model uses: 4 (A-D) for the Q70, 5 (A-E) for the Q60.
constexpr uint32_t ProgramBankCount(int model) { return model == kModelQ60 ? 5 : 4; }
constexpr uint32_t AllProgramsSize(int model) { return ProgramBankCount(model) * kProgramBankSize; }

// The all-data transfer: global, kits, user patterns, combinations, programs, multis
// and, for the Q60 only, the external-control sets.
constexpr uint32_t AllDataSize(int model) {
  return kGlobalSize + kAllDrumKitsSize + kAllArpPatternsSize + kAllCombisSize + AllProgramsSize(model) +
         kAllMultisSize + (model == kModelQ60 ? kAllExtControlSetsSize : 0);
}

static_assert(AllDataSize(kModelQ70) == 838034 && AllDataSize(kModelQ60) == 897426);

// Every stored item (program, combination, multi, drum kit, arpeggio pattern,
// external-control set) starts with its name, blank padded.
constexpr uint32_t kNameSize = 16;

// Inside a program (the program banks and the program edit buffer): the insert effect
// and the two master effects, 16 bytes each, and their type bytes; the oscillator mode.
constexpr uint32_t kEffectBlockSize = 16;
constexpr uint32_t kProgramIFXOffset = 16;
constexpr uint32_t kProgramMFX1Offset = 40;
constexpr uint32_t kProgramMFX2Offset = 60;
constexpr uint32_t kProgramIFXTypeOffset = 32;
constexpr uint32_t kProgramMFX1TypeOffset = 56;
constexpr uint32_t kProgramMFX2TypeOffset = 76;
constexpr uint32_t kProgramOscModeOffset = 108;  // bits 0-1
constexpr uint8_t kOscModeMask = 0x03;
constexpr uint8_t kOscModeDrums = 2;

// A current-sound record: bank, number (the multi record uses only the number), two
// reserved zero bytes, then a 32-bit value kept with the selection.
constexpr uint32_t kRecordBankByte = 0;
constexpr uint32_t kRecordNumberByte = 1;
constexpr uint32_t kRecordValueOffset = 4;

// The GM banks lie outside the image, "G" first and "g(d)" right after it, one program
// bank each. In a bank-and-program reference they are the raw banks 5 and 6, so the raw
// values 640 to 895 address GM program raw - 640 of this area.
constexpr uint32_t kGMBankSize = kProgramBankSize;
constexpr uint32_t kGMAreaSize = kGMBankCount * kGMBankSize;  // 113664
constexpr uint32_t kGMRawBank = 5;
constexpr int32_t kGMRawFirst = kGMRawBank * kSoundsPerBank;                                // 640
constexpr int32_t kGMRawEnd = kGMRawFirst + int32_t(kGMBankCount * kSoundsPerBank);        // 896
constexpr uint32_t kGMDrumProgramCount = 9;  // the constant programs "g(d)" is made of

// The preset items beside the image's own: drum kits 40 to 48 and patterns 0 to 4.
constexpr uint32_t kPresetDrumKitCount = 9;

// Where sound 'number' of bank 'bank' lies in an area of banks of 128 sounds of 'size'
// bytes starting at 'base'; -1 when the bank or number is outside the 'banks' banks.
constexpr int64_t SoundOffset(uint32_t base, uint32_t size, uint32_t banks, int64_t bank, int64_t number) {
  if (bank < 0 || number < 0 || bank >= int64_t(banks) || number >= int64_t(kSoundsPerBank)) return -1;
  return int64_t(base) + (bank * kSoundsPerBank + number) * int64_t(size);
}
constexpr int64_t ProgramOffset(int64_t bank, int64_t number) {
  return SoundOffset(kProgramOffset, kProgramSize, kImageProgramBankCount, bank, number);
}
constexpr int64_t CombiOffset(int64_t bank, int64_t number) {
  return SoundOffset(kCombiOffset, kCombiSize, kCombiBankCount, bank, number);
}
constexpr int64_t MultiOffset(int64_t number) { return SoundOffset(kMultiOffset, kMultiSize, 1, 0, number); }

// Item 'index' of an array of 'count' items of 'size' bytes at 'base'; -1 outside it.
constexpr int64_t ItemOffset(uint32_t base, uint32_t size, uint32_t count, int64_t index) {
  return index < 0 || index >= int64_t(count) ? -1 : int64_t(base) + index * int64_t(size);
}
constexpr int64_t DrumKitOffset(int64_t kit) { return ItemOffset(kDrumKitOffset, kDrumKitSize, kDrumKitCount, kit); }
constexpr int64_t ArpPatternOffset(int64_t userPattern) {
  return ItemOffset(kArpPatternOffset, kArpPatternSize, kUserArpPatternCount, userPattern);
}
constexpr int64_t ExtControlSetOffset(int64_t set) {
  return ItemOffset(kExtControlOffset, kExtControlSetSize, kExtControlSetCount, set);
}

static_assert(ProgramOffset(4, 127) + kProgramSize == kCombiOffset);
static_assert(MultiOffset(127) + kMultiSize == kCurProgramOffset);

// The blocks of the all-data transfer in their order, as image offsets and sizes; the
// Q70's list has six blocks, the Q60's seven.
struct ImageBlock {
  uint32_t offset;
  uint32_t size;
};
struct AllDataBlockList {
  ImageBlock blocks[7];
  int count;
};
constexpr AllDataBlockList AllDataBlocks(int model) {
  return {{{kGlobalOffset, kGlobalSize},
           {kDrumKitOffset, kAllDrumKitsSize},
           {kArpPatternOffset, kAllArpPatternsSize},
           {kCombiOffset, kAllCombisSize},
           {kProgramOffset, AllProgramsSize(model)},
           {kMultiOffset, kAllMultisSize},
           {kExtControlOffset, kAllExtControlSetsSize}},
          model == kModelQ60 ? 7 : 6};
}

}  // namespace Q27Q0
