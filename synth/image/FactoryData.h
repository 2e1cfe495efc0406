#pragma once
// The instrument's factory data: the initial block of every kind of item, the default
// block of every effect type, the preset drum kits and arpeggio patterns, and the two
// GM banks.
#include <cstdint>

#include "synth/image/DataImageLayout.h"
#include "synth/tables/ParamTableDirectory.h"

namespace Q27Q0 {

// The factory data of one model. The blocks carry their factory names.
struct FactoryBlocks {
  uint8_t global[kGlobalSize];
  uint8_t drumKit[kDrumKitSize];               // "Drumkit00       "
  uint8_t arpPattern[kArpPatternSize];         // "ArpeggioPat000  "
  uint8_t extControlSet[kExtControlSetSize];   // "ExternalSet000  "
  uint8_t program[kProgramSize];               // "InitlProgramA000"
  uint8_t combi[kCombiSize];                   // "InitialCombiA000"
  uint8_t multi[kMultiSize];                   // "InitialMulti000 "
  uint8_t effect[kEffectTypeCount][kEffectBlockSize];
  uint8_t presetDrumKits[kPresetDrumKitCount][kDrumKitSize];       // kits 40 to 48
  uint8_t presetArpPatterns[kPresetArpPatternCount][kArpPatternSize];  // patterns 0 to 4
  uint8_t gmBanks[kGMAreaSize];                // "G" then "g(d)"
};

// Made once per model on first use and kept until the library is unloaded; safe to
// call from any thread. Model 9 is the Q60; any other model gets the Q70's data.
const FactoryBlocks& GetFactoryBlocks(int model);

// The read-only GM banks of the model, "G" then "g(d)", 128 programs each.
inline const uint8_t* GetGMBankData(int model) { return GetFactoryBlocks(model).gmBanks; }

// The effect type's 16-byte default block; types above 89 count as 89.
const uint8_t* GetEffectDefaultBlock(int model, uint32_t type);

// Fills a whole image (kImageSize bytes) with the factory defaults of the model: the
// initial global block, every kit, pattern, set, program (all five banks),
// combination and multi, the three edit buffers, and zero current records and mode.
void BuildInitialAllData(int model, uint8_t* image);

}  // namespace Q27Q0
