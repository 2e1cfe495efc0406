#include "editor/layers/QEControlContainer.h"

#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"

QEControlContainer::QEControlContainer(QESynthLayer* page, int x, int y, int width, int height,
                                       CUfwBmp* background, uint32_t fillColour, bool selectable)
    : m_page(page),
      m_x(x),
      m_y(y),
      m_w(width),
      m_h(height),
      m_background(background),
      m_fillColour(fillColour),
      m_selectable(selectable ? 1 : 0) {
  if (background != nullptr && m_w == 0) m_w = background->GetWidth();
  if (background != nullptr && m_h == 0) m_h = background->GetHeight();
}

void QEControlContainer::Paint(CUfwDrawContext* ctx) {
  if (ctx == nullptr || m_page == nullptr || m_visible == 0) return;
  if (m_background != nullptr) {
    ctx->DrawBitmap(m_x, m_y, m_w, m_h, m_background, 0, 0);
  } else if (m_fillColour != 0) {
    ctx->SetBrushColor(m_fillColour);
    ctx->FillRectI(m_x, m_y, m_w, m_h);
  }
  if (m_selectable == 0 || m_selected == 0) return;
  // Two lines of four pixels at each corner, as whole pixels.
  const int left = m_x, top = m_y, right = m_x + m_w - 1, bottom = m_y + m_h - 1;
  ctx->SetBrushColor(kMarkColour);
  for (const bool atRight : {false, true}) {
    for (const bool atBottom : {false, true}) {
      const int x = atRight ? right : left, y = atBottom ? bottom : top;
      ctx->FillRectI(atRight ? x - 3 : x, y, 4, 1);
      ctx->FillRectI(x, atBottom ? y - 3 : y, 1, 4);
    }
  }
}
