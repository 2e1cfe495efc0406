#pragma once
// Ties an envelope graph to up to twelve parameters of a section: a level and a time for
// each of its six points. Every bound parameter gets a hidden proxy control on the page, so
// that the page's ordinary binding keeps the graph in step with the model; dragging a point
// writes its parameters, and their echo moves the point.
#include <array>
#include <memory>
#include <vector>

#include "synth/params/ParamDef.h"

class CRWCtrlEnvelopeGraph;
class CRWCtrlHorizontalValueBar;
class CUfwControl;
class QESynthLayer;
struct EnvelopePoint;

class EnvelopeGraphBinding {
 public:
  static constexpr int kPoints = 6;
  using PointIds = std::array<Q27Q0::ParamId, kPoints>;  // -1: the point has no parameter

  // Scale between a parameter and the graph's 0..198: a centred graph shows level 0 at 99.
  static int LevelToGraph(int value, bool centred) { return centred ? value + 99 : 2 * value; }
  static int LevelFromGraph(int level, bool centred) { return centred ? level - 99 : level / 2; }
  static int TimeToGraph(int value) { return 2 * value; }
  static int TimeFromGraph(int time) { return time / 2; }

  // Makes, binds and refreshes the proxies on the page; the caller hands the binding to
  // the page (QESynthLayer::AddEnvelopeBinding), which deletes it at teardown.
  EnvelopeGraphBinding(QESynthLayer* page, CRWCtrlEnvelopeGraph* graph, const PointIds& levelIds,
                       const PointIds& timeIds);
  // The proxies leave the page and are deleted.
  ~EnvelopeGraphBinding();
  EnvelopeGraphBinding(const EnvelopeGraphBinding&) = delete;
  EnvelopeGraphBinding& operator=(const EnvelopeGraphBinding&) = delete;

  // A refreshed control of one of our parameters moves its point; false for others.
  bool OnParamUpdated(CUfwControl* control, Q27Q0::ParamId id);
  // A moved point of our graph writes its parameters; false for another graph.
  bool OnEnvelopeChanged(const CUfwControl* graph, const EnvelopePoint& point);

  CRWCtrlEnvelopeGraph* GetGraph() const { return m_graph; }
  const PointIds& GetLevelIds() const { return m_levelIds; }
  const PointIds& GetTimeIds() const { return m_timeIds; }
  // The hidden control that carries a parameter of point i, or null.
  CUfwControl* GetProxy(Q27Q0::ParamId id, int point) const;

 private:
  void MakeProxy(Q27Q0::ParamId id, int point);

  QESynthLayer* m_page;           // owns us
  CRWCtrlEnvelopeGraph* m_graph;  // not owned
  PointIds m_levelIds;
  PointIds m_timeIds;
  std::vector<std::unique_ptr<CRWCtrlHorizontalValueBar>> m_proxies;
};
