#pragma once
// Interrupt, terminate and hang-up close the program as its window's close button does,
// so the plug-in is shut down properly (it hands the instrument back in the state it
// found it). The signals are read on the main thread's message loop.
#include <functional>

#include "base/MessageLoop.h"

class CQuitSignals final : private Ufw::IFdWatcher {
 public:
  CQuitSignals() = default;
  ~CQuitSignals();
  CQuitSignals(const CQuitSignals&) = delete;
  CQuitSignals& operator=(const CQuitSignals&) = delete;

  // Blocks the signals for the calling thread and every thread it starts later (call it
  // before any other thread exists) and watches them; onSignal gets the signal number.
  bool Install(std::function<void(int)> onSignal);

 private:
  void OnFdReady(int fd, short revents) override;

  int fd_ = -1;
  std::function<void(int)> onSignal_;
};
