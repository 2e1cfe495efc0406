#include "rtas/MidiParse.h"

bool MidiParse::OnRealTime(const uint8_t*) { return false; }
bool MidiParse::OnSysEx(const uint8_t*, size_t) { return false; }
bool MidiParse::OnNoteOff(const uint8_t*) { return false; }
bool MidiParse::OnNoteOn(const uint8_t*) { return false; }
bool MidiParse::OnPolyPressure(const uint8_t*) { return false; }
bool MidiParse::OnUnused(const uint8_t*) { return false; }
bool MidiParse::OnControlChange(const uint8_t*) { return false; }
bool MidiParse::OnProgramChange(const uint8_t*) { return false; }
bool MidiParse::OnChannelPressure(const uint8_t*) { return false; }
bool MidiParse::OnPitchBend(const uint8_t*) { return false; }
bool MidiParse::OnTimeCodeQuarterFrame(const uint8_t*) { return false; }
bool MidiParse::OnSongPosition(const uint8_t*) { return false; }
bool MidiParse::OnSongSelect(const uint8_t*) { return false; }
bool MidiParse::OnTuneRequest(const uint8_t*) { return false; }

size_t MidiParse::CompleteLength(uint8_t status) {
  switch (status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
      return 3;
    case 0xC0:
    case 0xD0:
      return 2;
    default:
      break;
  }
  switch (status) {
    case 0xF1:
    case 0xF3:
      return 2;
    case 0xF2:
      return 3;
    case 0xF6:
      return 1;
    default:
      return 0;
  }
}

bool MidiParse::Deliver() {
  const uint8_t* m = message_;
  count_ = 0;
  switch (m[0] & 0xF0) {
    case 0x80:
      return OnNoteOff(m);
    case 0x90:
      return OnNoteOn(m);
    case 0xA0:
      return OnPolyPressure(m);
    case 0xB0:
      return OnControlChange(m);
    case 0xC0:
      return OnProgramChange(m);
    case 0xD0:
      return OnChannelPressure(m);
    case 0xE0:
      return OnPitchBend(m);
    default:
      break;
  }
  switch (m[0]) {
    case 0xF1:
      return OnTimeCodeQuarterFrame(m);
    case 0xF2:
      return OnSongPosition(m);
    case 0xF3:
      return OnSongSelect(m);
    case 0xF6:
      return OnTuneRequest(m);
    default:
      return OnUnused(m);
  }
}

bool MidiParse::Parse(const uint8_t* bytes, size_t count) {
  bool result = false;
  if (!bytes) return result;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    if (b >= 0xF8) {
      // Real time goes through at once and leaves the message under way alone.
      result = OnRealTime(&b);
      continue;
    }
    if (b == 0xF7) {
      runningStatus_ = 0;
      if (count_ > 0 && message_[0] == 0xF0) {
        message_[count_++] = b;
        const size_t length = count_;
        count_ = 0;
        result = OnSysEx(message_, length);
      } else {
        // An end without a beginning starts nothing.
        count_ = 0;
      }
      continue;
    }
    if (b >= 0x80) {
      runningStatus_ = b < 0xF0 ? b : 0;
      message_[0] = b;
      count_ = 1;
    } else {
      if (count_ == 0) {
        if (runningStatus_ == 0) continue;
        message_[0] = runningStatus_;
        count_ = 1;
      }
      if (message_[0] == 0xF0 && count_ >= kMaxData) {
        // Longer than anyone sends to this instrument: the whole message goes.
        count_ = 0;
        continue;
      }
      message_[count_++] = b;
    }
    const uint8_t status = message_[0];
    if (status == 0xF4 || status == 0xF5) {
      count_ = 0;
      continue;
    }
    const size_t length = CompleteLength(status);
    if (length != 0 && count_ >= length) result = Deliver();
  }
  return result;
}
