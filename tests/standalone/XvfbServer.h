#pragma once
// A private X server for one test: Xvfb on a display it picks itself, and the test's own
// connection to look at the windows of the program under test and to act as the user
// and the window manager would.
#include <xcb/xcb.h>

#include <functional>
#include <string>
#include <vector>

class CUfwBmp;

namespace StandaloneTests {

class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // False (with the reason) when Xvfb is not installed or does not start.
  bool Start(std::string* why);
  // ":<number>", for the DISPLAY of the program under test.
  const std::string& Display() const { return display_; }
  xcb_connection_t* Connection() const { return conn_; }
  xcb_window_t Root() const { return root_; }

  xcb_atom_t Atom(const char* name);
  // The window holding a selection; 0 when none.
  xcb_window_t SelectionOwner(const char* name);
  std::vector<xcb_window_t> Children(xcb_window_t window);
  bool IsViewable(xcb_window_t window);
  // Width and height; false when the window is gone.
  bool Size(xcb_window_t window, int* width, int* height);
  std::string Text(xcb_window_t window, const char* property);
  std::vector<uint32_t> Cardinals(xcb_window_t window, const char* property);
  // The mapped top-level windows whose WM_CLASS class is className.
  std::vector<xcb_window_t> TopLevelsOfClass(const std::string& className);

  // What window shows, into bmp (opaque); false when it cannot be read.
  bool Capture(xcb_window_t window, CUfwBmp* bmp);

  // The window manager's close request, as the close button sends it.
  void SendDeleteRequest(xcb_window_t window);
  // Real key press and release (XTEST) of the key that types keysym.
  bool TypeKey(uint32_t keysym);
  // A top-level window of the test's own, mapped at x, y.
  xcb_window_t MakeWindow(int x, int y, int width, int height);
  // Round trip: the server has done everything asked so far.
  void Sync();

 private:
  int pid_ = -1;
  std::string display_;
  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = 0;
};

// Calls ready every 10 ms until it answers true or seconds pass; answers its last answer.
bool WaitUntil(const std::function<bool()>& ready, double seconds);

// The colour of a pixel as 0xRRGGBB.
uint32_t PixelRgb(CUfwBmp& bmp, int x, int y);

}  // namespace StandaloneTests
