#include "editor/layers/QEControlContainer.h"

#include "ui/CUfwBmp.h"
#include "ui/CUfwDrawContext.h"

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
  // Two lines of four pixels at each corner.
  const int x = m_x, y = m_y, r = m_x + m_w - 1, b = m_y + m_h - 1;
  const int marks[4][6] = {{x + 3, y, x, y, x, y + 3},
                           {r - 3, y, r, y, r, y + 3},
                           {x + 3, b, x, b, x, b - 3},
                           {r - 3, b, r, b, r, b - 3}};
  ctx->SetPenColor(kMarkColour);
  ctx->SetPenWidth(1.0f);
  for (const auto& m : marks) {
    ctx->MoveTo(m[0], m[1]);
    ctx->LineTo(m[2], m[3]);
    ctx->LineTo(m[4], m[5]);
  }
}
