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
