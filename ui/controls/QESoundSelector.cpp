#include "ui/controls/QESoundSelector.h"

#include "base/Clock.h"
#include "ui/resources/BitmapFont.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/CUfwMouse.h"
#include "ui/core/UfwColour.h"

const BitmapFont* QEDefaultSelectorFont() {
  const CFontTable* fonts = CFontTable::Instance();
  return fonts != nullptr ? fonts->FindFont("FontGeneva9") : nullptr;
}

// ---------------------------------------------------------------------------------

void QESelectorBase::SetValue(int value, bool redraw) {
  m_value = value < m_min || value > m_max ? -1 : value;
  if (redraw) m_needsRedraw = true;
}

bool QESelectorBase::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) return true;
  m_lastStepTime = InputTime();
  if (ReportsClicks() && m_listener != nullptr) m_listener->OnControlValueChanged(this, m_value);
  if (m_focusable)
    JoinKeyFocusOrder(0);
  else
    ReleaseAnyKeyFocus();
  return true;
}

bool QESelectorBase::OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlLButtonUp(this, x, y, mods)) return true;
  if (mouse != nullptr && mouse->GetCaptureHolder() == this) mouse->ReleaseCapture();
  return true;
}

uint32_t QESelectorBase::TextColour() const {
  return m_enabled ? m_textColour : UfwScaleAlpha(m_textColour, m_disabledAlpha);
}

// ---------------------------------------------------------------------------------

bool QESoundSelector::Create(const QESoundSelectorParams* p, int id, int userValue) {
  m_text.clear();
  if (p == nullptr || p->lcd == nullptr) return false;
  m_params = *p;
  m_font = p->font != nullptr ? p->font : QEDefaultSelectorFont();
  m_textColour = p->textColour;
  const bool created = CUfwControl::Create(p->x, p->y, p->lcd->GetWidth(), p->lcd->GetHeight(), id);
  m_userValue = userValue;
  Enable(false);
  return created;
}

void QESoundSelector::SetText(const void* text, bool redraw) {
  m_text = text != nullptr ? static_cast<const char*>(text) : "";
  if (redraw) m_needsRedraw = true;
}

void QESoundSelector::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_visible) return;
  const int left = m_rect.left, top = m_rect.top;
  const int width = m_rect.right - left, height = m_rect.bottom - top;
  if (m_params.background != nullptr)
    ctx->DrawBitmap(left, top, width, height, m_params.background, m_params.backgroundX, m_params.backgroundY);
  else
    ctx->EraseRectI(left, top, width, height);
  CUfwBmp* lcd = m_params.lcd;
  ctx->DrawBitmap(left, top, lcd->GetWidth(), lcd->GetHeight(), lcd, 0, 0);
  if (m_font != nullptr) {
    const int inset = m_params.textInset;
    ctx->DrawText(left + inset, top + (height - m_font->textHeight) / 2, m_text.c_str(), width - 2 * inset, m_font,
                  TextColour(), false);
  }
  if (HasKeyFocus()) DrawFocusFrame(ctx);
}
