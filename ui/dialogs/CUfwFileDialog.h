#pragma once
// The file dialogs of the framework: a dialog for one file to open or to save, filled in
// a fixed order (construct; SetFilterIndex; Setup; SetTitle and AddFilter; SetFileName for
// a save; GetOneFile) and run modally on the calling thread by the process's file-dialog
// backend. Its listener hears the outcome and may hide entries of the listing.
//
// A dialog is made on the heap for one use. When the user chose a file the listener hears
// OnFileDialogDone and then OnFileDialogClosed; when the user cancelled only
// OnFileDialogClosed, whose default detaches and deletes the dialog. When the dialog could
// not be shown GetOneFile answers false without telling the listener, and the caller
// detaches and deletes the dialog itself.
#include <climits>
#include <memory>

#include "ui/platform/FileDialogBackend.h"

class CUfwFileDialog;
class CUfwWindow;

class CUfwFileDialogListener {
 public:
  virtual ~CUfwFileDialogListener() = default;
  // result is 1: a file was chosen.
  virtual void OnFileDialogDone(CUfwFileDialog* dialog, int result, int userValue);
  // The default detaches the dialog and deletes it; an override takes that over.
  virtual void OnFileDialogClosed(CUfwFileDialog* dialog, int userValue);
  // A save dialog of the editor tells it when the user chose another file type.
  virtual void OnFileDialogTypeChanged(CUfwFileDialog* dialog, int filterIndex, int userValue);
  // Whether the entry stays in the listing; fullPath is absolute.
  virtual bool FilterItem(CUfwFileDialog* dialog, const char* fullPath, bool isFolder, int userValue);
};

class CUfwFileDialog : protected Ufw::IFileDialogEvents {
 public:
  static constexpr int kPathSize = PATH_MAX;  // file name and file title: any path the system takes
  static constexpr int kFilterListSize = 260;
  static constexpr int kTitleSize = 256;  // the title, with its terminator

  CUfwFileDialog();
  virtual ~CUfwFileDialog();
  CUfwFileDialog(const CUfwFileDialog&) = delete;
  CUfwFileDialog& operator=(const CUfwFileDialog&) = delete;

  // Takes listener and user value and clears the buffers; answers true.
  virtual bool Setup(CUfwWindow* owner, CUfwFileDialogListener* listener, int userValue);
  // Forgets the listener; answers false.
  virtual bool Detach();

  // At most 255 characters are kept.
  void SetTitle(const char* text);
  // Appends a description and its pattern to the filter list; false, with the list as it
  // was, when they do not fit.
  bool AddFilter(const char* description, const char* pattern);
  // 1-based, the filter selected at the start (0 also selects the first). After the
  // dialog, and while it reports a type change, the field is the 0-based index of the
  // selected filter.
  void SetFilterIndex(int index);
  int GetFilterIndex() const { return m_filterIndex; }
  // The name offered at the start; false when it does not fit (the name is then empty).
  bool SetFileName(const char* name);
  // Copies the chosen path (at most size - 1 characters, terminated); false when the
  // buffer is too small or there is none.
  bool GetFilePath(char* buffer, int size) const;
  const char* GetFileName() const { return m_fileName; }
  const char* GetFileTitle() const { return m_fileTitle; }
  const char* GetTitle() const { return m_title; }
  // The filter list: pairs of description and pattern, each ending in a NUL, the list in a
  // second NUL.
  const char* GetFilterList() const { return m_filters; }
  int GetUserValue() const { return m_userValue; }
  CUfwFileDialogListener* GetListener() const { return m_listener; }
  int GetFlags() const { return m_flags; }
  bool IsFiltered() const { return m_filtered; }
  void SetFilterEnabled(bool on) { m_filterEnabled = on; }

 protected:
  // The running dialog's notices. Folder and type changes run the content filter afresh,
  // a selection runs it over what is left.
  void OnInitDone(Ufw::IFileDialogView* view) override;
  void OnFolderChange(Ufw::IFileDialogView* view) override;
  void OnSelChange(Ufw::IFileDialogView* view) override;
  void OnTypeChange(Ufw::IFileDialogView* view) override;
  // The running dialog is gone (before the listener hears the outcome).
  virtual void OnDialogEnd() {}
  // Asks the listener about each entry of the listing, from the last to the first, and
  // removes those it refuses.
  void FilterProc(Ufw::IFileDialogView* view);
  // The body of GetOneFile.
  bool RunDialog(bool save);

  CUfwFileDialogListener* m_listener = nullptr;
  int m_filterIndex = -1;
  int m_userValue = 0;
  CUfwWindow* m_owner = nullptr;
  int m_flags = 0;
  int m_startFilterIndex = -1;  // what Setup took from SetFilterIndex, 1-based
  char m_fileName[kPathSize] = {};
  char m_fileTitle[kPathSize] = {};
  char m_filters[kFilterListSize] = {};
  char m_title[kTitleSize] = {};
  bool m_filtered = false;
  bool m_filterEnabled = true;
};

class CUfwOpenFileDialog : public CUfwFileDialog {
 public:
  // Only a file that exists can be chosen.
  bool Setup(CUfwWindow* owner, CUfwFileDialogListener* listener, int userValue) override;
  bool GetOneFile();
};

class CUfwSaveFileDialog : public CUfwFileDialog {
 public:
  // Asks before a file is replaced; only a name in a folder that exists can be chosen. A
  // name typed without an extension takes that of the selected type.
  bool Setup(CUfwWindow* owner, CUfwFileDialogListener* listener, int userValue) override;
  bool GetOneFile();
};

// Owns a dialog until it is shown: from then on the listener's OnFileDialogClosed takes
// it (the caller releases it when GetOneFile answers true). A dialog never shown is
// detached and deleted.
struct UfwDetachAndDelete {
  void operator()(CUfwFileDialog* dialog) const {
    dialog->Detach();
    delete dialog;
  }
};
template <typename T>
using UfwOwnedFileDialog = std::unique_ptr<T, UfwDetachAndDelete>;

// Replaces the extension of the file name in name (appends one when it has none) with
// extension, which includes its dot. False, with name unchanged, when the result does not
// fit size characters with the terminator.
bool UfwReplaceExtension(char* name, int size, const char* extension);
// Appends text to the string in buffer; false, with buffer unchanged, when the result does
// not fit size characters with the terminator.
bool UfwStrAppend(char* buffer, int size, const char* text);
