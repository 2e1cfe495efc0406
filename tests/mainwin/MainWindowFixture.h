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

using UfwX11Test::Picture;

class MainWindowFixture : public ShellTest::ShellFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // As LoadAndConnect, with the instrument's memory holding the factory data; true once
  // the editor asked for everything.
  bool ConnectWithFactoryData(int mode = Q27Q0::kModeProgramPlay);

  // effEditOpen with the host window; true once the plug-in's window is in it.
  bool Open();
  void Close();
  // The host's idle calls (and audio blocks, so that the editor's notes leave) until
  // pred holds; false after maxMs (a bound only a hang reaches, even for a sanitizer's
  // build on a busy machine).
  bool IdleUntil(const std::function<bool()>& pred, int maxMs = 60000);
  // Idles until the editor's window shows a frame holding every change the editor made
  // before (the input sent before included).
  bool Frame();
  // The plug-in's window, the only child of the host window; 0 when there is none.
  xcb_window_t EditorWindow();
  bool Read(Picture* picture);
  // Reads the window once such a frame is on the screen.
  bool ReadFramed(Picture* picture) { return Frame() && Read(picture); }
  // Reads framed pictures until one shows the main window drawn to its corners.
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
