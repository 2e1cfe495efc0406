#pragma once
// Short MIDI messages on their way between threads: from the host's audio callback, the
// editor and the instrument to where they are sent or shown. A fixed ring allocated
// once, for exactly one pushing and one popping thread: each side owns its own index and
// publishes it with one atomic store, so a push or a pop takes no lock, allocates
// nothing and never enters the kernel (the audio thread must never wait for another).
#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>
#include <new>

#include "base/MIDIIOCommon.h"

// A bounded single-producer/single-consumer ring of trivially copyable entries.
template <class T>
class CSpscRing {
 public:
  // capacity is rounded up to a power of two.
  explicit CSpscRing(uint32_t capacity)
      : capacity_(std::bit_ceil(capacity < 1 ? 1u : capacity)), mask_(capacity_ - 1),
        ring_(std::make_unique<T[]>(capacity_)) {}
  CSpscRing(const CSpscRing&) = delete;
  CSpscRing& operator=(const CSpscRing&) = delete;

  // Producer only. False when the ring is full: the newest entry is dropped.
  bool Push(const T& entry) {
    const uint32_t write = write_.value.load(std::memory_order_relaxed);
    if (write - readSeen_ == capacity_) {
      readSeen_ = read_.value.load(std::memory_order_acquire);
      if (write - readSeen_ == capacity_) return false;
    }
    ring_[write & mask_] = entry;
    write_.value.store(write + 1, std::memory_order_release);
    return true;
  }
  // Consumer only. False when empty; the oldest entry is copied to *entry when not null.
  bool Pop(T* entry) {
    const uint32_t read = read_.value.load(std::memory_order_relaxed);
    if (read == writeSeen_) {
      writeSeen_ = write_.value.load(std::memory_order_acquire);
      if (read == writeSeen_) return false;
    }
    if (entry) *entry = ring_[read & mask_];
    read_.value.store(read + 1, std::memory_order_release);
    return true;
  }
  // Producer only: whether a push would fail now.
  bool Full() {
    const uint32_t write = write_.value.load(std::memory_order_relaxed);
    if (write - readSeen_ != capacity_) return false;
    readSeen_ = read_.value.load(std::memory_order_acquire);
    return write - readSeen_ == capacity_;
  }
  uint32_t Capacity() const { return capacity_; }

 private:
  // The indexes run freely and wrap at 2^32; their difference is the count. Each side's
  // index and its copy of the other's live on their own cache line.
  struct alignas(64) Index {
    std::atomic<uint32_t> value{0};
  };
  const uint32_t capacity_;
  const uint32_t mask_;
  std::unique_ptr<T[]> ring_;
  Index write_;
  uint32_t readSeen_ = 0;  // producer's last look at read_
  Index read_;
  uint32_t writeSeen_ = 0;  // consumer's last look at write_
};

struct MidiFifoEntry {
  uint8_t status;
  uint8_t data1;  // 0 when absent
  uint8_t data2;  // 0 when absent
  int32_t time;   // frame offset within the host's audio block; 0 for the editor's messages
};

class CMidiFifo {
 public:
  // capacity is rounded up to a power of two (every FIFO of the plug-in has 1024).
  explicit CMidiFifo(uint32_t capacity) : ring_(capacity) {}
  virtual ~CMidiFifo() = default;
  CMidiFifo(const CMidiFifo&) = delete;
  CMidiFifo& operator=(const CMidiFifo&) = delete;

  // One thread only. False when the ring is full: the newest message is dropped.
  bool Push(uint8_t status, uint8_t data1, uint8_t data2, int32_t time) {
    return ring_.Push({status, data1, data2, time});
  }
  // One thread only. False when empty; the oldest entry is copied to *entry when not null.
  bool Pop(MidiFifoEntry* entry) { return ring_.Pop(entry); }

  uint32_t Capacity() const { return ring_.Capacity(); }

 private:
  CSpscRing<MidiFifoEntry> ring_;
};

// The length of a short message by its status byte: 0 for data bytes and for what is no
// complete short message (System Exclusive, undefined and variable-length statuses).
inline uint32_t MIDIMessageLength(uint8_t status) { return MIDIIO::ShortMessageLength(status); }
