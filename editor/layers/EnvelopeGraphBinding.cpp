#include "editor/layers/EnvelopeGraphBinding.h"

#include <algorithm>

#include "editor/layers/QESynthLayer.h"
#include "ui/controls/CRWCtrlEnvelopeGraph.h"
#include "ui/controls/CRWCtrlValueBar.h"
#include "ui/controls/QEControlCreater.h"

using namespace Q27Q0;

namespace {
constexpr int kProxyMin = -99, kProxyMax = 99;

int IndexOf(const EnvelopeGraphBinding::PointIds& ids, ParamId id) {
  const auto it = std::find(ids.begin(), ids.end(), id);
  return it != ids.end() ? static_cast<int>(it - ids.begin()) : -1;
}
}  // namespace

EnvelopeGraphBinding::EnvelopeGraphBinding(QESynthLayer* page, CRWCtrlEnvelopeGraph* graph, const PointIds& levelIds,
                                           const PointIds& timeIds)
    : m_page(page), m_graph(graph), m_levelIds(levelIds), m_timeIds(timeIds) {
  for (int i = 0; i < kPoints; ++i) {
    if (m_levelIds[i] != -1) MakeProxy(m_levelIds[i], i);
    if (m_timeIds[i] != -1) MakeProxy(m_timeIds[i], i);
  }
}

EnvelopeGraphBinding::~EnvelopeGraphBinding() {
  for (const auto& proxy : m_proxies) {
    if (m_page != nullptr) {
      m_page->UnbindControl(proxy.get());
      m_page->RemoveControl(proxy.get());
    }
    proxy->Destroy();
  }
}

void EnvelopeGraphBinding::MakeProxy(ParamId id, int point) {
  QEControlCreater creater(nullptr, 0, 0);
  std::unique_ptr<CRWCtrlHorizontalValueBar> proxy(creater.CreateHorizontalValueBar96(0, 0, kProxyMin, kProxyMax, 0, id));
  // Never seen: a point of the page where nothing is drawn.
  proxy->CUfwControl::Create(0, 0, 1, 1, id);
  proxy->SetMin(kProxyMin, false);
  proxy->SetMax(kProxyMax, false);
  proxy->SetUserValue(point);
  proxy->Enable(false);
  proxy->Hide(false);
  if (m_page != nullptr) {
    m_page->AddControl(proxy.get(), false);
    m_page->BindAndRefresh(proxy.get(), m_page->GetSectionKind(), id);
  }
  m_proxies.push_back(std::move(proxy));
}

CUfwControl* EnvelopeGraphBinding::GetProxy(ParamId id, int point) const {
  for (const auto& proxy : m_proxies)
    if (proxy->GetId() == id && proxy->GetUserValue() == point) return proxy.get();
  return nullptr;
}

bool EnvelopeGraphBinding::OnParamUpdated(CUfwControl* control, ParamId id) {
  if (control == nullptr || id == -1) return false;
  const int levelPoint = IndexOf(m_levelIds, id), timePoint = IndexOf(m_timeIds, id);
  const bool level = levelPoint != -1;
  if (!level && timePoint == -1) return false;
  // Our proxy knows its point; another control of the page bound to the same parameter
  // (an entry field beside the graph) carries its own user value, not the point's.
  const bool ours = GetProxy(id, control->GetUserValue()) == control;
  const int i = ours ? control->GetUserValue() : level ? levelPoint : timePoint;
  EnvelopePoint point{};
  if (m_graph == nullptr || !m_graph->GetPoint(&point, i)) return true;
  if (level) {
    point.level = LevelToGraph(control->GetValue(), m_graph->IsCentred());
    m_graph->SetPoint(i, point, true);
    // The sustain holds its level to the release.
    EnvelopePoint next{};
    if (i == 3 && m_graph->GetPoint(&next, 4)) {
      next.level = point.level;
      m_graph->SetPoint(4, next, true);
    }
  } else {
    point.time = TimeToGraph(control->GetValue());
    m_graph->SetPoint(i, point, true);
  }
  return true;
}

bool EnvelopeGraphBinding::OnEnvelopeChanged(const CUfwControl* graph, const EnvelopePoint& point) {
  if (graph == nullptr || graph != m_graph) return false;
  if (point.index < 0 || point.index >= kPoints || m_page == nullptr) return true;
  const int kind = m_page->GetSectionKind();
  if (const ParamId id = m_levelIds[point.index]; id != -1)
    m_page->SetParamValue(kind, id, LevelFromGraph(point.level, m_graph->IsCentred()));
  if (const ParamId id = m_timeIds[point.index]; id != -1) m_page->SetParamValue(kind, id, TimeFromGraph(point.time));
  return true;
}
