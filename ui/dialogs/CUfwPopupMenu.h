#pragma once
// A popup menu that a page fills with items and shows at a point of its window, modally,
// answering the chosen item's id: 0 when the menu was dismissed. The framework draws it
// in a window of its own while the window thread's message loop keeps running.
#include <string>
#include <vector>

class CUfwWindow;

class CUfwPopupMenu {
 public:
  // Flags of InsertItem.
  enum : int { kSeparator = 1, kGreyed = 2 };

  struct Item {
    int id = 0;
    std::string text;
    bool separator = false;
    bool greyed = false;
    bool checked = false;
  };

  CUfwPopupMenu() = default;
  virtual ~CUfwPopupMenu();
  CUfwPopupMenu(const CUfwPopupMenu&) = delete;
  CUfwPopupMenu& operator=(const CUfwPopupMenu&) = delete;

  // False when the menu already exists.
  bool Create();
  bool Destroy();
  int GetItemCount() const;
  // By position; a position past the end (or negative) appends.
  bool InsertItem(int position, int id, const char* text, int flags);
  bool DeleteItem(int position);
  // Keeps the item's other state (a greyed item stays greyed).
  bool CheckItem(int position, bool on);
  // Shows the menu at (x, y) of the window's client area, after ending any mouse gesture.
  // The chosen id; 0 when dismissed; -1 when the cancel flag is set on return. The item
  // at initialPosition, when it can be chosen, starts highlighted (a drop-down list opens
  // on its current entry), so that Enter chooses it.
  int Track(int x, int y, CUfwWindow* window, int initialPosition = -1);

  const Item* GetItem(int position) const;
  bool IsCreated() const { return m_created; }

 private:
  bool m_created = false;
  bool m_cancel = false;
  std::vector<Item> m_items;
};

// The pages' one way of showing a menu: the menu's Track at (x, y) of the window. 0 for no menu.
int ShowPopupMenu(CUfwPopupMenu* menu, int x, int y, CUfwWindow* window);
