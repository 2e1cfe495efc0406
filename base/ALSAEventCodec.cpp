#include "base/ALSAEventCodec.h"

#include "base/MIDIIOCommon.h"

namespace MIDIIO_ALSA {

CEventCodec::CEventCodec() {
  if (snd_midi_event_new(16, &parser_) < 0) {
    parser_ = nullptr;
    return;
  }
  // Every message carries its own status byte: the link never sees running status.
  snd_midi_event_no_status(parser_, 1);
}

CEventCodec::~CEventCodec() {
  if (parser_ != nullptr) snd_midi_event_free(parser_);
}

bool CEventCodec::EncodeShort(const uint8_t* bytes, uint32_t length, snd_seq_event_t* ev) {
  if (parser_ == nullptr || length == 0) return false;
  const uint32_t need = MIDIIO::ShortMessageLength(bytes[0]);
  if (need == 0 || length < need) return false;
  snd_seq_ev_clear(ev);
  snd_midi_event_reset_encode(parser_);
  const long used = snd_midi_event_encode(parser_, bytes, need, ev);
  return used == static_cast<long>(need) && ev->type != SND_SEQ_EVENT_NONE;
}

InputAction CEventCodec::Classify(const snd_seq_event_t* ev) {
  InputAction a;
  if (ev == nullptr || parser_ == nullptr) return a;
  if (ev->type == SND_SEQ_EVENT_SYSEX) {
    if ((ev->flags & SND_SEQ_EVENT_LENGTH_MASK) != SND_SEQ_EVENT_LENGTH_VARIABLE || ev->data.ext.ptr == nullptr ||
        ev->data.ext.len == 0)
      return a;
    a.kind = InputAction::SysEx;
    a.data = static_cast<const uint8_t*>(ev->data.ext.ptr);
    a.length = ev->data.ext.len;
    return a;
  }
  snd_midi_event_reset_decode(parser_);
  uint8_t buf[8];
  const long n = snd_midi_event_decode(parser_, buf, sizeof buf, ev);
  if (n <= 0) return a;
  const uint32_t need = MIDIIO::ShortMessageLength(buf[0]);
  if (need == 0 || static_cast<uint32_t>(n) < need) return a;
  a.kind = InputAction::Short;
  a.length = need;
  for (uint32_t i = 0; i < need; ++i) a.bytes[i] = buf[i];
  return a;
}

bool IsListedPort(unsigned capability, bool asInput, bool ownProcess) {
  if (ownProcess || (capability & SND_SEQ_PORT_CAP_NO_EXPORT) != 0) return false;
  const unsigned need = asInput ? (SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ)
                                : (SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
  return (capability & need) == need;
}

}  // namespace MIDIIO_ALSA
