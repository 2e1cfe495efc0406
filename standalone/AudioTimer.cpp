#include "standalone/AudioTimer.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "the requests are a futex word");

bool CAudioTimer::Start(std::chrono::milliseconds period, std::function<void()> tick, Pace pace) {
  if (thread_.Joinable() || !tick || period.count() <= 0) return false;
  tick_ = std::move(tick);
  requests_.store(kDemanded);
  return thread_.Start([this, period, pace] { Run(period, pace); }, Ufw::ThreadPriority::TimeCritical, "audio timer");
}

void CAudioTimer::Stop() {
  requests_.fetch_or(kStop);
  WakeThread();
  thread_.Join();
}

void CAudioTimer::Demand() {
  // Only a thread asleep until demanded needs the system call; one that keeps its period
  // finds the demand at its next block.
  const uint32_t before = requests_.fetch_or(kDemanded);
  if ((before & kDemanded) == 0 && (before & kAsleep) != 0) WakeThread();
}

void CAudioTimer::WakeThread() {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&requests_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

bool CAudioTimer::Sleep(uint32_t seen, const Clock::time_point* until) {
  if (seen & kStop) return false;
  timespec deadline{};
  if (until) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(until->time_since_epoch()).count();
    deadline.tv_sec = static_cast<time_t>(ns / 1000000000);
    deadline.tv_nsec = static_cast<long>(ns % 1000000000);
  }
  // The steady clock is the monotonic one, which the bitset wait measures an absolute
  // deadline in. It returns at once when the word no longer holds what was seen.
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&requests_), FUTEX_WAIT_BITSET_PRIVATE, seen,
          until ? &deadline : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
  return (requests_.load() & kStop) == 0;
}

void CAudioTimer::Run(std::chrono::milliseconds period, Pace pace) {
  if (pace == Pace::Periodic) {
    Clock::time_point due = Clock::now() + period;
    for (;;) {
      while (Clock::now() < due)
        if (!Sleep(requests_.load(), &due)) return;
      if (requests_.load() & kStop) return;
      tick_();
      due += period;
      const Clock::time_point now = Clock::now();
      if (due <= now) due = now + period;
    }
  }
  // On demand a block may run once the block before it has begun, as an audio host runs a
  // block before it plays: a demand then finds its block ready and wakes the thread once,
  // also when the demands come about as often as the blocks. While they come about once
  // a block the thread wakes at each block by itself and takes the demand made meanwhile;
  // two blocks without one put it back to sleep until the next.
  constexpr int kQuietBlocks = 2;
  Clock::time_point next = Clock::now();  // the start of the next block to run
  Clock::time_point lastRun = next - 100 * period;
  Clock::time_point wakeAt = next;  // keeping the period: the next block to look at
  bool keepPeriod = false;
  int quiet = 0;
  for (;;) {
    uint32_t seen = requests_.load();
    if (seen & kStop) return;
    if (!(seen & kDemanded)) {
      if (keepPeriod && quiet < kQuietBlocks) {
        while (Clock::now() < wakeAt)
          if (!Sleep(requests_.load(), &wakeAt)) return;
        wakeAt += period;
        ++quiet;
        continue;
      }
      // Marked, so that the next demand wakes it.
      if (!requests_.compare_exchange_weak(seen, seen | kAsleep)) continue;
      const bool running = Sleep(seen | kAsleep, nullptr);
      requests_.fetch_and(~kAsleep);
      if (!running) return;
      continue;
    }
    // Demands faster than the blocks wait for them.
    const Clock::time_point ready = next - period;
    while (Clock::now() < ready)
      if (!Sleep(requests_.load(), &ready)) return;
    if (requests_.fetch_and(~kDemanded) & kStop) return;
    const Clock::time_point now = Clock::now();
    keepPeriod = now - lastRun <= 2 * period;
    lastRun = now;
    const auto begun = now >= next ? 1 + (now - next) / period : 1;
    next += begun * period;
    wakeAt = next;
    quiet = 0;
    for (auto block = std::min<decltype(begun)>(begun, kMaxCatchUp); block > 0; --block) tick_();
  }
}
