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
  if ((requests_.fetch_or(kDemanded) & kDemanded) == 0) WakeThread();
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
  // also when the demands come about as often as the blocks.
  Clock::time_point next = Clock::now();  // the start of the next block to run
  for (;;) {
    for (uint32_t seen = requests_.load(); !(seen & kDemanded); seen = requests_.load())
      if (!Sleep(seen, nullptr)) return;
    // Demands faster than the blocks wait for them.
    const Clock::time_point ready = next - period;
    while (Clock::now() < ready)
      if (!Sleep(requests_.load(), &ready)) return;
    if (requests_.fetch_and(~kDemanded) & kStop) return;
    const Clock::time_point now = Clock::now();
    const auto begun = now >= next ? 1 + (now - next) / period : 1;
    next += begun * period;
    for (auto block = std::min<decltype(begun)>(begun, kMaxCatchUp); block > 0; --block) tick_();
  }
}
