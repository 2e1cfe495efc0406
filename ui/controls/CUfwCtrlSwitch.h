#pragma once
// A button or multi-state switch whose look comes from a vertical strip of frames. A click
// does not change the switch: it reports its current value and the page decides what the
// click means; the page's echo comes back through SetValue.
#include <cstdint>

#include "ui/core/CUfwControl.h"

struct UfwCtrlSwitchParams {
  int x, y;
  int width, height;  // 0: the strip's width, the strip's height / frame count
  CUfwBmp* frames;    // required; frames stacked top to bottom
  CUfwBmp* background;
  int backgroundX, backgroundY;
  int states;  // > 0
  bool noPressedFrames;
  bool hasDisabledFrame;
};

class CUfwCtrlSwitch : public CUfwControl {
 public:
  static constexpr uint32_t kPressed = 0x80000000u;

  bool Create(const UfwCtrlSwitchParams* params, int id, int userValue);
  void Reset() override;
  bool Destroy() override;
  // A negative value shows the pressed look (of the minimum); a value >= 0 the released one.
  void SetValue(int value, bool redraw) override;
  void Draw(CUfwDrawContext* ctx) override;

  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnRButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnCaptureLost(CUfwMouse* mouse) override;
  // A space reports like a click but is left for others too.
  bool HandleChar(int character) override;

  bool IsPressed() const { return m_pressed != 0; }
  // Another strip of the same frame size and count (a look that follows the data).
  void SetFrames(CUfwBmp* frames, bool redraw);
  CUfwBmp* GetFrames() const { return m_frames; }
  int GetFrameCount() const { return m_frameCount; }
  int GetStates() const { return m_states; }

 protected:
  // Background, the frame FaceFrame names, faded or the disabled frame while disabled.
  void DrawFace(CUfwDrawContext* ctx);
  // The frame of the value and the pressed state.
  virtual int FaceFrame() const { return m_noPressedFrames ? m_value : 2 * m_value + (m_pressed != 0 ? 1 : 0); }

  CUfwBmp* m_frames = nullptr;
  CUfwBmp* m_background = nullptr;
  int m_backgroundX = 0, m_backgroundY = 0;
  int m_states = 0;
  bool m_noPressedFrames = false;
  bool m_hasDisabledFrame = false;
  int m_frameCount = 0;
  uint32_t m_pressed = 0;
};
