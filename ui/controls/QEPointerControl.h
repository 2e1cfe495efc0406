#pragma once
// The base of the small pointer controls of the Global pages (octave selector, key
// display, step slider, arpeggio length bar): a rectangle over a piece of the page
// background that offers a press to its page first, then holds the mouse for the gesture
// and turns each point of it into a value.
#include "ui/core/CUfwControl.h"

class QEPointerControl : public CUfwControl {
 public:
  // At (x, y), width x height, over the background from (backgroundX, backgroundY).
  bool CreatePointer(int x, int y, int width, int height, CUfwBmp* background, int backgroundX, int backgroundY,
                     int id);
  bool Destroy() override;

  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnCaptureLost(CUfwMouse* mouse) override;

 protected:
  // The value for a point of the gesture (control coordinates); reporting none keeps it.
  virtual bool ValueAt(int x, int y, int* value) = 0;
  // Erases the rectangle and lays the background piece; false when not to be drawn.
  bool DrawBackground(CUfwDrawContext* ctx);
  void MarkForRedraw(bool redraw);
  int Width() const { return m_rect.right - m_rect.left; }
  int Height() const { return m_rect.bottom - m_rect.top; }

 private:
  void Pick(int x, int y);

  CUfwBmp* m_background = nullptr;  // not owned
  int m_backgroundX = 0, m_backgroundY = 0;
};
