#pragma once
// The framework's frame-strip knob with the three drag modes a plug-in host can ask for:
// circular (the knob jumps to the pointer's angle), relative circular (turning adds to the
// value) and linear (dragging up raises it). Alt swaps circular and linear.
#include "ui/core/CUfwControl.h"
#include "ui/controls/UfwLinearDrag.h"

// A knob or wheel: a strip of frames stacked vertically at (x, y) over the background from
// (backgroundX, backgroundY), and its range. The spring is the wheel's alone.
struct UfwCtrlFrameStripParams {
  int x = 0, y = 0;
  int width = 0, height = 0;  // 0: the strip's width, the strip's height / frameCount
  CUfwBmp* frames = nullptr;  // required
  CUfwBmp* background = nullptr;
  int backgroundX = 0, backgroundY = 0;
  int frameCount = 0;
  int min = 0, max = 0;
  int step = 0;  // linear drags' step per pixel without Shift
  int springValue = 0;
  int springBack = 0;  // non-zero: releasing reports springValue
};
using UfwCtrlKnobParams = UfwCtrlFrameStripParams;
using UfwCtrlWheelParams = UfwCtrlFrameStripParams;

class CUfwCtrlKnob : public CUfwControl {
 public:
  static constexpr float kStartAngle = 4.29351f;
  static constexpr float kSweep = -5.445427f;  // clockwise, 312 degrees
  static constexpr float kHalfDeadZone = 0.418879f;
  enum Mode { kCircular = 0, kRelativeCircular = 1, kLinear = 2 };

  bool Create(const UfwCtrlKnobParams* params, int id, int userValue);
  void SetValue(int value, bool redraw) override;
  void Draw(CUfwDrawContext* ctx) override;
  // Replaces the background.
  void SetOverlayBitmap(CUfwBmp* bitmap, bool redraw) override;

  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnCaptureLost(CUfwMouse* mouse) override;

  // The place in the sweep (0 at the start, 1 at the end) of a control-relative point.
  float FractionAt(int x, int y) const;
  int FrameOf(int value) const;
  int GetMode() const { return m_mode; }

 private:
  int ValueOfFraction(float fraction) const;

  UfwCtrlKnobParams m_params{};
  float m_pivotOffset = 0;
  int m_mode = kLinear;
  UfwLinearDrag m_drag;
  float m_lastFraction = 0;
};

// A frame-strip wheel dragged up and down, optionally springing back to its rest value.
class CUfwCtrlWheel : public CUfwControl {
 public:
  bool Create(const UfwCtrlWheelParams* params, int id, int userValue);
  void SetValue(int value, bool redraw) override;
  void Draw(CUfwDrawContext* ctx) override;
  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnCaptureLost(CUfwMouse* mouse) override;
  int FrameOf(int value) const;

 private:
  UfwCtrlWheelParams m_params{};
  UfwLinearDrag m_drag;
};
