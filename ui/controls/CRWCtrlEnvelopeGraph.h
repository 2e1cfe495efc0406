#pragma once
// An envelope drawn as a line through its points over a filled area. The time of a point
// is its distance from the point before it; the editable points carry a handle.
#include <vector>

#include "ui/controls/CRWCtrlGraph.h"

struct RWCtrlEnvelopeGraphParams {
  int x, y, width, height;  // the plot
  CUfwBmp* container;
  int containerX, containerY;
  int pointCount;
  int handleSize;
  CUfwBmp* pointNames;
  int min, max;
  uint32_t lineColour, fillColour;
  uint32_t spareColour1, spareColour2;
  uint32_t handleFillColour, handleFrameColour;
  float keptFactor;
  float dragScale;
  int timeStepCut;
  int fillMode;                   // 0 down to the bottom, 1 to the middle line, other: to the top
  const unsigned char* editable;  // pointCount flags; 1 = a handle that can be dragged
};

class CRWCtrlEnvelopeGraph : public CRWCtrlGraph {
 public:
  bool Create(const RWCtrlEnvelopeGraphParams* params, int id, int userValue);
  bool Destroy() override;
  void Draw(CUfwDrawContext* ctx) override;
  void DrawFocusFrame(CUfwDrawContext* ctx) override;
  bool IsEditable(int index) const;
  // Horizontal distance between points of the largest time.
  int GetSlot() const;
  // Filled to the middle line: level 99 is the graph's zero.
  bool IsCentred() const { return m_fillMode == 1; }

 protected:
  void Layout() override;
  int HitTest(int x, int y) override;
  void DragDelta(int dx, int dy, bool shift, double* dTime, double* dLevel) override;
  void OnPressTaken(bool doubleClick) override;

 private:
  void DrawFill(CUfwDrawContext* ctx);
  int m_fillMode = 0;
  std::vector<unsigned char> m_editable;
};
