#include "ui/controls/QEStaticText.h"

#include <algorithm>

#include "ui/BitmapFont.h"
#include "ui/CUfwDrawContext.h"
#include "ui/UfwColour.h"

bool QEStaticText::Create(const QEStaticTextParams* p, int id, int userValue) {
  if (p == nullptr || p->font == nullptr) return false;
  m_font = p->font;
  m_text = p->text != nullptr ? p->text : "";
  m_textColour = p->textColour;
  m_hAlign = p->hAlign;
  m_hMargin = p->hMargin;
  m_vAlign = p->vAlign;
  m_vMargin = p->vMargin;
  m_background = p->background;
  m_backgroundX = p->backgroundX;
  m_backgroundY = p->backgroundY;
  const bool created = CUfwControl::Create(p->x, p->y, p->width, p->height != 0 ? p->height : m_font->cellHeight, id);
  m_userValue = userValue;
  return created;
}

void QEStaticText::SetText(const void* text, bool) {
  if (text == nullptr) return;
  m_text = static_cast<const char*>(text);
  m_needsRedraw = true;
}

bool QEStaticText::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  return m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods);
}

int QEStaticText::EraseHeight() const {
  const int height = m_rect.bottom - m_rect.top;
  if (m_vAlign != 1 || m_font == nullptr) return height;
  return height + m_vMargin + (height - m_font->textHeight) / 2;
}

CUfwRect QEStaticText::TextBox() const {
  const int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
  const int textWidth = m_font != nullptr ? UfwTextWidth(m_font, m_text.c_str()) : 0;
  const int textHeight = m_font != nullptr ? m_font->textHeight : 0;
  int x = 0, y = 0;
  if (m_hAlign == 0) x = m_hMargin;
  if (m_hAlign == 1) x = m_hMargin + (width - textWidth) / 2;
  if (m_hAlign == 2) x = width - m_hMargin - textWidth;
  if (m_vAlign == 0) y = m_vMargin;
  if (m_vAlign == 1) y = m_vMargin + (height - textHeight) / 2;
  if (m_vAlign == 2) y = height - textHeight - m_vMargin;
  x = std::max(x, 0);
  y = std::max(y, 0);
  const int left = m_rect.left + x, top = m_rect.top + y;
  return {left, top, left + textWidth, top + (m_font != nullptr ? m_font->cellHeight : 0)};
}

void QEStaticText::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_visible || m_font == nullptr) return;
  const int left = m_rect.left, top = m_rect.top;
  const int width = m_rect.right - left;
  const int eraseHeight = EraseHeight();
  ctx->EraseRectI(left, top, width, eraseHeight);
  if (m_background != nullptr) ctx->DrawBitmap(left, top, width, eraseHeight, m_background, m_backgroundX, m_backgroundY);

  const CUfwRect box = TextBox();
  const int maxWidth = m_hAlign == 0 || m_hAlign == 2 ? width - m_hMargin : width;
  const uint32_t colour = m_enabled ? m_textColour : UfwScaleAlpha(m_textColour, m_disabledAlpha);
  ctx->DrawText(box.left, box.top, m_text.c_str(), maxWidth, m_font, colour, false);
}
