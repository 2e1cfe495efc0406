#include "editor/pages/browsers/WriteBrowser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "editor/pages/browsers/BrowserPage.h"
#include "synth/image/Banks.h"
#include "synth/params/DisplayHelpers.h"
#include "synth/sections/ISection.h"
#include "base/dialogs/MessageBox.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/controls/QEStaticText.h"

using namespace Q27Q0;

namespace {
constexpr int kDropdownStyle = 9;  // "DropdownList_BlueBrowser"
constexpr int kMessageOkCancel = 1, kMessageOk = 0, kIconError = 4;

constexpr int kEnter = 13, kEscape = 27;
constexpr int kNumberDigits = 3;

// The number a text begins with, limited to a sound's 0..127; -1 when it begins with none.
int LeadingNumber(const char* text) {
  if (text == nullptr || !std::isdigit(static_cast<unsigned char>(*text))) return -1;
  int value = 0;
  for (const char* p = text; std::isdigit(static_cast<unsigned char>(*p)) && value <= 127; ++p)
    value = value * 10 + (*p - '0');
  return std::clamp(value, 0, 127);
}

// Typed text is kept when the field loses the keys (a click elsewhere in the browser), and
// reads from the left.
void PrepareTypedField(CUfwCtrlCharEditText* field, int maxLength) {
  field->SetDiscardOnFocusLoss(false);
  field->GetEngine().SetMaxLength(maxLength);
  field->GetEngine().SetAlignment(CUfwEditTextEngine::kAlignLeft);
}
}  // namespace

// ---------------------------------------------------------------------------------
// Shared

NameBrowserBase::NameBrowserBase(IRemoteSynth* synth, int kind, const char* name)
    : CTabPageLayer(synth, name), m_kind(kind) {}

void NameBrowserBase::AddLabel(int x, int y, const char* text) {
  QEControlCreater make(m_background, 0, 0);
  Adopt(make.CreateStaticText(x, y, 100, 13, text, "FontGeneva10", kTextColour, 0, 1, -1));
}

void NameBrowserBase::MakeNameField(int x, int y, int id, const std::string& text) {
  QEControlCreater make(m_background, 0, 0);
  m_name = Adopt(make.CreateEditText(x, y, 164, 16, kNameChars, id));
  if (m_name == nullptr) return;
  // The stored name is blank-padded to its full length; shown so, it would leave no room
  // to type a letter after it.
  std::string shown = text.substr(0, kNameChars);
  shown.erase(shown.find_last_not_of(' ') + 1);
  m_name->SetText(shown.c_str(), true);
  PrepareTypedField(m_name, kNameChars);
}

void NameBrowserBase::Open() {
  CTabPageLayer::Open();
  if (m_name == nullptr) return;
  m_name->StartEditing(nullptr);
  m_name->GetEngine().SetSelection(0, m_name->GetEngine().GetLength());
}

bool NameBrowserBase::OnControlKeyDown(CUfwControl* control, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) {
  if (code == kEnter) {
    OnOK();
    return true;
  }
  if (code == kEscape) {
    Close();
    return true;
  }
  return CTabPageLayer::OnControlKeyDown(control, code, data, mods);
}

void NameBrowserBase::MakeSwitches() {
  QEControlCreater make(m_background, 0, 0);
  m_ok = Adopt(make.CreateSwitch(140, 385, "Switch_Blue_OK", 2, kOKId));
  m_cancel = Adopt(make.CreateSwitch(49, 385, "Switch_Blue_Cancel", 2, kCancelId));
  for (CUfwCtrlSwitch* s : {m_ok, m_cancel})
    if (s != nullptr) {
      s->Enable(false);
      s->SetValue(1, true);
    }
}

std::string NameBrowserBase::GetNameText() const {
  if (m_name == nullptr) return std::string();
  const char* text = m_name->IsEditing() ? m_name->GetEngine().GetText() : static_cast<const char*>(m_name->GetText());
  return std::string(text != nullptr ? text : "").substr(0, kNameChars);
}

bool NameBrowserBase::OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) {
  if (control != nullptr && control == m_ok) {
    OnOK();
    return true;
  }
  if (control != nullptr && control == m_cancel) {
    Close();
    return true;
  }
  return CTabPageLayer::OnControlAction(control, x, y, mods);
}

