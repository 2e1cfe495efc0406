#include "ui/CUfwEditTextEngine.h"

#include <algorithm>

#include "ui/BitmapFont.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwDrawContext.h"

CUfwEditTextEngine::CUfwEditTextEngine(CUfwEditTextEngineListener* listener, int capacity)
    : m_listener(listener), m_capacity(std::max(capacity, kMinCapacity)) {}

void CUfwEditTextEngine::SetAcceptedChars(const char* set) {
  if (set == nullptr || *set == 0)
    m_accepted.reset();
  else
    m_accepted = set;
}

void CUfwEditTextEngine::SetFont(CUfwBmp* strip, uint32_t selectionColour, uint32_t caretColour, int cellWidth,
                                 int cellHeight, int fieldWidth) {
  m_strip = strip;
  m_selectionColour = selectionColour;
  m_caretColour = caretColour;
  m_cellWidth = cellWidth > 0 ? cellWidth : (strip != nullptr ? strip->GetWidth() : 0);
  m_cellHeight = cellHeight > 0 ? cellHeight : (strip != nullptr ? strip->GetHeight() / 128 : 0);
  m_fieldWidth = fieldWidth;
}

void CUfwEditTextEngine::SetProportional(bool on, const BitmapFont* font, uint32_t textColour) {
  m_proportional = on;
  m_font = font;
  m_textColour = textColour;
}

void CUfwEditTextEngine::Redraw() {
  if (m_listener != nullptr) m_listener->OnRedrawNeeded(this);
}

// Leaves no selection, with both of its ends at position.
void CUfwEditTextEngine::Collapse(int position) { m_selStart = m_selEnd = position; }

void CUfwEditTextEngine::Select(int start, int end, int caret) {
  // Moving an empty selection along with the caret is no change of selection.
  const bool changed = (start != m_selStart || end != m_selEnd) && (HasSelection() || end > start);
  m_selStart = start;
  m_selEnd = end;
  if (caret != m_caret) {
    m_caret = caret;
    if (m_listener != nullptr) m_listener->OnCaretMoved(this, caret);
  }
  if (changed && m_listener != nullptr) m_listener->OnSelectionChanged(this, start, end);
}

void CUfwEditTextEngine::SetText(const char* text) {
  const std::string value = text != nullptr ? text : "";
  while (static_cast<int64_t>(value.size()) + 1 > m_capacity) m_capacity *= 2;
  const bool hadSelection = HasSelection();
  m_text = value;
  const int length = GetLength();
  m_caret = m_selStart = m_selEnd = length;
  if (m_listener != nullptr) m_listener->OnTextChanged(this);
  Redraw();
  if (hadSelection) {
    if (m_listener != nullptr) m_listener->OnSelectionChanged(this, length, length);
    Redraw();
  }
}

void CUfwEditTextEngine::SetCaret(int position) {
  if (position < 0 || position > GetLength()) return;
  m_caret = position;
  if (!HasSelection()) Collapse(position);
  if (m_listener != nullptr) m_listener->OnCaretMoved(this, position);
  Redraw();
}

void CUfwEditTextEngine::SetSelection(int start, int end) {
  if (start == m_selStart && end == m_selEnd) return;
  if (start < 0 || start >= GetLength() || start >= end || end > GetLength()) return;
  m_selStart = start;
  m_selEnd = end;
  if (m_listener != nullptr) m_listener->OnSelectionChanged(this, start, end);
  Redraw();
}

void CUfwEditTextEngine::HandleChar(int character) {
  if (character < 32 || character > 255) return;
  if (m_accepted && m_accepted->find(static_cast<char>(character)) == std::string::npos) return;
  if (m_maxLength > 0 && GetLength() - (m_selEnd - m_selStart) >= m_maxLength) return;
  if (HasSelection()) DeleteSelection();
  if (GetLength() + 2 > m_capacity) m_capacity *= 2;
  m_text.insert(m_text.begin() + m_caret, static_cast<char>(character));
  ++m_caret;
  Collapse(m_caret);
  if (m_listener != nullptr) m_listener->OnTextChanged(this);
  Redraw();
}

void CUfwEditTextEngine::HandleKey(int code, int modifiers) {
  const bool shift = (modifiers & 1) != 0;
  switch (code) {
    case 8:
      Backspace();
      break;
    case 13:
      if (m_listener != nullptr) m_listener->OnEnter(this);
      break;
    case 27:
      if (m_listener != nullptr) m_listener->OnEscape(this);
      break;
    case 28:
      CaretLeft(shift);
      break;
    case 29:
      CaretRight(shift);
      break;
    case 30:
      CaretHome(shift);
      break;
    case 31:
      CaretEnd(shift);
      break;
    case 127:
      Delete();
      break;
    default:
      break;
  }
}

