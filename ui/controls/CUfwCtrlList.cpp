#include "ui/controls/CUfwCtrlList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/CUfwMouse.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/core/CUfwWindowLayer.h"

// ---------------------------------------------------------------------------------
// Rows

void CUfwCtrlListItem::SetText(const char* text) {
  const std::string value(text != nullptr ? text : "", text != nullptr ? strnlen(text, kMaxText) : 0);
  if (value == m_text) return;
  m_text = value;
  m_dirty = true;
}

int CUfwCtrlListItem::GetText(char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return 0;
  const int n = std::min(static_cast<int>(m_text.size()), size - 1);
  std::memcpy(buffer, m_text.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

// ---------------------------------------------------------------------------------
// The list

CUfwCtrlList::~CUfwCtrlList() {
  if (m_created) Destroy();
}

void CUfwCtrlList::ApplyParams(const UfwCtrlListParams& p) {
  m_bgX = p.backgroundX;
  m_bgY = p.backgroundY;
  m_background = p.background;
  m_bgWidth = p.width;
  m_bgHeight = p.height;
  m_strip = p.fontStrip;
  m_selectedStrip = p.selectedFontStrip;
  m_disabledStrip = p.disabledFontStrip;
  m_glyphWidth = p.glyphWidth > 0 ? p.glyphWidth : (p.fontStrip != nullptr ? p.fontStrip->GetWidth() : 0);
  m_glyphHeight = p.glyphHeight > 0 ? p.glyphHeight : (p.fontStrip != nullptr ? p.fontStrip->GetHeight() / 128 : 0);
  m_columns = std::max(p.columns, 1);
  m_rows = std::max(p.rows, 1);
  m_padX = p.cellInsetX;
  m_padY = p.cellInsetY;
  m_textIndent = p.textX;
  m_textY = p.textY;
  m_columnMajor = p.columnMajor;
  m_multiSelect = p.multiSelect;
  m_dragEnabled = p.dragOut;
  m_showIcons = p.showIcons;
  m_selectedColour = p.selectedColour;
  m_highlightColour = p.highlightColour;
  m_frameColour = p.frameColour;
  m_cellWidth = static_cast<float>(p.width) / static_cast<float>(m_columns);
  m_cellHeight = static_cast<float>(p.height) / static_cast<float>(m_rows);
  m_cellDrawn.assign(static_cast<size_t>(m_columns * m_rows), 0);
  m_topLine = 0;
}

bool CUfwCtrlList::Destroy() {
  RemoveAllItems();
  m_cellDrawn.clear();
  // The look goes back to its defaults; the order of filling and dragging stay.
  const bool columnMajor = m_columnMajor, dragEnabled = m_dragEnabled;
  m_topLine = 0;
  m_cellWidth = m_cellHeight = 0;
  m_highlightedOnly = m_partial = m_composeNow = m_drawnOnce = false;
  m_pressState = kPressNone;
  m_pressedIndex = -1;
  m_dragCandidate = false;
  m_bgWidth = m_bgHeight = m_bgX = m_bgY = 0;
  m_background = m_strip = m_selectedStrip = m_disabledStrip = nullptr;
  m_glyphWidth = m_glyphHeight = m_rowLimit = 0;
  m_columns = m_rows = 1;
  m_padX = m_padY = m_textIndent = m_textY = 0;
  m_multiSelect = m_showIcons = false;
  m_selectedColour = m_highlightColour = m_frameColour = 0;
  m_columnMajor = columnMajor;
  m_dragEnabled = dragEnabled;
  return CUfwControl::Destroy();
}

void CUfwCtrlList::Renumber(int from) {
  for (int i = from; i < GetItemCount(); ++i) {
    m_items[static_cast<size_t>(i)]->m_index = i;
    m_items[static_cast<size_t>(i)]->m_dirty = true;
  }
}

CUfwCtrlListItem* CUfwCtrlList::AddItem() {
  if (m_rowLimit != 0 && GetItemCount() >= m_rowLimit) return nullptr;
  try {
    m_items.push_back(std::make_unique<CUfwCtrlListItem>());
  } catch (const std::bad_alloc&) {
    m_items.clear();
    m_needsRedraw = true;
    return nullptr;
  }
  CUfwCtrlListItem* item = m_items.back().get();
  item->m_index = GetItemCount() - 1;
  m_needsRedraw = true;
  return item;
}

bool CUfwCtrlList::RemoveItem(int index) {
  if (index < 0 || index >= GetItemCount()) return false;
  m_items.erase(m_items.begin() + index);
  Renumber(index);
  if (m_pressedIndex >= GetItemCount()) m_pressedIndex = -1;
  m_needsRedraw = true;
  return true;
}

void CUfwCtrlList::RemoveAllItems() {
  while (!m_items.empty()) RemoveItem(0);
  m_needsRedraw = true;
}

CUfwCtrlListItem* CUfwCtrlList::GetItem(int index) const {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

bool CUfwCtrlList::IsItemSelected(int index) const {
  const CUfwCtrlListItem* item = GetItem(index);
  return item != nullptr && item->m_selected;
}

int CUfwCtrlList::GetFirstSelected() const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_items[static_cast<size_t>(i)]->m_selected) return i;
  return -1;
}

void CUfwCtrlList::Notify(int kind, int index, const void* payload) {
  if (m_listener != nullptr) m_listener->OnListItemNotify(this, kind, index, payload);
}

void CUfwCtrlList::SelectItem(int index, int mode) {
  CUfwCtrlListItem* item = GetItem(index);
  if (item == nullptr || !item->m_enabled) return;
  switch (mode) {
    case 0:
      NotifySelectedItems();
      Notify(kNotifySetSelected, 1, item);
      break;
    case 1:
      if (!item->m_selected) Notify(kNotifySetSelected, 1, item);
      break;
    case 2:
      Notify(kNotifySetSelected, item->m_selected ? 0 : 1, item);
      break;
    default:
      break;
  }
}

void CUfwCtrlList::NotifySelectedItems() {
  for (int i = 0; i < GetItemCount(); ++i) {
    CUfwCtrlListItem* item = m_items[static_cast<size_t>(i)].get();
    if (item->m_selected) Notify(kNotifySetSelected, 0, item);
  }
  m_needsRedraw = true;
}

void CUfwCtrlList::NotifySelectionDone() {
  m_needsRedraw = true;
  Notify(kNotifySelectionDone, 0, nullptr);
}

bool CUfwCtrlList::MaySelect(const CUfwCtrlListItem* item) const {
  return item != nullptr && item->m_enabled && (!m_highlightedOnly || item->m_highlighted);
}

// ---------------------------------------------------------------------------------
// Lines and cells

int CUfwCtrlList::ItemsPerLine() const { return m_columnMajor ? m_rows : m_columns; }
int CUfwCtrlList::LinesPerPage() const { return m_columnMajor ? m_columns : m_rows; }
int CUfwCtrlList::LineOfItem(int index) const { return index / ItemsPerLine(); }

// Rounded to the nearest whole line: a last line less than half full is not counted.
int CUfwCtrlList::GetLineCount() const {
  return static_cast<int>(static_cast<double>(GetItemCount()) / ItemsPerLine() + 0.5);
}

void CUfwCtrlList::SetTopLine(int line) {
  line = std::max(0, std::min(line, GetLineCount() - 1));
  if (line == m_topLine) return;
  m_topLine = line;
  for (auto& item : m_items) item->m_dirty = true;
  m_needsRedraw = true;
}

void CUfwCtrlList::EnsureItemVisible(int index, int mode) {
  if (index < 0) return;
  const int line = LineOfItem(index);
  const int perPage = LinesPerPage();
  int top = m_topLine;
  if (mode == 0) {
    if (line >= top + perPage)
      top = line - perPage + 1;
    else if (line < top)
      top = line;
  } else if (mode == 1) {
    top = perPage * (line / perPage);
  }
  top = std::max(top, 0);
  if (top != m_topLine) {
    m_topLine = top;
    for (auto& item : m_items) item->m_dirty = true;
  }
  m_needsRedraw = true;
}

bool CUfwCtrlList::IsLineOutOfView(int index) const {
  const int line = LineOfItem(index);
  return line < m_topLine || line >= m_topLine + LinesPerPage();
}

void CUfwCtrlList::CellToColumnRow(int* column, int* row, int cell) const {
  if (m_columnMajor) {
    *column = cell / m_rows;
    *row = cell % m_rows;
  } else {
    *column = cell % m_columns;
    *row = cell / m_columns;
  }
}

void CUfwCtrlList::CellOrigin(CUfwPoint* out, int column, int row) const {
  out->x = static_cast<int>(static_cast<float>(column) * m_cellWidth) + m_rect.left;
  out->y = static_cast<int>(static_cast<float>(row) * m_cellHeight) + m_rect.top;
}

void CUfwCtrlList::CellOriginOfCell(CUfwPoint* out, int cell) const {
  int column = 0, row = 0;
  CellToColumnRow(&column, &row, cell);
  CellOrigin(out, column, row);
}

void CUfwCtrlList::CellRect(int cell, CUfwRect* rect) const {
  int column = 0, row = 0;
  CellToColumnRow(&column, &row, cell);
  rect->left = static_cast<int>(static_cast<float>(column) * m_cellWidth) + m_rect.left;
  rect->top = static_cast<int>(static_cast<float>(row) * m_cellHeight) + m_rect.top;
  rect->right = static_cast<int>(static_cast<float>(column + 1) * m_cellWidth) + m_rect.left;
  rect->bottom = static_cast<int>(static_cast<float>(row + 1) * m_cellHeight) + m_rect.top;
}

int CUfwCtrlList::PointToCell(int x, int y, int* dx, int* dy) const {
  if (m_cellWidth <= 0 || m_cellHeight <= 0) return -1;
  const int column = static_cast<int>(static_cast<float>(x) / m_cellWidth);
  const int row = static_cast<int>(static_cast<float>(y) / m_cellHeight);
  if (dx != nullptr) *dx = static_cast<int>(static_cast<float>(column) * m_cellWidth) - x;
  if (dy != nullptr) *dy = static_cast<int>(static_cast<float>(row) * m_cellHeight) - y;
  return m_columnMajor ? m_rows * column + row : m_columns * row + column;
}

int CUfwCtrlList::CellToIndex(int cell) const {
  const int index = cell + ItemsPerLine() * m_topLine;
  return index >= 0 && index < GetItemCount() ? index : -1;
}

int CUfwCtrlList::IndexToCell(int index) const {
  const int cell = index - ItemsPerLine() * m_topLine;
  return cell >= 0 && cell < m_columns * m_rows ? cell : -1;
}

int CUfwCtrlList::ItemAtPoint(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_rect.right - m_rect.left || y >= m_rect.bottom - m_rect.top) return -1;
  const int cell = PointToCell(x, y, nullptr, nullptr);
  if (cell < 0 || cell >= m_columns * m_rows) return -1;
  return CellToIndex(cell);
}

