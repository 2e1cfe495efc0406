#pragma once
// A UI lock for tests, installed as the lock every round of notices takes first. It is
// recursive like the editor's, knows whether the calling thread holds it, lets go of it
// as a modal loop does, and waits for it with a bound, so that two threads waiting for
// each other fail the test (deadlocks counts them) instead of hanging it.
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "synth/NoticeLock.h"

namespace TestSupport {

class CTestNoticeLock final : public Q27Q0::INoticeLock {
 public:
  // Far beyond any wait of a working program, even under a sanitizer on a busy machine.
  static constexpr std::chrono::seconds kDeadlockBound{30};

  void Enter() override {
    mutex_.lock();
    Took();
  }
  void Leave() override {
    if (--depth_ == 0) owner_ = std::thread::id();
    mutex_.unlock();
  }
  // Enter, or false (and a deadlock counted) when the lock did not come within the bound.
  bool EnterBounded() {
    if (!mutex_.try_lock_for(kDeadlockBound)) {
      ++deadlocks;
      return false;
    }
    Took();
    return true;
  }
  bool HeldHere() const { return owner_.load() == std::this_thread::get_id(); }

  // As a modal loop: lets go completely and answers how deep it was held.
  int LetGo() {
    if (!HeldHere()) return 0;
    const int depth = depth_;
    for (int i = 0; i < depth; ++i) Leave();
    return depth;
  }
  bool TakeBack(int depth) {
    for (int i = 0; i < depth; ++i)
      if (!EnterBounded()) return false;
    return true;
  }

  std::atomic<int> deadlocks{0};

 private:
  void Took() {
    owner_ = std::this_thread::get_id();
    ++depth_;
  }

  std::recursive_timed_mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // written by the holder only
};

}  // namespace TestSupport
