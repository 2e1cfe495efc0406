#include "ui/controls/CRWCtrlEnvelopeGraph.h"

#include <algorithm>

#include "ui/core/CUfwDrawContext.h"
#include "ui/controls/UfwControlSupport.h"

bool CRWCtrlEnvelopeGraph::Create(const RWCtrlEnvelopeGraphParams* params, int id, int userValue) {
  if (params == nullptr || params->pointCount < 2) return false;
  if (!CreateGraph(params->x, params->y, params->width, params->height, GraphLookOf(*params), params->pointCount, id,
                   userValue))
    return false;
  m_fillMode = params->fillMode;
  if (params->editable != nullptr)
    m_editable.assign(params->editable, params->editable + params->pointCount);
  else
    m_editable.assign(params->pointCount, 1);
  return true;
}

bool CRWCtrlEnvelopeGraph::Destroy() {
  m_editable.clear();
  return CRWCtrlGraph::Destroy();
}

bool CRWCtrlEnvelopeGraph::IsEditable(int index) const {
  return index >= 0 && index < static_cast<int>(m_editable.size()) && m_editable[index] != 0;
}

int CRWCtrlEnvelopeGraph::GetSlot() const {
  const int n = GetPointCount();
  return n >= 2 ? (m_plotWidth - m_look.handleSize) / (n - 1) : 0;
}

void CRWCtrlEnvelopeGraph::Layout() {
  const int n = GetPointCount(), h = m_look.handleSize, max = m_look.max;
  if (n < 2 || max == 0) return;
  const int slot = GetSlot();
  for (int i = 0; i < n; ++i) {
    m_positions[i].x = i == 0 ? h / 2 : m_positions[i - 1].x + slot * m_points[i].time / max;
    m_positions[i].y = m_plotHeight + h / 2 - h - m_points[i].level * (m_plotHeight - h) / max;
  }
}

int CRWCtrlEnvelopeGraph::HitTest(int x, int y) {
  const int reach = m_look.handleSize / 2 + 3, size = m_look.handleSize + 6;
  int hit = kNone;
  for (int i = 0; i < GetPointCount(); ++i) {
    if (!IsEditable(i)) continue;
    const int left = m_positions[i].x - reach, top = m_positions[i].y - reach;
    if (x > left && x < left + size && y > top && y < top + size) hit = i;
  }
  return hit;
}

void CRWCtrlEnvelopeGraph::DragDelta(int dx, int dy, bool shift, double* dTime, double* dLevel) {
  const float factor = GetStepFactor();
  if (shift) {
    *dTime = dx * 0.5;
    *dLevel = dy * 0.5;
    return;
  }
  const double range = m_look.max - m_look.min + 1;
  const int slot = std::max(1, GetSlot());
  const int levelSpan = std::max(1, m_plotHeight - m_look.handleSize);
  const double multiplier = factor == 1.0f ? 1.0 : factor / 2.0;
  *dTime = dx * range * m_look.dragScale / slot * multiplier;
  *dLevel = dy * range * m_look.dragScale / levelSpan * multiplier;
}

void CRWCtrlEnvelopeGraph::OnPressTaken(bool doubleClick) {
  if (!doubleClick) UfwDropKeyListenerFocus(this);
}

void CRWCtrlEnvelopeGraph::DrawFill(CUfwDrawContext* ctx) {
  const int n = GetPointCount(), h = m_look.handleSize;
  const int px = PlotLeft(), py = PlotTop();
  const int base = m_fillMode == 0 ? py + m_plotHeight : m_fillMode == 1 ? py + m_plotHeight / 2 : 0;
  ctx->SetBrushColor(Faded(m_look.fillColour));
  auto column = [&](int x, int y) {
    const int top = std::min(y, base), bottom = std::max(y, base);
    ctx->FillRectI(x, top, 1, bottom - top + 1);
  };
  for (int x = px + 1; x <= px + h / 2 - 1; ++x) column(x, py + m_positions[0].y);
  for (int i = 0; i + 1 < n; ++i) {
    const CUfwPoint a = m_positions[i], b = m_positions[i + 1];
    for (int x = a.x; x < b.x; ++x) column(px + x, py + a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x));
  }
  for (int x = px + m_positions[n - 1].x; x <= px + m_plotWidth - 5; ++x) column(x, py + m_positions[n - 1].y);
}

void CRWCtrlEnvelopeGraph::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_created || !m_visible) return;
  const int n = GetPointCount(), h = m_look.handleSize;
  const int px = PlotLeft(), py = PlotTop();
  const int w = m_rect.right - m_rect.left, ht = m_rect.bottom - m_rect.top;
  ctx->EraseRectF(float(m_rect.left), float(m_rect.top), float(w), float(ht));
  if (m_look.container != nullptr)
    ctx->DrawBitmap(m_rect.left, m_rect.top, w + 4, ht + 4, m_look.container, m_look.containerX - 2,
                    m_look.containerY - 2);

  // The band of times the dragged point can take.
  if (m_dragged != kNone) {
    const int before = m_dragged == 0 ? m_positions[0].x - h : m_positions[m_dragged - 1].x - h / 2;
    ctx->SetBrushColor(kDragBandColour);
    ctx->FillRectI(std::max(px + before, m_rect.left), py - 1, h + GetSlot(), m_plotHeight - h + 11);
  }

  DrawFill(ctx);

  ctx->SetPenWidth(1.0f);
  ctx->SetPenColor(Faded(m_look.lineColour));
  ctx->MoveTo(px + m_positions[0].x, py + m_positions[0].y);
  for (int i = 1; i < n; ++i) ctx->LineTo(px + m_positions[i].x, py + m_positions[i].y);
  ctx->LineTo(px + m_plotWidth - 4, py + m_positions[n - 1].y);

  for (int i = 0; i < n; ++i) {
    const int cx = px + m_positions[i].x, cy = py + m_positions[i].y;
    if (IsEditable(i) || i == m_dragged) {
      DrawHandle(ctx, i, cx, cy, cx - 1, cy - 2, n);
    } else {
      ctx->SetBrushColor(Faded(m_look.handleFillColour));
      ctx->FillRectI(cx - 2, cy - 2, 5, 5);
    }
  }
  if (HasKeyFocus()) DrawFocusFrame(ctx);
}

void CRWCtrlEnvelopeGraph::DrawFocusFrame(CUfwDrawContext* ctx) {
  const int point = m_dragged != kNone ? m_dragged : m_keyboardPoint;
  if (ctx == nullptr || m_focusColour == 0 || point < 0 || point >= GetPointCount()) return;
  DrawCornerMarks(ctx, PlotLeft() + m_positions[point].x, PlotTop() + m_positions[point].y, 6);
}
