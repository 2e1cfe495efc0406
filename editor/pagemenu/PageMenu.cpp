#include "editor/pagemenu/PageMenu.h"

#include <cstdio>

#include "editor/pagemenu/QESaveFileDialog.h"
#include "synth/params/DisplayHelpers.h"
#include "synth/remote/IRemoteSynth.h"
#include "synth/sections/ISection.h"
#include "synth/files/FileIO.h"
#include "base/dialogs/MessageBox.h"
#include "ui/dialogs/CUfwPopupMenu.h"

using namespace Q27Q0;

namespace {

constexpr int kModelQ60 = 9;
constexpr int kFirstUserPattern = 5;
constexpr int kPathSize = CUfwFileDialog::kPathSize;

// The pattern's extension with its dot: ".Qall" of "*.Qall".
std::string ExtensionOf(const char* pattern) {
  return pattern != nullptr && pattern[0] == '*' ? std::string(pattern + 1) : std::string(pattern != nullptr ? pattern : "");
}

int SelectedItem(IGlobalArraySection* section) { return section != nullptr ? section->GetSelectedIndex() : 0; }

// A dialog that was shown belongs to the listener's closing from then on, which deleted it.
template <typename Dialog>
void ShowDialog(UfwOwnedFileDialog<Dialog> dialog) {
  if (dialog->GetOneFile()) dialog.release();
}

}  // namespace

bool GetDumpCommandArgs(int id, IRemoteSynth* synth, DumpCommandArgs* out) {
  if (out == nullptr) return false;
  const int mode = synth != nullptr ? synth->GetMode() : 0;
  uint8_t sound[2] = {0, 0};
  if (synth != nullptr) synth->GetCurSound(sound);
  switch (id) {
    case 1007: *out = {CMD_RECEIVEALL, 0, 0, 0, 0}; return true;
    case 1008: *out = {CMD_TRANSMITALL, 0, 0, 0, 0}; return true;
    // Flags 255: the stored sounds and the current buffer together.
    case 1009: case 1013: case 1017: *out = {CMD_RECEIVESOUND, mode, -1, -1, 255}; return true;
    case 1010: case 1014: case 1018: *out = {CMD_SENDSOUND, mode, -1, -1, 255}; return true;
    case 1011: case 1015: case 1019: *out = {CMD_RECEIVESOUND, mode, sound[0], sound[1], 255}; return true;
    case 1012: case 1016: case 1020: *out = {CMD_SENDSOUND, mode, sound[0], sound[1], 255}; return true;
    case 1029: *out = {CMD_RECEIVEGLOBAL, 0, 0, 0, 0}; return true;
    case 1030: case 1039: *out = {CMD_SENDGLOBAL, 0, 0, 0, 0}; return true;
    // Index -1: every item of the array.
    case 1031: *out = {CMD_RECEIVEDRUMKIT, -1, 0, 0, 0}; return true;
    case 1032: case 1041: *out = {CMD_SENDDRUMKIT, -1, 0, 0, 0}; return true;
    case 1033: *out = {CMD_RECEIVEARPPATTERN, -1, 0, 0, 0}; return true;
    case 1034: case 1045: *out = {CMD_SENDARPPATTERN, -1, 0, 0, 0}; return true;
    case 1035: *out = {CMD_RECEIVEEXTCONTROL, -1, 0, 0, 0}; return true;
    case 1036: case 1051: *out = {CMD_SENDEXTCONTROL, -1, 0, 0, 0}; return true;
    case 1037: *out = {CMD_SAVESETUP, 0, 0, 0, 0}; return true;
    case 1038: *out = {CMD_RESTOREBACKUP, 0, 0, 0, 0}; return true;
    default: return false;
  }
}

std::vector<UtilityMenuItem> ComposeUtilityMenu(const std::vector<UtilityMenuItem>& pageItems, bool gmBank) {
  std::vector<UtilityMenuItem> shown;
  for (const UtilityMenuItem& record : pageItems) {
    if (IsHiddenUtilityMenuItem(record.id)) continue;
    UtilityMenuItem item = record;
    if (item.id == kCmdSeparator) item.flags |= UtilityMenuItem::kSeparator;
    if (gmBank && (item.id == kCmdReceiveOneProg || item.id == kCmdTransmitOneProg)) item.flags |= UtilityMenuItem::kGreyed;
    shown.push_back(item);
  }
  // A page whose records are all hidden gets no separator above "All Sound Off".
  if (!shown.empty()) {
    UtilityMenuItem separator = UtilityMenuRecord(kCmdSeparator);
    separator.flags |= UtilityMenuItem::kSeparator;
    shown.push_back(separator);
  }
  shown.push_back(UtilityMenuRecord(kCmdAllSoundOff));
  return shown;
}

