/*
 * Runs the list and scroll bar of a browser page and supplies the name and filter helpers used to
 * fill it. A derived page makes the list and the bar, appends items that each carry an integer
 * key, then calls ResetScroll, because the scroll range is worked out from the items present. List
 * notices arrive in OnListItemNotify and leave through the selection, activation and Escape hooks,
 * while scrolling is settled here by copying the top line between list and bar. A key of -1 means
 * no item, and -1 in a filter drop-down means no filter.
 */
#include "editor/pages/browsers/BrowserPage.h"

#include <algorithm>

#include "synth/image/Banks.h"
#include "synth/params/DisplayHelpers.h"
#include "synth/sections/ISection.h"
#include "ui/controls/CUfwCtrlList.h"
#include "ui/controls/CTlkCtrlList.h"
#include "ui/controls/CTlkCtrlScrollBar.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/controls/QEDropdownList.h"

namespace {
constexpr int kEscape = 27;
}  // namespace

int BrowserScrollMax(int count, int rows, int columns) {
  if (rows <= 0 || columns <= 0) return 0;
  // With one column, 30 items in 22 rows give 8. With several, the partly filled last column
  // counts as a whole one: 50 items in 10 rows and 3 columns make 5 columns, so the result is 2.
  const int max = columns == 1 ? count - rows : (count + rows - 1) / rows - columns;
  return std::max(max, 0);
}

