#pragma once
// Millisecond clocks. The message loop, the link's time-outs and anything that waits
// read time through IClock, so tests can run on a simulated clock and never sleep.
//
// NowMs() is a 64-bit monotonic reading that never wraps; TimeGetTime() is its low 32
// bits, the wrapping millisecond counter that inactivity checks and MIDI time stamps
// were written for. A simulated clock started near 0xFFFFFFFF lets tests cross the wrap.
#include <atomic>
#include <cstdint>

namespace Ufw {

class IClock {
 public:
  virtual ~IClock() = default;
  virtual uint64_t NowMs() const = 0;
  // A simulated clock moves only when told to. A loop that would otherwise sleep on
  // such a clock moves it on to the next deadline instead (see MessageLoop).
  virtual bool IsSimulated() const { return false; }
  virtual void AdvanceMs(uint64_t ms) { (void)ms; }

  uint32_t TimeGetTime() const { return static_cast<uint32_t>(NowMs()); }
};

// CLOCK_MONOTONIC in milliseconds.
class SystemClock final : public IClock {
 public:
  uint64_t NowMs() const override;
};

// Time that moves only through AdvanceMs (from any thread) or when an idle message loop
// jumps it to its next deadline.
class SimulatedClock final : public IClock {
 public:
  explicit SimulatedClock(uint64_t startMs = 1000) : now_(startMs) {}
  uint64_t NowMs() const override { return now_.load(std::memory_order_acquire); }
  bool IsSimulated() const override { return true; }
  void AdvanceMs(uint64_t ms) override { now_.fetch_add(ms, std::memory_order_acq_rel); }

 private:
  std::atomic<uint64_t> now_;
};

// The clock of the process: the system clock unless a test put another in its place.
IClock& ProcessClock();
// Installs clock as the process clock (null restores the system clock); answers the
// previous one. The caller keeps the clock alive while it is installed.
IClock* SetProcessClock(IClock* clock);

// The 32-bit wrapping millisecond counter of the process clock.
uint32_t TimeGetTime();

// Puts a clock in place for one scope and restores the previous one after.
class ScopedProcessClock {
 public:
  explicit ScopedProcessClock(IClock& clock) : previous_(SetProcessClock(&clock)) {}
  ~ScopedProcessClock() { SetProcessClock(previous_); }
  ScopedProcessClock(const ScopedProcessClock&) = delete;
  ScopedProcessClock& operator=(const ScopedProcessClock&) = delete;

 private:
  IClock* previous_;
};

}  // namespace Ufw
