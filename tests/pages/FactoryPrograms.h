#pragma once
// A program of the factory data in an oscillator mode, selected in Program mode: the first
// drum program for "Drums"; the factory data hold no double program, so "Double" is the
// first single program with its OSCILLATOR MODE switched in the edit buffer.
#include "synth/remote/IRemoteSynth.h"

namespace PageTest {

// False when there is none.
inline bool SelectFactoryProgram(Q27Q0::IRemoteSynth* synth, int mode) {
  constexpr Q27Q0::ParamId kOscMode = 0x0001;
  synth->SetMode(Q27Q0::kModeProgramPlay);
  const int wanted = mode == 1 ? 0 : mode;
  for (int bank = 0; bank < 8; ++bank)
    for (int number = 0; number < 128; ++number) {
      const uint8_t sound[2] = {uint8_t(bank), uint8_t(number)};
      uint8_t out[2];
      synth->PutCurSound(out, sound);
      Q27Q0::ISoundSection* edit = synth->GetSoundSection(Q27Q0::kModeProgramEdit);
      if (edit->GetValue(kOscMode) != wanted) continue;
      Q27Q0::ISection* part = nullptr;
      if (mode != wanted && edit->FindSubSection(kOscMode, &part)) part->SetValue(kOscMode, mode);
      return edit->GetValue(kOscMode) == mode;
    }
  return false;
}

}  // namespace PageTest
