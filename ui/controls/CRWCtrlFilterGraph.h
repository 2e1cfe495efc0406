#pragma once
// The magnitude response of the instrument's filter, computed from one handle (four-pole
// low-pass with resonance) or two (two-pole low-pass and two-pole high-pass). A handle's
// time is its cutoff (x) and its level the resonance (y, 99 = none).
#include <functional>

#include "ui/controls/CRWCtrlGraph.h"

struct RWCtrlFilterGraphParams {
  int x, y, width, height;  // the plot
  CUfwBmp* container;
  int containerX, containerY;
  int filterType;  // 0 one handle, 1 two handles
  int handleSize;
  CUfwBmp* pointNames;
  int min, max;
  uint32_t lineColour, fillColour;
  uint32_t spareColour1, spareColour2;
  uint32_t handleFillColour, handleFrameColour;
  float keptFactor;
  float dragScale;
  int timeStepCut;
};

class CRWCtrlFilterGraph : public CRWCtrlGraph {
 public:
  bool Create(const RWCtrlFilterGraphParams* params, int id, int userValue);
  // Also makes the point the current handle, which wins a press on overlapping handles.
  void SetPoint(int index, const EnvelopePoint& point, bool redraw) override;
  void SetFilterType(int type, bool redraw);
  void Draw(CUfwDrawContext* ctx) override;
  void DrawFocusFrame(CUfwDrawContext* ctx) override;
  virtual int HitTestHandle(CUfwPoint point);

  int GetHandleCount() const { return m_handleCount; }
  int GetCurrentHandle() const { return m_currentHandle; }
  // The response curve of the handles' settings, stage by stage: visit gets each step's
  // point in control-relative pixels (first = the stage's first), or gap = true where
  // the gain falls below -90 dB and after each stage.
  using ResponseVisitor = std::function<void(double x, double y, bool gap, bool first)>;
  void TraceResponse(const ResponseVisitor& visit) const;

 protected:
  void Layout() override;
  int HitTest(int x, int y) override { return HitTestHandle(CUfwPoint{x, y}); }
  void DragDelta(int dx, int dy, bool shift, double* dTime, double* dLevel) override;
  void OnDragEnded() override;

 private:
  int m_handleCount = 2;
  int m_currentHandle = 0;
};
