#pragma once
// The plug-in's editor opened inside a host window of a private X server, the plug-in
// connected to a simulated instrument (or offline), and a user's real input.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/shell/ShellFixture.h"
#include "tests/support/x11/XServer.h"

namespace MainWindowTest {

// The size of the main window, that of its background art.
constexpr int kWidth = 822, kHeight = 600;
// Where the host window stands on the screen.
constexpr int kHostX = 10, kHostY = 10;

// What the window shows, as BGRA rows.
struct Picture {
  std::string bgra;
  int width = 0, height = 0;
  uint32_t At(int x, int y) const { return UfwX11Test::PixelRgb(bgra, width, x, y); }
  // How many different colours the rectangle holds.
  size_t ColoursIn(int x, int y, int w, int h) const;
  // Mean of the three channels over the rectangle, 0..255.
  double BrightnessOf(int x, int y, int w, int h) const;
  // Pixels that differ from other's in the rectangle.
  size_t DifferencesIn(const Picture& other, int x, int y, int w, int h) const;
};

class MainWindowFixture : public ShellTest::ShellFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // As LoadAndConnect, with the instrument's memory holding the factory data; true once
  // the editor asked for everything.
  bool ConnectWithFactoryData(int mode = 2);

  // effEditOpen with the host window; true once the plug-in's window is in it.
  bool Open();
  void Close();
  // The host's idle calls (and audio blocks, so that the editor's notes leave) until
  // pred holds; false after maxMs (a bound only a hang reaches, even for a sanitizer's
  // build on a busy machine).
  bool IdleUntil(const std::function<bool()>& pred, int maxMs = 60000);
  // Idles a while, so that what was asked reached the screen.
  void Settle(int ms = 150);
  // Idles until the window's picture no longer changes (read into picture).
  void SettleDrawing(Picture* picture);
  // The plug-in's window, the only child of the host window; 0 when there is none.
  xcb_window_t EditorWindow();
  bool Read(Picture* picture);
  // Reads the window once it shows the main window drawn to its corners.
  bool WaitDrawn(Picture* picture);
  // The same, and writes it.
  bool Shot(const std::string& name, Picture* picture);
  // Writes the picture as a screenshot.
  bool Write(const std::string& name, const Picture& picture);

  void Click(int x, int y);
  void Drag(int x, int y, int dx, int dy);
  void Press(int x, int y) {
    server_.MovePointer(kHostX + x, kHostY + y);
    server_.Button(1, true);
  }
  void Release() { server_.Button(1, false); }

  UfwX11Test::XServer server_;
  xcb_window_t hostWindow_ = 0;
  bool open_ = false;
};

}  // namespace MainWindowTest