bool CUfwCtrlList::IsCellDrawn(int cell) const {
  return cell >= 0 && cell < static_cast<int>(m_cellDrawn.size()) && m_cellDrawn[static_cast<size_t>(cell)] != 0;
}

// ---------------------------------------------------------------------------------
// Mouse

bool CUfwCtrlList::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) return true;
  m_pressState = kPressNone;
  const int index = ItemAtPoint(x, y);
  CUfwCtrlListItem* item = GetItem(index);
  if (item == nullptr || !item->m_enabled) return true;
  if (m_multiSelect && (mods & kUfwCtrl) != 0) {
    m_pressState = kPressToggle;
  } else if (m_multiSelect && (mods & kUfwShift) != 0) {
    const int first = std::max(GetFirstSelected(), 0);
    for (int i = std::min(first, index); i <= std::max(first, index); ++i) {
      CUfwCtrlListItem* row = GetItem(i);
      if (MaySelect(row) && !row->m_selected) Notify(kNotifySetSelected, 1, row);
    }
    NotifySelectionDone();
    m_pressState = kPressRange;
  } else {
    if (!item->m_selected) {
      SelectItem(index, 0);
      NotifySelectionDone();
    }
    m_pressState = kPressClick;
  }
  m_pressedIndex = index;
  m_dragCandidate = true;
  m_pressX = x;
  m_pressY = y;
  return true;
}

