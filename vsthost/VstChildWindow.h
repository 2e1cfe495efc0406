#pragma once
// The window a host opens the plug-in's editor in: a plain child of the host's own
// window, filled with the workspace grey until the editor covers it. On X it belongs to
// the host's connection; the plug-in gets its id through effEditOpen and makes its own
// window inside it.
#include <cstdint>
#include <vector>

struct xcb_connection_t;

class CVstChildWindow {
 public:
  // connection: the host's X connection; it must outlive the window.
  explicit CVstChildWindow(xcb_connection_t* connection) : connection_(connection) {}
  // A host that learns its connection later hands it over here; a window held on
  // another connection goes first.
  void SetConnection(xcb_connection_t* connection);
  ~CVstChildWindow() { Destroy(); }
  CVstChildWindow(const CVstChildWindow&) = delete;
  CVstChildWindow& operator=(const CVstChildWindow&) = delete;

  // A visible child of parent at x, y; true when the server made it. Replaces a window
  // made before.
  bool Create(uint32_t parent, int x, int y, int width, int height);
  // Moves and resizes the window, when one is held; what comes into view is drawn again.
  void Move(int x, int y, int width, int height);
  // Has that rectangle of the window, and the part of it each window inside covers,
  // drawn again, when a window is held. X does not pass this on to children itself.
  void Redraw(int x, int y, int width, int height);
  // Destroys the window, when one is held, and forgets it.
  void Destroy();
  // The X window id; 0 when none.
  uint32_t GetHwnd() const { return window_; }

 private:
  xcb_connection_t* connection_;
  uint32_t window_ = 0;
};
