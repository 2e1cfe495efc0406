#pragma once
// The editor's main window on a host window of a private X server (Xvfb, skipped when it
// is not installed), painted by its repaint thread and given a user's real clicks and keys
// through XTEST. What the editor holds is read under its UI lock, as its handlers do, and
// every wait is for what the test checks.
#include <xkbcommon/xkbcommon-keysyms.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "tests/browsers/BrowserFixture.h"
#include "tests/support/x11/XServer.h"
#include "ui/CUfwUiLock.h"

namespace BrowserTest {

class EditorX11 : public BrowserFixture {
 protected:
  static constexpr int kHostX = 10, kHostY = 10;

  void SetUp() override {
    BrowserFixture::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    if (!server.Start(&why, 1024, 768)) GTEST_SKIP() << why;
    host = server.MakeHostWindow(kHostX, kHostY, kWidth, kHeight);
  }

  // The editor opened with the instrument in mode; true once the main window shows the
  // mode's strip.
  bool Open(int mode) {
    synth->SetMode(mode);
    OpenEditor(host);
    return Until([&] { return main->GetLitModeSwitch() == BackgroundLayer::PlaceOfMode(mode); });
  }
  // The instrument's mode changed from outside; true once the main window follows.
  bool SwitchMode(int mode) {
    synth->SetMode(mode);
    return Until(
        [&] { return synth->GetMode() == mode && main->GetLitModeSwitch() == BackgroundLayer::PlaceOfMode(mode); });
  }

  template <typename F>
  auto Locked(F&& f) {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    return f();
  }
  // The host's idle calls (and the window thread's messages) until pred holds under the
  // UI lock; false after a bound only a hang reaches.
  bool Until(const std::function<bool()>& pred, int seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Tick();
      if (Locked(pred)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // A press and release of the left button at a point of the main window.
  void Click(int x, int y) {
    server.MovePointer(kHostX + x, kHostY + y);
    server.Button(1, true);
    server.Button(1, false);
    server.Sync();
  }
  // A click on control, offset (dx, dy) from its top-left corner; its layer gives the place.
  void ClickOn(CUfwControl* control, int dx, int dy) {
    int x = 0, y = 0;
    Locked([&] {
      const CUfwRect& layer = control->GetOwner()->GetRect();
      x = layer.left + control->GetRect().left + dx;
      y = layer.top + control->GetRect().top + dy;
    });
    Click(x, y);
  }
  // Keys go where the editor put the keyboard once the X server has it there too.
  bool KeysReachTheEditor() {
    return Until([&] {
      const std::vector<xcb_window_t> children = server.Children(host);
      return children.size() == 1 && server.InputFocus() == children[0];
    });
  }
  bool Type(const std::string& letters) {
    for (char c : letters)
      if (!server.TypeKey(static_cast<uint32_t>(static_cast<unsigned char>(c)))) return false;
    return true;
  }
  bool Key(uint32_t keysym) { return server.TypeKey(keysym); }

  bool ModalIsOpen() { return main->GetModalLayer() != nullptr; }
  // What the screen shows of the main window, written as a screenshot
  // once the repaint thread has drawn what was asked: the same picture three reads running.
  void Screenshot(const std::string& name) {
    std::string pixels, last;
    int same = 0;
    Until([&] {
      if (!server.ReadScreen(kHostX, kHostY, kWidth, kHeight, &pixels)) return false;
      same = pixels == last ? same + 1 : 0;
      last = pixels;
      return same >= 2;
    });
    ASSERT_FALSE(pixels.empty());
    const std::string path = UfwX11Test::ScreenshotDir(SCREENSHOT_DIR) + "/" + name;
    ASSERT_TRUE(
        UfwX11Test::WritePng(path, reinterpret_cast<const uint8_t*>(pixels.data()), kWidth, kHeight, kWidth * 4));
    std::cout << "screenshot: " << path << "\n";
  }

  UfwX11Test::XServer server;
  xcb_window_t host = 0;
};

}  // namespace BrowserTest
