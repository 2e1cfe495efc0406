#include "synth/platform/PreferencesFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "synth/platform/IniFile.h"
#include "synth/platform/ReplaceFile.h"
#include "synth/platform/Trace.h"

namespace Ufw {

namespace {

constexpr const char* kSection = "values";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendHexEscape(std::string& out, unsigned char c) {
  static const char digits[] = "0123456789ABCDEF";
  out += "\\x";
  out += digits[c >> 4];
  out += digits[c & 15];
}

// Escapes backslashes and control characters; in names also "=" and the characters
// that would make the line look like something else.
std::string Escape(const std::string& text, bool isName) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool edge = isName && (i == 0 || i + 1 == text.size());
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F || (isName && c == '=') || (edge && c == ' ') ||
               (isName && i == 0 && (c == ';' || c == '#' || c == '['))) {
      AppendHexEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char e = text[i + 1];
    if (e == '\\' || e == '=') {
      out += e;
      ++i;
    } else if (e == 'n' || e == 'r' || e == 't') {
      out += e == 'n' ? '\n' : e == 'r' ? '\r' : '\t';
      ++i;
    } else if (e == 'x' && i + 3 < text.size() && HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
      i += 3;
    } else {
      out += '\\';  // not an escape we write: keep it as it stands
    }
  }
  return out;
}

// The position of the first "=" that is not escaped, or npos.
size_t FindSeparator(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '=') {
      return i;
    }
  }
  return std::string::npos;
}

bool StartsWithNoCase(const std::string& s, size_t at, const char* prefix) {
  for (size_t i = 0; prefix[i] != 0; ++i)
    if (at + i >= s.size() || std::tolower(static_cast<unsigned char>(s[at + i])) != prefix[i]) return false;
  return true;
}

PreferenceValue ParseValue(const std::string& raw) {
  size_t at = 0;
  while (at < raw.size() && IsBlank(raw[at])) ++at;
  if (StartsWithNoCase(raw, at, "sz:")) return PreferenceValue::String(Unescape(raw.substr(at + 3)));
  if (StartsWithNoCase(raw, at, "dword:")) {
    const std::string digits = TrimBlanks(raw.substr(at + 6));
    if (digits.empty() || digits.size() > 8) return {};
    uint32_t v = 0;
    for (char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) return {};
      v = v * 16 + static_cast<uint32_t>(d);
    }
    return PreferenceValue::Dword(v);
  }
  return {};
}

std::string FormatValue(const PreferenceValue& value) {
  if (value.type == PreferenceValue::Type::Dword) {
    char buf[16];
    snprintf(buf, sizeof buf, "dword:%08x", value.dword);
    return buf;
  }
  return "sz:" + Escape(value.text, false);
}

// Section header name of a line, or nothing when the line is no header.
std::optional<std::string> SectionOf(const std::string& line) {
  const std::string t = TrimBlanks(line);
  if (t.empty() || t[0] != '[') return std::nullopt;
  const size_t close = t.find(']');
  if (close == std::string::npos) return std::nullopt;
  return TrimBlanks(t.substr(1, close - 1));
}

// Name of the entry on a line of the values section, or nothing for other lines.
std::optional<std::string> EntryName(const std::string& line, std::string* rawValue) {
  size_t b = 0;
  while (b < line.size() && IsBlank(line[b])) ++b;
  if (b < line.size() && (line[b] == ';' || line[b] == '#')) return std::nullopt;
  const size_t eq = FindSeparator(line);
  if (eq == std::string::npos) return std::nullopt;
  if (rawValue != nullptr) *rawValue = line.substr(eq + 1);
  return Unescape(TrimBlanks(line.substr(b, eq - b)));
}

}  // namespace

// ---------------------------------------------------------------------------------

PreferencesDocument PreferencesDocument::Parse(const std::string& text) {
  PreferencesDocument doc;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    doc.lines_.push_back(std::move(line));
    start = end + 1;
  }
  return doc;
}

std::optional<PreferenceValue> PreferencesDocument::Find(const std::string& name) const {
  bool inValues = false;
  for (const std::string& line : lines_) {
    if (const auto section = SectionOf(line)) {
      inValues = SameName(*section, kSection);
      continue;
    }
    if (!inValues) continue;
    std::string raw;
    const auto entry = EntryName(line, &raw);
    if (entry && SameName(*entry, name)) return ParseValue(raw);
  }
  return std::nullopt;
}

