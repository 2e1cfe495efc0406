#include "ui/controls/CUfwCtrlTextSwitch.h"

#include <algorithm>

#include "ui/resources/BitmapFont.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/UfwColour.h"

bool CUfwCtrlTextSwitch::Create(const UfwCtrlTextSwitchParams* params, int id, int userValue) {
  if (params == nullptr || params->text == nullptr) return false;
  m_font = params->font;
  m_text = params->text;
  m_textColour = params->textColour;
  m_hAlign = params->hAlign;
  m_hMargin = params->hMargin;
  m_vAlign = params->vAlign;
  m_vMargin = params->vMargin;
  return CUfwCtrlSwitch::Create(params, id, userValue);
}

void CUfwCtrlTextSwitch::SetText(const void* text, bool redraw) {
  if (text == nullptr) return;
  m_text = static_cast<const char*>(text);
  if (redraw) m_needsRedraw = true;
}

void CUfwCtrlTextSwitch::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_created || !m_visible) return;
  DrawFace(ctx);
  DrawSwitchText(ctx);
  if (HasKeyFocus()) DrawFocusFrame(ctx);
}

void CUfwCtrlTextSwitch::DrawSwitchText(CUfwDrawContext* ctx) {
  if (ctx == nullptr || m_font == nullptr) return;
  const int w = m_rect.right - m_rect.left;
  const int textW = UfwTextWidth(m_font, m_text.c_str());
  int x = m_hMargin, maxWidth = w - m_hMargin;
  if (m_hAlign == 1) {
    x = m_hMargin + (w - textW) / 2;
    maxWidth = w;
  } else if (m_hAlign == 2) {
    x = w - m_hMargin - textW;
  }
  ctx->DrawText(m_rect.left + std::max(x, 0), m_rect.top + TextTop(), m_text.c_str(), maxWidth, m_font, TextColour(),
                false);
}

int CUfwCtrlTextSwitch::TextTop() const {
  const int h = m_rect.bottom - m_rect.top;
  const int textH = m_font != nullptr ? m_font->textHeight : 0;
  int y = m_vMargin;
  if (m_vAlign == 1)
    y = m_vMargin + (h - textH) / 2;
  else if (m_vAlign == 2)
    y = h - textH - m_vMargin;
  return std::max(y, 0);
}

uint32_t CUfwCtrlTextSwitch::TextColour() const {
  return m_enabled ? m_textColour : UfwScaleAlpha(m_textColour, m_disabledAlpha);
}
