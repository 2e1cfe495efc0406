#include "standalone/QuitSignals.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t QuitSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

CQuitSignals::~CQuitSignals() {
  if (fd_ < 0) return;
  Ufw::MessageLoop::Current().UnregisterFd(fd_);
  close(fd_);
}

bool CQuitSignals::Install(std::function<void(int)> onSignal) {
  if (fd_ >= 0) return false;
  const sigset_t set = QuitSet();
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return false;
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) return false;
  onSignal_ = std::move(onSignal);
  return Ufw::MessageLoop::Current().RegisterFd(fd_, POLLIN, this);
}

void CQuitSignals::OnFdReady(int fd, short) {
  signalfd_siginfo info;
  while (read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
    if (onSignal_) onSignal_(static_cast<int>(info.ssi_signo));
}
