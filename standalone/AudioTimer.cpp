#include "standalone/AudioTimer.h"

bool CAudioTimer::Start(std::chrono::milliseconds period, std::function<void()> tick) {
  if (thread_.Joinable() || !tick || period.count() <= 0) return false;
  tick_ = std::move(tick);
  stop_ = false;
  return thread_.Start([this, period] { Run(period); }, Ufw::ThreadPriority::TimeCritical, "audio timer");
}

void CAudioTimer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.Join();
}

void CAudioTimer::Run(std::chrono::milliseconds period) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point due = Clock::now() + period;
  std::unique_lock lock(mutex_);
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
