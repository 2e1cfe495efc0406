#include "base/Clock.h"

#include <time.h>

namespace Ufw {

uint64_t SystemClock::NowMs() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

namespace {

SystemClock& TheSystemClock() {
  static SystemClock clock;
  return clock;
}

std::atomic<IClock*> processClock{nullptr};

}  // namespace

IClock& ProcessClock() {
  IClock* clock = processClock.load(std::memory_order_acquire);
  return clock != nullptr ? *clock : TheSystemClock();
}

IClock* SetProcessClock(IClock* clock) {
  IClock* previous = processClock.exchange(clock, std::memory_order_acq_rel);
  return previous;
}

uint32_t TimeGetTime() { return ProcessClock().TimeGetTime(); }

}  // namespace Ufw