void CUfwEditTextEngine::CaretLeft(bool shift) {
  if (!HasSelection()) {
    if (m_caret > 0) {
      if (shift)
        Select(m_caret - 1, m_caret, m_caret - 1);
      else
        Select(m_caret - 1, m_caret - 1, m_caret - 1);
    }
  } else if (!shift) {
    Select(m_selStart, m_selStart, m_selStart);
  } else if (m_caret == m_selStart) {
    if (m_selStart > 0) Select(m_selStart - 1, m_selEnd, m_selStart - 1);
  } else if (m_caret == m_selEnd) {
    Select(m_selStart, m_selEnd - 1, m_selEnd - 1);
  }
  Redraw();
}

void CUfwEditTextEngine::CaretRight(bool shift) {
  const int length = GetLength();
  if (!HasSelection()) {
    if (m_caret < length) {
      if (shift)
        Select(m_caret, m_caret + 1, m_caret + 1);
      else
        Select(m_caret + 1, m_caret + 1, m_caret + 1);
    }
  } else if (!shift) {
    Select(m_selEnd, m_selEnd, m_selEnd);
  } else if (m_caret == m_selEnd) {
    if (m_selEnd < length) Select(m_selStart, m_selEnd + 1, m_selEnd + 1);
  } else if (m_caret == m_selStart) {
    Select(m_selStart + 1, m_selEnd, m_selStart + 1);
  }
  Redraw();
}

void CUfwEditTextEngine::CaretHome(bool shift) {
  // Without a selection the caret is the end that stays.
  if (shift)
    Select(0, HasSelection() ? m_selEnd : m_caret, 0);
  else
    Select(0, 0, 0);
  Redraw();
}

void CUfwEditTextEngine::CaretEnd(bool shift) {
  const int length = GetLength();
  if (shift)
    Select(HasSelection() ? m_selStart : m_caret, length, length);
  else
    Select(length, length, length);
  Redraw();
}

void CUfwEditTextEngine::Backspace() {
  if (HasSelection()) {
    DeleteSelection();
  } else if (m_caret > 0) {
    --m_caret;
    Delete();
  }
  Redraw();
}

void CUfwEditTextEngine::Delete() {
  if (HasSelection()) {
    DeleteSelection();
  } else if (m_caret < GetLength()) {
    m_text.erase(static_cast<size_t>(m_caret), 1);
    Collapse(m_caret);
    if (m_listener != nullptr) m_listener->OnTextChanged(this);
  }
  Redraw();
}

void CUfwEditTextEngine::DeleteSelection() {
  const int start = m_selStart;
  m_text.erase(static_cast<size_t>(start), static_cast<size_t>(m_selEnd - start));
  m_selEnd = m_caret = start;
  Redraw();
  if (m_listener != nullptr) m_listener->OnTextChanged(this);
  Redraw();
  if (m_listener != nullptr) m_listener->OnSelectionChanged(this, start, start);
  Redraw();
}

void CUfwEditTextEngine::BlinkStep() {
  const bool shown = IsCaretShown();
  m_blinkPhase -= kBlinkStep;
  while (m_blinkPhase < 0) m_blinkPhase += kBlinkPeriod;
  if (shown != IsCaretShown()) Redraw();
}

// ---------------------------------------------------------------------------------
// Layout

int CUfwEditTextEngine::OffsetOf(int index) const {
  if (!(m_proportional && m_font != nullptr)) return m_cellWidth * index;
  int offset = 0;
  for (int i = 0; i < index && i < GetLength(); ++i) offset += m_font->advance[UfwGlyphIndex(m_text[i])];
  return offset;
}

int CUfwEditTextEngine::TextWidth() const {
  return m_proportional && m_font != nullptr ? UfwTextWidth(m_font, m_text.c_str()) : 0;
}

int CUfwEditTextEngine::AlignOffset(int width) const {
  if (!(m_proportional && m_font != nullptr)) return 0;
  const int fill = std::min(width, TextWidth());
  if (m_alignment == kAlignCentre) return (width - fill) / 2;
  if (m_alignment == kAlignRight) return width - fill;
  return 0;
}

