#include "ui/controls/CUfwCtrlSlideSwitch.h"

#include <algorithm>

#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/controls/UfwControlSupport.h"

bool CUfwCtrlSlideSwitchBase::Create(const UfwCtrlSlideSwitchParams* params, int id, int userValue) {
  // A strip without positions has no frame to show.
  if (params == nullptr || params->frames == nullptr || params->positions <= 0) return false;
  m_params = *params;
  if (m_params.width == 0) m_params.width = m_params.frames->GetWidth();
  if (m_params.height == 0) m_params.height = m_params.frames->GetHeight() / m_params.positions;
  CUfwControl::Create(m_params.x, m_params.y, m_params.width, m_params.height, id);
  SetMin(0, false);
  SetMax(m_params.positions - 1, false);
  m_userValue = userValue;
  m_enabled = true;
  return true;
}

bool CUfwCtrlSlideSwitchBase::Destroy() {
  m_created = false;
  return CUfwControl::Destroy();
}

void CUfwCtrlSlideSwitchBase::SetValue(int value, bool redraw) { UfwStoreClamped(*this, value, redraw); }

void CUfwCtrlSlideSwitchBase::DrawBackground(CUfwDrawContext* ctx) {
  const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
  if (m_params.background != nullptr)
    ctx->DrawBitmap(m_rect.left, m_rect.top, w, h, m_params.background, m_params.backgroundX, m_params.backgroundY);
  else
    ctx->EraseRectF(float(m_rect.left), float(m_rect.top), float(w), float(h));
}

void CUfwCtrlSlideSwitchBase::DrawPosition(CUfwDrawContext* ctx, float alpha) {
  const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
  const int frame = std::clamp(m_value, 0, m_params.positions - 1);
  ctx->DrawBitmapAlpha(m_rect.left, m_rect.top, w, h, m_params.frames, alpha, 0, frame * h);
}

int CUfwCtrlSlideSwitchBase::PositionAt(int along, int length) const {
  const int step = std::max(1, length / m_params.positions);
  return std::clamp(m_max - along / step, 0, std::max(0, m_max));
}

void CUfwCtrlSlideSwitchBase::BeginSlide(int x, int y) {
  UfwDropKeyListenerFocus(this);
  m_lastPoint = CUfwPoint{x, y};
  UfwTakeCapture(this);
  ApplyCursor();
  if (m_listener != nullptr) m_listener->OnGestureBegin(this);
}

void CUfwCtrlSlideSwitchBase::ReportPosition(int position) {
  if (position != m_value && m_listener != nullptr) m_listener->OnControlValueChanged(this, position);
}

// ---------------------------------------------------------------------------------
// Vertical

void CUfwCtrlSlideSwitch::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_created || !m_visible) return;
  DrawBackground(ctx);
  DrawPosition(ctx, m_enabled ? 1.0f : m_disabledAlpha);
}

bool CUfwCtrlSlideSwitch::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (!m_enabled) return false;
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) return true;
  BeginSlide(x, y);
  ReportPosition(PositionAt(y, m_rect.bottom - m_rect.top));
  return true;
}

bool CUfwCtrlSlideSwitch::OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  return OnLButtonDown(mouse, x, y, mods);
}

bool CUfwCtrlSlideSwitch::OnMouseMove(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlMouseMove(this, x, y, mods)) return true;
  if (!UfwHoldsCapture(this)) return false;
  m_lastPoint = CUfwPoint{x, y};
  ReportPosition(PositionAt(y, m_rect.bottom - m_rect.top));
  return true;
}

bool CUfwCtrlSlideSwitch::OnLButtonUp(CUfwMouse*, int, int, UfwKeyModifiers) {
  if (UfwHoldsCapture(this)) {
    if (m_listener != nullptr) m_listener->OnGestureEnd(this);
    UfwReleaseCapture(this);
  }
  return true;
}

// ---------------------------------------------------------------------------------
// Horizontal

void CUfwCtrlHorizontalSlideSwitch::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_created || !m_visible) return;
  DrawBackground(ctx);
  if (!m_enabled && m_disabledBitmap != nullptr)
    ctx->DrawBitmap(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_disabledBitmap,
                    0, 0);
  else
    DrawPosition(ctx, 1.0f);
}

bool CUfwCtrlHorizontalSlideSwitch::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (!m_enabled) return true;
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) return true;
  BeginSlide(x, y);
  ReportPosition(PositionAt(x, m_rect.right - m_rect.left));
  return true;
}

bool CUfwCtrlHorizontalSlideSwitch::OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  return m_enabled ? OnLButtonDown(mouse, x, y, mods) : true;
}

bool CUfwCtrlHorizontalSlideSwitch::OnLButtonUp(CUfwMouse*, int, int, UfwKeyModifiers) {
  if (m_enabled && UfwHoldsCapture(this)) {
    if (m_listener != nullptr) m_listener->OnGestureEnd(this);
    UfwReleaseCapture(this);
  }
  return true;
}

bool CUfwCtrlHorizontalSlideSwitch::OnRButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_enabled && m_listener != nullptr) m_listener->OnControlRButtonDown(this, x, y, mods);
  return true;
}
