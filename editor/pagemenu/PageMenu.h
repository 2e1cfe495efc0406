#pragma once
// The page menu of the main window: the commands of the edit page in front, then "All
// Sound Off"; the transfers to and from the instrument with their question and error
// boxes; and the file commands with their dialogs and the handling of the chosen file.
//
// The main window layer owns one and calls ShowUtilityMenu when its page-menu button is
// pressed. What the menu needs of the window it reaches through IPageMenuOwner, so the
// menu stands apart from the layers and pages that supply it. It is also the listener of
// the file dialogs it opens. Everything runs on the window thread.
#include <string>
#include <vector>

#include "editor/pagemenu/FileTypeList.h"
#include "editor/pagemenu/UtilityMenuItem.h"
#include "ui/dialogs/CUfwFileDialog.h"

class CUfwPopupMenu;
class CUfwWindow;
namespace Q27Q0 {
class IRemoteSynth;
}

class IPageMenuOwner {
 public:
  virtual Q27Q0::IRemoteSynth* GetSynth() = 0;
  // The owner of the menu, the boxes and the dialogs.
  virtual CUfwWindow* GetEditorWindow() = 0;
  // The caption of every box.
  virtual std::string GetProductName() = 0;
  // The records of the edit page in front; false when a mode switch is not lit or the
  // page in front is no edit page (no menu then).
  virtual bool GetUtilityMenuItems(std::vector<UtilityMenuItem>* items) = 0;
  // The page shown on the Global tab.
  virtual int GetGlobalPageIndex() = 0;
  // Shows the menu modally at a point of the editor window: the id chosen, 0 when
  // dismissed, -1 when cancelled.
  virtual int TrackMenu(CUfwPopupMenu* menu, int x, int y) = 0;
  // The write browser opens at the next idle step.
  virtual void PostWriteRequest() = 0;
  // 0 drum kit, 1 arpeggio pattern, 2 external-control set.
  virtual void OpenRenameBrowser(int kind) = 0;
  virtual void AllSoundOff() = 0;

 protected:
  ~IPageMenuOwner() = default;
};

// The arguments of IRemoteSynth::ExecCommand for a transfer command.
struct DumpCommandArgs {
  int code;
  int kindOrIndex;
  int bank;
  int number;
  int flags;
};

// The arguments of a transfer command with the synth's mode and current sound; false for
// an id that is no transfer.
bool GetDumpCommandArgs(int id, Q27Q0::IRemoteSynth* synth, DumpCommandArgs* out);

// The records the menu shows, in order, with their flags: the page's records without the
// hidden ones, the separator when the page offered any, and "All Sound Off"; "Receive 1
// Prog" and "Transmit 1 Prog" greyed when gmBank.
std::vector<UtilityMenuItem> ComposeUtilityMenu(const std::vector<UtilityMenuItem>& pageItems, bool gmBank);

// The array of the Global tab's page as the file commands see it: 4 drum kits (0),
// 5 arpeggio patterns (1), 6 external-control sets (2), else none (-1).
int FileArrayKindOfGlobalPage(int page);

// The index argument of a load or save of the file type: the current bank of a bank file,
// the selected item of a single kit, pattern (counted from the first user pattern) or
// external-control set, else 0.
int FileIndexOfType(int fileType, Q27Q0::IRemoteSynth* synth);

class CPageMenu : public CUfwFileDialogListener {
 public:
  explicit CPageMenu(IPageMenuOwner* owner) : m_owner(owner) {}

  // Builds, shows and carries out the menu; (x, y) is the page-menu button's bottom-left
  // corner in the editor window.
  void ShowUtilityMenu(int x, int y);
  // Carries out a chosen command; label is the record's.
  void RunCommand(int id, const std::string& label);
  // The question, the transfer and its error box.
  void ExecuteDumpCommand(int id, const std::string& label);
  void AddFileFilters(CUfwFileDialog* dialog, const FileTypeList& list);
  // The file types of the dialog last opened.
  const FileTypeList& GetFileTypeList() const { return m_fileTypes; }

  // CUfwFileDialogListener: a chosen file is saved in the type of the dialog's filter,
  // or loaded as the type found in it; a save dialog's name follows its type. Closing keeps the default (the dialog is deleted);
  // every entry of the listing stays.
  void OnFileDialogDone(CUfwFileDialog* dialog, int result, int userValue) override;
  void OnFileDialogTypeChanged(CUfwFileDialog* dialog, int filterIndex, int userValue) override;

 private:
  // Shows the records as a popup menu: the id chosen, 0 when dismissed, -1 when cancelled.
  int TrackItems(const std::vector<UtilityMenuItem>& shown, int x, int y);
  void Load(bool import);
  void Save(bool exportFile);
  void Error(const char* text);

  IPageMenuOwner* m_owner;
  FileTypeList m_fileTypes;
};
