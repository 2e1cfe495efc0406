#include "ui/controls/CUfwCtrlCharEditText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/CUfwKey.h"
#include "ui/core/CUfwMouse.h"
#include "ui/core/CUfwWindow.h"
#include "ui/core/CUfwWindowLayer.h"
#include "ui/core/UfwColour.h"

namespace {
constexpr int kEditingOrder = 1;
}  // namespace

CUfwCtrlCharEditText::CUfwCtrlCharEditText() : m_engine(this, CUfwEditTextEngine::kMinCapacity) {}

CUfwCtrlCharEditText::~CUfwCtrlCharEditText() {
  if (m_created) Destroy();
}

bool CUfwCtrlCharEditText::Create(const UfwCtrlCharEditTextParams* p, int id, int userValue) {
  if (p == nullptr || p->strip == nullptr || p->rows < 1 || p->columns < 1) {
    m_text.clear();
    m_created = false;
    return false;
  }
  m_strip = p->strip;
  m_background = p->background;
  m_overlay = p->overlay;
  m_sourceX = p->sourceX;
  m_sourceY = p->sourceY;
  m_cellWidth = p->cellWidth != 0 ? p->cellWidth : p->strip->GetWidth();
  m_cellHeight = p->cellHeight != 0 ? p->cellHeight : p->strip->GetHeight() / 128;
  m_rows = p->rows;
  m_columns = p->columns;
  m_fillColour = p->fillColour;
  m_dragStep = p->dragStep;
  m_fineDragStep = p->fineDragStep;
  m_proportional = p->proportional != 0;
  m_hasFont = p->font != nullptr;
  if (m_hasFont) {
    m_font = *p->font;
    m_font.strip = p->strip;
  }
  m_textColour = p->textColour;
  m_text.assign(static_cast<size_t>((m_columns + 1) * m_rows), 0);

  const int height = p->height != 0 ? p->height : m_rows * m_cellHeight;
  int width = p->width;
  if (width == 0) {
    if (m_proportional && m_hasFont) {
      m_cellWidth = m_font.advance[static_cast<int>('W')];
      width = m_cellWidth * m_columns - 1;
    } else {
      width = m_cellWidth * m_columns + 1;
    }
  }
  CUfwControl::Create(p->x, p->y, width, height, id);
  SetFocusFrameWidth(3);
  m_userValue = userValue;
  SetMin(p->min, false);
  SetMax(p->max, false);
  m_engine.SetFont(m_strip, p->selectionColour, p->caretColour, m_cellWidth, m_cellHeight, m_columns);
  m_engine.SetProportional(m_proportional, m_hasFont ? &m_font : nullptr, m_textColour);
  m_focusable = true;
  m_editable = true;
  m_needsRedraw = true;
  m_enabled = true;
  return true;
}

bool CUfwCtrlCharEditText::Destroy() {
  if (m_editing) {
    m_editing = false;
    LeaveKeyFocusOrder();
  }
  if (CUfwKey* key = CUfwKey::Instance(); key != nullptr && key->GetFocus() == this) key->DropFocus();
  m_text.clear();
  return CUfwControl::Destroy();
}

void CUfwCtrlCharEditText::SetText(const void* text, bool redraw) {
  if (m_text.empty()) return;
  const char* value = text != nullptr ? static_cast<const char*>(text) : "";
  const size_t n = strnlen(value, static_cast<size_t>(m_columns));
  std::memcpy(m_text.data(), value, n);
  m_text[n] = 0;
  if (m_editing) m_engine.SetText(m_text.data());
  if (redraw) m_needsRedraw = true;
}

bool CUfwCtrlCharEditText::StartEditing(const char* text) {
  if (m_keyFocusOrder == -1 || !HasKeyFocus()) JoinKeyFocusOrder(kEditingOrder);
  if (m_editing) return true;
  m_editing = true;
  m_engine.SetText(text != nullptr ? text : (m_text.empty() ? "" : m_text.data()));
  m_engine.SetCaret(m_engine.GetLength());
  m_needsRedraw = true;
  return true;
}

