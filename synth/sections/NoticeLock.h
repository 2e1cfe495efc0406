#pragma once
// The lock a delivery of notices takes before it calls any sink.
//
// Sinks that are pages take the editor's UI lock in their handlers, and the editor takes
// that lock before it adds or removes sinks (layers are built and torn down under it, on
// the window thread and on the repaint thread). So the editor installs its UI lock here,
// and every round of notices enters it first: a sink is never called while another
// thread, holding the UI lock, is taking it out of a list, and no sink list lock is ever
// held while the UI lock is waited for. The lock is recursive, as the UI lock is.
#include <atomic>

namespace Q27Q0 {

class INoticeLock {
 public:
  virtual void Enter() = 0;
  virtual void Leave() = 0;

 protected:
  ~INoticeLock() = default;
};

// Where the owner of the sink lists keeps the installed lock. Installed and removed on
// the window thread, outside any notice; the lock outlives its installation.
class CNoticeGate {
 public:
  void Install(INoticeLock* lock) { lock_.store(lock); }
  // Only the lock installed now is removed: an editor that goes leaves a newer one alone.
  void Remove(INoticeLock* lock) { lock_.compare_exchange_strong(lock, nullptr); }
  INoticeLock* Installed() const { return lock_.load(); }

 private:
  std::atomic<INoticeLock*> lock_{nullptr};
};

// Holds the gate's lock, when one is installed, for a round of notices; it leaves the
// lock it entered.
class CNoticeGateHold {
 public:
  explicit CNoticeGateHold(const CNoticeGate* gate) : lock_(gate != nullptr ? gate->Installed() : nullptr) {
    if (lock_ != nullptr) lock_->Enter();
  }
  ~CNoticeGateHold() {
    if (lock_ != nullptr) lock_->Leave();
  }
  CNoticeGateHold(const CNoticeGateHold&) = delete;
  CNoticeGateHold& operator=(const CNoticeGateHold&) = delete;

 private:
  INoticeLock* lock_;
};

}  // namespace Q27Q0
