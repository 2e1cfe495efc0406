// The plug-in's questions while no editor is open: they come up in a box of their own on
// the display, and the answer is the user's.
#include <atomic>
#include <filesystem>
#include <thread>

#include "tests/shell/ShellFixture.h"
#include "tests/support/x11/XServer.h"

namespace ShellTest {
namespace {

constexpr uint32_t kKeyEscape = 0xFF1B;

class ShellMessageBox : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    std::string why;
    if (!x_.Start(&why)) {
      if (why == "Xvfb is not installed") GTEST_SKIP() << why;
      FAIL() << why;
    }
  }
  // The plug-in's boxes: viewable top-level windows under its name.
  std::vector<xcb_window_t> Boxes() {
    std::vector<xcb_window_t> found;
    for (xcb_window_t window : x_.Children(x_.Root()))
      if (x_.IsViewable(window) && x_.Text(window, "WM_NAME") == "Q70 Plug-In Editor") found.push_back(window);
    return found;
  }
  UfwX11Test::XServer x_;
};

TEST_F(ShellMessageBox, TheRescanQuestionShowsInABoxOfItsOwnWithoutAnEditor) {
  // Ports that were stored once and are gone now.
  StoreSetting("MIDIInName", std::string("Gone In"));
  StoreSetting("MIDIOutName", std::string("Gone Out"));
  // The host's window thread: the connection runs in its first call and waits for the
  // answer there.
  std::atomic<bool> started{false};
  std::thread window([&] {
    LoadAndStart();
    started = true;
  });
  std::vector<xcb_window_t> boxes;
  UfwX11Test::WaitUntil([&] { return !(boxes = Boxes()).empty() || started; }, 20);
  const bool shown = !boxes.empty();
  if (shown) {
    EXPECT_EQ(boxes.size(), 1u);
    std::string shot;
    int width = 0, height = 0;
    if (x_.ReadWindow(boxes[0], &shot, &width, &height))
      UfwX11Test::WritePng((std::filesystem::path(SCREENSHOT_DIR) / "plug-in-rescan-question.png").string(),
                           reinterpret_cast<const uint8_t*>(shot.data()), width, height, width * 4);
    // Escape answers Cancel: the plug-in stays offline and carries on.
    EXPECT_TRUE(UfwX11Test::WaitUntil([&] { return x_.InputFocus() == boxes[0]; }, 10));
    EXPECT_TRUE(x_.TypeKey(kKeyEscape));
    const bool answered = UfwX11Test::WaitUntil([&] { return Boxes().empty(); }, 10);
    EXPECT_TRUE(answered) << "Escape did not answer the box";
    if (!answered) x_.SendDeleteRequest(boxes[0]);  // so that the window thread ends
  }
  window.join();
  ASSERT_TRUE(shown) << "no box came up";
  EXPECT_NE(host_.Effect(), nullptr);
}

}  // namespace
}  // namespace ShellTest
