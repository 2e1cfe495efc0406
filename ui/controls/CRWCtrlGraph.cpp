#include "ui/controls/CRWCtrlGraph.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/UfwColour.h"
#include "ui/controls/UfwControlSupport.h"

bool CRWCtrlGraph::CreateGraph(int x, int y, int width, int height, const RWCtrlGraphLook& look, int points, int id,
                               int userValue) {
  // Level and time are laid out over max - min; an empty range has no layout.
  if (width <= 0 || height <= 0 || look.max <= look.min || look.max == 0) return false;
  m_look = look;
  m_plotWidth = width;
  m_plotHeight = height;
  CUfwControl::Create(x - 2, y - 2, width + 6, height + 6, id);
  SetMin(look.min, false);
  SetMax(look.max, false);
  m_points.assign(points, EnvelopePoint{0, 0, 0});
  for (int i = 0; i < points; ++i) m_points[i].index = i;
  m_positions.assign(points, CUfwPoint{0, 0});
  m_userValue = userValue;
  m_dragged = m_keyboardPoint = kNone;
  m_enabled = true;
  m_needsRedraw = true;
  m_displayOnly = false;
  return true;
}

bool CRWCtrlGraph::Destroy() {
  m_points.clear();
  m_positions.clear();
  m_created = false;
  m_look = RWCtrlGraphLook{};
  m_dragged = m_keyboardPoint = kNone;
  return CUfwControl::Destroy();
}

bool CRWCtrlGraph::GetPoint(EnvelopePoint* out, int index) const {
  if (out == nullptr || index < 0 || index >= GetPointCount()) return false;
  *out = EnvelopePoint{index, m_points[index].level, m_points[index].time};
  return true;
}

void CRWCtrlGraph::SetPoint(int index, const EnvelopePoint& point, bool redraw) {
  if (index < 0 || index >= GetPointCount()) return;
  m_points[index].level = point.level;
  m_points[index].time = point.time;
  Layout();
  if (redraw) m_needsRedraw = true;
}

void CRWCtrlGraph::SetText(const void* point, bool redraw) {
  if (point == nullptr) return;
  const auto* p = static_cast<const EnvelopePoint*>(point);
  SetPoint(p->index, *p, redraw);
}

void CRWCtrlGraph::Erase(CUfwDrawContext* ctx) {
  if (ctx != nullptr && m_look.container != nullptr)
    ctx->DrawBitmap(m_rect.left, m_rect.top, m_plotWidth, m_plotHeight, m_look.container, m_look.containerX,
                    m_look.containerY);
}

uint32_t CRWCtrlGraph::Faded(uint32_t colour) const {
  return m_enabled ? colour : UfwScaleAlpha(colour, m_disabledAlpha);
}

void CRWCtrlGraph::Report(int index, int level, int time) {
  const EnvelopePoint point{index, level, time};
  if (m_listener != nullptr) m_listener->OnControlTextChanged(this, &point);
}

// ---------------------------------------------------------------------------------
// Mouse and keys

bool CRWCtrlGraph::Press(int x, int y, UfwKeyModifiers mods, bool doubleClick) {
  if (m_displayOnly) return false;
  m_lastStepTime = InputTime();
  m_keyboardPoint = kNone;
  const int hit = HitTest(x, y);
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) {
    OnPressTaken(doubleClick);
    return true;
  }
  UfwApplyDefaultValue(*this, mods);
  if (hit == kNone) return false;
  m_dragged = hit;
  const EnvelopePoint& point = m_points[hit];
  if (m_listener != nullptr) m_listener->OnGestureBegin(this);
  Report(hit, point.level, point.time);
  UfwTakeCapture(this);
  ApplyCursor();
  UfwDropKeyListenerFocus(this);
  UfwFocusOnPress(this, 0);
  m_lastPointer = CUfwPoint{x, y};
  m_lastTime = point.time;
  m_lastLevel = point.level;
  m_timeAccumulator = (point.time + 0.5) * m_look.dragScale;
  m_levelAccumulator = (m_look.max + m_look.handleSize / 2 - point.level + 0.5) * m_look.dragScale;
  return true;
}

