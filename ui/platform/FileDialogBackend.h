#pragma once
// The file dialogs beneath CUfwFileDialog: what a dialog is asked to show, what the user
// chose, the state of a dialog while it runs, and the backends that run it.
//
// A backend runs one dialog modally on the calling thread. Two exist: the dialog drawn by
// the framework in a window of its own (UfwFileDialogWindow), and the scripted one of the
// tests below. Both keep their state in a FileDialogSession, which lists the folder, asks
// the owner to filter the listing, completes the typed name and asks the questions of a
// real dialog (a missing file, a file to replace) through UfwMessageBox.
#include <mutex>
#include <string>
#include <vector>

class CUfwWindow;  // the framework's window; only passed through here

namespace Ufw {

struct FileDialogFilter {
  std::string description;  // "Program (*.Q1prog)"
  std::string pattern;      // "*.Q1prog"; several are separated by ';'
};

enum FileDialogFlags : int {
  kFileDialogOverwritePrompt = 1,  // ask before a chosen file that exists is replaced
  kFileDialogFileMustExist = 2,    // only a file that exists can be chosen
  kFileDialogPathMustExist = 4,    // only a name in a folder that exists can be chosen
};

struct FileDialogRequest {
  bool save = false;
  std::string title;  // empty: "Open" or "Save As"
  std::vector<FileDialogFilter> filters;
  int filterIndex = 0;   // 0-based, the filter selected at the start
  std::string fileName;  // the name offered at the start; a folder in it is opened
  std::string folder;    // the folder shown at the start; empty: the last one used
  int flags = 0;
  CUfwWindow* owner = nullptr;
};

enum class FileDialogOutcome { Chosen, Cancelled, Failed };

struct FileDialogResult {
  FileDialogOutcome outcome = FileDialogOutcome::Failed;
  std::string path;     // the chosen file, absolute
  int filterIndex = 0;  // 0-based, the filter selected at the end
};

// The running dialog as its owner sees it. Valid from OnInitDone until Run returns.
class IFileDialogView {
 public:
  virtual std::string Folder() const = 0;
  virtual int FilterSelection() const = 0;
  virtual std::string FileNameText() const = 0;
  virtual void SetFileNameText(const std::string& text) = 0;
  // The folders and files listed, folders first.
  virtual int EntryCount() const = 0;
  virtual std::string EntryName(int index) const = 0;
  virtual bool EntryIsFolder(int index) const = 0;
  virtual void RemoveEntry(int index) = 0;

 protected:
  ~IFileDialogView() = default;
};

// What a running dialog tells its owner, on the dialog's thread.
class IFileDialogEvents {
 public:
  // The dialog is up.
  virtual void OnInitDone(IFileDialogView* view) = 0;
  // A folder was listed: the first one, and every one the user opens.
  virtual void OnFolderChange(IFileDialogView* view) = 0;
  // The user selected another entry of the listing.
  virtual void OnSelChange(IFileDialogView* view) = 0;
  // The user chose another filter; the listing follows it already.
  virtual void OnTypeChange(IFileDialogView* view) = 0;

 protected:
  ~IFileDialogEvents() = default;
};

class IFileDialogBackend {
 public:
  // Runs the dialog to its end. Failed when it could not be shown at all.
  virtual FileDialogResult Run(const FileDialogRequest& request, IFileDialogEvents* events) = 0;

 protected:
  ~IFileDialogBackend() = default;
};

// The backend of the process; null when none is installed (dialogs then fail).
IFileDialogBackend* FileDialogBackend();
// Installs the backend (null removes it); answers the previous one.
IFileDialogBackend* SetFileDialogBackend(IFileDialogBackend* backend);
// Installs the backend only when none is installed; true when it was.
bool SetFileDialogBackendIfNone(IFileDialogBackend* backend);

class ScopedFileDialogBackend {
 public:
  explicit ScopedFileDialogBackend(IFileDialogBackend& backend) : previous_(SetFileDialogBackend(&backend)) {}
  ~ScopedFileDialogBackend() { SetFileDialogBackend(previous_); }
  ScopedFileDialogBackend(const ScopedFileDialogBackend&) = delete;
  ScopedFileDialogBackend& operator=(const ScopedFileDialogBackend&) = delete;

