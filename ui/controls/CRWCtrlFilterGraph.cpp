#include "ui/controls/CRWCtrlFilterGraph.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "ui/core/CUfwDrawContext.h"
#include "ui/controls/FilterResponse.h"

bool CRWCtrlFilterGraph::Create(const RWCtrlFilterGraphParams* params, int id, int userValue) {
  if (params == nullptr) return false;
  if (!CreateGraph(params->x, params->y, params->width, params->height, GraphLookOf(*params), 2, id, userValue))
    return false;
  m_currentHandle = 0;
  SetFilterType(params->filterType, false);
  return true;
}

void CRWCtrlFilterGraph::SetFilterType(int type, bool redraw) {
  if (type == 0)
    m_handleCount = 1;
  else if (type == 1)
    m_handleCount = 2;
  if (redraw) m_needsRedraw = true;
}

void CRWCtrlFilterGraph::SetPoint(int index, const EnvelopePoint& point, bool redraw) {
  if (index < 0 || index > std::min(m_handleCount, 1)) return;
  m_currentHandle = index;
  CRWCtrlGraph::SetPoint(index, point, redraw);
}

void CRWCtrlFilterGraph::Layout() {
  const int h = m_look.handleSize, max = m_look.max;
  if (max == 0) return;
  for (int i = 0; i < GetPointCount(); ++i) {
    m_positions[i].x = h / 2 + m_points[i].time * (m_plotWidth - h) / max;
    m_positions[i].y = m_plotHeight + h / 2 - h - m_points[i].level * (m_plotHeight - h) / max;
  }
}

int CRWCtrlFilterGraph::HitTestHandle(CUfwPoint point) {
  const int reach = m_look.handleSize / 2 + 5, size = m_look.handleSize + 10;
  auto inside = [&](int i) {
    const int left = m_positions[i].x - reach, top = m_positions[i].y - reach;
    return point.x > left && point.x < left + size && point.y > top && point.y < top + size;
  };
  // The last match wins, so the search runs towards the current handle.
  int hit = kNone;
  const int count = std::min(m_handleCount, GetPointCount());
  for (int n = 0; n < count; ++n) {
    const int i = m_currentHandle == 0 ? count - 1 - n : n;
    if (inside(i)) hit = i;
  }
  return hit;
}

void CRWCtrlFilterGraph::DragDelta(int dx, int dy, bool shift, double* dTime, double* dLevel) {
  const double scale = m_look.dragScale;
  if (shift) {
    *dTime = dx * scale * 0.5;
    *dLevel = dy * scale * 0.5;
    return;
  }
  const double range = m_look.max - m_look.min + 1;
  *dTime = dx * scale * range / std::max(1, m_plotWidth - m_look.handleSize);
  *dLevel = dy * scale * range / std::max(1, m_plotHeight - m_look.handleSize) * GetStepFactor();
}

void CRWCtrlFilterGraph::OnDragEnded() {
  if (m_listener != nullptr) m_listener->OnControlCaptureLost(this);
}

void CRWCtrlFilterGraph::TraceResponse(const ResponseVisitor& visit) const {
  using FilterResponse::Stage;
  const bool wide = m_plotWidth > 100;
  const std::pair<Stage, int> fourPole[] = {{Stage::FourPole, 0}};
  const std::pair<Stage, int> twoStages[] = {{Stage::LowPass2, 0}, {Stage::HighPass2, 1}};
  const std::span<const std::pair<Stage, int>> stages = m_handleCount == 1
                                                            ? std::span<const std::pair<Stage, int>>(fourPole)
                                                            : std::span<const std::pair<Stage, int>>(twoStages);
  for (const auto& [stage, handle] : stages) {
    const EnvelopePoint& p = m_points[handle];
    // Handle positions beyond the table are taken at its ends.
    const int cutoff = FilterResponse::CutoffIndex(p.time / 2, m_plotWidth >= 100);
    const int resonance = p.level - 99;
    bool first = true;
    for (int s = 0; s < 10 * m_plotWidth; s += 5) {
      const double freq = 440.0 * std::pow(2.0, (s - 690) / 120.0);
      if (freq > FilterResponse::kSampleRate / 2) break;
      const double db = FilterResponse::GainDb(stage, cutoff, resonance, freq);
      if (!(db >= -90.0)) {
        visit(0.0, 0.0, true, false);
        continue;
      }
      const double x = wide ? 50.0 * std::log10(freq) - 49.0 : 40.0 * std::log10(freq) - 35.0;
      const double y = wide ? 40.0 - (1.6 * db + 0.5) : 34.0 - (1.2 * db + 0.5);
      visit(x, y, false, first);
      first = false;
    }
    visit(0.0, 0.0, true, false);
  }
}