bool CRWCtrlGraph::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) { return Press(x, y, mods, false); }

bool CRWCtrlGraph::OnLButtonDblClk(CUfwMouse*, int x, int y, UfwKeyModifiers mods) { return Press(x, y, mods, true); }

bool CRWCtrlGraph::OnMouseMove(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_displayOnly) return true;
  if (!UfwHoldsCapture(this) || m_dragged == kNone) {
    if (m_listener != nullptr) m_listener->OnControlMouseMove(this, x, y, mods);
    return true;
  }
  double dTime = 0, dLevel = 0;
  DragDelta(x - m_lastPointer.x, y - m_lastPointer.y, (mods & kUfwShift) != 0, &dTime, &dLevel);
  m_timeAccumulator += dTime;
  m_levelAccumulator += dLevel;
  const int top = std::max(m_look.min, m_look.max);
  const int time = std::clamp(static_cast<int>(m_timeAccumulator / m_look.dragScale), m_look.min, top);
  const int level = std::clamp(
      m_look.max + m_look.handleSize / 2 - static_cast<int>(m_levelAccumulator / m_look.dragScale), m_look.min, top);
  if (time != m_lastTime || level != m_lastLevel) Report(m_dragged, level, time);
  m_lastTime = time;
  m_lastLevel = level;
  m_lastPointer = CUfwPoint{x, y};
  return true;
}

bool CRWCtrlGraph::OnCaptureLost(CUfwMouse*) {
  UfwSetCursorByIndex(0);
  if (m_dragged != kNone && m_dragged < GetPointCount()) {
    Report(m_dragged, m_points[m_dragged].level, m_points[m_dragged].time);
    if (m_listener != nullptr) m_listener->OnGestureEnd(this);
    m_keyboardPoint = m_dragged;
  }
  m_dragged = kNone;
  OnDragEnded();
  return true;
}

bool CRWCtrlGraph::HandleKeyDown(UfwFocusKeyCode code, int, UfwKeyModifiers) {
  if (UfwHoldsCapture(this) || m_keyboardPoint == kNone || m_keyboardPoint >= GetPointCount()) return false;
  const EnvelopePoint& point = m_points[m_keyboardPoint];
  int level = point.level, time = point.time;
  const int timeStep = 2 - m_look.timeStepCut;
  switch (code) {
    case kUfwKeyLeft:
      time -= timeStep;
      break;
    case kUfwKeyRight:
      time += timeStep;
      break;
    case kUfwKeyUp:
      level += 1;
      break;
    case kUfwKeyDown:
      level -= 1;
      break;
    default:
      return false;
  }
  const int top = std::max(m_look.min, m_look.max);
  level = std::clamp(level, m_look.min, top);
  time = std::clamp(time, m_look.min, top);
  if (level != m_lastLevel || time != m_lastTime) Report(m_keyboardPoint, level, time);
  m_lastLevel = level;
  m_lastTime = time;
  return true;
}

// ---------------------------------------------------------------------------------
// Drawing helpers

void CRWCtrlGraph::DrawHandle(CUfwDrawContext* ctx, int index, int cx, int cy, int nameX, int nameY, int nameFrames) {
  const int h = m_look.handleSize;
  ctx->SetBrushColor(Faded(m_look.handleFillColour));
  ctx->FillRectI(cx - h / 2, cy - h / 2, h, h);
  ctx->SetPenColor(Faded(m_look.handleFrameColour));
  ctx->DrawRectI(cx - h / 2, cy - h / 2, h, h);
  if (m_look.pointNames != nullptr && nameFrames > 0) {
    const int frameHeight = m_look.pointNames->GetHeight() / nameFrames;
    ctx->DrawBitmapAlpha(nameX, nameY, m_look.pointNames->GetWidth(), frameHeight, m_look.pointNames,
                         m_enabled ? 1.0f : m_disabledAlpha, 0, index * frameHeight);
  }
}

void CRWCtrlGraph::DrawCornerMarks(CUfwDrawContext* ctx, int cx, int cy, int half) {
  ctx->SetPenWidth(1.0f);
  UfwDrawCornerMarks(ctx, cx - half, cy - half, cx + half, cy + half, 2, m_focusColour);
}
