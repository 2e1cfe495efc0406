#pragma once
// The window a host opens the plug-in's editor in: a plain child of the host's own
// window, filled with the workspace grey until the editor covers it. On X it belongs to
// the host's connection; the plug-in gets its id through effEditOpen and makes its own
// window inside it.
#include <cstdint>

struct xcb_connection_t;

class CVstChildWindow {
 public:
  // connection: the host's X connection; it must outlive the window.
  explicit CVstChildWindow(xcb_connection_t* connection) : connection_(connection) {}
  ~CVstChildWindow() { Destroy(); }
  CVstChildWindow(const CVstChildWindow&) = delete;
  CVstChildWindow& operator=(const CVstChildWindow&) = delete;

  // A visible child of parent at x, y; true when the server made it. Replaces a window
  // made before.
  bool Create(uint32_t parent, int x, int y, int width, int height);
  // Destroys the window, when one is held, and forgets it.
  void Destroy();
  // The X window id; 0 when none.
  uint32_t GetHwnd() const { return window_; }

 private:
  xcb_connection_t* connection_;
  uint32_t window_ = 0;
};
