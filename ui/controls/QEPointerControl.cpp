#include "ui/controls/QEPointerControl.h"

#include "ui/core/CUfwDrawContext.h"
#include "ui/controls/UfwControlSupport.h"

bool QEPointerControl::CreatePointer(int x, int y, int width, int height, CUfwBmp* background, int backgroundX,
                                     int backgroundY, int id) {
  if (width <= 0 || height <= 0) return false;
  m_background = background;
  m_backgroundX = backgroundX;
  m_backgroundY = backgroundY;
  CUfwControl::Create(x, y, width, height, id);
  Enable(false);
  m_needsRedraw = true;
  return true;
}

bool QEPointerControl::Destroy() {
  UfwReleaseCapture(this);
  m_background = nullptr;
  return CUfwControl::Destroy();
}

bool QEPointerControl::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) return true;
  UfwTakeCapture(this);
  Pick(x, y);
  return true;
}

bool QEPointerControl::OnMouseMove(CUfwMouse*, int x, int y, UfwKeyModifiers) {
  if (!UfwHoldsCapture(this)) return false;
  Pick(x, y);
  return true;
}

bool QEPointerControl::OnLButtonUp(CUfwMouse*, int, int, UfwKeyModifiers) {
  if (!UfwHoldsCapture(this)) return false;
  UfwReleaseCapture(this);
  return true;
}

bool QEPointerControl::OnCaptureLost(CUfwMouse*) { return true; }

void QEPointerControl::Pick(int x, int y) {
  int value = 0;
  if (!ValueAt(x, y, &value)) return;
  m_value = value;
  if (m_listener != nullptr) m_listener->OnControlValueChanged(this, value);
  MarkForRedraw(true);
}

bool QEPointerControl::DrawBackground(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_visible) return false;
  const int left = m_rect.left, top = m_rect.top;
  ctx->EraseRectF(float(left), float(top), float(Width()), float(Height()));
  if (m_background != nullptr)
    ctx->DrawBitmap(left, top, Width(), Height(), m_background, m_backgroundX, m_backgroundY);
  return true;
}

void QEPointerControl::MarkForRedraw(bool redraw) {
  if (!redraw) return;
  m_needsRedraw = true;
  Update(false, false);
}
