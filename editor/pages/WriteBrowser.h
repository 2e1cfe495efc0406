#pragma once
// The write browser stores the sound being edited into a chosen place of the instrument's
// memory under a chosen category and name; the rename browser gives the selected drum kit
// or arpeggio pattern a new name and sends it. Both are modal pages on the main window.
// Opened, the name is ready for typing over; Enter confirms and Escape cancels from any of
// their fields, and a name never takes more than 16 characters.
#include <string>

#include "editor/layers/CTabPageLayer.h"
#include "editor/pages/PageBuilder.h"

class CUfwCtrlCharEditText;
class CUfwCtrlSwitch;
class QEDropdownList;

// What the two browsers share: the OK and Cancel switches and the caption of their boxes.
class NameBrowserBase : public CTabPageLayer {
 public:
  enum : int { kOKId = 1010, kCancelId = 1011 };
  static constexpr int kNameChars = 16;
  static constexpr uint32_t kTextColour = 0xFF6178C2;

  NameBrowserBase(Q27Q0::IRemoteSynth* synth, int kind, const char* name);

  // The caption of the browser's message boxes.
  void SetCaption(const std::string& caption) { m_caption = caption; }
  // Shown with the name field taking the keys, its text selected.
  void Open() override;
  bool OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) override;
  bool OnControlKeyDown(CUfwControl* control, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override;
  void OnControlTextChanged(CUfwControl* control, const void* payload) override;
  void OnControlValueChanged(CUfwControl* control, int value) override;
  bool TearDownLayers() override;

  CUfwCtrlCharEditText* GetNameField() const { return m_name; }
  // The name field's text, also while it is being typed, cut to 16 characters.
  std::string GetNameText() const;

 protected:
  virtual void OnOK() = 0;
  template <typename T>
  T* Adopt(T* control) {
    return PageKit::Adopt(this, control);
  }
  void AddLabel(int x, int y, const char* text);
  void MakeNameField(int x, int y, int id, const std::string& text);
  void MakeSwitches();

  int m_kind;
  std::string m_caption;
  CUfwCtrlCharEditText* m_name = nullptr;
  CUfwCtrlSwitch* m_ok = nullptr;
  CUfwCtrlSwitch* m_cancel = nullptr;
};

class WriteBrowser : public NameBrowserBase {
 public:
  enum : int { kCategoryId = 0, kNameId = 1, kBankId = 2, kNumberId = 3 };

  WriteBrowser(Q27Q0::IRemoteSynth* synth, int unused);
  bool BuildLayers() override;
  bool TearDownLayers() override;
  void OnControlValueChanged(CUfwControl* control, int value) override;
  void OnControlTextChanged(CUfwControl* control, const void* payload) override;
  // A digit typed while the number field holds the keys starts typing a number.
  bool OnControlChar(CUfwControl* control, int character) override;
  bool OnControlLButtonDblClk(CUfwControl* control, int x, int y, UfwKeyModifiers mods) override;
  // A category renamed on the Global page shows at once; the choice stays.
  void HandleParamChanged(Q27Q0::ISection* section, Q27Q0::ParamId id) override;

  // Asks, then stores the sound at the destination (offline into the editor's image);
  // "Write Error!" when the instrument refuses, and the sound keeps its name and
  // category. The page closes in every case.
  void Write();
  void RefreshNumberText();
  // The destination number, a number being typed included.
  int GetNumber() const;

  QEDropdownList* GetCategoryDropdown() const { return m_category; }
  QEDropdownList* GetBankDropdown() const { return m_bank; }
  CUfwCtrlCharEditText* GetNumberField() const { return m_number; }

 protected:
  void OnOK() override { Write(); }

 private:
  int m_mode = 0;
  QEDropdownList* m_category = nullptr;
  QEDropdownList* m_bank = nullptr;
  CUfwCtrlCharEditText* m_number = nullptr;
};

class RenameBrowser : public NameBrowserBase {
 public:
  enum : int { kNameId = 0 };
  // kind 0 drum kit, 1 arpeggio pattern.
  RenameBrowser(Q27Q0::IRemoteSynth* synth, int kind);
  bool BuildLayers() override;
  void Rename();

 protected:
  void OnOK() override { Rename(); }

 private:
  Q27Q0::IGlobalArraySection* Section() const;
};
