#include "synth/image/ImageBanks.h"

#include "synth/image/DataImageLayout.h"

namespace Q27Q0 {

namespace {
constexpr int32_t kPerBank = int32_t(kSoundsPerBank);

uint8_t* At(uint8_t* image, uint32_t offset) { return image ? image + offset : nullptr; }
}  // namespace

CBankListImpl MakeProgramBankList(int model, uint8_t* image, const uint8_t* gmBanks) {
  CBankListImpl list;
  const int32_t banks = int32_t(ProgramBankCount(model));
  list.AddBanks(banks, kPerBank, "A\0B\0C\0D\0E\0", At(image, kProgramOffset), banks * int32_t(kProgramBankSize));
  list.AddBanks(int32_t(kGMBankCount), kPerBank, "G\0g(d)\0", gmBanks, int32_t(kGMAreaSize));
  return list;
}

CBankListImpl MakeCombiBankList(uint8_t* image) {
  CBankListImpl list;
  list.AddBanks(int32_t(kCombiBankCount), kPerBank, "A\0B\0C\0", At(image, kCombiOffset), int32_t(kAllCombisSize));
  return list;
}

CBankListImpl MakeMultiBankList(uint8_t* image) {
  CBankListImpl list;
  list.AddBanks(1, kPerBank, "M\0", At(image, kMultiOffset), int32_t(kAllMultisSize));
  return list;
}

CBankImpl MakeDrumKitBank(uint8_t* image) {
  CBankImpl bank("Drumkits");
  bank.AddSounds(int32_t(kDrumKitCount), At(image, kDrumKitOffset), int32_t(kAllDrumKitsSize));
  return bank;
}

CBankImpl MakeArpPatternBank(uint8_t* image, const uint8_t* presetPatterns) {
  CBankImpl bank("Arp.Patterns");
  bank.AddSounds(int32_t(kPresetArpPatternCount), presetPatterns,
                 int32_t(kPresetArpPatternCount * kArpPatternSize));
  bank.AddSounds(int32_t(kUserArpPatternCount), At(image, kArpPatternOffset), int32_t(kAllArpPatternsSize));
  return bank;
}

CBankImpl MakeExtControlBank(uint8_t* image) {
  CBankImpl bank("Ext.Controls");
  bank.AddSounds(int32_t(kExtControlSetCount), At(image, kExtControlOffset), int32_t(kAllExtControlSetsSize));
  return bank;
}

}  // namespace Q27Q0
