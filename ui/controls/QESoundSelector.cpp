#include "ui/controls/QESoundSelector.h"

#include "synth/DisplayHelpers.h"
#include "synth/platform/Clock.h"
#include "ui/BitmapFont.h"
#include "ui/CBitmapCache.h"
#include "ui/CFontTable.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwDrawContext.h"
#include "ui/CUfwMouse.h"
#include "ui/UfwColour.h"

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
  m_lastStepTime = Ufw::TimeGetTime();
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

bool QEMiniProgramSelector::Create(const QEMiniProgramSelectorParams* p, int id, int userValue) {
  if (p == nullptr) return false;
  m_font = p->font != nullptr ? p->font : QEDefaultSelectorFont();
  m_textColour = p->textColour;
  CBitmapCache* cache = CBitmapCache::Instance();
  m_skin = cache != nullptr ? cache->GetBitmap("MiniProgramSelector") : nullptr;
  if (m_skin == nullptr) return false;  // its size comes from the skin
  const bool created = CUfwControl::Create(p->x, p->y, m_skin->GetWidth(), m_skin->GetHeight(), id);
  m_userValue = userValue;
  m_min = 0;
  m_max = kMaxValue;
  Enable(false);
  return created;
}

void QEMiniProgramSelector::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_visible || m_skin == nullptr) return;
  const int left = m_rect.left, top = m_rect.top, width = m_rect.right - left;
  ctx->DrawBitmap(left, top, m_skin->GetWidth(), m_skin->GetHeight(), m_skin, 0, 0);
  // No program (-1) shows the empty box.
  if (m_value >= 0) {
    constexpr int kProgramMode = 2;
    const int bank = Q27Q0::MapBankIndex(m_value / 128);
    const int number = m_value - 128 * (m_value / 128);
    const std::string line1 = Q27Q0::GetBankName(m_synth, kProgramMode, bank) + ":" +
                              Q27Q0::FormatSoundNumber(m_synth, kProgramMode, bank, number);
    const std::string line2 = Q27Q0::GetSoundName(m_synth, kProgramMode, bank, number);
    const uint32_t colour = TextColour();
    // Names too long for the box end at a whole letter.
    ctx->DrawText(left + 5, top + 3, UfwFitText(m_font, line1.c_str(), width - 10).c_str(), width - 10, m_font, colour,
                  false);
    ctx->DrawText(left + 5, top + 12, UfwFitText(m_font, line2.c_str(), width - 10).c_str(), width - 10, m_font, colour,
                  false);
  }
  if (HasKeyFocus()) DrawFocusFrame(ctx);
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
