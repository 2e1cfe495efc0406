#pragma once
// The standalone program under a private X server, with a plug-in of the test's choice
// where the program looks for its plug-in, in a folder of the test's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/standalone/ProgramRun.h"
#include "tests/support/x11/XServer.h"
#include "tests/standalone/plugin/ProbeReport.h"
#include "vst/InstanceMutex.h"

namespace StandaloneTests {

using UfwX11Test::PixelRgb;
using UfwX11Test::WaitUntil;
using UfwX11Test::WritePng;

// Generous: the sanitizer builds start slowly on a busy two-core machine.
constexpr double kStartSeconds = 30.0;
constexpr double kEndSeconds = 30.0;
constexpr const char* kInstanceName = "MainFrame:Q2790";
constexpr const char* kPlugInRelativePath = "ZOLT/Plug-Ins/VST/Q70 Plug-In Editor.so";

inline std::string ProbePlugInPath() { return PROBE_PLUGIN_PATH; }
inline std::string TestPlugInPath(const char* variant) {
  return std::string(VST_TEST_PLUGIN_DIR) + "/Q27 Test Plug-In " + variant + ".so";
}

class StandaloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!x_.Start(&why, 1024, 768)) {
      if (why == "Xvfb is not installed") GTEST_SKIP() << why;
      FAIL() << why;
    }
    char pattern[] = "/tmp/q27-standalone-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::filesystem::create_directories(Common() / std::filesystem::path(kPlugInRelativePath).parent_path());
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

  std::filesystem::path Common() const { return dir_ / "common"; }
  std::string ReportPath() const { return (dir_ / "report.txt").string(); }
  std::string ErrorPath(const std::string& name = "stderr") const { return (dir_ / (name + ".txt")).string(); }

  // Puts library where the program looks for its plug-in.
  void InstallPlugIn(const std::string& library) {
    std::filesystem::create_symlink(library, Common() / kPlugInRelativePath);
  }

  ProgramRun::Environment Environment() const {
    // The one-instance lock of its own: other editors of the same user (other suites,
    // a running editor) must not make the program refuse to start.
    return {{"DISPLAY", x_.Display()},
            {"Q27Q0_COMMON_FILES", Common().string()},
            {kProbeReportEnvironment, ReportPath()},
            {kInstanceScopeEnvironment, dir_.string()}};
  }

  void StartProgram(ProgramRun& run, const std::string& errorName = "stderr") {
    ASSERT_TRUE(run.Start(STANDALONE_PROGRAM, Environment(), ErrorPath(errorName)));
  }

  // The running program's frame once it shows with the editor inside; 0 when it does not.
  xcb_window_t WaitForFrame() {
    xcb_window_t frame = 0;
    WaitUntil(
        [&] {
          frame = x_.SelectionOwner(kInstanceName);
          if (!frame || !x_.IsViewable(frame)) return false;
          const std::vector<xcb_window_t> children = x_.Children(frame);
          return !children.empty() && !x_.Children(children.front()).empty();
        },
        kStartSeconds);
    return frame && x_.IsViewable(frame) ? frame : 0;
  }

  std::map<std::string, std::string> Report() const { return ReadReport(ReportPath()); }

  // The plug-in's own window in the frame: inside the child the program gave it; 0 when
  // there is none.
  xcb_window_t EditorIn(xcb_window_t frame) {
    const std::vector<xcb_window_t> children = x_.Children(frame);
    const std::vector<xcb_window_t> editors = children.size() == 1 ? x_.Children(children[0]) : std::vector<xcb_window_t>{};
    return editors.size() == 1 ? editors[0] : 0;
  }
  // Waits until the plug-in's window shows a frame holding every change made before (the
  // input sent before included); the program serves its window thread itself.
  bool FrameShown(xcb_window_t frame) {
    const xcb_window_t editor = EditorIn(frame);
    return editor != 0 && x_.WaitForFrame(editor);
  }

  // What window shows, kept for people to look at after a run under name.
  bool Screenshot(xcb_window_t window, const char* name, std::string* bgra, int* width) {
    int height = 0;
    if (!x_.ReadWindow(window, bgra, width, &height)) return false;
    return WritePng((std::filesystem::path(SCREENSHOT_DIR) / name).string(), reinterpret_cast<const uint8_t*>(bgra->data()), *width,
                    height, *width * 4);
  }

  UfwX11Test::XServer x_;
  std::filesystem::path dir_;
};

}  // namespace StandaloneTests
