#pragma once
// The lock of one editor's user interface. Layers, controls and their offscreens are used
// from the window thread (input, immediate redraws) and from the repaint thread (idle
// work, refreshes, composition); each takes this lock around what it does. It is
// recursive, and a modal loop (menu, message box) lets go of every UI lock its thread
// holds while it waits, so the repaint thread keeps going meanwhile.
#include <mutex>

class CUfwUiLock {
 public:
  CUfwUiLock() = default;
  CUfwUiLock(const CUfwUiLock&) = delete;
  CUfwUiLock& operator=(const CUfwUiLock&) = delete;

  void Enter();
  void Leave();
  // True when the calling thread holds it.
  bool IsHeld() const;

 private:
  friend class CUfwModalUnlock;
  std::recursive_mutex m_mutex;
};

class CUfwUiAutoLock {
 public:
  explicit CUfwUiAutoLock(CUfwUiLock& lock) : m_lock(lock) { m_lock.Enter(); }
  ~CUfwUiAutoLock() { m_lock.Leave(); }
  CUfwUiAutoLock(const CUfwUiAutoLock&) = delete;
  CUfwUiAutoLock& operator=(const CUfwUiAutoLock&) = delete;

 private:
  CUfwUiLock& m_lock;
};

// For the length of a modal wait: every UI lock the calling thread holds is let go
// completely, and taken again as deeply as before when the wait ends.
class CUfwModalUnlock {
 public:
  CUfwModalUnlock();
  ~CUfwModalUnlock();
  CUfwModalUnlock(const CUfwModalUnlock&) = delete;
  CUfwModalUnlock& operator=(const CUfwModalUnlock&) = delete;

 private:
  struct Held {
    CUfwUiLock* lock;
    int depth;
  };
  Held* m_held = nullptr;
  int m_count = 0;
};