void CUfwCtrlCharEditText::EndEditing(bool send) {
  if (!m_editing) return;
  m_editing = false;
  m_engine.EndDrag();
  if (send && m_listener != nullptr) m_listener->OnControlTextChanged(this, m_engine.GetText());
  LeaveKeyFocusOrder();
  m_needsRedraw = true;
}

void CUfwCtrlCharEditText::OnEnter(CUfwEditTextEngine*) {
  // The typed text goes to the page even when it equals the old one.
  if (m_listener != nullptr) m_listener->OnControlTextChanged(this, m_engine.GetText());
  if (m_editing) EndEditing(false);
}

void CUfwCtrlCharEditText::OnEscape(CUfwEditTextEngine*) { EndEditing(false); }

void CUfwCtrlCharEditText::HandleKeyFocusKilled() {
  if (!m_editing) return;
  EndEditing(!m_discardOnFocusLoss);
  UfwSetCursorByIndex(0);
}

void CUfwCtrlCharEditText::Redraw(int) {
  if (m_editing) m_engine.BlinkStep();
  Update(false, false);
}

bool CUfwCtrlCharEditText::Hide(bool redraw) {
  const bool result = CUfwControl::Hide(redraw);
  if (m_created && redraw) Update(false, true);
  return result;
}

void CUfwCtrlCharEditText::DisableAndRedraw(bool redraw) {
  Disable(redraw);
  if (m_created && redraw) Update(false, true);
}

// ---------------------------------------------------------------------------------
// Mouse

bool CUfwCtrlCharEditText::HoldsCapture() const {
  const CUfwMouse* mouse = CUfwMouse::Instance();
  return mouse != nullptr && mouse->GetCaptureHolder() == this;
}

void CUfwCtrlCharEditText::TakeCapture() {
  if (CUfwMouse* mouse = CUfwMouse::Instance())
    mouse->SetCapture(this, m_owner != nullptr ? m_owner->GetWindow() : nullptr);
}

bool CUfwCtrlCharEditText::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) return true;
  GetStepFactor();  // a drag's first step is timed from the press
  if (m_editing) {
    m_engine.MouseDown(x);
  } else {
    m_dragAccumulator = m_value + 0.5;  // half a step up: a fine drag goes as far either way
    m_lastValueSent = m_value;
    m_lastPoint = CUfwPoint{x, y};
  }
  m_pressed = true;
  TakeCapture();
  JoinKeyFocusOrder(m_editing ? kEditingOrder : 0);
  return true;
}

bool CUfwCtrlCharEditText::OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlLButtonDblClk(this, x, y, mods)) return true;
  if (!m_doubleClickEdits) return OnLButtonDown(mouse, x, y, mods);
  StartEditing(nullptr);
  m_engine.SetSelection(0, m_engine.GetLength());
  return true;
}

bool CUfwCtrlCharEditText::OnMouseMove(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlMouseMove(this, x, y, mods)) return true;
  if (!HoldsCapture()) return false;
  if (m_editing) {
    m_engine.MouseMove(x);
  } else if (y != m_lastPoint.y) {
    const float factor = GetStepFactor();
    const double d = m_lastPoint.y - y;  // upwards raises
    m_dragAccumulator += (mods & kUfwShift) != 0 ? d * m_fineDragStep : d * m_dragStep * factor;
    // Ten fine steps of 0.1 make exactly one, whatever the rounding of the step (a float)
    // and of their sum.
    const double clamped =
        std::clamp(std::floor(m_dragAccumulator + 1e-6), static_cast<double>(m_min), static_cast<double>(m_max));
    const int value = static_cast<int>(clamped);
    if (value != m_lastValueSent) {
      m_lastValueSent = value;
      if (m_listener != nullptr) m_listener->OnControlValueChanged(this, value);
    }
  }
  m_lastPoint = CUfwPoint{x, y};
  return true;
}

bool CUfwCtrlCharEditText::OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlLButtonUp(this, x, y, mods)) return true;
  m_pressed = false;
  m_engine.EndDrag();
  if (mouse != nullptr && mouse->GetCaptureHolder() == this) mouse->ReleaseCapture();
  return true;
}

bool CUfwCtrlCharEditText::OnRButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_editing) return false;
  return m_listener != nullptr && m_listener->OnControlRButtonDown(this, x, y, mods);
}