void PreferencesDocument::Set(const std::string& name, const PreferenceValue& value) {
  bool inValues = false;
  size_t insertAt = std::string::npos;  // after the last line of the values section
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (const auto section = SectionOf(lines_[i])) {
      inValues = SameName(*section, kSection);
      if (inValues) insertAt = i + 1;
      continue;
    }
    if (!inValues) continue;
    if (!TrimBlanks(lines_[i]).empty()) insertAt = i + 1;
    const auto entry = EntryName(lines_[i], nullptr);
    if (entry && SameName(*entry, name)) {
      // The stored spelling of the name stays, as the registry keeps it.
      lines_[i] = Escape(*entry, true) + "=" + FormatValue(value);
      return;
    }
  }
  const std::string line = Escape(name, true) + "=" + FormatValue(value);
  if (insertAt == std::string::npos) {
    lines_.push_back("[values]");
    lines_.push_back(line);
  } else {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
  }
}

std::string PreferencesDocument::Text() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += '\n';
  }
  return text;
}

// ---------------------------------------------------------------------------------

std::string ConfigHome() {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config";
  passwd pw{};
  passwd* found = nullptr;
  char buf[4096];
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found != nullptr && pw.pw_dir != nullptr &&
      pw.pw_dir[0] == '/')
    return std::string(pw.pw_dir) + "/.config";
  return {};
}

std::optional<std::string> PreferencesPathFor(const std::string& subKey, const std::string& configHome) {
  if (configHome.empty()) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t sep = subKey.find('\\', start);
    parts.push_back(subKey.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  if (parts.size() > 1 && SameName(parts[0], "Software")) parts.erase(parts.begin());
  std::string path = configHome;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  for (const std::string& part : parts) {
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos ||
        part.find('\0') != std::string::npos)
      return std::nullopt;
    path += "/" + part;
  }
  return path + ".ini";
}

// ---------------------------------------------------------------------------------

namespace {

// Makes every missing folder of dir; the ones made here are private to the user.
bool MakeDirectories(const std::string& dir) {
  struct stat st{};
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT) return false;
  const std::string parent = DirectoryOf(dir);
  if (parent != dir && !MakeDirectories(parent)) return false;
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWholeFile(const std::string& path, std::string* text) {
  // Without waiting, so that a pipe put in the file's place cannot hold the reader.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > off_t(kLargestPreferencesFile)) {
    if (S_ISREG(st.st_mode)) TracePrintf("Preferences: \"%s\" is too large to be preferences\n", path.c_str());
    close(fd);
    return ReadResult::Failed;
  }
  text->clear();
  char buf[8192];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || text->size() + size_t(n) > kLargestPreferencesFile) {
      close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    text->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return ReadResult::Ok;
}

// Holds an exclusive lock on "<path>.lock" for its lifetime. The lock file, unlike the
// preferences file, is never replaced, so every writer locks the same file. Another
// holder is waited for only so long: a process that keeps the lock must not hold the
// editor. A link in the lock's place is not followed.
class FileLock {
 public:
  FileLock(const std::string& path, uint32_t waitMs) {
    const std::string lockPath = path + ".lock";
    fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat st{};
    if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) Drop();
    if (fd_ < 0) {
      TracePrintf("Preferences: cannot use the lock \"%s\"\n", lockPath.c_str());
      return;
    }
    // Writers hold the lock for a moment each; polling with a short pause finds it free.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    auto pause = std::chrono::milliseconds(1);
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
        TracePrintf("Preferences: \"%s\" is locked by another writer\n", lockPath.c_str());
        Drop();
        return;
      }
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
  }
  ~FileLock() { Drop(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  void Drop() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

}  // namespace

template <typename Change>
bool PreferencesFile::Update(Change&& change) {
  FileLock lock(path_, lockWaitMs_);
  if (!lock.Held()) return false;
  std::string text;
  const ReadResult read = ReadWholeFile(path_, &text);
  // A file that exists but cannot be read is never replaced: its values would be lost.
  if (read == ReadResult::Failed) return false;
  PreferencesDocument doc = PreferencesDocument::Parse(text);
  if (!change(doc, read == ReadResult::Missing)) return true;
  return ReplaceFile(path_, doc.Text(), 0600);
}

bool PreferencesFile::Create() {
  if (!MakeDirectories(DirectoryOf(path_))) return false;
  struct stat st{};
  if (stat(path_.c_str(), &st) == 0) return S_ISREG(st.st_mode);
  return Update([](PreferencesDocument& doc, bool missing) {
    if (!missing) return false;  // another writer made it meanwhile
    doc = PreferencesDocument::Parse("[values]\n");
    return true;
  });
}

std::optional<PreferenceValue> PreferencesFile::Read(const std::string& name) const {
  std::string text;
  if (ReadWholeFile(path_, &text) != ReadResult::Ok) return std::nullopt;
  return PreferencesDocument::Parse(text).Find(name);
}

bool PreferencesFile::Write(const std::string& name, const PreferenceValue& value) {
  return Update([&](PreferencesDocument& doc, bool) {
    doc.Set(name, value);
    return true;
  });
}

}  // namespace Ufw
