#include "ui/platform/FileDialogBackend.h"

#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "synth/platform/MessageBox.h"

namespace Ufw {

namespace {

std::atomic<IFileDialogBackend*> installed{nullptr};

std::mutex lastFolderLock;
std::string lastFolder;

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A name has an extension when it holds a dot past its first character.
bool HasExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) != nullptr) return buffer;
  const char* home = getenv("HOME");
  return home != nullptr && home[0] == '/' ? home : "/";
}

void RememberFolder(const std::string& folder) {
  std::lock_guard lock(lastFolderLock);
  lastFolder = folder;
}

}  // namespace

IFileDialogBackend* FileDialogBackend() { return installed.load(); }
IFileDialogBackend* SetFileDialogBackend(IFileDialogBackend* backend) { return installed.exchange(backend); }
bool SetFileDialogBackendIfNone(IFileDialogBackend* backend) {
  IFileDialogBackend* none = nullptr;
  return installed.compare_exchange_strong(none, backend);
}

std::string LastFileDialogFolder() {
  {
    std::lock_guard lock(lastFolderLock);
    if (!lastFolder.empty()) return lastFolder;
  }
  return CurrentFolder();
}

bool MatchesFilePattern(const std::string& name, const std::string& patterns) {
  if (Trim(patterns).empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t end = patterns.find(';', start);
    const std::string pattern = Trim(patterns.substr(start, end == std::string::npos ? end : end - start));
    // "*.*" stands for every file, with an extension or without.
    if (pattern == "*.*" || pattern == "*") return true;
    if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

std::string PatternExtension(const std::string& pattern) {
  const std::string p = Trim(pattern);
  if (p.size() < 3 || p.compare(0, 2, "*.") != 0) return {};
  const std::string ext = p.substr(2);
  if (ext.find_first_of("*?;[ ") != std::string::npos) return {};
  return "." + ext;
}

// ---------------------------------------------------------------------------------

FileDialogSession::FileDialogSession(const FileDialogRequest& request, IFileDialogEvents* events)
    : m_request(request), m_events(events) {}

std::string FileDialogSession::Caption() const {
  if (!m_request.title.empty()) return m_request.title;
  return m_request.save ? "Save As" : "Open";
}

void FileDialogSession::Start() {
  const int count = static_cast<int>(m_request.filters.size());
  m_filter = count == 0 ? 0 : std::clamp(m_request.filterIndex, 0, count - 1);
  std::string folder = m_request.folder.empty() ? LastFileDialogFolder() : m_request.folder;
  std::string name = m_request.fileName;
  if (name.find('/') != std::string::npos) {
    const std::string dir = ParentOf(name);
    folder = dir.front() == '/' ? dir : Join(folder, dir);
    name = NameOf(name);
  }
  if (!ReadFolder(folder) && !ReadFolder(CurrentFolder())) ReadFolder("/");
  m_name = name;
  m_nameChanged = true;
  if (m_events != nullptr) m_events->OnInitDone(this);
  Tell(&IFileDialogEvents::OnFolderChange);
}

bool FileDialogSession::ReadFolder(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return false;
  DIR* dir = opendir(resolved);
  if (dir == nullptr) return false;
  const std::string pattern =
      m_request.filters.empty() ? std::string() : m_request.filters[static_cast<size_t>(m_filter)].pattern;
  std::vector<Entry> entries;
  while (const dirent* d = readdir(dir)) {
    const std::string name = d->d_name;
    if (name.empty() || name[0] == '.') continue;  // hidden, and the folder itself and its parent
    struct stat st {};
    if (stat(Join(resolved, name).c_str(), &st) != 0) continue;  // a broken link
    if (S_ISDIR(st.st_mode))
      entries.push_back({name, true});
    else if (S_ISREG(st.st_mode) && MatchesFilePattern(name, pattern))
      entries.push_back({name, false});
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    const int c = strcasecmp(a.name.c_str(), b.name.c_str());
    return c != 0 ? c < 0 : a.name < b.name;
  });
  m_folder = resolved;
  m_entries = std::move(entries);
  m_selected = -1;
  return true;
}

void FileDialogSession::Tell(void (IFileDialogEvents::*what)(IFileDialogView*)) {
  if (m_events != nullptr) (m_events->*what)(this);
}

bool FileDialogSession::OpenFolder(const std::string& path) {
  if (!ReadFolder(path)) {
    // The user asked for this folder: he hears why it does not open.
    const std::string text = path + "\n" + std::strerror(errno) + ".";
    UfwMessageBox(text.c_str(), Caption().c_str(), m_request.owner, 0, 0);
    return false;
  }
  Tell(&IFileDialogEvents::OnFolderChange);
  return true;
}

bool FileDialogSession::OpenParentFolder() {
  if (m_folder == "/") return false;
  return OpenFolder(ParentOf(m_folder));
}

void FileDialogSession::SelectFilter(int index) {
  if (index < 0 || index >= static_cast<int>(m_request.filters.size()) || index == m_filter) return;
  m_filter = index;
  ReadFolder(m_folder);
  Tell(&IFileDialogEvents::OnTypeChange);
}

void FileDialogSession::SelectEntry(int index) {
  if (index < -1 || index >= EntryCount() || index == m_selected) return;
  m_selected = index;
  if (index >= 0 && !m_entries[static_cast<size_t>(index)].folder) {
    m_name = m_entries[static_cast<size_t>(index)].name;
    m_nameChanged = true;
  }
  Tell(&IFileDialogEvents::OnSelChange);
}

bool FileDialogSession::ActivateEntry(int index, FileDialogResult* result) {
  if (index < 0 || index >= EntryCount()) return false;
  const Entry entry = m_entries[static_cast<size_t>(index)];
  if (entry.folder) {
    OpenFolder(Join(m_folder, entry.name));
    return false;
  }
  m_name = entry.name;
  m_nameChanged = true;
  return Accept(result);
}

std::string FileDialogSession::PathOfName(const std::string& name) const {
  if (name.front() == '/') return name;
  if (name.compare(0, 2, "~/") == 0) {
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/') return Join(home, name.substr(2));
  }
  return Join(m_folder, name);
}

bool FileDialogSession::Accept(FileDialogResult* result) {
  const std::string name = Trim(m_name);
  if (name.empty()) return false;
  const std::string path = PathOfName(name);
  if (IsFolder(path)) {
    // A folder typed as the name is opened, as the user meant.
    if (OpenFolder(path)) SetFileNameText("");
    return false;
  }
  return Check(path, result);
}

bool FileDialogSession::Check(std::string path, FileDialogResult* result) {
  const std::string ext =
      m_request.filters.empty() ? std::string() : PatternExtension(m_request.filters[static_cast<size_t>(m_filter)].pattern);
  if (!HasExtension(NameOf(path)) && !ext.empty()) {
    // A name typed without an extension takes that of the selected type; an open dialog
    // takes it only when the file without it does not exist.
    if (m_request.save || (!Exists(path) && IsFile(path + ext))) path += ext;
  }
  const std::string caption = Caption();
  if (path.size() >= PATH_MAX) {
    // Longer than any path the system takes: nothing could be read or written there.
    const std::string text = path + "\n" + std::strerror(ENAMETOOLONG) + ".";
    UfwMessageBox(text.c_str(), caption.c_str(), m_request.owner, 0, 0);
    return false;
  }
  if ((m_request.flags & kFileDialogFileMustExist) != 0 && !IsFile(path)) {
    const std::string text = path + "\nFile not found.\nCheck the file name and try again.";
    UfwMessageBox(text.c_str(), caption.c_str(), m_request.owner, 0, 0);
    return false;
  }
  if ((m_request.flags & kFileDialogPathMustExist) != 0 && !IsFolder(ParentOf(path))) {
    const std::string text = path + "\nPath does not exist.\nCheck the path and try again.";
    UfwMessageBox(text.c_str(), caption.c_str(), m_request.owner, 0, 0);
    return false;
  }
  if (IsFolder(path)) return false;
  if (m_request.save && (m_request.flags & kFileDialogOverwritePrompt) != 0 && Exists(path)) {
    const std::string text = NameOf(path) + " already exists.\nDo you want to replace it?";
    if (UfwMessageBox(text.c_str(), caption.c_str(), m_request.owner, 2, 0) != kUfwMessageBoxOk) return false;
  }
  RememberFolder(ParentOf(path));
  if (result != nullptr) {
    result->outcome = FileDialogOutcome::Chosen;
    result->path = path;
    result->filterIndex = m_filter;
  }
  return true;
}

void FileDialogSession::SetFileNameText(const std::string& text) {
  m_name = text;
  m_nameChanged = true;
}

std::string FileDialogSession::EntryName(int index) const {
  return index >= 0 && index < EntryCount() ? m_entries[static_cast<size_t>(index)].name : std::string();
}

bool FileDialogSession::EntryIsFolder(int index) const {
  return index >= 0 && index < EntryCount() && m_entries[static_cast<size_t>(index)].folder;
}

void FileDialogSession::RemoveEntry(int index) {
  if (index < 0 || index >= EntryCount()) return;
  m_entries.erase(m_entries.begin() + index);
  if (m_selected == index)
    m_selected = -1;
  else if (m_selected > index)
    --m_selected;
}

bool FileDialogSession::TakeNameChanged() {
  const bool changed = m_nameChanged;
  m_nameChanged = false;
  return changed;
}

// ---------------------------------------------------------------------------------

void ScriptedFileDialogs::Script(const FileDialogScript& step) {
  std::lock_guard lock(mutex_);
  script_.push_back(step);
}

FileDialogResult ScriptedFileDialogs::Run(const FileDialogRequest& request, IFileDialogEvents* events) {
  FileDialogScript step;
  bool scripted = false;
  {
    std::lock_guard lock(mutex_);
    if (next_ < script_.size()) {
      step = script_[next_++];
      scripted = true;
    } else {
      ++unscripted_;
    }
  }
  FileDialogResult result;
  Record record;
  record.request = request;
  if (!scripted) {
    result.outcome = FileDialogOutcome::Cancelled;
  } else if (step.kind != FileDialogScript::Fail) {
    // Run without the lock: the owner's handlers may show boxes.
    FileDialogSession session(request, events);
    session.Start();
    result.outcome = FileDialogOutcome::Cancelled;
    if (!step.folder.empty()) session.OpenFolder(step.folder);
    if (step.kind == FileDialogScript::Choose) {
      if (step.filterIndex >= 0) session.SelectFilter(step.filterIndex);
      if (!step.name.empty()) session.SetFileNameText(step.name);
      // A name the dialog refuses leaves the user to cancel.
      if (!session.Accept(&result)) result.outcome = FileDialogOutcome::Cancelled;
    }
    record.listed = session.Entries();
    record.nameShown = session.FileNameText();
  }
  std::lock_guard lock(mutex_);
  records_.push_back(std::move(record));
  return result;
}

std::vector<ScriptedFileDialogs::Record> ScriptedFileDialogs::Records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

int ScriptedFileDialogs::Unscripted() const {
  std::lock_guard lock(mutex_);
  return unscripted_;
}

size_t ScriptedFileDialogs::Remaining() const {
  std::lock_guard lock(mutex_);
  return script_.size() - next_;
}

}  // namespace Ufw