void CUfwEditTextEngine::KeepCaretInView(int width) {
  const int length = GetLength();
  m_first = std::clamp(m_first, 0, length);
  if (m_alignment != kAlignLeft || width <= 0) {
    m_first = 0;
    return;
  }
  const auto advance = [&](int i) {
    return m_proportional && m_font != nullptr ? m_font->advance[UfwGlyphIndex(m_text[static_cast<size_t>(i)])]
                                               : m_cellWidth;
  };
  if (m_caret < m_first) m_first = m_caret;
  // The caret's line stands one pixel left of its character: it must fall inside.
  int span = OffsetOf(m_caret) - OffsetOf(m_first);
  while (m_first < m_caret && span > width - 1) span -= advance(m_first++);
  // Text taken away from the end brings text from the left back into the field, as far
  // as a caret at the end still shows.
  int shown = OffsetOf(length) - OffsetOf(m_first);
  while (m_first > 0 && shown + advance(m_first - 1) <= width - 1) shown += advance(--m_first);
}

int CUfwEditTextEngine::HitTest(int x) const {
  const int length = GetLength();
  x += OffsetOf(m_first);
  if (!(m_proportional && m_font != nullptr)) {
    if (m_cellWidth <= 0) return 0;
    return std::clamp((x + m_cellWidth / 2) / m_cellWidth, 0, length);
  }
  if (length == 0) return 0;
  x -= AlignOffset(m_drawnWidth >= 0 ? m_drawnWidth : m_cellWidth * m_fieldWidth);
  // The character under x; at the exact end of the text the last one.
  int sum = 0;
  for (int i = 0; i < length; ++i) {
    sum += m_font->advance[UfwGlyphIndex(m_text[i])];
    if (sum > x) return i;
  }
  return x == sum ? length - 1 : length;
}

void CUfwEditTextEngine::MouseDown(int x) {
  const int hit = HitTest(x);
  m_caret = hit;
  if (m_listener != nullptr) m_listener->OnCaretMoved(this, hit);
  Redraw();
  m_anchor = hit;
  const bool hadSelection = HasSelection();
  Collapse(hit);
  if (hadSelection && m_listener != nullptr) m_listener->OnSelectionChanged(this, hit, hit);
}

void CUfwEditTextEngine::MouseMove(int x) {
  if (m_anchor < 0) return;
  const int hit = HitTest(x);
  if (hit != m_caret) {
    m_caret = hit;
    if (m_listener != nullptr) m_listener->OnCaretMoved(this, hit);
  }
  if (hit == m_anchor) {
    // Back at the anchor: nothing is selected any more.
    if (HasSelection()) {
      Collapse(hit);
      if (m_listener != nullptr) m_listener->OnSelectionChanged(this, hit, hit);
      Redraw();
    }
    return;
  }
  SetSelection(std::min(hit, m_anchor), std::max(hit, m_anchor));
}

// ---------------------------------------------------------------------------------
// Drawing

void CUfwEditTextEngine::Draw(CUfwDrawContext* ctx, int x, int y, int width, int) {
  if (ctx == nullptr || m_strip == nullptr) return;
  m_drawnWidth = width;
  const bool proportional = m_proportional && m_font != nullptr;
  KeepCaretInView(width);
  x += AlignOffset(width);
  const int scrolled = OffsetOf(m_first);
  const int length = GetLength() - m_first;
  const char* text = m_text.c_str() + m_first;

  if (HasSelection()) {
    const int left = std::max(0, OffsetOf(m_selStart) - scrolled) - (m_selectionInset ? 2 : 0);
    const int right = std::min(width, OffsetOf(m_selEnd) - scrolled);
    const int height = m_cellHeight - (m_selectionInset ? 1 : 0);
    if (right > left && height > 0) {
      ctx->SetBrushColor(m_selectionColour);
      ctx->FillRectI(x + left, y, right - left, height);
    }
  }

  if (proportional) {
    const int maxWidth = std::min(width, std::min(m_cellWidth, width) * length);
    ctx->DrawText(x, y, text, maxWidth, m_font, m_textColour, false);
  } else if (m_cellWidth > 0) {
    int remaining = width;
    int cx = x;
    for (int i = 0; i < length && remaining >= m_cellWidth / 2; ++i) {
      ctx->DrawBitmap(cx, y, std::min(m_cellWidth, remaining), m_cellHeight, m_strip, 0,
                      UfwGlyphIndex(text[i]) * m_cellHeight);
      remaining -= m_cellWidth;
      if (remaining < 1) break;
      cx += m_cellWidth;
    }
  }

  if (!HasSelection() && IsCaretShown()) {
    const int c = OffsetOf(m_caret) - scrolled;
    if (c - 1 < width) {
      ctx->SetPenWidth(1.0f);
      ctx->SetPenColor(m_caretColour);
      ctx->MoveTo(x + c - 1, y);
      ctx->LineTo(x + c - 1, y + m_cellHeight - 1);
    }
  }
}