int FileArrayKindOfGlobalPage(int page) {
  switch (page) {
    case 4: return 0;
    case 5: return 1;
    case 6: return 2;
    default: return -1;
  }
}

int FileIndexOfType(int fileType, IRemoteSynth* synth) {
  if (synth == nullptr) return 0;
  switch (fileType) {
    case kFileProgramBank:
    case kFileCombiBank: {
      uint8_t sound[2] = {0, 0};
      synth->GetCurSound(sound);
      return sound[0];
    }
    case kFileDrumKit: return SelectedItem(synth->GetDrumKitSection());
    case kFileArpPattern: return SelectedItem(synth->GetArpPatternSection()) - kFirstUserPattern;
    case kFileExtControl: return SelectedItem(synth->GetExtControlSection());
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------

void CPageMenu::ShowUtilityMenu(int x, int y) {
  std::vector<UtilityMenuItem> items;
  if (!m_owner->GetUtilityMenuItems(&items)) return;
  IRemoteSynth* synth = m_owner->GetSynth();
  bool gmBank = false;
  if (synth != nullptr) {
    uint8_t sound[2] = {0, 0};
    synth->GetCurSound(sound);
    gmBank = IsGMBank(synth, synth->GetSoundMode(), sound[0]);
  }
  const std::vector<UtilityMenuItem> shown = ComposeUtilityMenu(items, gmBank);
  const int chosen = TrackItems(shown, x, y);
  if (chosen == 0 || chosen == -1) return;

  for (const UtilityMenuItem& item : shown) {
    if (item.id != chosen) continue;
    RunCommand(chosen, item.label);
    return;
  }
}

int CPageMenu::TrackItems(const std::vector<UtilityMenuItem>& shown, int x, int y) {
  CUfwPopupMenu menu;  // destroyed with its records on the way out
  menu.Create();
  int position = 0;
  for (const UtilityMenuItem& item : shown) menu.InsertItem(position++, item.id, item.label.c_str(), item.flags);
  return m_owner->TrackMenu(&menu, x, y);
}

void CPageMenu::RunCommand(int id, const std::string& label) {
  switch (id) {
    case kCmdWriteProgram:
    case kCmdWriteCombination:
    case kCmdWriteMulti: m_owner->PostWriteRequest(); return;
    case kCmdLoad: Load(false); return;
    case kCmdSave: Save(false); return;
    case kCmdImport: Load(true); return;
    case kCmdExport: Save(true); return;
    case kCmdRenameDrumKit: m_owner->OpenRenameBrowser(0); return;
    case kCmdRenameArpPattern: m_owner->OpenRenameBrowser(1); return;
    case kCmdRenameExtControl: m_owner->OpenRenameBrowser(2); return;
    case kCmdAllSoundOff: m_owner->AllSoundOff(); return;
    default: ExecuteDumpCommand(id, label); return;
  }
}

void CPageMenu::Error(const char* text) {
  const std::string caption = m_owner->GetProductName();
  UfwMessageBox(text, caption.c_str(), m_owner->GetEditorWindow(), 0, 0);
}

void CPageMenu::ExecuteDumpCommand(int id, const std::string& label) {
  IRemoteSynth* synth = m_owner->GetSynth();
  DumpCommandArgs args{};
  if (synth == nullptr || !GetDumpCommandArgs(id, synth, &args)) return;
  const std::string caption = m_owner->GetProductName();
  const std::string question = label + "?";
  if (UfwMessageBox(question.c_str(), caption.c_str(), m_owner->GetEditorWindow(), 1, 0) != kUfwMessageBoxOk) return;
  // A transfer the musician cancelled ends as he asked, without an error box.
  if (!synth->ExecCommand(args.code, args.kindOrIndex, args.bank, args.number, args.flags) && !synth->WasCancelled())
    Error((label + " Error").c_str());
}

void CPageMenu::AddFileFilters(CUfwFileDialog* dialog, const FileTypeList& list) {
  for (const FileTypeEntry& entry : list) dialog->AddFilter(entry.description, entry.pattern);
}

void CPageMenu::Load(bool import) {
  UfwOwnedFileDialog<CUfwOpenFileDialog> dialog(new CUfwOpenFileDialog);
  dialog->SetFilterIndex(1);
  const bool ready = dialog->Setup(m_owner->GetEditorWindow(), this, 0);
  if (import) {
    if (!ready) return;
    dialog->SetTitle("Import");
    BuildPcgTypeList(m_fileTypes, true);
  } else {
    BuildFileTypeList(m_fileTypes, m_owner->GetSynth(), FileArrayKindOfGlobalPage(m_owner->GetGlobalPageIndex()));
  }
  AddFileFilters(dialog.get(), m_fileTypes);
  ShowDialog(std::move(dialog));
}

void CPageMenu::Save(bool exportFile) {
  UfwOwnedFileDialog<QESaveFileDialog> dialog(new QESaveFileDialog);
  dialog->SetFilterIndex(1);
  const bool ready = dialog->Setup(m_owner->GetEditorWindow(), this, 0);
  if (exportFile) {
    if (!ready) return;
    dialog->SetTitle("Export");
    BuildPcgTypeList(m_fileTypes, false);
    AddFileFilters(dialog.get(), m_fileTypes);
  } else {
    BuildFileTypeList(m_fileTypes, m_owner->GetSynth(), FileArrayKindOfGlobalPage(m_owner->GetGlobalPageIndex()));
    AddFileFilters(dialog.get(), m_fileTypes);
    dialog->SetFileName(("Untitled" + ExtensionOf(m_fileTypes.front().pattern)).c_str());
  }
  ShowDialog(std::move(dialog));
}

void CPageMenu::OnFileDialogTypeChanged(CUfwFileDialog* dialog, int filterIndex, int) {
  auto* save = dynamic_cast<QESaveFileDialog*>(dialog);
  if (save == nullptr || filterIndex < 0 || filterIndex >= static_cast<int>(m_fileTypes.size())) return;
  const std::string text = save->GetFileNameBoxText();
  // An empty name stays empty: an extension alone would name a hidden file.
  if (text.empty() || text.size() >= static_cast<size_t>(kPathSize)) return;
  char name[kPathSize];
  snprintf(name, sizeof name, "%s", text.c_str());
  if (!UfwReplaceExtension(name, sizeof name, ExtensionOf(m_fileTypes[static_cast<size_t>(filterIndex)].pattern).c_str()))
    return;
  save->SetFileNameBoxText(name);
  save->SetFileName(name);
}

void CPageMenu::OnFileDialogDone(CUfwFileDialog* dialog, int result, int) {
  if (result != 1 || dialog == nullptr) return;
  const bool save = dynamic_cast<QESaveFileDialog*>(dialog) != nullptr;
  char path[kPathSize];
  if (!dialog->GetFilePath(path, sizeof path) || path[0] == '\0') return;
  IRemoteSynth* synth = m_owner->GetSynth();
  if (synth == nullptr) return;

  if (save) {
    const int filter = dialog->GetFilterIndex();
    if (filter < 0 || filter >= static_cast<int>(m_fileTypes.size())) return;
    const int type = m_fileTypes[static_cast<size_t>(filter)].type;
    if (!synth->SaveFile(path, type, FileIndexOfType(type, synth))) Error("Save Error");
    return;
  }
  // A file goes where its own type belongs, whatever type the dialog's filter showed.
  int32_t found = 0;
  uint8_t model = 0;
  if (!DetectFileType(path, &found, &model)) {
    Error("Load Error");
    return;
  }
  if (model == kModelQ60) {
    char question[64];
    snprintf(question, sizeof question, "File Contains %s data. Are you sure?", "Q60");
    const std::string caption = m_owner->GetProductName();
    if (UfwMessageBox(question, caption.c_str(), m_owner->GetEditorWindow(), 1, 0) != kUfwMessageBoxOk) return;
  }
  if (!synth->LoadFile(path, FileIndexOfType(found, synth)) && !synth->WasCancelled()) Error("Load Error");
}
