#pragma once
// Edits a key or velocity zone of a timbre: the zone's bottom and top, the two slope
// limits inside it, and markers for the keys being played. A press grabs the nearest edge
// and every move reports it as a ZoneSlopeValue; the page writes and echoes it back. The
// arrow keys then step the edge grabbed last.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/core/CUfwControl.h"

struct ZoneSlopeValue {
  enum Which { kZoneBottom = 0, kZoneTop, kSlopeBottom, kSlopeTop, kSetMarker, kResetMarker, kClearMarkers };
  int which;
  int value;
};

struct Q27ZoneSlopeBarParams {
  int x, y;
  int width, height;    // 0: the back bitmap's size
  int backX, backY;     // offset on the screen and source point in the back bitmap
  CUfwBmp* back;        // required
  int barX, barY;       // the key area
  int barWidth, barHeight;  // 0: the zone bitmap's size
  CUfwBmp* zoneBar;     // required
  CUfwBmp* slopeBar;
  uint32_t markerInsideColour, markerOutsideColour;
  int min, max;
  float dragScale;
};

class Q27ZoneSlopeBar : public CUfwControl {
 public:
  enum Edge { kNoEdge = 0, kEdgeZoneBottom, kEdgeZoneTop, kEdgeSlopeBottom, kEdgeSlopeTop };

  Q27ZoneSlopeBar() { m_focusable = true; }

  bool Create(const Q27ZoneSlopeBarParams* params, int id, int userValue);
  bool Destroy() override;
  void Draw(CUfwDrawContext* ctx) override;

  void SetZoneBottom(int value, bool redraw);
  void SetZoneTop(int value, bool redraw);
  void SetSlopeBottom(int value, bool redraw);
  void SetSlopeTop(int value, bool redraw);
  void SetMarker(int key, bool redraw);
  void ResetMarker(int key, bool redraw);
  void ClearMarkers(int ignored, bool redraw);
  // Dispatches to the seven setters by ZoneSlopeValue::Which.
  void SetValueOf(int which, int value, bool redraw);
  // A new range keeps the markers of the keys still in it.
  void SetMin(int value, bool redraw) override;
  void SetMax(int value, bool redraw) override;
  // A ZoneSlopeValue.
  void SetText(const void* value, bool redraw) override;

  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnCaptureLost(CUfwMouse* mouse) override;
  bool HandleKeyDown(UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override;
  bool HandleKeyRepeat(UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override {
    return HandleKeyDown(code, data, mods);
  }

  int GetZoneBottom() const { return m_zoneBottom; }
  int GetZoneTop() const { return m_zoneTop; }
  int GetSlopeBottom() const { return m_slopeBottom; }
  int GetSlopeTop() const { return m_slopeTop; }
  // 1 marked, -1 reset, 0 none; 0 outside the range.
  int GetMarker(int key) const;
  int GetGrabbedEdge() const { return m_grabbed; }

 private:
  // At least one, so that an upside-down range never divides by zero.
  int Keys() const { return std::max(1, m_max - m_min + 1); }
  void ResizeMarkers(int oldMin);
  int EdgeValue(int edge) const;
  float Cell() const { return float(m_params.barWidth) / float(Keys()); }
  int Px(int value) const { return static_cast<int>(Cell() * float(value)); }
  bool InBox(int x, int y) const;
  int Clamp(int value) const;
  void DrawBar(CUfwDrawContext* ctx, CUfwBmp* bar, int bottom, int top, float alpha);

  Q27ZoneSlopeBarParams m_params{};
  int m_zoneBottom = 0, m_zoneTop = 0, m_slopeBottom = 0, m_slopeTop = 0;
  std::vector<int> m_markers;
  int m_grabbed = kNoEdge;
  int m_keyEdge = kNoEdge;  // the edge the arrow keys step
  int m_lastX = 0;
  int m_lastValue = 0;
  double m_accumulator = 0;
  uint32_t m_pressTime = 0;
};