bool CUfwCtrlList::OnMouseMove(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlMouseMove(this, x, y, mods)) return true;
  if (!m_dragCandidate) return false;
  if (std::abs(x - m_pressX) + std::abs(y - m_pressY) < kDragThreshold) return false;
  m_dragCandidate = false;
  m_pressState = kPressNone;
  if (!m_dragEnabled) return false;
  UfwListDragStart start{m_pressedIndex, 0, 0, 0, 0};
  PointToCell(x, y, &start.offsetX, &start.offsetY);
  CUfwPoint point{m_rect.left + x, m_rect.top + y};
  if (m_owner != nullptr) m_owner->LayerToScreen(&point);
  start.screenX = point.x;
  start.screenY = point.y;
  Notify(kNotifyDragStart, m_pressedIndex, &start);
  return true;
}

bool CUfwCtrlList::OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  if (mouse != nullptr && mouse->GetCaptureHolder() == this) mouse->ReleaseCapture();
  if (m_listener != nullptr && m_listener->OnControlLButtonUp(this, x, y, mods)) return true;
  const int index = ItemAtPoint(x, y);
  CUfwCtrlListItem* item = GetItem(index);
  if (item != nullptr) {
    if (m_pressState == kPressClick && item->m_enabled) {
      SelectItem(index, 0);
      m_needsRedraw = true;
      NotifySelectionDone();
    } else if (m_pressState == kPressToggle) {
      if (MaySelect(item)) Notify(kNotifySetSelected, item->m_selected ? 0 : 1, item);
      NotifySelectionDone();
    }
  }
  m_pressedIndex = -1;
  m_dragCandidate = false;
  m_pressState = kPressNone;
  return true;
}

