#pragma once
// The system's lock. Like the critical section it stands for, it is recursive: the
// thread that holds it may enter again and must leave as often as it entered.
#include <mutex>

class CUfwCriticalSection {
 public:
  CUfwCriticalSection() = default;
  virtual ~CUfwCriticalSection() = default;
  CUfwCriticalSection(const CUfwCriticalSection&) = delete;
  CUfwCriticalSection& operator=(const CUfwCriticalSection&) = delete;

  void Enter() { mutex_.lock(); }
  // True when the lock was free or already held by the calling thread.
  bool TryEnter() { return mutex_.try_lock(); }
  void Leave() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// Holds a critical section for the lifetime of the guard.
class CUfwAutoLock {
 public:
  explicit CUfwAutoLock(CUfwCriticalSection& lock) : lock_(lock) { lock_.Enter(); }
  explicit CUfwAutoLock(CUfwCriticalSection* lock) : CUfwAutoLock(*lock) {}
  ~CUfwAutoLock() { lock_.Leave(); }
  CUfwAutoLock(const CUfwAutoLock&) = delete;
  CUfwAutoLock& operator=(const CUfwAutoLock&) = delete;

 private:
  CUfwCriticalSection& lock_;
};
