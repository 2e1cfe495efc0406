#pragma once
// The editor's UI lock as the lock every round of synth notices takes first: pages take
// it in their handlers and layers add and remove their sinks under it, so notices must
// enter it before the synth looks at its sink lists. Installed in the synth for the life
// of this object, which ends before the UI lock's and the synth's.
#include "synth/remote/IRemoteSynth.h"
#include "synth/sections/NoticeLock.h"
#include "ui/core/CUfwUiLock.h"

class CUiNoticeLock final : public Q27Q0::INoticeLock {
 public:
  CUiNoticeLock(CUfwUiLock& lock, Q27Q0::IRemoteSynth* synth) : m_lock(lock), m_synth(synth) {
    if (m_synth != nullptr) m_synth->InstallNoticeLock(this);
  }
  ~CUiNoticeLock() {
    if (m_synth != nullptr) m_synth->UninstallNoticeLock(this);
  }
  CUiNoticeLock(const CUiNoticeLock&) = delete;
  CUiNoticeLock& operator=(const CUiNoticeLock&) = delete;

  void Enter() override { m_lock.Enter(); }
  void Leave() override { m_lock.Leave(); }

 private:
  CUfwUiLock& m_lock;
  Q27Q0::IRemoteSynth* m_synth;
};
