#pragma once
// A private X server for one test process: Xvfb on a display it picks itself, and a
// connection of the test's own that plays the host and the user (real input through the
// XTEST extension).
#include <xcb/xcb.h>

#include <string>

namespace UfwX11Test {

class XServer {
 public:
  // Starts Xvfb and points DISPLAY at it; false (with the reason) when there is none.
  bool Start(std::string* why);
  ~XServer();

  xcb_connection_t* Connection() const { return conn_; }
  xcb_window_t Root() const { return root_; }

  // A mapped top-level window of the "host" at a screen point.
  xcb_window_t MakeHostWindow(int x, int y, int width, int height);
  // Real input, as a user's.
  void MovePointer(int x, int y);
  void Button(int button, bool press);
  void Key(uint8_t keycode, bool press);
  // The keycode that types keysym without modifiers; 0 when none.
  uint8_t KeycodeOf(uint32_t keysym);
  // What the screen shows (alpha 255); empty when it cannot be read.
  bool ReadScreen(int x, int y, int width, int height, std::string* bgra);

 private:
  int pid_ = -1;
  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = 0;
};

// Writes BGRA pixels as an RGB PNG; false on failure.
bool WritePng(const std::string& path, const uint8_t* bgra, int width, int height, int stride);

}  // namespace UfwX11Test