 private:
  IFileDialogBackend* previous_;
};

// Whether a file name matches one of the ';'-separated patterns ("*.Qall;*.PCG"),
// ignoring case as the users of these files expect.
bool MatchesFilePattern(const std::string& name, const std::string& patterns);
// The extension a save dialog gives a name typed without one: ".Q1prog" for "*.Q1prog";
// empty for "*.*", "*" or several patterns.
std::string PatternExtension(const std::string& pattern);

// One dialog while it runs.
class FileDialogSession final : public IFileDialogView {
 public:
  struct Entry {
    std::string name;
    bool folder = false;
  };

  FileDialogSession(const FileDialogRequest& request, IFileDialogEvents* events);

  // Opens the first folder, puts the offered name into the name, and tells the owner
  // that the dialog is up and what it lists.
  void Start();
  // Lists another folder; false (nothing changes, and a notice says why) when it cannot
  // be read.
  bool OpenFolder(const std::string& path);
  bool OpenParentFolder();
  void SelectFilter(int index);
  // -1 selects nothing. A file's name goes into the name.
  void SelectEntry(int index);
  // The user chose the entry (double click, Enter in the listing): a folder opens, a
  // file is taken as if its name was typed. True when the dialog ends with result.
  bool ActivateEntry(int index, FileDialogResult* result);
  // OK with the name as typed: a folder opens; a file is checked as the request's flags
  // ask, with a question or a notice where needed. True when the dialog ends with result.
  bool Accept(FileDialogResult* result);

  const FileDialogRequest& Request() const { return m_request; }
  const std::vector<Entry>& Entries() const { return m_entries; }
  int SelectedEntry() const { return m_selected; }
  // The caption of the dialog and of its questions.
  std::string Caption() const;

  // IFileDialogView
  std::string Folder() const override { return m_folder; }
  int FilterSelection() const override { return m_filter; }
  std::string FileNameText() const override { return m_name; }
  void SetFileNameText(const std::string& text) override;
  int EntryCount() const override { return static_cast<int>(m_entries.size()); }
  std::string EntryName(int index) const override;
  bool EntryIsFolder(int index) const override;
  void RemoveEntry(int index) override;

  // Set when the name was changed through the view (the drawn dialog shows it again).
  bool TakeNameChanged();

 private:
  bool ReadFolder(const std::string& path);
  void Tell(void (IFileDialogEvents::*what)(IFileDialogView*));
  // The name as a path: absolute, or in the folder shown.
  std::string PathOfName(const std::string& name) const;
  bool Check(std::string path, FileDialogResult* result);

  FileDialogRequest m_request;
  IFileDialogEvents* m_events;
  std::string m_folder;
  int m_filter = 0;
  std::string m_name;
  std::vector<Entry> m_entries;
  int m_selected = -1;
  bool m_nameChanged = false;
};

// The folder the next dialog without a folder of its own opens: the one of the last file
// chosen, at first the current directory.
std::string LastFileDialogFolder();

// The dialogs of the tests: each Run takes the next step of the script, as a user would
// do it in the real dialog, and records what was asked. An unscripted dialog is cancelled
// and counted, so that a test fails instead of hanging.
struct FileDialogScript {
  enum Kind { Choose, Cancel, Fail } kind = Choose;
  std::string folder;    // opened first, when not empty (also before a Cancel)
  int filterIndex = -1;  // chosen next, when not -1 and not already selected
  std::string name;      // typed last and confirmed with OK (Choose)

  // The user opens folder, picks the filter and confirms name.
  static FileDialogScript Choosing(const std::string& folder, const std::string& name, int filterIndex = -1) {
    return {Choose, folder, filterIndex, name};
  }
};

class ScriptedFileDialogs final : public IFileDialogBackend {
 public:
  void Script(const FileDialogScript& step);
  FileDialogResult Run(const FileDialogRequest& request, IFileDialogEvents* events) override;

  struct Record {
    FileDialogRequest request;
    std::vector<FileDialogSession::Entry> listed;  // the listing when the dialog ended
    std::string nameShown;                         // the name field when the dialog ended
  };
  std::vector<Record> Records() const;
  int Unscripted() const;
  size_t Remaining() const;

 private:
  mutable std::mutex mutex_;
  std::vector<FileDialogScript> script_;
  size_t next_ = 0;
  std::vector<Record> records_;
  int unscripted_ = 0;
};

}  // namespace Ufw
