#pragma once
// A UI lock for tests, installed as the lock every round of notices takes first. It is
// recursive like the editor's, knows whether the calling thread holds it, lets go of it
// as a modal loop does, and waits for it with a bound, so that two threads waiting for
// each other fail the test (deadlocks counts them) instead of hanging it. Built on a
// plain mutex and a condition (a timed mutex's timed lock is unseen by ThreadSanitizer).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "synth/sections/NoticeLock.h"

namespace TestSupport {

class CTestNoticeLock final : public Q27Q0::INoticeLock {
 public:
  // Far beyond any wait of a working program, even under a sanitizer on a busy machine.
  static constexpr std::chrono::seconds kDeadlockBound{30};

  void Enter() override { Take(1, false); }
  void Leave() override {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      if (owner_ != std::this_thread::get_id() || depth_ == 0) return;
      if (--depth_ == 0) owner_ = std::thread::id();
    }
    free_.notify_all();
  }
  // Enter, or false (and a deadlock counted) when the lock did not come within the bound.
  bool EnterBounded() { return Take(1, true); }
  bool HeldHere() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return owner_ == std::this_thread::get_id();
  }

  // As a modal loop: lets go completely and answers how deep it was held.
  int LetGo() {
    int depth = 0;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      if (owner_ != std::this_thread::get_id()) return 0;
      depth = std::exchange(depth_, 0);
      owner_ = std::thread::id();
    }
    free_.notify_all();
    return depth;
  }
  bool TakeBack(int depth) { return depth == 0 || Take(depth, true); }

  std::atomic<int> deadlocks{0};

 private:
  bool Take(int depth, bool bounded) {
    std::unique_lock<std::mutex> hold(mutex_);
    const std::thread::id self = std::this_thread::get_id();
    if (owner_ == self) {
      depth_ += depth;
      return true;
    }
    const auto isFree = [&] { return depth_ == 0; };
    if (!bounded) {
      free_.wait(hold, isFree);
    } else if (!free_.wait_for(hold, kDeadlockBound, isFree)) {
      ++deadlocks;
      return false;
    }
    owner_ = self;
    depth_ = depth;
    return true;
  }

  mutable std::mutex mutex_;
  std::condition_variable free_;
  std::thread::id owner_;
  int depth_ = 0;
};

}  // namespace TestSupport
