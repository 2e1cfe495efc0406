#include "vst/InstanceMutex.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kMaxNameLength = 128;
}

CInstanceMutex::CInstanceMutex(unsigned modelNumber) : name_(NameFor(modelNumber)) { Create(); }

CInstanceMutex::CInstanceMutex(const std::string& name) : name_(name.substr(0, kMaxNameLength)) { Create(); }

CInstanceMutex::~CInstanceMutex() { Close(); }

std::string CInstanceMutex::NameFor(unsigned modelNumber) { return NameFor(modelNumber, ::getuid()); }

std::string CInstanceMutex::NameFor(unsigned modelNumber, unsigned uid) {
  char name[kMaxNameLength + 1];
  std::snprintf(name, sizeof name, "Global\\Q27Q0:%u:u%u", modelNumber & 0xFFu, uid);
  return name;
}

std::string CInstanceMutex::ScopedNameFor(unsigned modelNumber) {
  std::string name = NameFor(modelNumber);
  const char* scope = std::getenv(kInstanceScopeEnvironment);
  if (scope && *scope) name.append("@").append(scope);
  return name.substr(0, kMaxNameLength);
}

void CInstanceMutex::Create() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Abstract name: a leading NUL, then the name's bytes (no terminator), cut to fit.
  const size_t length = std::min(name_.size(), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, name_.data(), length);
  const auto addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);

  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), addressLength) != 0) {
    createdHere_ = errno != EADDRINUSE;
    ::close(fd_);
    fd_ = -1;
  }
}

void CInstanceMutex::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}