bool CUfwCtrlList::OnLButtonDblClk(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlLButtonDblClk(this, x, y, mods)) return true;
  const int index = ItemAtPoint(x, y);
  CUfwCtrlListItem* item = GetItem(index);
  if (item == nullptr) return false;
  if (item->m_enabled) {
    SelectItem(index, 0);
    Notify(kNotifyActivated, index, item);
  }
  return true;
}

bool CUfwCtrlList::OnRButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlRButtonDown(this, x, y, mods)) return true;
  const int index = ItemAtPoint(x, y);
  CUfwCtrlListItem* item = GetItem(index);
  // A selected row keeps the selection: the page's context handling runs on release.
  if (item == nullptr || item->m_selected) return false;
  if (item->m_enabled) {
    SelectItem(index, 0);
    m_needsRedraw = true;
    NotifySelectionDone();
  }
  return true;
}

bool CUfwCtrlList::OnRButtonUp(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlRButtonUp(this, x, y, mods)) return true;
  CUfwPoint point{m_rect.left + x, m_rect.top + y};
  if (m_owner != nullptr) m_owner->LayerToScreen(&point);
  Notify(kNotifyContextUp, ItemAtPoint(x, y), &point);
  return true;
}

bool CUfwCtrlList::OnCaptureLost(CUfwMouse*) {
  if (m_listener != nullptr) m_listener->OnControlCaptureLost(this);
  return true;
}

// ---------------------------------------------------------------------------------
// Drag and drop: the page decides

bool CUfwCtrlList::OnDragEnter(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                               UfwDragEffect* effect) {
  return m_listener != nullptr && m_listener->OnControlDragEnter(this, data, token, x, y, mods, effect);
}

bool CUfwCtrlList::OnDragOver(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                              UfwDragEffect* effect) {
  return m_listener != nullptr && m_listener->OnControlDragOver(this, data, token, x, y, mods, effect);
}

bool CUfwCtrlList::OnDragLeave(void* token) {
  return m_listener != nullptr && m_listener->OnControlDragLeave(this, token);
}

bool CUfwCtrlList::OnDrop(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                          UfwDragEffect* effect) {
  return m_listener != nullptr && m_listener->OnControlDrop(this, data, token, x, y, mods, effect);
}

// ---------------------------------------------------------------------------------
// Keys

bool CUfwCtrlList::OnKeyTyped(CUfwKey*, int code, intptr_t data) {
  int focusCode = code;
  switch (code) {
    case 37:
      focusCode = kUfwKeyLeft;
      break;
    case 38:
      focusCode = kUfwKeyUp;
      break;
    case 39:
      focusCode = kUfwKeyRight;
      break;
    case 40:
      focusCode = kUfwKeyDown;
      break;
    case kUfwKeyLeft:
    case kUfwKeyRight:
    case kUfwKeyUp:
    case kUfwKeyDown:
      focusCode = -1;  // raw codes 28-31 are no arrows
      break;
    default:
      break;
  }
  return NavigateKey(focusCode, code, static_cast<int>(data));
}

