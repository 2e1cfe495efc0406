#pragma once
// An auto-reset event: Set releases exactly one waiter, or, when nobody waits, stays
// signalled until the next Wait takes it. Waits are timed in real milliseconds.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Ufw {

class AutoResetEvent {
 public:
  static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

  explicit AutoResetEvent(bool initiallySet = false) : signalled_(initiallySet) {}
  AutoResetEvent(const AutoResetEvent&) = delete;
  AutoResetEvent& operator=(const AutoResetEvent&) = delete;

  void Set();
  void Reset();
  // True when the event was taken within timeoutMs (kInfinite waits without limit);
  // false on time-out. A zero time-out only tests it.
  bool Wait(uint32_t timeoutMs = kInfinite);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool signalled_;
};

}  // namespace Ufw
