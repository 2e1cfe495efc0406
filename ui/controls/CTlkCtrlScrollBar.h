#pragma once
// A scroll bar of its own making: arrow buttons at both ends, a page area and a thumb as
// long as the page is to the whole. Like every control it only reports the value it
// would take; the page writes it back. Holding a button or the page area repeats.
#include <cstdint>

#include "ui/core/CUfwControl.h"

class CUfwBmp;

struct TlkCtrlScrollBarParams {
  int x = 0, y = 0, width = 0, height = 0;
  int backgroundX = 0, backgroundY = 0;
  CUfwBmp* background = nullptr;
  // Four frames stacked: decrement, decrement pressed, increment, increment pressed.
  CUfwBmp* buttons = nullptr;
  bool vertical = true;
  uint32_t thumbColour = 0;
  uint32_t reservedColour = 0;
  uint32_t trackColour = 0;  // drawn only when its alpha is not 0
  int min = 0, max = 1;
  int pageSize = 1;
  int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
};

class CTlkCtrlScrollBar : public CUfwControl {
 public:
  enum Gesture { kNone = 0, kThumb = 1, kIncrement = 2, kDecrement = 3, kPageBefore = 4, kPageAfter = 5 };
  static constexpr int kMinThumb = 10;
  static constexpr int kFirstRepeatMs = 500;
  static constexpr int kRepeatMs = 30;

  ~CTlkCtrlScrollBar() override;

  bool Create(const TlkCtrlScrollBarParams* params, int id, int userValue);
  bool Destroy() override;
  void SetMin(int value, bool redraw) override;
  void SetMax(int value, bool redraw) override;
  void SetValue(int value, bool redraw) override;
  void SetPageSize(int rows, bool redraw);
  int GetPageSize() const { return m_params.pageSize; }

  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnCaptureLost(CUfwMouse* mouse) override;
  // Repeats a held button or page area.
  void Redraw(int elapsedMs) override;
  void Draw(CUfwDrawContext* ctx) override;

  // Layout, along the bar's axis in control coordinates.
  int GetTrackLength() const { return m_track; }
  int GetThumbLength() const { return m_thumb; }
  int GetButtonSize() const { return m_button; }
  bool IsScrollable() const { return m_thumb < m_track; }
  int ThumbPositionOf(int value) const;
  int ValueOfPosition(int position) const;
  // Which part of the bar a coordinate along its axis falls on (a Gesture).
  int HitTest(int coordinate) const;
  int GetGesture() const { return m_gesture; }

 private:
  void Layout(bool redraw);
  bool Press(int x, int y);
  void Request(int value);
  int AxisLength() const;
  int AxisMargin() const { return m_params.vertical ? m_params.marginTop : m_params.marginLeft; }

  TlkCtrlScrollBarParams m_params;
  int m_button = 0;
  int m_range = 0;
  int m_track = 0;
  int m_thumb = 0;
  int m_thickness = 0;
  int m_travel = 0;
  int m_gesture = kNone;
  int m_last = 0;
  int m_thumbPos = 0;
  int m_countdown = 0;
};