bool CUfwCtrlList::NavigateKey(int code, int raw, int data) {
  const int count = GetItemCount();
  const int a = GetFirstSelected();
  const bool arrow = code >= kUfwKeyLeft && code <= kUfwKeyDown;
  const bool vertical = code == kUfwKeyUp || code == kUfwKeyDown;
  int target = -1;
  if (a >= 0 && code == 13) {
    CUfwCtrlListItem* item = GetItem(a);
    SelectItem(a, 0);
    if (item->m_enabled) Notify(kNotifyActivated, a, item);
    return true;
  }
  if (m_highlightedOnly && vertical) {
    if (a < 0) {
      for (int i = 0; i < count && target < 0; ++i)
        if (m_items[static_cast<size_t>(i)]->m_highlighted) target = i;
    } else if (code == kUfwKeyUp) {
      for (int i = a - 1; i >= 0 && target < 0; --i)
        if (m_items[static_cast<size_t>(i)]->m_highlighted) target = i;
    } else {
      for (int i = a + 1; i < count && target < 0; ++i)
        if (m_items[static_cast<size_t>(i)]->m_highlighted) target = i;
    }
    if (target < 0) return true;  // consumed, nothing to move to
  } else if (!m_highlightedOnly && arrow) {
    if (a < 0) {
      if (count == 0) return true;
      target = 0;
    } else {
      target = a;
      switch (code) {
        case kUfwKeyLeft:
          if (m_columnMajor ? a - m_rows >= 0 : a >= 1) target = m_columnMajor ? a - m_rows : a - 1;
          break;
        case kUfwKeyRight:
          if (m_columnMajor ? a + m_rows < count : a < count - 1) target = m_columnMajor ? a + m_rows : a + 1;
          break;
        case kUfwKeyUp:
          if (m_columnMajor ? a >= 1 : a - m_columns >= 0) target = m_columnMajor ? a - 1 : a - m_columns;
          break;
        default:
          if (m_columnMajor ? a < count - 1 : a + m_columns < count) target = m_columnMajor ? a + 1 : a + m_columns;
          break;
      }
    }
  } else {
    const UfwListKey key{raw, data};
    Notify(kNotifyOtherKey, a, &key);
    return false;
  }
  SelectItem(target, 0);
  if (IsLineOutOfView(target)) Notify(kNotifyScrollTo, target, nullptr);
  NotifySelectionDone();
  return true;
}

// ---------------------------------------------------------------------------------
// Drawing

void CUfwCtrlList::Update(bool force, bool now) {
  m_composeNow = now;
  if (m_owner == nullptr) return;
  const CUfwRect area = m_focusFrameWidth != 0 ? m_invalidateRect : m_rect;
  if (!m_owner->IsVisible()) {
    // As any control: a hidden layer's list draws when the layer is shown.
    if (force) m_needsRedraw = true;
    if (m_needsRedraw || m_needsErase) m_owner->NoteDrawMissed();
    return;
  }
  if (m_visible) {
    if (!m_needsRedraw && !force) return;
    // A page that repaints whole at its next idle would draw the list over again.
    if (!force && !now && m_owner->RepaintsWhole()) return;
    m_needsRedraw = false;
    // Drawn in full when forced or never drawn before; otherwise Draw decides.
    if (force) m_drawnOnce = false;
    Draw(m_owner->GetOffscreen());
  } else if (m_needsErase) {
    m_needsErase = false;
    Erase(m_owner->GetOffscreen());
    m_owner->ComposeRect(&area, now);
  }
}

void CUfwCtrlList::DrawBackground(CUfwDrawContext* ctx, int x, int y, int width, int height) {
  ctx->EraseRectF(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height));
  if (m_background != nullptr)
    ctx->DrawBitmap(x, y, width, height, m_background, m_bgX + x - m_rect.left, m_bgY + y - m_rect.top);
}

bool CUfwCtrlList::DrawDirtyRows(CUfwDrawContext* ctx) {
  int dirty = 0;
  for (int cell = 0; cell < m_columns * m_rows; ++cell) {
    const int index = CellToIndex(cell);
    const CUfwCtrlListItem* item = index >= 0 ? m_items[static_cast<size_t>(index)].get() : nullptr;
    if (item != nullptr ? item->m_dirty && item->m_visible : IsCellDrawn(cell)) ++dirty;
  }
  m_partial = m_drawnOnce && dirty <= kPartialRedrawLimit;
  if (m_partial) DrawItems(ctx, false);
  return m_partial;
}

void CUfwCtrlList::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_visible || !m_created) return;
  if (DrawDirtyRows(ctx)) return;
  DrawBackground(ctx, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
  DrawItems(ctx, true);
  if (HasKeyFocus()) DrawFocusFrame(ctx);
  m_drawnOnce = true;
  if (m_owner != nullptr) {
    const CUfwRect area = m_focusFrameWidth != 0 ? m_invalidateRect : m_rect;
    m_owner->ComposeRect(&area, m_composeNow);
  }
}

