// The drawn file dialog inside a real X server: it shows the folder's listing, takes real
// clicks and keys, and is photographed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "synth/platform/MessageLoop.h"
#include "tests/support/x11/Later.h"
#include "tests/support/x11/XServer.h"
#include "ui/UfwFileDialogWindow.h"

namespace UfwX11Test {
namespace {

using Ufw::FileDialogLayout;


// Without a window manager the dialog stands where it asked: in the middle of the
// 800 x 600 screen.
constexpr int kLeft = (800 - FileDialogLayout::kWidth) / 2;
constexpr int kTop = (600 - FileDialogLayout::kHeight) / 2;

class FileDialogX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!server.Start(&why)) GTEST_SKIP() << why;
    char pattern[] = "/tmp/q27-x11dialog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    for (const char* name : {"Ballad.Qall", "Strings.Qall", "Lead.Q1prog"}) std::ofstream(dir + "/" + name) << "x";
    std::filesystem::create_directory(dir + "/Live Set");
  }
  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  void Press(uint32_t keysym) { ASSERT_TRUE(server.TypeKey(keysym)); }
  // Whether the dialog shows: its grey face at the top-left.
  bool Shows() {
    std::string pixel;
    return server.ReadScreen(kLeft + 4, kTop + 4, 1, 1, &pixel) && pixel == std::string("\xF0\xF0\xF0\xFF", 4);
  }
  // Runs the drawn dialog, which the user plays once it shows. A dialog left open is
  // cancelled after a bound only a hang reaches.
  Ufw::FileDialogResult RunPlayed(const Ufw::FileDialogRequest& request, const std::function<void()>& play) {
    Ufw::DrawnFileDialogs dialogs;
    Later later;
    std::function<void()> whenShown = [&] {
      if (!Shows()) {
        later.Run(20, whenShown);
        return;
      }
      Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
      EXPECT_TRUE(server.WaitForFrame(server.TopLevelAt(kLeft + 4, kTop + 4), [&] { loop.PumpUntil(loop.NowMs() + 5); }));
      play();
    };
    later.Run(20, whenShown);
    Later watchdog;
    bool watchdogFired = false;
    watchdog.Run(20000, [&] {
      watchdogFired = true;
      Press(XKB_KEY_Escape);
    });
    const Ufw::FileDialogResult result = dialogs.Run(request, nullptr);
    EXPECT_FALSE(watchdogFired);
    return result;
  }

  XServer server;
  std::string dir;
};

TEST_F(FileDialogX11Test, ShowsTheListingAndTakesRealClicksAndKeys) {
  Ufw::FileDialogRequest request;
  request.filters = {{"All Data (*.Qall)", "*.Qall"}, {"Program (*.Q1prog)", "*.Q1prog"}};
  request.folder = dir;
  request.flags = Ufw::kFileDialogFileMustExist;
  // Photographed, then the third row (Live Set, Ballad.Qall, Strings.Qall) clicked and
  // Enter pressed.
  const Ufw::FileDialogResult result = RunPlayed(request, [&] {
    std::string shot;
    if (server.ReadScreen(kLeft, kTop, FileDialogLayout::kWidth, FileDialogLayout::kHeight, &shot)) {
      // The listing's three rows are written.
      Picture p{shot, FileDialogLayout::kWidth, FileDialogLayout::kHeight};
      for (int row = 0; row < 3; ++row)
        EXPECT_GT(p.ColoursIn(20, FileDialogLayout::RowTop(row) + 2, 120, 12), 2u) << "row " << row;
      const char* folder = std::getenv("Q27_SCREENSHOT_DIR");
      mkdir("screenshots", 0755);
      const std::string path = std::string(folder != nullptr ? folder : "screenshots") + "/file-dialog.png";
      if (WritePng(path, reinterpret_cast<const uint8_t*>(shot.data()), FileDialogLayout::kWidth,
                   FileDialogLayout::kHeight, FileDialogLayout::kWidth * 4))
        std::cout << "screenshot: " << path << "\n";
    }
    server.MovePointer(kLeft + 60, kTop + FileDialogLayout::RowTop(2) + 8);
    server.Button(1, true);
    server.Button(1, false);
    Press(XKB_KEY_Return);
  });
  EXPECT_EQ(result.outcome, Ufw::FileDialogOutcome::Chosen);
  EXPECT_EQ(result.path, dir + "/Strings.Qall");
}

// Home, End and Ctrl+A typed into the name field, for real; each dialog ends with Return.
TEST_F(FileDialogX11Test, HomeEndAndCtrlAWorkInTheNameField) {
  Ufw::FileDialogRequest request;
  request.save = true;
  request.filters = {{"All Data (*.Qall)", "*.Qall"}};
  request.folder = dir;
  request.fileName = "Untitled.Qall";
  request.flags = Ufw::kFileDialogPathMustExist;
  const uint8_t control = server.KeycodeOf(XKB_KEY_Control_L);
  ASSERT_NE(control, 0);
  struct Case {
    std::function<void()> play;
    const char* chosen;
  } cases[] = {
      {[&] {
         Press(XKB_KEY_Home);
         Press(XKB_KEY_x);
         Press(XKB_KEY_End);
         Press(XKB_KEY_y);
       },
       "xUntitled.Qally"},
      {[&] {
         server.Key(control, true);
         Press(XKB_KEY_a);
         server.Key(control, false);
         Press(XKB_KEY_z);
       },
       "z.Qall"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    const Ufw::FileDialogResult result = RunPlayed(request, [&] {
      c.play();
      Press(XKB_KEY_Return);
    });
    EXPECT_EQ(result.outcome, Ufw::FileDialogOutcome::Chosen);
    EXPECT_EQ(result.path, dir + "/" + c.chosen);
    // The dialog is gone before the next one shows.
    ASSERT_TRUE(WaitUntil([&] { return !Shows(); }, 10));
  }
}

}  // namespace
}  // namespace UfwX11Test
