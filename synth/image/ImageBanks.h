#pragma once
// The bank lists and item banks over a data image, as the remote synth and the array
// sections hand them out. Programs: the model's banks of the image (A-D for the Q70,
// A-E for the Q60), then the GM banks "G" and "g(d)" (read-only); combinations A-C;
// multis "M"; and one bank each of all drum kits, arpeggio patterns (the five preset
// patterns, read-only, then the 251 user patterns) and external-control sets.
#include <cstdint>

#include "synth/image/Banks.h"

namespace Q27Q0 {

CBankListImpl MakeProgramBankList(int model, uint8_t* image, const uint8_t* gmBanks);
CBankListImpl MakeCombiBankList(uint8_t* image);
CBankListImpl MakeMultiBankList(uint8_t* image);
CBankImpl MakeDrumKitBank(uint8_t* image);
CBankImpl MakeArpPatternBank(uint8_t* image, const uint8_t* presetPatterns);
CBankImpl MakeExtControlBank(uint8_t* image);

}  // namespace Q27Q0