void NameBrowserBase::OnControlTextChanged(CUfwControl* control, const void* payload) {
  if (control != nullptr && control == m_name) {
    const std::string text(payload != nullptr ? static_cast<const char*>(payload) : "");
    m_name->SetText(text.substr(0, kNameChars).c_str(), true);
    return;
  }
  CTabPageLayer::OnControlTextChanged(control, payload);
}

void NameBrowserBase::OnControlValueChanged(CUfwControl* control, int value) {
  // Nothing of these pages is bound to a parameter.
  if (control != nullptr) control->SetValue(value, true);
}

bool WriteBrowser::OnControlLButtonDblClk(CUfwControl* control, int x, int y, UfwKeyModifiers mods) {
  // The number is dragged or typed, never edited in place.
  if (control != nullptr && control == m_number) return true;
  return NameBrowserBase::OnControlLButtonDblClk(control, x, y, mods);
}

bool NameBrowserBase::TearDownLayers() {
  m_name = nullptr;
  m_ok = m_cancel = nullptr;
  return CTabPageLayer::TearDownLayers();
}

// ---------------------------------------------------------------------------------
// Write

WriteBrowser::WriteBrowser(IRemoteSynth* synth, int unused) : NameBrowserBase(synth, unused, "WriteProgram") {}

bool WriteBrowser::BuildLayers() {
  if (m_synth == nullptr) return CTabPageLayer::BuildLayers();
  m_mode = m_synth->GetSoundMode();
  uint8_t sound[2] = {0, 0};
  m_synth->GetCurSound(sound);
  QEControlCreater make(m_background, 0, 0);
  if (m_mode != kSoundMulti) {
    AddLabel(15, 45, "1. Select Category");
    m_category = Adopt(make.CreateDropdownList(37, 63, kDropdownStyle, kCategoryId));
    if (m_category != nullptr) {
      for (const std::string& name : BrowserCategoryNames(m_synth, m_mode)) m_category->AddItemText(name.c_str(), false);
      const int category = GetStoredCategory(m_synth, m_mode, sound[0], sound[1]);
      m_category->SetValue(category >= 0 && category < m_category->GetItemCount() ? category : 0, true);
      // The category names live in the global settings.
      AddSectionSink(kSectionGlobal, kProgramCategoryNames);
    }
  }
  AddLabel(15, 123, "2. New Name");
  MakeNameField(37, 141, kNameId, GetSoundName(m_synth, m_mode, sound[0], sound[1]));
  AddLabel(15, 189, "3. Choose Destination");
  m_bank = Adopt(make.CreateDropdownList(37, 207, kDropdownStyle, kBankId));
  if (m_bank != nullptr) {
    if (m_mode == kSoundMulti) {
      m_bank->SetDisabledAlpha(0.3f);
      m_bank->Disable(true);
    } else {
      IBankList* banks = m_synth->GetBankList(m_mode);
      // The general MIDI banks hold the instrument's fixed sounds: nothing is written there.
      for (int i = 0; banks != nullptr && i < banks->GetCount() && !IsGMBank(m_synth, m_mode, i); ++i) {
        IBank* bank = banks->GetBank(i);
        m_bank->AddItemText(bank != nullptr ? bank->GetName() : "", false);
      }
      m_bank->SetValue(sound[0] < m_bank->GetItemCount() ? sound[0] : 0, true);
    }
  }
  m_number = Adopt(make.CreateEditText(37, 237, 164, 16, 20, kNumberId));
  if (m_number != nullptr) {
    m_number->SetMin(0, false);
    m_number->SetMax(127, false);
    m_number->SetValue(sound[1], false);
    PrepareTypedField(m_number, kNumberDigits);
    m_number->GetEngine().SetAcceptedChars("0123456789");
  }
  MakeSwitches();
  RefreshNumberText();
  return CTabPageLayer::BuildLayers();
}

void WriteBrowser::HandleParamChanged(ISection* section, ParamId id) {
  if (RenamesCategory(m_synth, section, id, m_mode)) RelabelCategoryEntries(m_category, m_synth, m_mode, 0);
  NameBrowserBase::HandleParamChanged(section, id);
}

bool WriteBrowser::TearDownLayers() {
  m_category = m_bank = nullptr;
  m_number = nullptr;
  return NameBrowserBase::TearDownLayers();
}

