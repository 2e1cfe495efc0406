#include "ui/dialogs/CUfwPopupMenu.h"

#include "ui/core/CUfwMouse.h"
#include "ui/core/CUfwWindow.h"
#include "ui/dialogs/UfwMenuWindow.h"

CUfwPopupMenu::~CUfwPopupMenu() { Destroy(); }

bool CUfwPopupMenu::Create() {
  if (m_created) return false;
  m_created = true;
  m_items.clear();
  return true;
}

bool CUfwPopupMenu::Destroy() {
  if (!m_created) return false;
  m_created = false;
  m_items.clear();
  return true;
}

int CUfwPopupMenu::GetItemCount() const { return m_created ? static_cast<int>(m_items.size()) : 0; }

bool CUfwPopupMenu::InsertItem(int position, int id, const char* text, int flags) {
  if (!m_created) return false;
  Item item;
  item.id = id;
  item.separator = (flags & kSeparator) != 0;
  item.greyed = (flags & kGreyed) != 0;
  if (!item.separator && text != nullptr) item.text = text;
  if (position < 0 || position >= static_cast<int>(m_items.size()))
    m_items.push_back(item);
  else
    m_items.insert(m_items.begin() + position, item);
  return true;
}

bool CUfwPopupMenu::DeleteItem(int position) {
  if (!m_created || position < 0 || position >= static_cast<int>(m_items.size())) return false;
  m_items.erase(m_items.begin() + position);
  return true;
}

bool CUfwPopupMenu::CheckItem(int position, bool on) {
  if (!m_created || position < 0 || position >= static_cast<int>(m_items.size())) return false;
  m_items[static_cast<size_t>(position)].checked = on;
  return true;
}

const CUfwPopupMenu::Item* CUfwPopupMenu::GetItem(int position) const {
  if (!m_created || position < 0 || position >= static_cast<int>(m_items.size())) return nullptr;
  return &m_items[static_cast<size_t>(position)];
}

int CUfwPopupMenu::Track(int x, int y, CUfwWindow* window, int initialPosition) {
  m_cancel = false;
  if (!m_created || window == nullptr || window->GetNativeWindow() == nullptr) return 0;
  CUfwPoint point{x, y};
  window->ClientToScreen(&point);
  // A control that opened the menu on a mouse-down ends its gesture first.
  if (CUfwMouse* mouse = CUfwMouse::Instance()) mouse->ReleaseCapture();
  // The items are copied: a page may change the menu while the modal loop runs.
  const std::vector<Item> items = m_items;
  const int chosen = UfwTrackMenu(items, point.x, point.y, window->GetNativeWindow(), initialPosition);
  return m_cancel ? -1 : chosen;
}

int ShowPopupMenu(CUfwPopupMenu* menu, int x, int y, CUfwWindow* window) {
  return menu == nullptr ? 0 : menu->Track(x, y, window);
}
