#pragma once
// The program's audio clock: a thread of its own that calls tick every period, at a raised
// priority when the system grants one. Ticks never pile up: a tick that falls behind is
// dropped and the next keeps the period. Stop is synchronous: once it returns no tick runs
// and none will.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "synth/platform/Thread.h"

class CAudioTimer {
 public:
  CAudioTimer() = default;
  ~CAudioTimer() { Stop(); }
  CAudioTimer(const CAudioTimer&) = delete;
  CAudioTimer& operator=(const CAudioTimer&) = delete;

  // False when a timer already runs here or no thread could be started.
  bool Start(std::chrono::milliseconds period, std::function<void()> tick);
  void Stop();
  bool IsRunning() const { return thread_.Joinable(); }

 private:
  void Run(std::chrono::milliseconds period);

  Ufw::Thread thread_;
  std::function<void()> tick_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
};
