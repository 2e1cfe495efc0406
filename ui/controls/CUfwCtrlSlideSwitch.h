#pragma once
// Sliders with a fixed number of positions, drawn from a strip with one frame per
// position. The vertical one follows a drag; the horizontal one jumps on a click and its
// leftmost position is the maximum.
#include "ui/core/CUfwControl.h"

struct UfwCtrlSlideSwitchParams {
  int x, y;
  int width, height;  // 0: the strip's width, the strip's height / positions
  CUfwBmp* frames;    // required
  CUfwBmp* background;
  int backgroundX, backgroundY;
  int positions;
  void* reserved;
};
using UfwCtrlHorizontalSlideSwitchParams = UfwCtrlSlideSwitchParams;

class CUfwCtrlSlideSwitchBase : public CUfwControl {
 public:
  bool Create(const UfwCtrlSlideSwitchParams* params, int id, int userValue);
  bool Destroy() override;
  void SetValue(int value, bool redraw) override;
  const UfwCtrlSlideSwitchParams& GetParams() const { return m_params; }

 protected:
  // The background (or a cleared rectangle) under the frame of the value.
  void DrawBackground(CUfwDrawContext* ctx);
  void DrawPosition(CUfwDrawContext* ctx, float alpha);
  // The position under a coordinate along the slider's length (its top or left is the maximum).
  int PositionAt(int along, int length) const;
  // Drops the keyboard, remembers the point, takes the capture and begins the gesture.
  void BeginSlide(int x, int y);
  void ReportPosition(int position);

  UfwCtrlSlideSwitchParams m_params{};
  CUfwPoint m_lastPoint{0, 0};
};

class CUfwCtrlSlideSwitch : public CUfwCtrlSlideSwitchBase {
 public:
  void Draw(CUfwDrawContext* ctx) override;
  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
};

class CUfwCtrlHorizontalSlideSwitch : public CUfwCtrlSlideSwitchBase {
 public:
  void Draw(CUfwDrawContext* ctx) override;
  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnRButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  // Drawn over the whole control while it is disabled; only stored here.
  void SetDisabledBitmap(CUfwBmp* bitmap) { m_disabledBitmap = bitmap; }

 private:
  CUfwBmp* m_disabledBitmap = nullptr;
};
