#pragma once
// A private X server for one test process: Xvfb on a display it picks itself, and a
// connection of the test's own that plays the host, the user (real input through the
// XTEST extension) and the window manager, and looks at the windows of the code under
// test.
#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace UfwX11Test {

class XServer {
 public:
  // Starts Xvfb with a screen of the size and points DISPLAY at it; false (with the
  // reason) when there is none. More arguments go to the server (extensions it leaves out).
  bool Start(std::string* why, int screenWidth = 800, int screenHeight = 600,
             const std::vector<std::string>& serverArgs = {});
  ~XServer();

  xcb_connection_t* Connection() const { return conn_; }
  xcb_window_t Root() const { return root_; }
  // ":<number>", for the DISPLAY of a program under test.
  const std::string& Display() const { return display_; }

  // A mapped top-level window of the "host" at a screen point.
  xcb_window_t MakeHostWindow(int x, int y, int width, int height);
  // Real input, as a user's.
  void MovePointer(int x, int y);
  void Button(int button, bool press);
  // A quick hand's drag: the button pressed at the first point and moved through the
  // others, sent together so that the server stamps them together. The button stays down.
  void PressAndMove(int button, const std::vector<std::pair<int, int>>& points);
  void Key(uint8_t keycode, bool press);
  // The keycode that types keysym without modifiers; 0 when none.
  uint8_t KeycodeOf(uint32_t keysym);
  // What the screen shows (alpha 255); empty when it cannot be read.
  bool ReadScreen(int x, int y, int width, int height, std::string* bgra);
  // What window shows (alpha 255), with its size; false when it cannot be read.
  bool ReadWindow(xcb_window_t window, std::string* bgra, int* width, int* height);

  // Looking at windows.
  xcb_atom_t Atom(const char* name);
  // The window holding a selection; 0 when none.
  xcb_window_t SelectionOwner(const char* name);
  std::vector<xcb_window_t> Children(xcb_window_t window);
  bool IsViewable(xcb_window_t window);
  // Width and height; false when the window is gone.
  bool Size(xcb_window_t window, int* width, int* height);
  // An 8-bit property as bytes; a 32-bit one as numbers. Empty when there is none.
  std::string Text(xcb_window_t window, const char* property);
  std::vector<uint32_t> Cardinals(xcb_window_t window, const char* property);
  // The mapped top-level windows whose WM_CLASS class is className.
  std::vector<xcb_window_t> TopLevelsOfClass(const std::string& className);
  xcb_window_t InputFocus();
  // The topmost mapped top-level window over a screen point (a popup menu); 0 when none.
  xcb_window_t TopLevelAt(int x, int y);

  // The window manager's close request, as a close button sends it.
  void SendDeleteRequest(xcb_window_t window);
  // Press and release of the key that types keysym; false when no key does.
  bool TypeKey(uint32_t keysym);
  // Round trip: the server has done everything asked so far.
  void Sync();

  // Asks the editor's window (a CUfwVstEditor's own X window) for a frame holding every
  // change the editor made before the request reached it (the input sent before included)
  // and waits until the window reports that frame on the screen, calling serve meanwhile
  // (the host's idle, when the test's thread is the editor's window thread). False when
  // the window is gone, or after a minute, which only a hang takes.
  bool WaitForFrame(xcb_window_t window, const std::function<void()>& serve = {});

 private:
  int pid_ = -1;
  std::string display_;
  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = 0;
  std::map<xcb_window_t, uint32_t> framesAsked_;
};

// The folder screenshots go to: $Q27_SCREENSHOT_DIR, else fallback, made when missing.
std::string ScreenshotDir(const std::string& fallback = "screenshots");

// Writes BGRA pixels as an RGB PNG; false on failure.
bool WritePng(const std::string& path, const uint8_t* bgra, int width, int height, int stride);

// Calls ready every 10 ms until it answers true or seconds pass; answers its last answer.
bool WaitUntil(const std::function<bool()>& ready, double seconds);

// The colour at x, y of BGRA pixels width wide, as 0xRRGGBB.
uint32_t PixelRgb(const std::string& bgra, int width, int x, int y);

// What a window or a part of the screen shows, as BGRA rows.
struct Picture {
  std::string bgra;
  int width = 0, height = 0;
  uint32_t At(int x, int y) const { return PixelRgb(bgra, width, x, y); }
  // How many different colours the rectangle holds.
  size_t ColoursIn(int x, int y, int w, int h) const;
  // Mean of the three channels over the rectangle, 0..255.
  double BrightnessOf(int x, int y, int w, int h) const;
  // Pixels that differ from other's in the rectangle.
  size_t DifferencesIn(const Picture& other, int x, int y, int w, int h) const;
};

}  // namespace UfwX11Test
