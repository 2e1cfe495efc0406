#pragma once
// The instrument's modes, numbered as the image's mode byte and the mode messages carry
// them (there is no mode 5), and the kind of sound each mode plays.
#include <cstdint>

namespace Q27Q0 {

enum SynthMode : uint8_t {
  kModeCombiPlay = 0,
  kModeCombiEdit = 1,
  kModeProgramPlay = 2,
  kModeProgramEdit = 3,
  kModeMulti = 4,
  kModeGlobal = 6,
};

// A sound kind is numbered as the mode that plays it; the global mode plays none.
enum SoundMode : uint8_t {
  kSoundCombi = kModeCombiPlay,
  kSoundProgram = kModeProgramPlay,
  kSoundMulti = kModeMulti,
  kNoSound = 255,
};

constexpr bool IsKnownMode(int mode) { return (mode >= kModeCombiPlay && mode <= kModeMulti) || mode == kModeGlobal; }

constexpr SoundMode SoundModeOf(int mode) {
  switch (mode) {
    case kModeCombiPlay:
    case kModeCombiEdit:
      return kSoundCombi;
    case kModeProgramPlay:
    case kModeProgramEdit:
      return kSoundProgram;
    case kModeMulti:
      return kSoundMulti;
    default:
      return kNoSound;
  }
}

}  // namespace Q27Q0
