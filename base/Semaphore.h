#pragma once
// A counting semaphore with a maximum count of 32767. It is not recursive: a count of 1
// makes a lock that the holding thread cannot take twice. An initial count outside
// 0..32767 makes an unusable semaphore whose Wait and Release answer false at once.
#include <condition_variable>
#include <mutex>

class CUfwSemaphore {
 public:
  static constexpr int kMaxCount = 0x7FFF;

  // The first argument is accepted for the callers' sake and has no meaning here.
  CUfwSemaphore(void* unused, int initialCount);
  virtual ~CUfwSemaphore() = default;
  CUfwSemaphore(const CUfwSemaphore&) = delete;
  CUfwSemaphore& operator=(const CUfwSemaphore&) = delete;

  bool IsValid() const { return valid_; }
  // Waits without limit until the count is above zero and takes one; true when taken.
  bool Wait();
  // Takes one when the count is above zero now; never waits.
  bool TryWait();
  // Adds one; false (and nothing changes) when that would pass the maximum.
  bool Release();

 private:
  std::mutex mutex_;
  std::condition_variable available_;
  int count_ = 0;
  bool valid_ = false;
};
