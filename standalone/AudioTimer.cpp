#include "standalone/AudioTimer.h"

#include <algorithm>

bool CAudioTimer::Start(std::chrono::milliseconds period, std::function<void()> tick, Pace pace) {
  if (thread_.Joinable() || !tick || period.count() <= 0) return false;
  tick_ = std::move(tick);
  stop_ = false;
  demanded_ = true;
  return thread_.Start([this, period, pace] { Run(period, pace); }, Ufw::ThreadPriority::TimeCritical, "audio timer");
}

void CAudioTimer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.Join();
}

void CAudioTimer::Demand() {
  {
    std::lock_guard lock(mutex_);
    if (demanded_) return;
    demanded_ = true;
  }
  wake_.notify_one();
}

void CAudioTimer::Run(std::chrono::milliseconds period, Pace pace) {
  using Clock = std::chrono::steady_clock;
  std::unique_lock lock(mutex_);
  if (pace == Pace::Periodic) {
    Clock::time_point due = Clock::now() + period;
    for (;;) {
      if (wake_.wait_until(lock, due, [this] { return stop_; })) return;
      lock.unlock();
      tick_();
      lock.lock();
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
    wake_.wait(lock, [this] { return stop_ || demanded_; });
    // Demands faster than the blocks wait for them.
    if (wake_.wait_until(lock, next - period, [this] { return stop_; })) return;
    demanded_ = false;
    const Clock::time_point now = Clock::now();
    const auto begun = now >= next ? 1 + (now - next) / period : 1;
    next += begun * period;
    const auto blocks = std::min<decltype(begun)>(begun, kMaxCatchUp);
    lock.unlock();
    for (auto block = blocks; block > 0; --block) tick_();
    lock.lock();
  }
}
