#include "ui/controls/Q27ZoneSlopeBar.h"

#include <algorithm>
#include <cstdlib>

#include "base/Clock.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/UfwColour.h"
#include "ui/controls/UfwControlSupport.h"

bool Q27ZoneSlopeBar::Create(const Q27ZoneSlopeBarParams* params, int id, int userValue) {
  if (params == nullptr || params->back == nullptr || params->zoneBar == nullptr || params->max < params->min)
    return false;
  m_params = *params;
  if (m_params.width == 0) m_params.width = m_params.back->GetWidth();
  if (m_params.height == 0) m_params.height = m_params.back->GetHeight();
  if (m_params.barWidth == 0) m_params.barWidth = m_params.zoneBar->GetWidth();
  if (m_params.barHeight == 0) m_params.barHeight = m_params.zoneBar->GetHeight();
  // Keys are laid out over the bar's width; an empty bar has no key under any pixel.
  if (m_params.barWidth <= 0) return false;
  CUfwControl::Create(m_params.x, m_params.y, m_params.width, m_params.height, id);
  m_min = m_params.min;
  m_max = m_params.max;
  m_zoneBottom = m_slopeBottom = m_min;
  m_zoneTop = m_slopeTop = m_max;
  m_markers.assign(Keys(), 0);
  m_grabbed = m_keyEdge = kNoEdge;
  m_userValue = userValue;
  m_enabled = true;
  m_needsRedraw = true;
  return true;
}

bool Q27ZoneSlopeBar::Destroy() {
  m_grabbed = kNoEdge;
  m_markers.clear();
  m_created = false;
  return CUfwControl::Destroy();
}

void Q27ZoneSlopeBar::ResizeMarkers(int oldMin) {
  std::vector<int> markers(Keys(), 0);
  for (size_t i = 0; i < m_markers.size(); ++i) {
    const int key = oldMin + static_cast<int>(i);
    if (key >= m_min && key <= m_max) markers[key - m_min] = m_markers[i];
  }
  m_markers.swap(markers);
}

void Q27ZoneSlopeBar::SetMin(int value, bool redraw) {
  const int oldMin = m_min;
  m_min = value;
  ResizeMarkers(oldMin);
  if (redraw) m_needsRedraw = true;
}

void Q27ZoneSlopeBar::SetMax(int value, bool redraw) {
  m_max = value;
  ResizeMarkers(m_min);
  if (redraw) m_needsRedraw = true;
}

int Q27ZoneSlopeBar::Clamp(int value) const { return std::clamp(value, m_min, std::max(m_min, m_max)); }

void Q27ZoneSlopeBar::SetZoneBottom(int value, bool redraw) {
  m_zoneBottom = Clamp(value);
  if (redraw) m_needsRedraw = true;
}
void Q27ZoneSlopeBar::SetZoneTop(int value, bool redraw) {
  m_zoneTop = Clamp(value);
  if (redraw) m_needsRedraw = true;
}
void Q27ZoneSlopeBar::SetSlopeBottom(int value, bool redraw) {
  m_slopeBottom = Clamp(value);
  if (redraw) m_needsRedraw = true;
}
void Q27ZoneSlopeBar::SetSlopeTop(int value, bool redraw) {
  m_slopeTop = Clamp(value);
  if (redraw) m_needsRedraw = true;
}

void Q27ZoneSlopeBar::SetMarker(int key, bool redraw) {
  if (key < m_min || key > m_max || m_markers.empty()) return;
  m_markers[key - m_min] = 1;
  if (redraw) m_needsRedraw = true;
}

void Q27ZoneSlopeBar::ResetMarker(int key, bool redraw) {
  if (key < m_min || key > m_max || m_markers.empty()) return;
  m_markers[key - m_min] = -1;
  if (redraw) m_needsRedraw = true;
}

void Q27ZoneSlopeBar::ClearMarkers(int, bool redraw) {
  std::fill(m_markers.begin(), m_markers.end(), 0);
  if (redraw) m_needsRedraw = true;
}

