// The program "Q70 Editor" as a user runs it: under a private X server, against a probe
// plug-in that records what its host does, and against plug-ins it must refuse.
#include <signal.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/standalone/StandaloneFixture.h"

namespace StandaloneTests {
namespace {

constexpr uint32_t kKeyReturn = 0xFF0D;

class StandaloneProgramTest : public StandaloneTest {};

TEST_F(StandaloneProgramTest, FrameShowsTheEditorAtItsSizeUnderTheTitle) {
  InstallPlugIn(ProbePlugInPath());
  ProgramRun run;
  StartProgram(run);
  const xcb_window_t frame = WaitForFrame();
  ASSERT_NE(frame, 0u) << ReadFile(ErrorPath());

  int width = 0, height = 0;
  ASSERT_TRUE(x_.Size(frame, &width, &height));
  EXPECT_EQ(width, kProbeEditorWidth);
  EXPECT_EQ(height, kProbeEditorHeight);
  EXPECT_EQ(x_.Text(frame, "WM_NAME"), "Q70 Editor");
  EXPECT_EQ(x_.Text(frame, "_NET_WM_NAME"), "Q70 Editor");
  EXPECT_EQ(x_.Text(frame, "WM_CLASS"), std::string("Q70 Editor\0MainFrame:Q2790\0", 27));
  // Not resizable: the smallest and the largest size are the editor's.
  const std::vector<uint32_t> hints = x_.Cardinals(frame, "WM_NORMAL_HINTS");
  ASSERT_GE(hints.size(), 9u);
  EXPECT_EQ(hints[0] & 48u, 48u);
  EXPECT_EQ(std::vector<uint32_t>(hints.begin() + 5, hints.begin() + 9),
            (std::vector<uint32_t>{kProbeEditorWidth, kProbeEditorHeight, kProbeEditorWidth, kProbeEditorHeight}));
  // Move, minimise and close; no resizing and no maximising.
  const std::vector<uint32_t> motif = x_.Cardinals(frame, "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3u);
  EXPECT_EQ(motif[1], 4u | 8u | 32u);
  const std::vector<uint32_t> icons = x_.Cardinals(frame, "_NET_WM_ICON");
  ASSERT_GE(icons.size(), 2u + 16u * 16u);
  EXPECT_EQ(icons[0], 16u);

  // The editor's window sits in the child the host gave it, at the editor's size.
  const std::vector<xcb_window_t> children = x_.Children(frame);
  ASSERT_EQ(children.size(), 1u);
  ASSERT_TRUE(x_.Size(children[0], &width, &height));
  EXPECT_EQ(width, kProbeEditorWidth);
  EXPECT_EQ(height, kProbeEditorHeight);
  EXPECT_EQ(Report()["editor.parent"], std::to_string(children[0]));

  std::string shot;
  ASSERT_TRUE(FrameShown(frame));
  ASSERT_TRUE(Screenshot(frame, "standalone-probe-editor.png", &shot, &width));
  EXPECT_EQ(PixelRgb(shot, width, kProbeEditorWidth - 10, kProbeEditorHeight - 10), kProbePanelRgb);
  EXPECT_EQ(PixelRgb(shot, width, kProbeMarkX + kProbeMarkSize / 2, kProbeMarkY + kProbeMarkSize / 2), kProbeMarkRgb);

  x_.SendDeleteRequest(frame);
  int exitCode = -1;
  ASSERT_TRUE(run.WaitExit(kEndSeconds, &exitCode));
  EXPECT_EQ(exitCode, 0);
}

TEST_F(StandaloneProgramTest, AnswersThePlugInAsTheStandaloneHostAndShutsItDownOnClose) {
  InstallPlugIn(ProbePlugInPath());
  ProgramRun run;
  StartProgram(run);
  const xcb_window_t frame = WaitForFrame();
  ASSERT_NE(frame, 0u) << ReadFile(ErrorPath());
  // A while of audio blocks and editor idles.
  ASSERT_TRUE(WaitUntil(
      [&] {
        auto report = Report();
        return std::atol(report["process.calls"].c_str()) >= 30 && std::atol(report["editor.idles"].c_str()) >= 20;
      },
      kStartSeconds))
      << ReadFile(ReportPath());
  x_.SendDeleteRequest(frame);
  int exitCode = -1;
  ASSERT_TRUE(run.WaitExit(kEndSeconds, &exitCode));
  EXPECT_EQ(exitCode, 0) << ReadFile(ErrorPath());
  EXPECT_TRUE(x_.TopLevelsOfClass(kInstanceName).empty());
  EXPECT_EQ(x_.SelectionOwner(kInstanceName), 0u) << "the instance name goes with the frame";

  auto report = Report();
  const std::map<std::string, std::string> expected = {
      {"host.product", "Q70 Editor"},
      {"host.vendor", "ZOLT"},
      {"host.vendorVersion", "1"},
      {"host.version", "2300"},
      {"host.canDo.Q27Q0", "1"},
      {"host.canDo.q27q0", "1"},
      {"host.canDo.SUPPLYIDLE", "1"},
      {"host.canDo.supplyIdle", "1"},
      {"host.canDo.sendVstTimeInfo", "1"},
      {"host.canDo.receiveVstEvents", "0"},
      {"host.canDo.sendVstEvents", "0"},
      {"host.canDo.", "0"},
      {"host.canDo.(null)", "0"},
      {"host.willReplaceOrAccumulate", "0"},
      {"host.updateDisplay", "0"},
      {"host.opcode5", "0"},
      // The time information is the same whatever the plug-in asks for.
      {"host.time.0.present", "1"},
      {"host.time.0.flags", "0x0502"},
      {"host.time.0.sampleRate", "44100"},
      {"host.time.0.tempo", "120"},
      {"host.time.0.samplePos", "0"},
      {"host.time.0.ppqPos", "0"},
      {"host.time.0.nanosNearNow", "1"},
      {"host.time.12032.flags", "0x0502"},
      {"host.time.12032.tempo", "120"},
      {"sampleRate", "44100"},
      {"blockSize", "441"},
      {"offMainDispatches", "0"},
      {"process.wrongFrames", "0"},
      {"process.onMainThread", "0"},
      {"process.late", "0"},
      {"process.loudInputs", "0"},
      {"process.samplePosMismatches", "0"},
      {"process.nanosFar", "0"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(report[key], value) << key;
  // Loaded at 44100 Hz in blocks of 441 and opened; asked for the rate and block size
  // while opening, it sends them again; resumed, editor opened; on close the editor is
  // closed, the plug-in suspended and closed.
  EXPECT_EQ(report["opcodes"], "22,10,11,0,10,11,12+,13,14,15,12-,1");
}

TEST_F(StandaloneProgramTest, TerminationShutsThePlugInDownAsCloseDoes) {
  InstallPlugIn(ProbePlugInPath());
  ProgramRun run;
  StartProgram(run);
  ASSERT_NE(WaitForFrame(), 0u) << ReadFile(ErrorPath());
  run.Signal(SIGTERM);
  int exitCode = -1;
  ASSERT_TRUE(run.WaitExit(kEndSeconds, &exitCode));
  EXPECT_EQ(exitCode, 128 + SIGTERM);
  auto report = Report();
  EXPECT_EQ(report["opcodes"], "22,10,11,0,10,11,12+,13,14,15,12-,1");
  EXPECT_EQ(report["process.late"], "0");
}

TEST_F(StandaloneProgramTest, SecondStartBringsTheFirstToTheFrontAndEnds) {
  InstallPlugIn(ProbePlugInPath());
  ProgramRun first;
  StartProgram(first, "first");
  const xcb_window_t frame = WaitForFrame();
  ASSERT_NE(frame, 0u) << ReadFile(ErrorPath("first"));

  // Minimised, as a window manager does it: marked iconic and unmapped.
  const uint32_t iconic[] = {3, 0};
  xcb_change_property(x_.Connection(), XCB_PROP_MODE_REPLACE, frame, x_.Atom("WM_STATE"), x_.Atom("WM_STATE"), 32, 2,
                      iconic);
  xcb_unmap_window(x_.Connection(), frame);
  x_.Sync();
  ASSERT_FALSE(x_.IsViewable(frame));

  ProgramRun second;
  StartProgram(second, "second");
  int exitCode = -1;
  ASSERT_TRUE(second.WaitExit(kEndSeconds, &exitCode)) << "the second start ends by itself";
  EXPECT_EQ(exitCode, 0) << ReadFile(ErrorPath("second"));
  // The first program restores its window over its own connection: wait for the server.
  EXPECT_TRUE(WaitUntil([&] { return x_.IsViewable(frame); }, kEndSeconds)) << "restored";
  EXPECT_EQ(x_.TopLevelsOfClass(kInstanceName), std::vector<xcb_window_t>{frame}) << "no second window";

  // Covered by another window: brought above it.
  const xcb_window_t cover = x_.MakeHostWindow(0, 0, 700, 500);
  ASSERT_EQ(x_.Children(x_.Root()).back(), cover);
  ProgramRun third;
  StartProgram(third, "third");
  ASSERT_TRUE(third.WaitExit(kEndSeconds, &exitCode));
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(WaitUntil([&] { return x_.Children(x_.Root()).back() == frame; }, kEndSeconds)) << "on top";

  EXPECT_TRUE(first.IsRunning());
  x_.SendDeleteRequest(frame);
  ASSERT_TRUE(first.WaitExit(kEndSeconds, &exitCode));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(Report()["opcodes"], "22,10,11,0,10,11,12+,13,14,15,12-,1") << "the plug-in was loaded once";
}

TEST_F(StandaloneProgramTest, AWindowDestroyedByAnotherProgramEndsItAndTheNextStartWorks) {
  InstallPlugIn(ProbePlugInPath());
  ProgramRun first;
  StartProgram(first, "first");
  const xcb_window_t frame = WaitForFrame();
  ASSERT_NE(frame, 0u) << ReadFile(ErrorPath("first"));
  xcb_destroy_window(x_.Connection(), frame);
  x_.Sync();
  int exitCode = -1;
  ASSERT_TRUE(first.WaitExit(kEndSeconds, &exitCode)) << "no program left without a window";
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(x_.SelectionOwner(kInstanceName), 0u) << "the one-instance lock went with it";

  ProgramRun second;
  StartProgram(second, "second");
  const xcb_window_t again = WaitForFrame();
  ASSERT_NE(again, 0u) << ReadFile(ErrorPath("second"));
  x_.SendDeleteRequest(again);
  ASSERT_TRUE(second.WaitExit(kEndSeconds, &exitCode));
  EXPECT_EQ(exitCode, 0);
}

// A copy of library cut in half, beside the test's build files.
std::string Truncated(const std::string& library) {
  std::ifstream in(library, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string path = ::testing::TempDir() + "q27-truncated-plug-in.so";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
  return path;
}

TEST_F(StandaloneProgramTest, PlugInThatCannotBeActivatedIsWarnedAboutBeforeAnyWindow) {
  const struct Case {
    const char* name;
    std::string library;  // empty: no plug-in where the program looks
    bool answerWithKey;
    const char* reason;  // what the box and the error line say after the colon
  } cases[] = {
      {"missing", "", true, "no plug-in library found"},
      {"bad magic", TestPlugInPath("BadMagic"), false, "is no plug-in of this editor"},
      {"bad identify", TestPlugInPath("BadIdentify"), false, "is no plug-in of this editor"},
      {"no main", TestPlugInPath("NoMain"), false, "is no plug-in of this editor"},
      {"truncated", Truncated(ProbePlugInPath()), false, "is damaged or incomplete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    std::filesystem::remove(Common() / kPlugInRelativePath, ignored);
    if (!c.library.empty()) InstallPlugIn(c.library);
    ProgramRun run;
    StartProgram(run);
    std::vector<xcb_window_t> boxes;
    ASSERT_TRUE(WaitUntil([&] { return !(boxes = x_.TopLevelsOfClass("MessageBox")).empty(); }, kStartSeconds))
        << ReadFile(ErrorPath());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(x_.Text(boxes[0], "WM_NAME"), "Q70 Editor");
    EXPECT_TRUE(x_.TopLevelsOfClass(kInstanceName).empty()) << "no frame is shown";
    EXPECT_NE(ReadFile(ErrorPath()).find(std::string("Plug-in activation failed: ")), std::string::npos);
    EXPECT_NE(ReadFile(ErrorPath()).find(c.reason), std::string::npos) << ReadFile(ErrorPath());
    if (c.answerWithKey) {
      // Wait for the box to take the keyboard, then press Return as a user does.
      ASSERT_TRUE(WaitUntil([&] { return x_.InputFocus() == boxes[0]; }, kStartSeconds));
      std::string shot;
      int width = 0;
      EXPECT_TRUE(x_.WaitForFrame(boxes[0]));
      EXPECT_TRUE(Screenshot(boxes[0], "standalone-activation-failed.png", &shot, &width));
      const int height = width > 0 ? static_cast<int>(shot.size() / 4 / width) : 0;
      std::set<uint32_t> colours;
      for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) colours.insert(PixelRgb(shot, width, x, y));
      EXPECT_GT(colours.size(), 8u) << "the box's face with its warning sign and text";
      ASSERT_TRUE(x_.TypeKey(kKeyReturn));
    } else {
      x_.SendDeleteRequest(boxes[0]);
    }
    int exitCode = -1;
    ASSERT_TRUE(run.WaitExit(kEndSeconds, &exitCode));
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(x_.SelectionOwner(kInstanceName), 0u);
  }
}

TEST(StandaloneWithoutDisplayTest, SaysSoAndEnds) {
  char pattern[] = "/tmp/q27-standalone-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string errors = std::string(pattern) + "/stderr.txt";
  ProgramRun run;
  ASSERT_TRUE(run.Start(STANDALONE_PROGRAM, {{"DISPLAY", ""}}, errors));
  int exitCode = -1;
  ASSERT_TRUE(run.WaitExit(kEndSeconds, &exitCode));
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(ReadFile(errors).find("X display"), std::string::npos) << ReadFile(errors);
  std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace StandaloneTests
