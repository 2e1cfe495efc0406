#pragma once
// Preferences of the user, kept under a key such as "Software\ZOLT\Q70 Editor", which
// lives in "<config>/ZOLT/Q70 Editor.ini" (config: $XDG_CONFIG_HOME or ~/.config; see
// PreferencesFile.h for the format and how writes stay safe).
//
// Reads answer the caller's default for a missing key, a missing value or a value of
// the other type; writes without an open key do nothing. Each read looks at the file
// as it is now, so values written by another object or process are seen at once.
#include <memory>
#include <string>

namespace Ufw {
class PreferencesFile;
struct PreferenceValue;
}

class CUfwPreferences {
 public:
  // Keys under the user's configuration folder.
  CUfwPreferences();
  // Keys under another folder (tests).
  explicit CUfwPreferences(std::string configHome);
  virtual ~CUfwPreferences();
  CUfwPreferences(const CUfwPreferences&) = delete;
  CUfwPreferences& operator=(const CUfwPreferences&) = delete;

  // Opens the key; true when a key is open. A missing key is made (private to the user)
  // by the first write that changes a value; a write of what is stored writes nothing.
  bool Open(const char* subKey);
  bool IsOpen() const { return file_ != nullptr; }
  // The file of the open key; empty when none is open.
  std::string Path() const;

  // The stored 32-bit value, or defaultValue.
  int ReadInt(const char* name, int defaultValue);
  // Without an open key the buffer is left as it is. Otherwise it receives the stored
  // text, or defaultValue when the value is missing, is no text or does not fit with
  // its terminator into size characters; the buffer is always terminated.
  void ReadString(const char* name, char* buffer, int size, const char* defaultValue);
  void WriteInt(const char* name, int value);
  void WriteString(const char* name, const char* text);

 private:
  // Writes value unless the file holds it already; false when it cannot be written.
  bool Store(const char* name, const Ufw::PreferenceValue& value);

  std::string configHome_;
  bool fromEnvironment_;
  std::unique_ptr<Ufw::PreferencesFile> file_;
};