void CUfwCtrlList::DrawItems(CUfwDrawContext* ctx, bool force) {
  for (int cell = 0; cell < m_columns * m_rows; ++cell) {
    const int index = CellToIndex(cell);
    if (index < 0) {
      if (IsCellDrawn(cell)) {
        EraseCell(ctx, cell);
        m_cellDrawn[static_cast<size_t>(cell)] = 0;
      }
    } else {
      DrawItem(ctx, index, force);
      if (cell < static_cast<int>(m_cellDrawn.size())) m_cellDrawn[static_cast<size_t>(cell)] = 1;
    }
  }
}

void CUfwCtrlList::DrawItem(CUfwDrawContext* ctx, int index, bool force) {
  const int cell = IndexToCell(index);
  CUfwCtrlListItem* item = GetItem(index);
  if (ctx == nullptr || cell < 0 || item == nullptr) return;
  if (!force && !item->m_dirty) return;
  if (!item->m_visible) return;
  item->m_dirty = false;
  CUfwRect r{};
  CellRect(cell, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  CUfwOffscreenContext cellCtx(w, h);
  if (m_partial) DrawBackground(ctx, r.left, r.top, w, h);
  DrawItemContent(&cellCtx, item, index, w, h);
  ctx->DrawBitmap(r.left, r.top, w, h, cellCtx.GetBitmap(), 0, 0);
  if (m_partial && m_owner != nullptr) m_owner->ComposeRect(&r, m_composeNow);
}

void CUfwCtrlList::DrawItemContent(CUfwDrawContext* ctx, CUfwCtrlListItem* item, int, int width, int height) {
  const int areaW = width - 2 * m_padX, areaH = height - 2 * m_padY;
  CUfwBmp* strip = m_strip;
  if (item->m_selected) {
    ctx->SetBrushColor(m_selectedColour);
    ctx->FillRectI(m_padX, m_padY, areaW, areaH);
    if (m_selectedStrip != nullptr) strip = m_selectedStrip;
  } else if (item->m_highlighted) {
    ctx->SetBrushColor(m_highlightColour);
    ctx->FillRectI(m_padX, m_padY, areaW, areaH);
  }
  if (item->m_framed) {
    ctx->SetPenColor(m_frameColour);
    ctx->DrawRectI(m_padX, m_padY, areaW, areaH);
  }
  if (!item->m_enabled && m_disabledStrip != nullptr) strip = m_disabledStrip;

  // With an icon the text starts after it.
  int textLeft = 0;
  if (m_showIcons && item->m_icon != nullptr) {
    CUfwBmp* icon = item->m_icon;
    const int iconY = std::max(m_padY, areaH / 2 + m_padY - icon->GetHeight() / 2);
    ctx->DrawBitmap(m_padX + m_textIndent, iconY, icon->GetWidth(), std::min(icon->GetHeight(), areaH), icon, 0, 0);
    textLeft = m_textIndent + icon->GetWidth();
  }
  if (m_glyphWidth <= 0) return;
  const int chars = std::min<int>(static_cast<int>(item->m_text.size()), std::max(areaW - textLeft, 0) / m_glyphWidth);
  int x = m_textIndent != 0 ? m_textIndent : (areaW - textLeft) / 2 - m_glyphWidth * chars / 2;
  DrawItemText(ctx, item, m_padX + x + textLeft, m_padY + m_textY, chars, strip);
}

void CUfwCtrlList::DrawItemText(CUfwDrawContext* ctx, CUfwCtrlListItem* item, int x, int y, int chars, CUfwBmp* strip) {
  ctx->DrawFixedText(x, y, item->GetText(), chars, strip, m_glyphWidth, m_glyphHeight);
}

void CUfwCtrlList::EraseCell(CUfwDrawContext* ctx, int cell) {
  if (!m_partial || ctx == nullptr) return;
  CUfwRect r{};
  CellRect(cell, &r);
  DrawBackground(ctx, r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (m_owner != nullptr) m_owner->ComposeRect(&r, m_composeNow);
}

void CUfwCtrlList::Erase(CUfwDrawContext* ctx) {
  if (ctx == nullptr) return;
  if (m_background != nullptr)
    ctx->DrawBitmap(m_rect.left, m_rect.top, m_bgWidth, m_bgHeight, m_background, m_bgX, m_bgY);
  else
    ctx->EraseRectF(static_cast<float>(m_rect.left), static_cast<float>(m_rect.top),
                    static_cast<float>(m_rect.right - m_rect.left), static_cast<float>(m_rect.bottom - m_rect.top));
}
