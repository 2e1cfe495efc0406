/*
 * Puts the plug-in's editor into a host window on an X server, sends it pointer input and reads
 * its pixels back. The waits here keep the plug-in running through Block, so a test that waits any
 * other way would stall it. EditorWindow looks the editor up afresh for every read, and yields 0
 * unless Open has put it there.
 */
#include "tests/mainwin/MainWindowFixture.h"

#include "synth/image/DataImage.h"
#include "synth/image/DataImageLayout.h"
#include "synth/link/SysExMessages.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <set>
#include <thread>

namespace MainWindowTest {

void MainWindowFixture::SetUp() {
  ShellFixture::SetUp();
  // A fatal failure in the base SetUp returns only from that function, so it has to be checked
  // here.
  if (HasFatalFailure()) return;
  std::string why;
  if (!server_.Start(&why, 1024, 768)) GTEST_SKIP() << why;
  hostWindow_ = server_.MakeHostWindow(kHostX, kHostY, kWidth, kHeight);
}

void MainWindowFixture::TearDown() {
  if (open_) Close();
  ShellFixture::TearDown();
}

bool MainWindowFixture::Open() {
  if (!host_.EditOpen(hostWindow_)) return false;
  // Set before the wait, so TearDown closes the editor even if its window never appears.
  open_ = true;
  return IdleUntil([&] { return EditorWindow() != 0; });
}

void MainWindowFixture::Close() {
  host_.EditClose();
  open_ = false;
}

bool MainWindowFixture::IdleUntil(const std::function<bool()>& pred, int maxMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  while (std::chrono::steady_clock::now() < end) {
    Block(64);
    // Tested only after a block has run; with maxMs at 0 the predicate is not tried.
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

bool MainWindowFixture::Frame() {
  const xcb_window_t window = EditorWindow();
  return window != 0 && server_.WaitForFrame(window, [&] { Block(64); });
}

xcb_window_t MainWindowFixture::EditorWindow() {
  const std::vector<xcb_window_t> children = server_.Children(hostWindow_);
  // Several children also give 0, so a leftover window is not taken for the editor.
  return children.size() == 1 ? children[0] : 0;
}

bool MainWindowFixture::Read(Picture* picture) {
  const xcb_window_t window = EditorWindow();
  return window != 0 && server_.ReadWindow(window, &picture->bgra, &picture->width, &picture->height);
}

bool MainWindowFixture::ConnectWithFactoryData(int mode) {
  AddInstrument(mode);
  Q27Q0::CDataImage image;
  image.ResetToFactory(Q27Q0::kModelQ70);
  // The memory must be filled before LoadAndStart, during which the dump request counted below is
  // expected.
  std::copy(image.Data(), image.Data() + Q27Q0::kImageSize, sim_->Memory().begin());
  LoadAndStart();
  return sim_->CountFunction(Q27Q0::ALLDUMPREQUEST) > 0;
}

bool MainWindowFixture::WaitDrawn(Picture* picture) {
  // Drawn when the top and the bottom rows are no longer the window's empty fill.
  return IdleUntil([&] {
    if (!ReadFramed(picture) || picture->width != kWidth || picture->height != kHeight) return false;
    return picture->ColoursIn(0, 0, kWidth, 4) > 4 && picture->ColoursIn(0, kHeight - 4, kWidth, 4) > 4;
  });
}

bool MainWindowFixture::Shot(const std::string& name, Picture* picture) {
  return WaitDrawn(picture) && Write(name, *picture);
}

bool MainWindowFixture::Write(const std::string& name, const Picture& picture) {
  const std::string path = UfwX11Test::ScreenshotDir(SCREENSHOT_DIR) + "/" + name;
  if (!UfwX11Test::WritePng(path, reinterpret_cast<const uint8_t*>(picture.bgra.data()), picture.width,
                            picture.height, picture.width * 4))
    return false;
  std::cout << "screenshot: " << path << "\n";
  return true;
}

void MainWindowFixture::Click(int x, int y) {
  Press(x, y);
  // Lets the editor handle and draw the press before the button goes up.
  Frame();
  Release();
  Frame();
}

void MainWindowFixture::Drag(int x, int y, int dx, int dy) {
  // A drag's steps grow with the hand's speed: a quick one, whatever the load.
  std::vector<std::pair<int, int>> path;
  const int steps = 8;
  // Nine screen points, start and end included. Multiplying before dividing makes the last one
  // exact: dy = -20 gives 0, -2, -5, -7 and so on to -20.
  for (int i = 0; i <= steps; ++i) path.emplace_back(kHostX + x + dx * i / steps, kHostY + y + dy * i / steps);
  server_.PressAndMove(1, path);
  Frame();
  Release();
  Frame();
}

}  // namespace MainWindowTest
