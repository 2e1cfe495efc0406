#pragma once
// Notices the MIDI input thread posts to the window thread, kept in bounds while the host
// does not pump that thread. Where only the latest value matters (MIDI clock, active
// sensing, each channel's controller values, the master volume, the hardware state, the
// current sound and the mode) one notice per kind is in flight and carries the latest
// value when it is handled. Every other MIDI message is counted until handled and dropped
// beyond a limit.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace Q27Q0 {

class CNoticeCoalescer {
 public:
  static constexpr int kMaxQueuedMessages = 1024;

  // The slot of a notice (code and param as posted) whose latest value is all that
  // matters, or -1.
  static int SlotOf(int code, int param);

  // Any thread: keeps param as the slot's latest value. True when no notice of the slot
  // is in flight, so that the caller must post one.
  bool Store(int slot, int param);
  // The slot's latest value; the slot is free for the next post.
  int Take(int slot);

  // Counts a message that goes into the queue; false (and not counted) when the queue
  // already holds the limit and the message is to be dropped. An unbounded count is for
  // messages handled at once.
  bool Admit(bool bounded = true);
  // A counted message was handled (or never queued).
  void Delivered();
  uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  static constexpr int kChannelControllers = 16 * 128;
  static constexpr int kSlotCount = kChannelControllers + 6;
  static constexpr uint64_t kInFlight = uint64_t{1} << 32;

  std::array<std::atomic<uint64_t>, kSlotCount> slots_{};
  std::atomic<int> queued_{0};
  std::atomic<uint64_t> dropped_{0};
};

// A section's notices on their way to the window thread: one per code and parameter is in
// flight, since its sinks read the latest value when it arrives. A knob turned on the
// instrument thus queues at most one notice per parameter however fast it turns.
class CPostedNotices {
 public:
  // Any thread: true when no notice of code and id is in flight; from now on one is.
  bool Claim(int code, int id);
  // The notice arrived (or was never queued).
  void Release(int code, int id);

 private:
  static uint64_t Key(int code, int id) { return (uint64_t(uint32_t(code)) << 32) | uint32_t(id); }

  std::mutex mutex_;
  std::unordered_set<uint64_t> inFlight_;
};

}  // namespace Q27Q0
