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

}  // namespace Q27Q0
