// The program with the editor's own plug-in from the build tree: the editor shows in the
// frame at its size, and closing ends the program cleanly. No instrument is there, so
// the editor runs offline. Installed to a prefix of its own, the program finds the plug-in
// beside itself.
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "tests/standalone/StandaloneFixture.h"

namespace StandaloneTests {
namespace {

class EditorPlugInTest : public StandaloneTest {
 protected:
  // Starts the program with the editor's own plug-in; the frame once the main window is
  // drawn (its top row holds the mode buttons and knobs, not one flat colour), else 0.
  xcb_window_t StartWithTheEditor(ProgramRun& run) {
    ProgramRun::Environment environment = Environment();
#ifdef EDITOR_COMMON_FILES
    environment["Q27Q0_COMMON_FILES"] = EDITOR_COMMON_FILES;
#endif
    if (!run.Start(STANDALONE_PROGRAM, environment, ErrorPath())) return 0;
    const xcb_window_t frame = WaitForFrame();
    if (!frame) return 0;
    std::string shot;
    int width = 0;
    const bool drawn = UfwX11Test::WaitUntil(
        [&] {
          if (!FrameShown(frame) || !Screenshot(frame, "standalone-editor.png", &shot, &width)) return false;
          std::set<uint32_t> colours;
          for (int x = 0; x < width; ++x) colours.insert(UfwX11Test::PixelRgb(shot, width, x, 25));
          return colours.size() > 20;
        },
        kEndSeconds);
    return drawn ? frame : 0;
  }

  // Closes the frame as the window manager does: the program ends cleanly.
  void CloseAndExpectACleanEnd(ProgramRun& run, xcb_window_t frame) {
    x_.SendDeleteRequest(frame);
    int exitCode = -1;
    ASSERT_TRUE(run.WaitExit(kEndSeconds, &exitCode));
    EXPECT_EQ(exitCode, 0) << ReadFile(ErrorPath());
  }

  // The pixels of a square of the frame.
  std::string Square(xcb_window_t frame, int left, int top, int size) {
    std::string bgra;
    int width = 0, height = 0;
    if (!x_.ReadWindow(frame, &bgra, &width, &height) || left + size > width || top + size > height) return {};
    std::string square;
    for (int y = top; y < top + size; ++y) square += bgra.substr((static_cast<size_t>(y) * width + left) * 4, size * 4);
    return square;
  }
};

TEST_F(EditorPlugInTest, EditorOpensInTheFrameAndClosesWithIt) {
#ifndef EDITOR_COMMON_FILES
  GTEST_SKIP() << "the build makes no editor plug-in yet";
#else
  ProgramRun run;
  const xcb_window_t frame = StartWithTheEditor(run);
  ASSERT_NE(frame, 0u) << ReadFile(ErrorPath());
  int width = 0, height = 0;
  ASSERT_TRUE(x_.Size(frame, &width, &height));
  const std::vector<xcb_window_t> children = x_.Children(frame);
  ASSERT_EQ(children.size(), 1u);
  int childWidth = 0, childHeight = 0;
  ASSERT_TRUE(x_.Size(children[0], &childWidth, &childHeight));
  EXPECT_EQ(width, childWidth);
  EXPECT_EQ(height, childHeight);
  EXPECT_EQ(x_.Text(frame, "WM_NAME"), "Q70 Editor");
  CloseAndExpectACleanEnd(run, frame);
#endif
}

// A drag of the first real-time knob turns it at every step while the button is held,
// whether the pointer came moving onto the knob or rested there before the press (then
// only the press tells the program that a drag may be on).
TEST_F(EditorPlugInTest, ADragOfAKnobTurnsItAtEveryStep) {
#ifndef EDITOR_COMMON_FILES
  GTEST_SKIP() << "the build makes no editor plug-in yet";
#else
  ProgramRun run;
  const xcb_window_t frame = StartWithTheEditor(run);
  ASSERT_NE(frame, 0u) << ReadFile(ErrorPath());
  // The knob, in the frame's top-left corner at the screen's.
  constexpr int kKnobX = 597, kKnobY = 49, kKnobLeft = 577, kKnobTop = 29, kKnobSize = 41;
  struct Case {
    const char* how;
    bool restFirst;
    int step;  // pixels per motion; up turns the knob up
  };
  const Case cases[] = {{"moving onto the knob", false, -8}, {"resting on the knob", true, 8}};
  for (const Case& c : cases) {
    x_.MovePointer(kKnobX - 30, kKnobY + 30);
    x_.MovePointer(kKnobX, kKnobY);
    x_.Sync();
    if (c.restFirst) std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(FrameShown(frame));
    std::string before = Square(frame, kKnobLeft, kKnobTop, kKnobSize);
    x_.Button(1, true);
    for (int i = 1; i <= 4; ++i) {
      x_.MovePointer(kKnobX, kKnobY + i * c.step);
      std::string now;
      EXPECT_TRUE(WaitUntil(
          [&] {
            if (!FrameShown(frame)) return false;
            now = Square(frame, kKnobLeft, kKnobTop, kKnobSize);
            return !now.empty() && now != before;
          },
          kEndSeconds))
          << c.how << ", step " << i;
      before = now;
    }
    x_.Button(1, false);
    x_.Sync();
  }
  CloseAndExpectACleanEnd(run, frame);
#endif
}

// The program and its plug-in installed to a prefix that is not the configured one and
// staged elsewhere (as a package is built), the build tree out of reach: it starts with
// its own plug-in and shows the editor.
TEST_F(EditorPlugInTest, AnInstalledProgramFindsThePlugInInstalledBesideIt) {
#ifndef EDITOR_COMMON_FILES
  GTEST_SKIP() << "the build makes no editor plug-in yet";
#else
  const std::filesystem::path stage = dir_ / "stage", prefix = stage / "opt/q70";
  ProgramRun install;
  ASSERT_TRUE(install.Start(CMAKE_COMMAND, {{"DESTDIR", stage.string()}}, ErrorPath("install"),
                            {"--install", BUILD_DIR, "--prefix", "/opt/q70"}));
  int exitCode = -1;
  ASSERT_TRUE(install.WaitExit(kEndSeconds * 4, &exitCode));
  ASSERT_EQ(exitCode, 0) << ReadFile(ErrorPath("install"));
  ASSERT_TRUE(std::filesystem::is_regular_file(prefix / "lib" / kPlugInRelativePath));

  ProgramRun::Environment environment = Environment();
  environment["Q27Q0_COMMON_FILES"] = "";  // removed: the program looks where it lies
  ProgramRun run;
  ASSERT_TRUE(run.Start((prefix / "bin" / "Q70 Editor").string(), environment, ErrorPath()));
  const xcb_window_t frame = WaitForFrame();
  ASSERT_NE(frame, 0u) << ReadFile(ErrorPath());
  EXPECT_EQ(x_.Children(frame).size(), 1u) << "the editor's window is in the frame";
  CloseAndExpectACleanEnd(run, frame);
  EXPECT_EQ(ReadFile(ErrorPath()).find("activation failed"), std::string::npos) << ReadFile(ErrorPath());
#endif
}

}  // namespace
}  // namespace StandaloneTests