bool CUfwCtrlCharEditText::OnCaptureLost(CUfwMouse*) {
  m_pressed = false;
  if (m_listener != nullptr) m_listener->OnControlCaptureLost(this);
  return true;
}

// ---------------------------------------------------------------------------------
// Keys

bool CUfwCtrlCharEditText::HandleKeyDown(UfwFocusKeyCode code, int, UfwKeyModifiers mods) {
  if (HoldsCapture()) return true;
  if (m_editing) {
    if (code < 32 || code == kUfwKeyDelete) m_engine.HandleKey(code, mods);
    return true;
  }
  int step = 0;
  if (code == kUfwKeyLeft || code == kUfwKeyDown) step = -m_valueStep;
  if (code == kUfwKeyRight || code == kUfwKeyUp) step = m_valueStep;
  if (step != 0) {
    const int value = std::clamp(m_value + step, m_min, std::max(m_min, m_max));
    if (value != m_value && m_listener != nullptr) m_listener->OnControlValueChanged(this, value);
  }
  return true;
}

bool CUfwCtrlCharEditText::HandleChar(int character) {
  if (!m_editing) return false;
  m_engine.HandleChar(character);
  return true;
}

// ---------------------------------------------------------------------------------
// Drawing

void CUfwCtrlCharEditText::DrawBackground(CUfwDrawContext* ctx) {
  const int fw = m_focusFrameWidth;
  const int x = m_rect.left - fw, y = m_rect.top - fw;
  const int w = m_rect.right - m_rect.left + 2 * fw, h = m_rect.bottom - m_rect.top + 2 * fw;
  ctx->EraseRectI(x, y, w, h);
  if (m_background != nullptr) {
    ctx->DrawBitmap(x, y, w, h, m_background, m_sourceX - fw, m_sourceY - fw);
  } else if (m_fillColour != 0) {
    ctx->SetBrushColor(m_fillColour);
    ctx->FillRectI(x, y, w, h);
  }
  if (m_overlay != nullptr) {
    if (m_enabled)
      ctx->DrawBitmap(x, y, w, h, m_overlay, m_sourceX - fw, m_sourceY - fw);
    else
      ctx->DrawBitmapAlpha(x, y, w, h, m_overlay, m_disabledAlpha, m_sourceX - fw, m_sourceY - fw);
  }
}

void CUfwCtrlCharEditText::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_visible) return;
  DrawBackground(ctx);
  const int left = m_rect.left, top = m_rect.top, width = m_rect.right - left;
  if (m_editing) {
    m_engine.Draw(ctx, left, top, width, m_cellHeight);
  } else if (!m_text.empty()) {
    if (m_proportional && m_hasFont) {
      const int textWidth = UfwTextWidth(&m_font, m_text.data());
      int x = left;
      if (m_engine.GetAlignment() == CUfwEditTextEngine::kAlignCentre) x = left + (width - textWidth) / 2;
      if (m_engine.GetAlignment() == CUfwEditTextEngine::kAlignRight) x = left + width - textWidth;
      const uint32_t colour = m_enabled ? m_textColour : UfwScaleAlpha(m_textColour, m_disabledAlpha);
      ctx->DrawText(x, top, m_text.data(), width, &m_font, colour, false);
    } else {
      for (int row = 0; row < m_rows; ++row) {
        const char* line = m_text.data() + row * (m_columns + 1);
        for (int column = 0; column < m_columns && line[column] != 0; ++column) {
          const int cx = left + column * m_cellWidth, cy = top + row * m_cellHeight;
          const int sy = UfwGlyphIndex(line[column]) * m_cellHeight;
          if (m_enabled)
            ctx->DrawBitmap(cx, cy, m_cellWidth, m_cellHeight, m_strip, 0, sy);
          else
            ctx->DrawBitmapAlpha(cx, cy, m_cellWidth, m_cellHeight, m_strip, m_disabledAlpha, 0, sy);
        }
      }
    }
  }
  if (HasKeyFocus()) DrawFocusFrame(ctx);
}

void CUfwCtrlCharEditText::Erase(CUfwDrawContext* ctx) {
  if (ctx == nullptr) return;
  ctx->EraseRect(&m_rect);
  DrawBackground(ctx);
}
