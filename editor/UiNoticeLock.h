#pragma once
// The editor's UI lock as the lock every round of synth notices takes first: pages take
// it in their handlers and layers add and remove their sinks under it, so notices must
// enter it before the synth looks at its sink lists.
#include "synth/NoticeLock.h"
#include "ui/CUfwUiLock.h"

class CUiNoticeLock final : public Q27Q0::INoticeLock {
 public:
  explicit CUiNoticeLock(CUfwUiLock& lock) : m_lock(lock) {}
  void Enter() override { m_lock.Enter(); }
  void Leave() override { m_lock.Leave(); }

 private:
  CUfwUiLock& m_lock;
};
