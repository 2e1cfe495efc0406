#pragma once
// Short MIDI messages on their way between threads: from the host's audio callback, the
// editor and the instrument to where they are sent or shown. A fixed ring allocated
// once; every push and pop is one short critical section, so the audio thread never
// waits long and never allocates.
#include <cstdint>
#include <vector>

#include "synth/platform/CriticalSection.h"
#include "synth/platform/MIDIIOCommon.h"

struct MidiFifoEntry {
  uint8_t status;
  uint8_t data1;  // 0 when absent
  uint8_t data2;  // 0 when absent
  int32_t time;   // frame offset within the host's audio block; 0 for the editor's messages
};

class CMidiFifo {
 public:
  // capacity is rounded up to a power of two (every FIFO of the plug-in has 1024).
  explicit CMidiFifo(uint32_t capacity);
  virtual ~CMidiFifo() = default;
  CMidiFifo(const CMidiFifo&) = delete;
  CMidiFifo& operator=(const CMidiFifo&) = delete;

  // False when the ring is full: the newest message is dropped.
  bool Push(uint8_t status, uint8_t data1, uint8_t data2, int32_t time);
  // False when empty; the oldest entry is copied to *entry when it is not null.
  bool Pop(MidiFifoEntry* entry);

  uint32_t Capacity() const { return static_cast<uint32_t>(ring_.size()); }

 private:
  std::vector<MidiFifoEntry> ring_;
  uint32_t mask_;
  uint32_t read_ = 0;
  uint32_t write_ = 0;
  uint32_t count_ = 0;
  CUfwCriticalSection lock_;
};

// The length of a short message by its status byte: 0 for data bytes and for what is no
// complete short message (System Exclusive, undefined and variable-length statuses).
inline uint32_t MIDIMessageLength(uint8_t status) { return MIDIIO::ShortMessageLength(status); }
