#pragma once
// A small reader for Windows-style private-profile files:
//
//   ; comment
//   [Section]
//   key = value
//
// Section and key names compare without regard to case; blanks around names and
// values are ignored. Integer reads take the leading signed decimal number, as the
// profile functions do ("2x" reads 2, "abc" reads 0).
#include <optional>
#include <string>

namespace Ufw {

// The value of key in section of the file at path, or nothing when the file, the
// section or the key is missing.
std::optional<std::string> ReadProfileString(const std::string& path, const std::string& section,
                                             const std::string& key);

// The leading integer of that value, or defaultValue when it is missing.
int ReadProfileInt(const std::string& path, const std::string& section, const std::string& key,
                   int defaultValue);

// Leading signed decimal number of text, 0 when it starts with none.
int LeadingInt(const std::string& text);

// Names of sections, keys and values compare without regard to (ASCII) case.
bool SameName(const std::string& a, const std::string& b);

}  // namespace Ufw
