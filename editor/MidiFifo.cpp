#include "editor/MidiFifo.h"

#include <bit>

CMidiFifo::CMidiFifo(uint32_t capacity)
    : ring_(std::bit_ceil(capacity < 1 ? 1u : capacity)), mask_(static_cast<uint32_t>(ring_.size()) - 1) {}

bool CMidiFifo::Push(uint8_t status, uint8_t data1, uint8_t data2, int32_t time) {
  CUfwAutoLock hold(lock_);
  if (count_ == ring_.size()) return false;
  ring_[write_] = {status, data1, data2, time};
  write_ = (write_ + 1) & mask_;
  ++count_;
  return true;
}

bool CMidiFifo::Pop(MidiFifoEntry* entry) {
  CUfwAutoLock hold(lock_);
  if (count_ == 0) return false;
  const MidiFifoEntry& oldest = ring_[read_];
  if (entry) *entry = oldest;
  read_ = (read_ + 1) & mask_;
  --count_;
  return true;
}

uint32_t MIDIMessageLength(uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xC0 || (status >= 0xE0 && status < 0xF0)) return 3;
  if (status < 0xE0) return 2;
  switch (status) {
    case 0xF2:
      return 3;
    case 0xF3:
      return 2;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
      return 1;
    default:  // F0, F1, F4, F5, F7, F9, FD
      return 0;
  }
}
