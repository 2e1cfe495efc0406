#pragma once
// The factory data the sections start from and fall back on: the initial block of every
// kind (a parameter's initial value is its value there), the default block of every
// effect type (written over a unit when its type changes), and the preset arpeggio
// patterns and drum kits beside the image's own. The owner fills it from the factory
// data of its model; the pointers must outlive the sections.
#include <cstdint>

namespace Q27Q0 {

constexpr int32_t kEffectUnitSize = 16;

struct SectionFactoryData {
  const uint8_t* program = nullptr;
  const uint8_t* combi = nullptr;
  const uint8_t* multi = nullptr;
  const uint8_t* global = nullptr;
  const uint8_t* drumKit = nullptr;
  const uint8_t* arpPattern = nullptr;
  const uint8_t* extControlSet = nullptr;
  const uint8_t (*effectDefaults)[kEffectUnitSize] = nullptr;  // one per effect type
  const uint8_t* presetArpPatterns = nullptr;                   // patterns 0 to 4
  const uint8_t* presetDrumKits = nullptr;                      // kits 40 to 48
};

}  // namespace Q27Q0