std::vector<std::string> BrowserBankNames(Q27Q0::IRemoteSynth* synth, int mode) {
  std::vector<std::string> names;
  Q27Q0::IBankList* banks = synth != nullptr ? synth->GetBankList(mode) : nullptr;
  for (int i = 0; banks != nullptr && i < banks->GetCount(); ++i) {
    Q27Q0::IBank* bank = banks->GetBank(i);
    // A missing bank still gets an entry, an empty one, so that a position in the result stays
    // equal to the bank's index; the bank filter depends on that.
    std::string name = bank != nullptr ? bank->GetName() : "";
    while (!name.empty() && name.back() == ' ') name.pop_back();
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> BrowserCategoryNames(Q27Q0::IRemoteSynth* synth, int mode) {
  std::vector<std::string> names;
  if (mode != Q27Q0::kSoundCombi && mode != Q27Q0::kSoundProgram) return names;
  for (int c = 0; c < Q27Q0::kCategoryCount; ++c) {
    std::string name;
    Q27Q0::GetCategoryName(synth, &name, mode, c, true);
    names.push_back(name);
  }
  return names;
}

bool RenamesCategory(Q27Q0::IRemoteSynth* synth, Q27Q0::ISection* section, Q27Q0::ParamId id, int mode) {
  return synth != nullptr && section != nullptr && section == synth->GetGlobalSection() &&
         Q27Q0::CategoryNamedBy(mode, id) != -1;
}

void RelabelCategoryEntries(QEDropdownList* dropdown, Q27Q0::IRemoteSynth* synth, int mode, int first) {
  if (dropdown == nullptr) return;
  const std::vector<std::string> names = BrowserCategoryNames(synth, mode);
  for (size_t c = 0; c < names.size(); ++c) dropdown->SetItemText(first + static_cast<int>(c), names[c].c_str(), true);
}

std::string BrowserValueText(std::string text) {
  if (const size_t colon = text.find(':'); colon != std::string::npos) text.replace(colon, 1, "  ");
  return text;
}

BrowserPage::BrowserPage(Q27Q0::IRemoteSynth* synth, const char* name) : CTabPageLayer(synth, name) {}

bool BrowserPage::DispatchLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  // Names QESynthLayer's version outright, so whatever CTabPageLayer does on a press is passed
  // over.
  return QESynthLayer::DispatchLButtonDown(mouse, x, y, mods);
}

void BrowserPage::MakeList(QEControlCreater& make, const ListPlan& plan) {
  m_list = Adopt(make.CreateList(plan.x, plan.y, plan.width, plan.height, plan.scheme, plan.columns, plan.rows,
                                 plan.columnMajor, plan.id));
}

void BrowserPage::MakeScrollBar(QEControlCreater& make, const ScrollBarPlan& plan) {
  m_scrollBar = Adopt(make.CreateScrollBar(plan.x, plan.y, plan.length, plan.vertical ? 1 : 0, plan.scheme, plan.id));
  if (m_scrollBar != nullptr) {
    m_scrollBar->SetPageSize(plan.pageSize, false);
    // The argument is not the on/off state: Enable and Disable are separate calls, as in SetSwitch
    // below.
    m_scrollBar->Enable(false);
  }
}

bool BrowserPage::AddItem(const std::string& text, int key) {
  if (m_list == nullptr) return false;
  CUfwCtrlListItem* item = m_list->AddItem();
  if (item == nullptr) return false;
  item->SetText(text.c_str());
  // The key is the only link from an item back to what it stands for. It must not be negative:
  // GetSelectedKey returns -1 for no selection and SelectKey turns negative keys away.
  item->SetUserData(key);
  return true;
}

void BrowserPage::RemoveAllItems() {
  if (m_list != nullptr) m_list->RemoveAllItems();
}

int BrowserPage::GetItemCount() const { return m_list != nullptr ? m_list->GetItemCount() : 0; }

void BrowserPage::ResetScroll() {
  if (m_list == nullptr) return;
  const int max = BrowserScrollMax(m_list->GetItemCount(), m_list->GetRows(), m_list->GetColumns());
  if (m_scrollBar != nullptr) {
    // The new range goes in before the value, so the bar never takes a position against the
    // previous list's range.
    m_scrollBar->SetMax(max, false);
    m_scrollBar->SetValue(0, true);
  }
  m_list->SetTopLine(0);
}

void BrowserPage::FollowList() {
  if (m_list != nullptr && m_scrollBar != nullptr) m_scrollBar->SetValue(m_list->GetTopLine(), true);
}

int BrowserPage::GetSelectedKey() const {
  if (m_list == nullptr) return -1;
  const CUfwCtrlListItem* item = m_list->GetSelectedItem();
  return item != nullptr ? item->GetUserData() : -1;
}

bool BrowserPage::HasSelectedItem() const { return m_list != nullptr && m_list->GetFirstSelected() >= 0; }

void BrowserPage::DeselectAll() {
  if (m_list == nullptr) return;
  for (int i = 0; i < m_list->GetItemCount(); ++i) m_list->GetItem(i)->SetSelected(false);
  m_list->SetNeedsRedraw();
}

// Clears the old selection before looking at the key, so a negative or unlisted key leaves nothing
// selected. It calls no selection hook itself; if a key occurs twice, the first item wins.
bool BrowserPage::SelectKey(int key) {
  if (m_list == nullptr) return false;
  DeselectAll();
  if (key < 0) return false;
  for (int i = 0; i < m_list->GetItemCount(); ++i) {
    CUfwCtrlListItem* item = m_list->GetItem(i);
    if (item->GetUserData() != key) continue;
    item->SetSelected(true);
    m_list->EnsureItemVisible(i, 0);
    FollowList();
    return true;
  }
  return false;
}

void BrowserPage::SetSwitch(CUfwControl* control, bool on, bool enabled) {
  if (control == nullptr) return;
  if (enabled)
    control->Enable(false);
  else
    control->Disable(false);
  control->SetValue(on ? 1 : 0, true);
}

bool BrowserPage::OnListItemNotify(CUfwControl* control, int code, int index, const void* payload) {
  if (control == nullptr || control != m_list) return false;
  switch (code) {
    case CUfwCtrlList::kNotifySetSelected: {
      auto* item = static_cast<CUfwCtrlListItem*>(const_cast<void*>(payload));
      if (item == nullptr) return false;
      // For this notice index carries the new state, not a position. The item is marked before the
      // hook runs, so a hook that asks for the selection sees the new one.
      item->SetSelected(index != 0);
      m_list->SetNeedsRedraw();
      OnItemSelection(item, index != 0);
      return true;
    }
    case CUfwCtrlList::kNotifyActivated: OnItemActivated(); return true;
    case CUfwCtrlList::kNotifyScrollTo:
      m_list->EnsureItemVisible(index, 0);
      FollowList();
      return true;
    case CUfwCtrlList::kNotifyOtherKey:
      if (payload != nullptr && static_cast<const UfwListKey*>(payload)->code == kEscape) {
        OnEscape();
        return true;
      }
      return false;
    default: return false;
  }
}

void BrowserPage::OnControlValueChanged(CUfwControl* control, int value) {
  if (control != nullptr && control == m_scrollBar) {
    if (m_list != nullptr) m_list->SetTopLine(value);
    // Reads the top line back instead of trusting value, so the bar shows the position the list
    // really took.
    m_scrollBar->SetValue(m_list != nullptr ? m_list->GetTopLine() : value, true);
    return;
  }
  CTabPageLayer::OnControlValueChanged(control, value);
}

// Escape can come in as a control key, a character, a page key or a list notice; each route ends
// in the same OnEscape hook.
bool BrowserPage::OnControlKeyDown(CUfwControl* control, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) {
  if (static_cast<int>(code) == kEscape) {
    OnEscape();
    return true;
  }
  return CTabPageLayer::OnControlKeyDown(control, code, data, mods);
}

bool BrowserPage::OnControlChar(CUfwControl* control, int character) {
  if (character == kEscape) {
    OnEscape();
    return true;
  }
  return CTabPageLayer::OnControlChar(control, character);
}

bool BrowserPage::OnKeyDown(CUfwKey* key, int code, intptr_t data) {
  if (code == kEscape) {
    OnEscape();
    return true;
  }
  return CTabPageLayer::OnKeyDown(key, code, data);
}

void BrowserPage::FillFilterDropdown(QEDropdownList* dropdown, const std::vector<std::string>& names, bool enabled) {
  if (dropdown == nullptr) return;
  dropdown->ClearItems();
  dropdown->AddItemText("ALL", false);
  if (enabled)
    for (const std::string& name : names) dropdown->AddItemText(name.c_str(), false);
  // Starting the values at -1 puts "ALL" at -1 and names[0] at 0, so the value serves directly as
  // an index into names. Entry positions run one ahead of the values, which matters when entries
  // are relabelled.
  dropdown->SetMin(-1, false);
  dropdown->SetValue(-1, true);
  if (enabled)
    dropdown->Enable(true);
  else
    dropdown->Disable(true);
}
