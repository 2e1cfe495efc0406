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

namespace {

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }
}  // namespace

size_t Picture::ColoursIn(int x, int y, int w, int h) const {
  std::set<uint32_t> colours;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) colours.insert(At(i, j));
  return colours.size();
}

double Picture::BrightnessOf(int x, int y, int w, int h) const {
  double sum = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      const uint32_t c = At(i, j);
      sum += (Channel(c, 16) + Channel(c, 8) + Channel(c, 0)) / 3.0;
    }
  return w * h > 0 ? sum / (w * h) : 0;
}

size_t Picture::DifferencesIn(const Picture& other, int x, int y, int w, int h) const {
  size_t n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) n += At(i, j) != other.At(i, j) ? 1 : 0;
  return n;
}

void MainWindowFixture::SetUp() {
  ShellFixture::SetUp();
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
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void MainWindowFixture::Settle(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  IdleUntil([&] { return std::chrono::steady_clock::now() >= end; }, ms + 1000);
  server_.Sync();
}

xcb_window_t MainWindowFixture::EditorWindow() {
  const std::vector<xcb_window_t> children = server_.Children(hostWindow_);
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
  std::copy(image.Data(), image.Data() + Q27Q0::kImageSize, sim_->Memory().begin());
  LoadAndStart();
  return sim_->CountFunction(Q27Q0::ALLDUMPREQUEST) > 0;
}

bool MainWindowFixture::WaitDrawn(Picture* picture) {
  // Drawn when the top and the bottom rows are no longer the window's empty fill.
  return IdleUntil([&] {
    if (!Read(picture) || picture->width != kWidth || picture->height != kHeight) return false;
    return picture->ColoursIn(0, 0, kWidth, 4) > 4 && picture->ColoursIn(0, kHeight - 4, kWidth, 4) > 4;
  });
}

void MainWindowFixture::SettleDrawing(Picture* picture) {
  // The same picture three reads in a row, a tenth of a second of idling apart: a slow
  // build (a sanitizer's) draws a page late, not never. A window that keeps changing (a
  // caret, a flash) is as settled as it gets after a few seconds.
  const auto step = std::chrono::milliseconds(100);
  auto next = std::chrono::steady_clock::now();
  std::string last;
  int same = 0;
  IdleUntil(
      [&] {
        const auto now = std::chrono::steady_clock::now();
        if (now < next) return false;
        next = now + step;
        server_.Sync();
        if (!Read(picture)) return false;
        same = picture->bgra == last ? same + 1 : 0;
        last = picture->bgra;
        return same >= 2;
      },
      5000);
}

bool MainWindowFixture::Shot(const std::string& name, Picture* picture) {
  if (!WaitDrawn(picture)) return false;
  SettleDrawing(picture);
  return Read(picture) && Write(name, *picture);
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
  Settle(60);
  Release();
  Settle(60);
}

void MainWindowFixture::Drag(int x, int y, int dx, int dy) {
  Press(x, y);
  Settle(60);
  const int steps = 8;
  for (int i = 1; i <= steps; ++i) {
    server_.MovePointer(kHostX + x + dx * i / steps, kHostY + y + dy * i / steps);
    Settle(20);
  }
  Release();
  Settle(60);
}

}  // namespace MainWindowTest
