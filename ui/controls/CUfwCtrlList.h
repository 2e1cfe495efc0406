#pragma once
// A list of rows shown in a grid of equal cells, filled row by row or column by column
// and scrolled by whole lines. The list keeps no selection of its own: it asks its
// listener (OnListItemNotify) to select and deselect rows and tells it of activations,
// context clicks, drags and keys. Only rows marked dirty are redrawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/CUfwControl.h"

class CUfwBmp;
class CUfwKey;

// One row of a list, owned by the list.
class CUfwCtrlListItem {
 public:
  static constexpr int kMaxText = 256;

  // Replaces the text (cut to 256 characters) when it differs; the row becomes dirty.
  void SetText(const char* text);
  // Copies at most size - 1 characters and always terminates; the length copied.
  int GetText(char* buffer, int size) const;
  const char* GetText() const { return m_text.c_str(); }
  void SetVisible(bool on) { Change(m_visible, on); }
  void SetSelected(bool on) { Change(m_selected, on); }
  void SetEnabled(bool on) { Change(m_enabled, on); }
  void SetHighlighted(bool on) { Change(m_highlighted, on); }
  void SetFramed(bool on) { Change(m_framed, on); }
  void SetIcon(CUfwBmp* icon) {
    m_icon = icon;
    m_dirty = true;
  }
  void SetUserData(int value) { m_userData = value; }

  bool IsEnabled() const { return m_enabled; }
  bool IsVisible() const { return m_visible; }
  bool IsSelected() const { return m_selected; }
  bool IsHighlighted() const { return m_highlighted; }
  bool IsFramed() const { return m_framed; }
  bool IsDirty() const { return m_dirty; }
  void SetDirty(bool on) { m_dirty = on; }
  CUfwBmp* GetIcon() const { return m_icon; }
  int GetIndex() const { return m_index; }
  int GetUserData() const { return m_userData; }

 private:
  friend class CUfwCtrlList;
  void Change(bool& field, bool on) {
    if (field == on) return;
    field = on;
    m_dirty = true;
  }

  bool m_enabled = true;
  bool m_visible = true;
  std::string m_text;
  bool m_selected = false;
  CUfwBmp* m_icon = nullptr;
  bool m_dirty = true;
  int m_index = 0;
  bool m_highlighted = false;
  bool m_framed = false;
  int m_userData = 0;
};

// The create record of a list.
struct UfwCtrlListParams {
  int x = 0, y = 0, width = 0, height = 0;
  int backgroundX = 0, backgroundY = 0;
  CUfwBmp* background = nullptr;
  CUfwBmp* fontStrip = nullptr;
  CUfwBmp* selectedFontStrip = nullptr;
  CUfwBmp* disabledFontStrip = nullptr;
  int glyphWidth = 0, glyphHeight = 0;  // 0: strip width, strip height / 128
  int maxValue = 0;
  int columns = 1, rows = 1;
  int cellInsetX = 0, cellInsetY = 0;
  int textX = 0;  // 0 centres the text
  int textY = 0;
  bool columnMajor = false;
  bool multiSelect = false;
  bool dragOut = false;
  bool showIcons = false;
  uint32_t selectedColour = 0, highlightColour = 0, frameColour = 0;
};

class CUfwCtrlList : public CUfwControl {
 public:
  // What the list asks or tells its listener through OnListItemNotify.
  enum Notify {
    kNotifySetSelected = 0,   // index: the new state (1 or 0); payload: the row
    kNotifySelectionDone = 1,
    kNotifyActivated = 2,     // index: the row; payload: the row
    kNotifyScrollTo = 4,      // index: the row to bring into view
    kNotifyDragStart = 5,     // payload: UfwListDragStart
    kNotifyContextUp = 6,     // index: the row or -1; payload: CUfwPoint on the screen
    kNotifyOtherKey = 7,      // index: the first selected row; payload: UfwListKey
  };
  enum PressState { kPressNone = 0, kPressClick = 1, kPressToggle = 2, kPressRange = 3 };
  // Rows dirty in view up to this many are drawn and composed one by one.
  static constexpr int kPartialRedrawLimit = 4;
  // Manhattan distance the pointer must move before a press becomes a drag.
  static constexpr int kDragThreshold = 4;

  CUfwCtrlList() = default;
  ~CUfwCtrlList() override;

  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnRButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnRButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnCaptureLost(CUfwMouse* mouse) override;
  // Raw virtual-key codes through the process's key focus.
  bool OnKeyTyped(CUfwKey* key, int code, intptr_t data) override;
  // Drags over the list go to its page.
  bool OnDragEnter(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                   UfwDragEffect* effect) override;
  bool OnDragOver(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                  UfwDragEffect* effect) override;
  bool OnDragLeave(void* token) override;
  bool OnDrop(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods, UfwDragEffect* effect) override;
  bool Destroy() override;
  void Draw(CUfwDrawContext* ctx) override;
  void Erase(CUfwDrawContext* ctx) override;
  void Update(bool force, bool now) override;