int Q27ZoneSlopeBar::GetMarker(int key) const {
  return key < m_min || key > m_max || m_markers.empty() ? 0 : m_markers[key - m_min];
}

void Q27ZoneSlopeBar::SetValueOf(int which, int value, bool redraw) {
  switch (which) {
    case ZoneSlopeValue::kZoneBottom: SetZoneBottom(value, redraw); break;
    case ZoneSlopeValue::kZoneTop: SetZoneTop(value, redraw); break;
    case ZoneSlopeValue::kSlopeBottom: SetSlopeBottom(value, redraw); break;
    case ZoneSlopeValue::kSlopeTop: SetSlopeTop(value, redraw); break;
    case ZoneSlopeValue::kSetMarker: SetMarker(value, redraw); break;
    case ZoneSlopeValue::kResetMarker: ResetMarker(value, redraw); break;
    case ZoneSlopeValue::kClearMarkers: ClearMarkers(value, redraw); break;
    default: break;
  }
}

void Q27ZoneSlopeBar::SetText(const void* value, bool redraw) {
  if (value == nullptr) return;
  const auto* v = static_cast<const ZoneSlopeValue*>(value);
  SetValueOf(v->which, v->value, redraw);
}

// ---------------------------------------------------------------------------------
// Drawing

void Q27ZoneSlopeBar::DrawBar(CUfwDrawContext* ctx, CUfwBmp* bar, int bottom, int top, float alpha) {
  if (bar == nullptr || top < bottom) return;
  const int x0 = Px(bottom), m = static_cast<int>(float(m_min) * Cell());
  const int width = static_cast<int>(Cell()) + Px(top) - x0 + 1;
  ctx->DrawBitmapAlpha(m_rect.left + m_params.barX + x0 - m, m_rect.top + m_params.barY, width, m_params.barHeight, bar,
                       alpha, x0 - m, 0);
}

void Q27ZoneSlopeBar::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_created || !m_visible) return;
  const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
  ctx->EraseRectF(float(m_rect.left), float(m_rect.top), float(w), float(h));
  ctx->DrawBitmap(m_rect.left + m_params.backX, m_rect.top + m_params.backY, w, h, m_params.back, m_params.backX,
                  m_params.backY);
  DrawBar(ctx, m_params.zoneBar, m_zoneBottom, m_zoneTop, 1.0f);
  DrawBar(ctx, m_params.slopeBar, m_slopeBottom, m_slopeTop, 0.7f);
  const float cell = Cell();
  const float top = float(m_rect.top + m_params.barY), height = float(m_params.barHeight);
  for (int i = 0; i < Keys(); ++i) {
    if (m_markers[i] != 1) continue;
    const int key = m_min + i;
    const uint32_t colour = key >= m_zoneBottom && key <= m_zoneTop ? m_params.markerInsideColour
                                                                     : m_params.markerOutsideColour;
    const float x = float(m_rect.left + m_params.barX) + float(i) * cell;
    ctx->SetBrushColor(UfwScaleAlpha(colour, 0.5f));
    ctx->FillRectF(x - cell, top, 3 * cell, height);
    ctx->SetBrushColor(colour);
    ctx->FillRectF(x, top, cell, height);
  }
  if (HasKeyFocus()) DrawFocusFrame(ctx);
}

// ---------------------------------------------------------------------------------
// Mouse

bool Q27ZoneSlopeBar::InBox(int x, int y) const {
  return x >= m_params.barX && x < m_params.barX + m_params.barWidth && y >= m_params.barY - 2 &&
         y < m_params.barY + m_params.barHeight + 4;
}

