#pragma once
// Something on screen that shows short MIDI messages: the main window's keyboard and
// wheels, and the pages that light an indicator or a key for a note.
#include <cstdint>

class IMIDIReceiver {
 public:
  virtual void ReceiveMIDI(uint8_t status, uint8_t data1, uint8_t data2) = 0;

 protected:
  ~IMIDIReceiver() = default;
};
