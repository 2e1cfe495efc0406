#include "synth/platform/ReplaceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

constexpr char kTemporaryChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The name of the file within the temporary's name: the whole name, or for a name too
// long for that its beginning and a hash of the whole, so the name stays its own.
std::string TemporaryKey(const std::string& name) {
  if (name.size() <= kTemporaryKeyRoom) return name;
  uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  char tail[10];
  std::snprintf(tail, sizeof tail, "~%08x", hash);
  return name.substr(0, kTemporaryKeyRoom - 9) + tail;
}

bool IsTemporaryOf(const char* entry, const std::string& prefix) {
  const size_t length = std::strlen(entry);
  if (length != prefix.size() + kTemporaryRandomChars || prefix.compare(0, prefix.size(), entry, prefix.size()) != 0)
    return false;
  for (size_t i = prefix.size(); i < length; ++i)
    if (std::strchr(kTemporaryChars, entry[i]) == nullptr) return false;
  return true;
}

// Removes the temporaries that saves of this file left behind when they were killed:
// only regular files of this user named exactly as its temporaries are, and only those
// nobody holds locked, which every save does with its own from creation to rename. The
// entry is checked to be the file that was locked before it goes.
void RemoveStaleTemporaries(int dirFd, const std::string& prefix) {
  const int listFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = fdopendir(listFd);
  if (dir == nullptr) {
    close(listFd);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    if (!IsTemporaryOf(entry->d_name, prefix)) continue;
    struct stat named {};
    if (fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != geteuid())
      continue;
    const int fd = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {}, still {};
    if (fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 && fstatat(dirFd, entry->d_name, &still, AT_SYMLINK_NOFOLLOW) == 0 &&
        still.st_dev == opened.st_dev && still.st_ino == opened.st_ino)
      unlinkat(dirFd, entry->d_name, 0);
    close(fd);
  }
  closedir(dir);
}

// A new temporary in the folder, locked; a cleaner in another process that took it
// before the lock did has removed it, and another is made.
int CreateTemporary(int dirFd, const std::string& prefix, std::string* name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kTemporaryRandomChars];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    *name = prefix;
    for (unsigned char r : random) *name += kTemporaryChars[r % (sizeof kTemporaryChars - 1)];
    const int fd = openat(dirFd, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    struct stat st {};
    int locked;
    do {
      locked = flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0 && fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    close(fd);
    if (locked != 0) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::string TemporaryNamePrefix(const std::string& name) { return "." + TemporaryKey(name) + kTemporaryMark; }

bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode) {
  const std::string dir = DirectoryOf(path);
  const std::string name = path.substr(path.rfind('/') + 1);
  // The folder through its descriptor: the temporary's path may be longer than the path.
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  const std::string prefix = TemporaryNamePrefix(name);
  RemoveStaleTemporaries(dirFd, prefix);
  std::string temp;
  const int fd = CreateTemporary(dirFd, prefix, &temp);
  if (fd < 0) {
    const int saved = errno;
    close(dirFd);
    errno = saved;
    return false;
  }
  // Renamed while still locked, so no cleaner takes it for a stale one.
  const bool written = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  const bool renamed = written && renameat(dirFd, temp.c_str(), dirFd, name.c_str()) == 0;
  const int saved = errno;
  if (!renamed) unlinkat(dirFd, temp.c_str(), 0);
  close(fd);
  // Make the rename itself survive a crash.
  if (renamed) fsync(dirFd);
  close(dirFd);
  errno = saved;
  return renamed;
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
