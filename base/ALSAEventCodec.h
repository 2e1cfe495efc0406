#pragma once
// Sequencer events to and from our bytes, and which sequencer ports the editor lists.
// Needs the ALSA library but no sequencer, so it is tested on machines without sound.
#include <alsa/asoundlib.h>

#include <cstdint>

namespace MIDIIO_ALSA {

// What an input port does with one received event.
struct InputAction {
  enum Kind { None, Short, SysEx } kind = None;
  uint8_t bytes[4] = {};         // Short: the message
  uint32_t length = 0;           // Short: its length (1 to 3); SysEx: the fragment's length
  const uint8_t* data = nullptr;  // SysEx: the fragment as the event carries it
};

class CEventCodec {
 public:
  CEventCodec();
  ~CEventCodec();
  CEventCodec(const CEventCodec&) = delete;
  CEventCodec& operator=(const CEventCodec&) = delete;

  bool IsValid() const { return parser_ != nullptr; }
  // One complete short message into ev (type and data only); false when the bytes do
  // not make one.
  bool EncodeShort(const uint8_t* bytes, uint32_t length, snd_seq_event_t* ev);
  // The event as our bytes: short messages by the length table, System Exclusive
  // fragments as they are, everything else (port and client notices) nothing.
  InputAction Classify(const snd_seq_event_t* ev);

 private:
  snd_midi_event_t* parser_ = nullptr;
};

// Whether a port with these capabilities is listed as an input (a port we read from)
// or an output (a port we write to). Ports of this process and ports that refuse
// routing are never listed.
bool IsListedPort(unsigned capability, bool asInput, bool ownProcess);

}  // namespace MIDIIO_ALSA