  // Geometry of the grid. A line is a row of the grid, or a column when column-major.
  virtual int LineOfItem(int index) const;
  virtual void CellOrigin(CUfwPoint* out, int column, int row) const;
  virtual void CellToColumnRow(int* column, int* row, int cell) const;
  virtual void CellOriginOfCell(CUfwPoint* out, int cell) const;
  // x, y relative to the list; dx, dy (optional) receive the cell's origin minus the point.
  virtual int PointToCell(int x, int y, int* dx, int* dy) const;
  // The row shown in a cell, or -1.
  virtual int CellToIndex(int cell) const;
  // The cell showing a row, or -1 when it is out of view.
  virtual int IndexToCell(int index) const;
  virtual void DrawItems(CUfwDrawContext* ctx, bool force);
  virtual void DrawItemContent(CUfwDrawContext* ctx, CUfwCtrlListItem* item, int index, int width, int height);
  virtual void DrawItem(CUfwDrawContext* ctx, int index, bool force);
  virtual void EraseCell(CUfwDrawContext* ctx, int cell);

  // Takes the record's geometry, strips, colours and flags.
  void ApplyParams(const UfwCtrlListParams& params);

  // Rows. AddItem answers null when the row limit is reached.
  CUfwCtrlListItem* AddItem();
  bool RemoveItem(int index);
  void RemoveAllItems();
  CUfwCtrlListItem* GetItem(int index) const;
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  bool IsItemSelected(int index) const;
  int GetFirstSelected() const;
  // Mode 0 selects the row alone, 1 adds it, 2 toggles it; only enabled rows.
  void SelectItem(int index, int mode);
  // Asks the listener to deselect every selected row.
  void NotifySelectedItems();
  void NotifySelectionDone();
  void SetTopLine(int line);
  int GetTopLine() const { return m_topLine; }
  // Mode 0 scrolls as little as it can, mode 1 to the page that holds the row.
  void EnsureItemVisible(int index, int mode);
  bool IsLineOutOfView(int index) const;
  int GetLineCount() const;
  int ItemsPerLine() const;
  int LinesPerPage() const;

  void SetRowLimit(int limit) { m_rowLimit = limit; }
  void SetHighlightedOnly(bool on) { m_highlightedOnly = on; }
  bool IsHighlightedOnly() const { return m_highlightedOnly; }
  int GetColumns() const { return m_columns; }
  int GetRows() const { return m_rows; }
  bool IsColumnMajor() const { return m_columnMajor; }
  bool IsCellDrawn(int cell) const;

 protected:
  // The key handling shared by the raw-code and the key-focus paths; code is a key-focus
  // code (28-31 the arrows, 13 Enter), raw the code reported with "other key".
  bool NavigateKey(int code, int raw, int data);
  // The row under a point relative to the list, or -1.
  int ItemAtPoint(int x, int y) const;
  bool MaySelect(const CUfwCtrlListItem* item) const;
  void Notify(int kind, int index, const void* payload);
  void DrawBackground(CUfwDrawContext* ctx, int x, int y, int width, int height);
  // Draws the dirty rows one by one when few of them need it and the list was drawn in
  // full before; false when the whole list must be drawn.
  bool DrawDirtyRows(CUfwDrawContext* ctx);
  // The text of a row inside its cell (cell coordinates), in the strip chosen for it.
  virtual void DrawItemText(CUfwDrawContext* ctx, CUfwCtrlListItem* item, int x, int y, int chars, CUfwBmp* strip);
  void CellRect(int cell, CUfwRect* rect) const;
  void Renumber(int from);

  std::vector<std::unique_ptr<CUfwCtrlListItem>> m_items;
  std::vector<uint8_t> m_cellDrawn;
  int m_topLine = 0;
  float m_cellWidth = 0, m_cellHeight = 0;
  bool m_highlightedOnly = false;
  bool m_partial = false;
  bool m_composeNow = false;
  bool m_drawnOnce = false;
  int m_pressState = kPressNone;
  int m_pressedIndex = -1;
  bool m_dragCandidate = false;
  int m_pressX = 0, m_pressY = 0;
  int m_bgWidth = 0, m_bgHeight = 0, m_bgX = 0, m_bgY = 0;
  CUfwBmp* m_background = nullptr;
  CUfwBmp* m_strip = nullptr;
  CUfwBmp* m_selectedStrip = nullptr;
  CUfwBmp* m_disabledStrip = nullptr;
  int m_glyphWidth = 0, m_glyphHeight = 0;
  int m_rowLimit = 0;
  int m_columns = 1, m_rows = 1;
  int m_padX = 0, m_padY = 0;
  int m_textIndent = 0, m_textY = 0;
  bool m_columnMajor = false;
  bool m_multiSelect = false;
  bool m_dragEnabled = false;
  bool m_showIcons = false;
  uint32_t m_selectedColour = 0, m_highlightColour = 0, m_frameColour = 0;
};

// Payloads of the list's notices.
struct UfwListDragStart {
  int index;
  int screenX, screenY;
  int offsetX, offsetY;  // the cell's origin minus the point
};
struct UfwListKey {
  int code;
  intptr_t data;
};
