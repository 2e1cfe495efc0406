#include "base/Trace.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/IniFile.h"

namespace Ufw {

std::string ModulePathOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  char resolved[PATH_MAX];
  if (realpath(info.dli_fname, resolved) != nullptr) return resolved;
  return info.dli_fname;
}

std::string ReplaceExtension(const std::string& path, const std::string& ext) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  // A dot at the start of the name ("/x/.hidden") is part of the name, not an extension.
  if (dot == std::string::npos || dot <= nameStart) return path + ext;
  return path.substr(0, dot) + ext;
}

std::string TraceIniPathFor(const void* address) {
  const std::string module = ModulePathOf(address);
  return module.empty() ? std::string() : ReplaceExtension(module, ".ini");
}

}  // namespace Ufw

namespace Ufw {

int ReadTraceSwitchFile(const std::string& iniPath) {
  if (iniPath.empty()) return 0;
  return ReadProfileInt(iniPath, "TRACE", "enable", 0);
}

}  // namespace Ufw

int ReadTraceLevel() {
  return Ufw::ReadTraceSwitchFile(Ufw::TraceIniPathFor(reinterpret_cast<const void*>(&ReadTraceLevel)));
}

// Read during library load, before anything can trace, and never again.
std::atomic<int> TraceLevel{ReadTraceLevel()};

void TraceVPrintf(const char* format, va_list args) {
  const int level = TraceLevel.load(std::memory_order_relaxed);
  if (level == 0) return;
  char buffer[1024];
  if (vsnprintf(buffer, sizeof buffer, format, args) < 0) return;
  // The text ends at its terminator: a "%c" of zero ends the line there.
  const size_t n = strnlen(buffer, sizeof buffer - 1);
  // One write per line, so lines of different threads never interleave; the text is
  // written as it stands and never used as a format again.
  const int fd = level == 1 ? STDERR_FILENO : STDOUT_FILENO;
  if (level != 1) fflush(stdout);
  size_t written = 0;
  while (written < n) {
    const ssize_t r = write(fd, buffer + written, n - written);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    written += static_cast<size_t>(r);
  }
}

void TracePrintf(const char* format, ...) {
  if (TraceLevel.load(std::memory_order_relaxed) == 0) return;
  va_list args;
  va_start(args, format);
  TraceVPrintf(format, args);
  va_end(args);
}
