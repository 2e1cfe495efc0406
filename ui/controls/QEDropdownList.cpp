#include "ui/controls/QEDropdownList.h"

#include "ui/BitmapFont.h"
#include "ui/CUfwDrawContext.h"
#include "ui/CUfwPopupMenu.h"
#include "ui/controls/UfwControlSupport.h"

QEDropdownList::QEDropdownList() {
  m_value = kNoSelection;
  m_min = -1;
  m_max = -1;
}

bool QEDropdownList::Create(const QEDropdownListParams* params, int id, int userValue) {
  if (params == nullptr || !CUfwCtrlTextSwitch::Create(params, id, userValue)) return false;
  m_textInset = params->textInset;
  m_enabled = true;
  return true;
}

void QEDropdownList::AddItem(const char* menuText, const char* displayText, bool redraw) {
  const char* menu = menuText != nullptr ? menuText : "";
  m_items.push_back({menu, displayText != nullptr ? displayText : menu});
  m_min = 0;
  m_max = GetItemCount() - 1;
  if (redraw) m_needsRedraw = true;
}

void QEDropdownList::ClearItems() {
  m_items.clear();
  m_value = -1;
  m_needsRedraw = true;
}

bool QEDropdownList::SetItemText(int index, const char* text, bool redraw) {
  if (index < 0 || index >= GetItemCount()) return false;
  Item& item = m_items[static_cast<size_t>(index)];
  item.menuText = item.displayText = text != nullptr ? text : "";
  if (redraw) m_needsRedraw = true;
  return true;
}

bool QEDropdownList::GetItemText(std::string* out, int index) const {
  if (out == nullptr) return false;
  out->clear();
  if (index < 0 || index >= GetItemCount()) return false;
  *out = m_items[static_cast<size_t>(index)].menuText;
  return true;
}

int QEDropdownList::GetCurrentIndex() const {
  // In 64 bits: the value may be the no-selection mark and the minimum anything.
  const int64_t index = int64_t{m_value} - m_min;
  return index >= 0 && index < GetItemCount() ? static_cast<int>(index) : -1;
}

void QEDropdownList::SetValue(int value, bool redraw) {
  const int64_t index = int64_t{value} - m_min;
  m_value = index >= 0 && index < GetItemCount() ? value : kNoSelection;
  if (redraw) m_needsRedraw = true;
}

void QEDropdownList::DrawSwitchText(CUfwDrawContext* ctx) {
  const int index = GetCurrentIndex();
  if (ctx == nullptr || m_font == nullptr || index < 0) return;
  const char* text = m_items[static_cast<size_t>(index)].displayText.c_str();
  const int room = m_rect.right - m_rect.left - m_textInset;  // the arrow keeps the rest
  const int textW = UfwTextWidth(m_font, text);
  int x = m_hMargin, maxWidth = room - m_hMargin;
  if (m_hAlign == 1) {
    const int free = room - 2 * m_hMargin - textW;
    x = free > 0 ? m_hMargin + free / 2 : m_hMargin;
    maxWidth = room;
  } else if (m_hAlign == 2) {
    x = maxWidth - textW;
  }
  if (x < 0) x = m_hMargin;
  // A text longer than the room ends at a whole letter.
  const std::string shown = UfwFitText(m_font, text, maxWidth);
  ctx->DrawText(m_rect.left + x, m_rect.top + TextTop(), shown.c_str(), maxWidth, m_font, TextColour(), false);
}

bool QEDropdownList::OnLButtonDown(CUfwMouse*, int, int, UfwKeyModifiers) {
  if (!m_enabled) return false;
  UfwFocusOnPress(this, 0);
  OpenMenu();
  return true;
}

bool QEDropdownList::HandleChar(int character) {
  // A switch would report a press here, which a page writes as a value; a list opens.
  if (character != ' ' || !m_enabled || UfwHoldsCapture(this)) return false;
  OpenMenu();
  return true;
}

void QEDropdownList::OpenMenu() {
  CUfwWindowLayer* layer = GetOwner();
  if (layer == nullptr || layer->GetWindow() == nullptr || m_items.empty()) return;
  CUfwPopupMenu menu;
  menu.Create();
  for (int i = 0; i < GetItemCount(); ++i) menu.InsertItem(i, i + 1, m_items[static_cast<size_t>(i)].menuText.c_str(), 0);
  const int current = GetCurrentIndex();
  if (current >= 0) menu.CheckItem(current, true);
  const CUfwRect& origin = layer->GetRect();
  const int chosen = menu.Track(origin.left + m_rect.left, origin.top + m_rect.bottom, layer->GetWindow(), current);
  // The page may have refilled the list while the menu was open.
  if (chosen < 1 || chosen > GetItemCount()) return;
  m_value = chosen - 1 + m_min;
  m_needsRedraw = true;
  if (m_listener != nullptr) m_listener->OnControlValueChanged(this, m_value);
}
