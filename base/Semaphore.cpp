#include "base/Semaphore.h"

CUfwSemaphore::CUfwSemaphore(void* unused, int initialCount) {
  (void)unused;
  valid_ = initialCount >= 0 && initialCount <= kMaxCount;
  count_ = valid_ ? initialCount : 0;
}

bool CUfwSemaphore::Wait() {
  if (!valid_) return false;
  std::unique_lock lock(mutex_);
  available_.wait(lock, [this] { return count_ > 0; });
  --count_;
  return true;
}

bool CUfwSemaphore::TryWait() {
  if (!valid_) return false;
  std::lock_guard lock(mutex_);
  if (count_ == 0) return false;
  --count_;
  return true;
}

bool CUfwSemaphore::Release() {
  if (!valid_) return false;
  {
    std::lock_guard lock(mutex_);
    if (count_ >= kMaxCount) return false;
    ++count_;
  }
  available_.notify_one();
  return true;
}
