#pragma once
// The process-wide mouse: who holds the capture (and so receives every screen-coordinate
// mouse event until it loses it), the last event, and the table of standard cursors. It
// exists while at least one editor window is open; window thread only.
#include "ui/core/UfwListeners.h"

class CUfwWindow;

class CUfwMouse {
 public:
  static constexpr int kCursorCount = 18;

  virtual ~CUfwMouse();
  // The holder, if any, hears OnCaptureLost and is forgotten; the window system is not
  // asked (it has already taken the capture away).
  virtual void CancelCapture();

  // The process's mouse, or null when no editor window is open.
  static CUfwMouse* Instance();

  // listener becomes the holder; the previous holder hears OnCaptureLost, even when it
  // is the same listener. The window takes the native capture unless it has it.
  void SetCapture(CUfwMouseListener* listener, CUfwWindow* window);
  // Gives up the native capture, which cancels the capture; a holder still set then hears
  // OnCaptureLost. Either way it is told once.
  void ReleaseCapture();
  CUfwMouseListener* GetCaptureHolder() const { return m_holder; }

  void Record(CUfwWindow* window, int screenX, int screenY, int clientX, int clientY, UfwKeyModifiers mods);
  CUfwWindow* GetLastWindow() const { return m_window; }
  int GetScreenX() const { return m_screenX; }
  int GetScreenY() const { return m_screenY; }
  int GetClientX() const { return m_clientX; }
  int GetClientY() const { return m_clientY; }
  UfwKeyModifiers GetModifiers() const { return m_modifiers; }

  // The window that asked for the native capture (the pointer belongs to it).
  CUfwWindow* GetCaptureWindow() const { return m_captureWindow; }
  // A window that goes away must not stay the capture window.
  void ForgetWindow(CUfwWindow* window);

 private:
  friend bool UfwMouseAcquire();
  CUfwMouse() = default;

  CUfwMouseListener* m_holder = nullptr;
  CUfwWindow* m_window = nullptr;
  int m_screenX = 0, m_screenY = 0;
  int m_clientX = 0, m_clientY = 0;
  UfwKeyModifiers m_modifiers = 0;
  CUfwWindow* m_captureWindow = nullptr;
};

// Counted: the first call makes the mouse, the last release deletes it.
bool UfwMouseAcquire();
void UfwMouseRelease();

// Sets the cursor of the table entry (0 to 17) on the window of the last mouse event;
// other indices change nothing. 0-3, 6, 8, 9 arrow; 4 text beam; 5 cross; 7 and 11-14
// wait; 10 hand; 15-17 left-right arrows.
void UfwSetCursorByIndex(int index);
