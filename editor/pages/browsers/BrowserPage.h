#pragma once
// What the blue and red browsers share: a page holding a list of sounds or values with its
// scroll bar, items keyed by what they stand for, and the list's notices turned into
// selection, activation and scrolling. A browser's own audition goes on while the
// musician clicks around in it, so a press on the page does not end it.
#include <string>
#include <vector>

#include "editor/layers/CTabPageLayer.h"
#include "editor/pages/kit/PageBuilder.h"

class CTlkCtrlList;
class CTlkCtrlScrollBar;
class CUfwCtrlListItem;
class CUfwCtrlSwitch;
class QEControlCreater;
class QEDropdownList;

// The highest top line of a list of count items shown rows high and columns wide: by
// rows with one column, by columns with several; never below 0.
int BrowserScrollMax(int count, int rows, int columns);
// The names of the mode's banks, trailing blanks removed; none without a bank list.
std::vector<std::string> BrowserBankNames(Q27Q0::IRemoteSynth* synth, int mode);
// The 16 category names of a combination (0) or program (2) mode, trailing blanks removed;
// none in other modes.
std::vector<std::string> BrowserCategoryNames(Q27Q0::IRemoteSynth* synth, int mode);
// Whether the change of parameter id of section renames one of the mode's categories.
bool RenamesCategory(Q27Q0::IRemoteSynth* synth, Q27Q0::ISection* section, Q27Q0::ParamId id, int mode);
// The mode's category names as the drop-down's entries from first on; its value stays.
void RelabelCategoryEntries(QEDropdownList* dropdown, Q27Q0::IRemoteSynth* synth, int mode, int first);
// A value's converter text as a list shows it: the first ":" becomes two blanks.
std::string BrowserValueText(std::string text);

class BrowserPage : public CTabPageLayer {
 public:
  BrowserPage(Q27Q0::IRemoteSynth* synth, const char* name);

  bool DispatchLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;

  // Scroll requests and the scroll bar move the list; selection, activation and Escape go
  // to the hooks below.
  bool OnListItemNotify(CUfwControl* control, int code, int index, const void* payload) override;
  void OnControlValueChanged(CUfwControl* control, int value) override;
  bool OnControlKeyDown(CUfwControl* control, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override;
  bool OnControlChar(CUfwControl* control, int character) override;
  bool OnKeyDown(CUfwKey* key, int code, intptr_t data) override;

  CTlkCtrlList* GetList() const { return m_list; }
  CTlkCtrlScrollBar* GetScrollBar() const { return m_scrollBar; }
  // The key of the selected item, or -1.
  int GetSelectedKey() const;
  bool HasSelectedItem() const;
  // Selects the item of the key alone, scrolled minimally into view with the scroll bar
  // following; false (and nothing selected) when no item has that key.
  bool SelectKey(int key);
  void DeselectAll();
  // Texts of the items in order, for what shows.
  int GetItemCount() const;

 protected:
  virtual void OnItemSelection(CUfwCtrlListItem* item, bool selected) = 0;
  virtual void OnItemActivated() = 0;
  virtual void OnEscape() = 0;

  // Adds a made control, listens to it and shows it; one not made is deleted, null back.
  template <typename T>
  T* Adopt(T* control) {
    return PageKit::Adopt(this, control);
  }
  // Where a browser's list and its scroll bar stand; scheme 0 blue, 1 red.
  struct ListPlan {
    int x = 0, y = 0, width = 0, height = 0;
    int scheme = 0;
    int columns = 1, rows = 1;
    bool columnMajor = false;
    int id = 0;
  };
  struct ScrollBarPlan {
    int x = 0, y = 0, length = 0;
    bool vertical = false;
    int scheme = 0;
    int pageSize = 1;
    int id = 0;
  };
  void MakeList(QEControlCreater& make, const ListPlan& plan);
  void MakeScrollBar(QEControlCreater& make, const ScrollBarPlan& plan);
  // Appends an item; false when the list refuses it.
  bool AddItem(const std::string& text, int key);
  void RemoveAllItems();
  // The scroll range for the items now listed; the list and the bar back at the top.
  void ResetScroll();
  // The bar follows the list's top line.
  void FollowList();
  static void SetSwitch(CUfwControl* control, bool on, bool enabled);
  // "ALL" then the names (only when enabled); the value is the filter itself, -1 for "ALL".
  static void FillFilterDropdown(QEDropdownList* dropdown, const std::vector<std::string>& names, bool enabled);

  CTlkCtrlList* m_list = nullptr;            // owned by the page as a control
  CTlkCtrlScrollBar* m_scrollBar = nullptr;  // likewise
};
