#pragma once
// The file behind a preferences key: an INI file of typed values.
//
//   [values]
//   AutoLocalCtrl=dword:00000001
//   MIDIInPort=sz:USB MIDI In 1
//
// Names compare without regard to case. Backslashes, control characters, and in names
// "=" and a leading ";", "#", "[" or blank, are written as \\, \n, \r, \t or \xHH.
// Lines the editor does not understand (comments, other sections, values of other
// types) are kept as they are when the file is rewritten.
//
// Every write locks "<file>.lock" (flock), reads the file again, changes the one value
// and puts the whole file in place with a rename, so writers in other threads and
// processes never lose each other's values and a crash never leaves half a file. A lock
// held elsewhere for longer than a moment fails the write.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Ufw {

struct PreferenceValue {
  enum class Type { Dword, String, Other };
  Type type = Type::Other;
  uint32_t dword = 0;
  std::string text;

  static PreferenceValue Dword(uint32_t v) { return {Type::Dword, v, {}}; }
  static PreferenceValue String(std::string s) { return {Type::String, 0, std::move(s)}; }
};

class PreferencesDocument {
 public:
  static PreferencesDocument Parse(const std::string& text);
  std::optional<PreferenceValue> Find(const std::string& name) const;
  void Set(const std::string& name, const PreferenceValue& value);
  std::string Text() const;

 private:
  std::vector<std::string> lines_;
};

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; empty when there is no
// home folder.
std::string ConfigHome();

// "Software\ZOLT\Q70 Editor" -> "<configHome>/ZOLT/Q70 Editor.ini". A leading
// "Software" is dropped and each backslash becomes a folder. Nothing for an empty
// configHome or a key with an empty, ".", ".." or "/"-holding component.
std::optional<std::string> PreferencesPathFor(const std::string& subKey, const std::string& configHome);

// Larger than any preferences the editor writes by far: such a file is refused, not
// parsed at every read.
constexpr size_t kLargestPreferencesFile = 1u << 20;

class PreferencesFile {
 public:
  // How long a write waits for another writer's lock before it fails.
  static constexpr uint32_t kLockWaitMs = 2000;

  explicit PreferencesFile(std::string path, uint32_t lockWaitMs = kLockWaitMs)
      : path_(std::move(path)), lockWaitMs_(lockWaitMs) {}
  const std::string& Path() const { return path_; }

  // Makes the missing folders (0700) and an empty file (0600); false when the file
  // cannot be had.
  bool Create();
  // The value as the file holds it now.
  std::optional<PreferenceValue> Read(const std::string& name) const;
  // Changes one value; false (and the old file untouched) on failure.
  bool Write(const std::string& name, const PreferenceValue& value);

 private:
  // Runs change on the current document under the file lock and writes the result.
  template <typename Change>
  bool Update(Change&& change);

  std::string path_;
  uint32_t lockWaitMs_;
};

}  // namespace Ufw
