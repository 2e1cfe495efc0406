#include "base/Preferences.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/PreferencesFile.h"
#include "base/Trace.h"

namespace {

const char* OrEmpty(const char* s) { return s != nullptr ? s : ""; }

void CopyTerminated(char* buffer, int size, const char* text) {
  const size_t n = std::min(strlen(text), static_cast<size_t>(size - 1));
  memcpy(buffer, text, n);
  buffer[n] = 0;
}

}  // namespace

CUfwPreferences::CUfwPreferences() : fromEnvironment_(true) {}

CUfwPreferences::CUfwPreferences(std::string configHome)
    : configHome_(std::move(configHome)), fromEnvironment_(false) {}

CUfwPreferences::~CUfwPreferences() = default;

bool CUfwPreferences::Open(const char* subKey) {
  file_.reset();
  if (subKey == nullptr) return false;
  const std::string home = fromEnvironment_ ? Ufw::ConfigHome() : configHome_;
  const auto path = Ufw::PreferencesPathFor(subKey, home);
  if (!path) {
    TracePrintf("Preferences: no file for key \"%s\"\n", subKey);
    return false;
  }
  // A missing key is made by its first write: opening, reading and writing back what is
  // stored (a host scanning the plug-in) leave the disk as it was.
  struct stat st{};
  if (stat(path->c_str(), &st) == 0 ? !S_ISREG(st.st_mode) : errno != ENOENT) {
    TracePrintf("Preferences: cannot use \"%s\"\n", path->c_str());
    return false;
  }
  file_ = std::make_unique<Ufw::PreferencesFile>(*path);
  return true;
}

bool CUfwPreferences::Store(const char* name, const Ufw::PreferenceValue& value) {
  const auto stored = file_->Read(name);
  if (stored && stored->type == value.type && stored->dword == value.dword && stored->text == value.text) return true;
  return file_->Create() && file_->Write(name, value);
}

std::string CUfwPreferences::Path() const { return file_ ? file_->Path() : std::string(); }

int CUfwPreferences::ReadInt(const char* name, int defaultValue) {
  if (!file_) return defaultValue;
  const auto value = file_->Read(OrEmpty(name));
  if (!value || value->type != Ufw::PreferenceValue::Type::Dword) return defaultValue;
  return static_cast<int>(value->dword);
}

void CUfwPreferences::ReadString(const char* name, char* buffer, int size, const char* defaultValue) {
  if (!file_ || buffer == nullptr || size <= 0) return;
  const auto value = file_->Read(OrEmpty(name));
  // A stored text ends at its first zero, as a C string does.
  if (value && value->type == Ufw::PreferenceValue::Type::String &&
      strlen(value->text.c_str()) < static_cast<size_t>(size)) {
    CopyTerminated(buffer, size, value->text.c_str());
  } else {
    CopyTerminated(buffer, size, OrEmpty(defaultValue));
  }
}

void CUfwPreferences::WriteInt(const char* name, int value) {
  if (!file_) return;
  if (!Store(OrEmpty(name), Ufw::PreferenceValue::Dword(static_cast<uint32_t>(value))))
    TracePrintf("Preferences: cannot write \"%s\"\n", file_->Path().c_str());
}

void CUfwPreferences::WriteString(const char* name, const char* text) {
  if (!file_) return;
  if (!Store(OrEmpty(name), Ufw::PreferenceValue::String(OrEmpty(text))))
    TracePrintf("Preferences: cannot write \"%s\"\n", file_->Path().c_str());
}