bool Q27ZoneSlopeBar::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (!m_enabled) return false;
  m_pressTime = Ufw::TimeGetTime();
  m_lastStepTime = InputTime();
  if (!InBox(x, y)) return false;
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) return true;
  UfwTakeCapture(this);
  UfwFocusOnPress(this, 0);
  const int key = Clamp(m_min + (x - m_params.barX) * Keys() / m_params.barWidth);
  // The nearest edge within 4 pixels, else the nearer end of the zone.
  const int d = x - m_params.barX;
  if (std::abs(d - Px(m_zoneTop)) < 4)
    m_grabbed = kEdgeZoneTop;
  else if (std::abs(d - Px(m_zoneBottom)) < 4)
    m_grabbed = kEdgeZoneBottom;
  else if (std::abs(d - Px(m_slopeTop)) < 4)
    m_grabbed = kEdgeSlopeTop;
  else if (std::abs(d - Px(m_slopeBottom)) < 4)
    m_grabbed = kEdgeSlopeBottom;
  else
    m_grabbed = key < (m_zoneBottom + m_zoneTop) / 2 ? kEdgeZoneBottom : kEdgeZoneTop;
  m_keyEdge = m_grabbed;
  const ZoneSlopeValue report{m_grabbed - 1, key};
  if (m_listener != nullptr) m_listener->OnControlTextChanged(this, &report);
  m_lastX = x;
  m_lastValue = key;
  m_accumulator = (key + 0.5) * m_params.dragScale;
  return true;
}

bool Q27ZoneSlopeBar::OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  if (!InBox(x, y)) return OnLButtonDown(mouse, x, y, mods);
  m_pressTime = 0;
  return m_listener != nullptr && m_listener->OnControlLButtonDblClk(this, x, y, mods);
}

bool Q27ZoneSlopeBar::OnLButtonUp(CUfwMouse*, int, int, UfwKeyModifiers) {
  if (!m_enabled || !UfwHoldsCapture(this)) return false;
  UfwReleaseCapture(this);
  return true;
}

bool Q27ZoneSlopeBar::OnMouseMove(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (InBox(x, y) && m_listener != nullptr && m_listener->OnControlMouseMove(this, x, y, mods)) return true;
  if (!m_enabled || m_grabbed == kNoEdge) return false;
  const int d = x - m_lastX;
  if (d == 0) return true;
  if ((mods & kUfwShift) != 0)
    m_accumulator += d;
  else
    m_accumulator += d * Keys() * m_params.dragScale / m_params.barWidth * GetStepFactor();
  // Not clamped: the setters clamp the page's echo.
  const int value = static_cast<int>(m_accumulator / m_params.dragScale);
  if (value != m_lastValue && m_listener != nullptr) {
    const ZoneSlopeValue report{m_grabbed - 1, value};
    m_listener->OnControlTextChanged(this, &report);
  }
  m_lastValue = value;
  m_lastX = x;
  return true;
}

bool Q27ZoneSlopeBar::OnCaptureLost(CUfwMouse*) {
  m_grabbed = kNoEdge;
  return true;
}

// ---------------------------------------------------------------------------------
// Keys

int Q27ZoneSlopeBar::EdgeValue(int edge) const {
  switch (edge) {
    case kEdgeZoneBottom: return m_zoneBottom;
    case kEdgeZoneTop: return m_zoneTop;
    case kEdgeSlopeBottom: return m_slopeBottom;
    default: return m_slopeTop;
  }
}

bool Q27ZoneSlopeBar::HandleKeyDown(UfwFocusKeyCode code, int, UfwKeyModifiers) {
  if (UfwHoldsCapture(this) || m_keyEdge == kNoEdge) return false;
  int step = 0;
  if (code == kUfwKeyLeft || code == kUfwKeyDown) step = -1;
  if (code == kUfwKeyRight || code == kUfwKeyUp) step = 1;
  if (step == 0) return false;
  const int value = Clamp(EdgeValue(m_keyEdge) + step);
  if (value != EdgeValue(m_keyEdge) && m_listener != nullptr) {
    const ZoneSlopeValue report{m_keyEdge - 1, value};
    m_listener->OnControlTextChanged(this, &report);
  }
  return true;
}
