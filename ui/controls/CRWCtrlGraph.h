#pragma once
// What the envelope graph and the filter graph share: points that the user drags in level
// (up and down) and time (left and right), reported and never written. Every change goes
// to the listener's OnControlTextChanged with an EnvelopePoint, and the page's echo comes
// back through SetPoint. After a drag the arrow keys move the last dragged point.
#include <cstdint>
#include <vector>

#include "ui/core/CUfwControl.h"

struct EnvelopePoint {
  int index;
  int level;
  int time;
};

// The look and the drag constants both graphs take from their create records.
struct RWCtrlGraphLook {
  CUfwBmp* container;  // drawn under the plot, from (containerX - 2, containerY - 2)
  int containerX, containerY;
  int handleSize;
  CUfwBmp* pointNames;  // one small image per point, stacked
  int min, max;
  uint32_t lineColour, fillColour;
  uint32_t spareColour1, spareColour2;  // not drawn
  uint32_t handleFillColour, handleFrameColour;
  float keptFactor;  // 1.0; kept with the control
  float dragScale;   // 10.0: accumulators count values x dragScale
  int timeStepCut;   // the arrow keys move time by 2 - timeStepCut
};

// The look fields of either graph's create record.
template <typename Params>
RWCtrlGraphLook GraphLookOf(const Params& p) {
  return RWCtrlGraphLook{p.container,         p.containerX,   p.containerY,   p.handleSize,
                         p.pointNames,        p.min,          p.max,          p.lineColour,
                         p.fillColour,        p.spareColour1, p.spareColour2, p.handleFillColour,
                         p.handleFrameColour, p.keptFactor,   p.dragScale,    p.timeStepCut};
}

class CRWCtrlGraph : public CUfwControl {
 public:
  static constexpr int kNone = -2;
  static constexpr uint32_t kDragBandColour = 0x25A5ACB3;

  // The arrow keys move the last dragged point, so a click hands the graph the keyboard.
  CRWCtrlGraph() { m_focusable = true; }

  bool GetPoint(EnvelopePoint* out, int index) const;
  // Stores level and time of a point and lays the points out again.
  virtual void SetPoint(int index, const EnvelopePoint& point, bool redraw);
  // An EnvelopePoint; its index picks the point.
  void SetText(const void* point, bool redraw) override;
  void SetDisplayOnly(bool on) { m_displayOnly = on; }
  bool IsDisplayOnly() const { return m_displayOnly; }
  // Draws the container at the control's top left with the plot's size.
  void Erase(CUfwDrawContext* ctx) override;
  bool Destroy() override;

  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnCaptureLost(CUfwMouse* mouse) override;
  bool HandleKeyDown(UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override;

  int GetPointCount() const { return static_cast<int>(m_points.size()); }
  // A point's place relative to the plot's top left.
  CUfwPoint GetPosition(int index) const { return m_positions[index]; }
  int GetDraggedPoint() const { return m_dragged; }
  int GetKeyboardPoint() const { return m_keyboardPoint; }
  int GetPlotWidth() const { return m_plotWidth; }
  int GetPlotHeight() const { return m_plotHeight; }

 protected:
  // The plot (width x height at x, y) grown by 2 pixels left and above and 4 right and
  // below; both graphs need min < max.
  bool CreateGraph(int x, int y, int width, int height, const RWCtrlGraphLook& look, int points, int id, int userValue);
  virtual void Layout() = 0;
  // The point under a control-relative pointer, or kNone.
  virtual int HitTest(int x, int y) = 0;
  // The accumulators' growth for a pointer movement while dragging.
  virtual void DragDelta(int dx, int dy, bool shift, double* dTime, double* dLevel) = 0;
  // What happens to a press the page took.
  virtual void OnPressTaken(bool doubleClick) { (void)doubleClick; }
  virtual void OnDragEnded() {}
  // Dragged point's name image and handle square centred on (cx, cy).
  void DrawHandle(CUfwDrawContext* ctx, int index, int cx, int cy, int nameX, int nameY, int nameFrames);
  // Two-pixel strokes at the corners of the square of +-half around (cx, cy).
  void DrawCornerMarks(CUfwDrawContext* ctx, int cx, int cy, int half);
  uint32_t Faded(uint32_t colour) const;
  int PlotLeft() const { return m_rect.left + 2; }
  int PlotTop() const { return m_rect.top + 2; }
  void Report(int index, int level, int time);

  RWCtrlGraphLook m_look{};
  int m_plotWidth = 0, m_plotHeight = 0;
  std::vector<EnvelopePoint> m_points;
  std::vector<CUfwPoint> m_positions;
  int m_dragged = kNone;
  int m_keyboardPoint = kNone;
  CUfwPoint m_lastPointer{0, 0};
  int m_lastLevel = 0, m_lastTime = 0;
  double m_timeAccumulator = 0, m_levelAccumulator = 0;
  bool m_displayOnly = false;

 private:
  bool Press(int x, int y, UfwKeyModifiers mods, bool doubleClick);
};