void CRWCtrlFilterGraph::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_created || !m_visible) return;
  const int h = m_look.handleSize, W = m_plotWidth, H = m_plotHeight;
  const int px = PlotLeft(), py = PlotTop();
  const int w = m_rect.right - m_rect.left, ht = m_rect.bottom - m_rect.top;
  ctx->EraseRectF(float(m_rect.left), float(m_rect.top), float(w), float(ht));
  if (m_look.container != nullptr)
    ctx->DrawBitmap(m_rect.left, m_rect.top, w, ht, m_look.container, m_look.containerX - 2, m_look.containerY - 2);

  if (m_dragged != kNone) {
    ctx->SetBrushColor(kDragBandColour);
    for (int i = 0; i < m_handleCount; ++i) {
      if (m_handleCount == 1)
        ctx->FillRectI(px - 1, py - 1, W - 2, H / 2);
      else
        ctx->FillRectI(px - 1, py + H / 2 - h, W - 2, 2 * h);
    }
  }

  // Each valid step after the first drops a wide fill line to the bottom and joins the
  // previous valid step with a thin line; a gain below -90 dB breaks the line.
  const uint32_t fill = Faded(m_look.fillColour), line = Faded(m_look.lineColour);
  bool havePrevious = false;
  double prevX = 0, prevY = 0;
  TraceResponse([&](double x, double y, bool gap, bool first) {
    if (gap) {
      havePrevious = false;
      return;
    }
    if (!first && y > 2 && y < H + 1 && x > 2 && x < W - 1) {
      const float sx = float(m_rect.left + x), sy = float(m_rect.top + y);
      ctx->SetPenColor(fill);
      ctx->SetPenWidth(4.0f);
      ctx->MoveToF(sx, sy);
      ctx->LineToF(sx, float(m_rect.top + H + 1));
      ctx->SetPenColor(line);
      ctx->SetPenWidth(0.5f);
      ctx->MoveToF(havePrevious ? float(m_rect.left + prevX) : sx, havePrevious ? float(m_rect.top + prevY) : sy);
      ctx->LineToF(sx, sy);
    }
    prevX = x;
    prevY = y;
    havePrevious = true;
  });
  ctx->SetPenWidth(1.0f);

  auto drawHandle = [&](int i) {
    const int left = px - h / 2 + m_positions[i].x, top = py - h / 2 + m_positions[i].y;
    DrawHandle(ctx, i, left + h / 2, top + h / 2, left + 4, top + 3, 2);
  };
  for (int n = 0; n < m_handleCount; ++n) {
    const int i = m_currentHandle == 0 ? m_handleCount - 1 - n : n;
    if (i != m_dragged) drawHandle(i);
  }
  if (m_dragged >= 0 && m_dragged < m_handleCount) drawHandle(m_dragged);
  if (HasKeyFocus()) DrawFocusFrame(ctx);
}

void CRWCtrlFilterGraph::DrawFocusFrame(CUfwDrawContext* ctx) {
  const int point = m_dragged != kNone ? m_dragged : m_keyboardPoint;
  if (ctx == nullptr || m_focusColour == 0 || point < 0 || point >= GetPointCount()) return;
  DrawCornerMarks(ctx, PlotLeft() + m_positions[point].x, PlotTop() + m_positions[point].y, 5);
}
