// The program with the editor's own plug-in from the build tree: the editor shows in the
// frame at its size, and closing ends the program cleanly. No instrument is there, so
// the editor runs offline. Installed to a prefix of its own, the program finds the plug-in
// beside itself.
#include <filesystem>
#include <set>
#include <string>

#include "tests/standalone/StandaloneFixture.h"

namespace StandaloneTests {
namespace {

class EditorPlugInTest : public StandaloneTest {};

TEST_F(EditorPlugInTest, EditorOpensInTheFrameAndClosesWithIt) {
#ifndef EDITOR_COMMON_FILES
  GTEST_SKIP() << "the build makes no editor plug-in yet";
#else
  ProgramRun::Environment environment = Environment();
  environment["Q27Q0_COMMON_FILES"] = EDITOR_COMMON_FILES;
  ProgramRun run;
  ASSERT_TRUE(run.Start(STANDALONE_PROGRAM, environment, ErrorPath()));
  const xcb_window_t frame = WaitForFrame();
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
  // The main window is drawn: its top row holds the mode buttons and knobs, not one
  // flat colour.
  std::string shot;
  const bool drawn = UfwX11Test::WaitUntil(
      [&] {
        if (!Screenshot(frame, "standalone-editor.png", &shot, &width)) return false;
        std::set<uint32_t> colours;
        for (int x = 0; x < width; ++x) colours.insert(UfwX11Test::PixelRgb(shot, width, x, 25));
        return colours.size() > 20;
      },
      kEndSeconds);
  EXPECT_TRUE(drawn);
  x_.SendDeleteRequest(frame);
  int exitCode = -1;
  ASSERT_TRUE(run.WaitExit(kEndSeconds, &exitCode));
  EXPECT_EQ(exitCode, 0) << ReadFile(ErrorPath());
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
  x_.SendDeleteRequest(frame);
  ASSERT_TRUE(run.WaitExit(kEndSeconds, &exitCode));
  EXPECT_EQ(exitCode, 0) << ReadFile(ErrorPath());
  EXPECT_EQ(ReadFile(ErrorPath()).find("activation failed"), std::string::npos) << ReadFile(ErrorPath());
#endif
}

}  // namespace
}  // namespace StandaloneTests
