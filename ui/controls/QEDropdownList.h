#pragma once
// The drop-down list of an enumerated parameter: shows the current entry's short text and,
// when clicked, a menu of every entry with the current one checked. Unlike the other
// controls it sets its own value to the chosen entry before it reports it.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls/CUfwCtrlTextSwitch.h"

struct QEDropdownListParams : UfwCtrlTextSwitchParams {
  int textInset;  // pixels kept free at the right, over the skin's arrow
};

class QEDropdownList : public CUfwCtrlTextSwitch {
 public:
  static constexpr int kNoSelection = static_cast<int>(0x80000000u);

  QEDropdownList();

  bool Create(const QEDropdownListParams* params, int id, int userValue);
  // Appends an entry; displayText null shows the menu text. The range becomes
  // 0 .. count - 1.
  void AddItem(const char* menuText, const char* displayText, bool redraw);
  void AddItemText(const char* text, bool redraw) { AddItem(text, nullptr, redraw); }
  // No entries and no selection (-1); min and max stay until the next AddItem.
  void ClearItems();
  // The entry's menu and display text become text; false out of range. The value stays.
  bool SetItemText(int index, const char* text, bool redraw);
  // The entry's menu text; false and empty out of range.
  bool GetItemText(std::string* out, int index) const;
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  // A value naming no entry stores kNoSelection.
  void SetValue(int value, bool redraw) override;
  // The number of entries.
  int GetMax() override { return GetItemCount(); }
  int GetTextInset() const { return m_textInset; }
  // The entry the value names, or -1.
  int GetCurrentIndex() const;

  void DrawSwitchText(CUfwDrawContext* ctx) override;
  // Opens the menu; a chosen entry becomes the value and is reported.
  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  // A space opens the menu as a click does.
  bool HandleChar(int character) override;

 protected:
  int FaceFrame() const override { return !m_noPressedFrames && m_pressed != 0 ? 1 : 0; }

 private:
  struct Item {
    std::string menuText;
    std::string displayText;
  };
  void OpenMenu();

  std::vector<Item> m_items;
  int m_textInset = 10;
};
