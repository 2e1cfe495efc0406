#pragma once
// A MIDI byte-stream parser: running status, real-time bytes between the bytes of a
// message, System Exclusive up to 512 bytes. Each complete message goes to the handler
// of its kind with a pointer to its first byte; the defaults take nothing.
#include <cstddef>
#include <cstdint>

class MidiParse {
 public:
  static constexpr size_t kMaxData = 512;

  virtual ~MidiParse() = default;

  // Feeds bytes; answers the result of the last handler called (false when none was).
  bool Parse(const uint8_t* bytes, size_t count);

  virtual bool OnRealTime(const uint8_t* message);
  // length counts F0 and F7.
  virtual bool OnSysEx(const uint8_t* message, size_t length);
  virtual bool OnNoteOff(const uint8_t* message);
  virtual bool OnNoteOn(const uint8_t* message);
  virtual bool OnPolyPressure(const uint8_t* message);
  virtual bool OnUnused(const uint8_t* message);
  virtual bool OnControlChange(const uint8_t* message);
  virtual bool OnProgramChange(const uint8_t* message);
  virtual bool OnChannelPressure(const uint8_t* message);
  virtual bool OnPitchBend(const uint8_t* message);
  virtual bool OnTimeCodeQuarterFrame(const uint8_t* message);
  virtual bool OnSongPosition(const uint8_t* message);
  virtual bool OnSongSelect(const uint8_t* message);
  virtual bool OnTuneRequest(const uint8_t* message);

 private:
  // The message's full length by its status; 0 while it has none (System Exclusive).
  static size_t CompleteLength(uint8_t status);
  bool Deliver();

  uint8_t runningStatus_ = 0;
  uint8_t message_[1 + kMaxData] = {};
  uint16_t count_ = 0;
};

// Every message of every kind through one call, with its length: for those who look
// at all messages alike.
class MidiMessageReader : public MidiParse {
 public:
  virtual bool OnMessage(const uint8_t* message, size_t length) = 0;

  bool OnRealTime(const uint8_t* m) override { return OnMessage(m, 1); }
  bool OnSysEx(const uint8_t* m, size_t n) override { return OnMessage(m, n); }
  bool OnNoteOff(const uint8_t* m) override { return OnMessage(m, 3); }
  bool OnNoteOn(const uint8_t* m) override { return OnMessage(m, 3); }
  bool OnPolyPressure(const uint8_t* m) override { return OnMessage(m, 3); }
  bool OnControlChange(const uint8_t* m) override { return OnMessage(m, 3); }
  bool OnProgramChange(const uint8_t* m) override { return OnMessage(m, 2); }
  bool OnChannelPressure(const uint8_t* m) override { return OnMessage(m, 2); }
  bool OnPitchBend(const uint8_t* m) override { return OnMessage(m, 3); }
  bool OnTimeCodeQuarterFrame(const uint8_t* m) override { return OnMessage(m, 2); }
  bool OnSongPosition(const uint8_t* m) override { return OnMessage(m, 3); }
  bool OnSongSelect(const uint8_t* m) override { return OnMessage(m, 2); }
  bool OnTuneRequest(const uint8_t* m) override { return OnMessage(m, 1); }
};