void WriteBrowser::RefreshNumberText() {
  if (m_number == nullptr) return;
  const int bank = m_bank != nullptr && m_mode != kSoundMulti ? std::max(m_bank->GetValue(), 0) : 0;
  const int number = std::clamp(m_number->GetValue(), 0, 127);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d ", number);
  m_number->SetText((digits + GetSoundName(m_synth, m_mode, bank, number)).c_str(), true);
}

void WriteBrowser::OnControlValueChanged(CUfwControl* control, int value) {
  if (control != nullptr && (control == m_bank || control == m_number)) {
    control->SetValue(value, true);
    RefreshNumberText();
    return;
  }
  NameBrowserBase::OnControlValueChanged(control, value);
}

void WriteBrowser::OnControlTextChanged(CUfwControl* control, const void* payload) {
  if (control != nullptr && control == m_number) {
    // Nothing readable keeps the number there was.
    const int typed = LeadingNumber(static_cast<const char*>(payload));
    if (typed != -1) m_number->SetValue(typed, false);
    RefreshNumberText();
    return;
  }
  NameBrowserBase::OnControlTextChanged(control, payload);
}

bool WriteBrowser::OnControlChar(CUfwControl* control, int character) {
  if (control != nullptr && control == m_number && !m_number->IsEditing() &&
      std::isdigit(static_cast<unsigned char>(character)))
    m_number->StartEditing("");
  return NameBrowserBase::OnControlChar(control, character);
}

int WriteBrowser::GetNumber() const {
  if (m_number == nullptr) return 0;
  const int typed = m_number->IsEditing() ? LeadingNumber(m_number->GetEngine().GetText()) : -1;
  return typed != -1 ? typed : std::clamp(m_number->GetValue(), 0, 127);
}

void WriteBrowser::Write() {
  if (m_synth == nullptr) return;
  if (UfwMessageBox("Are you sure?", m_caption.c_str(), GetWindow(), kMessageOkCancel, 0) != kUfwMessageBoxOk) {
    Close();
    return;
  }
  const int bank = m_bank != nullptr && m_mode != kSoundMulti ? std::max(m_bank->GetValue(), 0) : 0;
  const int number = GetNumber();
  ISection* section = m_synth->GetSoundSection(m_mode);
  const int oldCategory = GetCurrentCategory(m_synth, m_mode);
  const std::string oldName = section != nullptr ? std::string(section->GetValueText(kNameParam).Full()) : std::string();
  if (m_category != nullptr) SetCurrentCategory(m_synth, m_mode, m_category->GetValue());
  if (section != nullptr) section->SetValueText(kNameParam, GetNameText().c_str());
  if (!m_synth->ExecCommand(CMD_WRITESOUND, m_mode, bank, number, 0)) {
    // Nothing was stored, so the sound being edited keeps the name and category it had.
    if (m_category != nullptr && oldCategory >= 0) SetCurrentCategory(m_synth, m_mode, oldCategory);
    if (section != nullptr) section->SetValueText(kNameParam, oldName.c_str());
    UfwMessageBox("Write Error!", m_caption.c_str(), GetWindow(), kMessageOk, kIconError);
  }
  Close();
}

// ---------------------------------------------------------------------------------
// Rename

RenameBrowser::RenameBrowser(IRemoteSynth* synth, int kind) : NameBrowserBase(synth, kind, "RenameBrowser") {}

IGlobalArraySection* RenameBrowser::Section() const {
  if (m_synth == nullptr) return nullptr;
  return m_kind == 0 ? m_synth->GetDrumKitSection() : m_synth->GetArpPatternSection();
}

bool RenameBrowser::BuildLayers() {
  std::string name;
  if (IGlobalArraySection* section = Section()) {
    IBank* bank = section->GetBank();
    ISound* item = bank != nullptr ? bank->GetSound(section->GetSelection().item) : nullptr;
    if (item != nullptr) name = item->GetName();
  }
  AddLabel(15, 45, "New Name");
  MakeNameField(37, 63, kNameId, name);
  MakeSwitches();
  return CTabPageLayer::BuildLayers();
}

void RenameBrowser::Rename() {
  IGlobalArraySection* section = Section();
  if (section != nullptr && m_synth != nullptr) {
    const int item = section->GetSelection().item;
    section->SetValueText(kNameParam, GetNameText().c_str());
    m_synth->ExecCommand(m_kind == 0 ? CMD_SENDDRUMKIT : CMD_SENDARPPATTERN, item, 0, 0, 0);
    section->SelectIndex(item);
  }
  Close();
}
