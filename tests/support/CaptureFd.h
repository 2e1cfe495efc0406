#pragma once
// Captures what is written to a file descriptor (standard output or error) while the
// object lives; Text() stops the capture and returns the bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace TestSupport {

class CaptureFd {
 public:
  explicit CaptureFd(int fd) : fd_(fd) {
    fflush(nullptr);
    saved_ = dup(fd_);
    char name[] = "/tmp/q27-capture-XXXXXX";
    file_ = mkstemp(name);
    unlink(name);
    dup2(file_, fd_);
  }
  ~CaptureFd() { Stop(); }

  std::string Text() {
    Stop();
    std::string out;
    lseek(file_, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(file_, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
  }

 private:
  void Stop() {
    if (saved_ < 0) return;
    fflush(nullptr);
    dup2(saved_, fd_);
    close(saved_);
    saved_ = -1;
  }
  int fd_;
  int saved_ = -1;
  int file_ = -1;
};

}  // namespace TestSupport
