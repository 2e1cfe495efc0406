#include "synth/platform/ReplaceFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Ufw {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string TemporaryNamePrefix(const std::string& name) {
  return "." + name.substr(0, std::min(name.size(), kTemporaryNameRoom)) + ".";
}

namespace {

// A new file in the folder, named by prefix and six random characters, as mkostemp makes
// them; the folder is reached through its descriptor, so that the whole path may be as
// long as the system allows.
int CreateTemporary(int dirFd, const std::string& prefix, mode_t mode, std::string* name) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kTemporaryRandomChars];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    *name = prefix;
    for (unsigned char r : random) *name += kChars[r % (sizeof kChars - 1)];
    const int fd = openat(dirFd, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode) {
  const std::string dir = DirectoryOf(path);
  const std::string name = path.substr(path.rfind('/') + 1);
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  std::string temp;
  const int fd = CreateTemporary(dirFd, TemporaryNamePrefix(name), 0600, &temp);
  if (fd < 0) {
    const int saved = errno;
    close(dirFd);
    errno = saved;
    return false;
  }
  const bool written = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) {
    const int saved = errno;
    unlinkat(dirFd, temp.c_str(), 0);
    close(dirFd);
    errno = saved;
    return false;
  }
  // Make the rename itself survive a crash.
  fsync(dirFd);
  close(dirFd);
  return true;
}

mode_t DefaultFileMode() {
  // The mask can only be read by setting it; /proc shows it without that race.
  mode_t mask = 022;
  if (FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "Umask:", 6) == 0) {
        mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
        break;
      }
    }
    std::fclose(f);
  }
  return 0666 & ~mask;
}

bool SaveOverFile(const std::string& path, std::string_view bytes) {
  std::string target = path;
  mode_t mode = DefaultFileMode();
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
    if (char* real = realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
    // A file the user made read-only is kept, even where the folder would allow the
    // rename (and for a user who may write anything).
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(target.c_str(), W_OK) != 0) {
      errno = EACCES;
      return false;
    }
  }
  return ReplaceFile(target, bytes, mode);
}

}  // namespace Ufw
