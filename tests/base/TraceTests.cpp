#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/IniFile.h"
#include "base/Trace.h"
#include "tests/support/CaptureFd.h"
#include "tests/support/TraceCapture.h"

namespace {

using TestSupport::TraceLevelScope;

struct Output {
  std::string out, err;
};

template <typename F>
Output Capture(F&& f) {
  TestSupport::CaptureFd err(2);
  TestSupport::CaptureFd out(1);
  f();
  Output o;
  o.out = out.Text();
  o.err = err.Text();
  return o;
}

TEST(Trace, LevelDecidesWhereLinesGo) {
  struct Case {
    int level;
    bool toOut, toErr;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {-1, true, false}, {7, true, false}};
  for (const auto& c : cases) {
    TraceLevelScope scope(c.level);
    const Output o = Capture([] { TracePrintf("FileIO: %s %d\n", "saved", 42); });
    EXPECT_EQ(o.out, c.toOut ? "FileIO: saved 42\n" : "") << "level " << c.level;
    EXPECT_EQ(o.err, c.toErr ? "FileIO: saved 42\n" : "") << "level " << c.level;
  }
}

TEST(Trace, LongLinesAreCutTo1023Characters) {
  TraceLevelScope scope(2);
  const std::string longText(3000, 'x');
  const Output o = Capture([&] { TracePrintf("%s", longText.c_str()); });
  EXPECT_EQ(o.out, std::string(1023, 'x'));
}

TEST(Trace, FormattedTextIsNeverUsedAsAFormat) {
  TraceLevelScope scope(2);
  const Output o = Capture([] { TracePrintf("MIDIInMM: open \"%s\"\n", "Port %s %n 100%"); });
  EXPECT_EQ(o.out, "MIDIInMM: open \"Port %s %n 100%\"\n");
}

TEST(Trace, TextEndsAtItsTerminator) {
  TraceLevelScope scope(2);
  const Output o = Capture([] { TracePrintf("Rcv: %c|after\n", 0); });
  EXPECT_EQ(o.out, "Rcv: ");
}

TEST(Trace, LevelZeroSkipsFormatting) {
  TraceLevelScope scope(0);
  // A %s with no argument would crash if it were formatted.
  const Output o = Capture([] { TracePrintf("%s", static_cast<const char*>(nullptr) + 1); });
  EXPECT_EQ(o.out, "");
}

TEST(TraceSwitchFile, IsNamedLikeTheModuleWithIni) {
  const std::string module = Ufw::ModulePathOf(reinterpret_cast<const void*>(&ReadTraceLevel));
  ASSERT_FALSE(module.empty());
  const std::string ini = Ufw::TraceIniPathFor(reinterpret_cast<const void*>(&ReadTraceLevel));
  EXPECT_EQ(ini, Ufw::ReplaceExtension(module, ".ini"));

  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/usr/lib/ZOLT/Plug-Ins/VST/Q70 Plug-In Editor.so", "/usr/lib/ZOLT/Plug-Ins/VST/Q70 Plug-In Editor.ini"},
      {"/opt/bin/platform_tests", "/opt/bin/platform_tests.ini"},
      {"/a.b/tool", "/a.b/tool.ini"},
      {"/x/.hidden", "/x/.hidden.ini"},
      {"/usr/lib/libq70.so.1", "/usr/lib/libq70.so.ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ufw::ReplaceExtension(c.path, ".ini"), c.expected);
}

TEST(TraceSwitchFile, EnableKeyOfTraceSection) {
  char dir[] = "/tmp/q27-trace-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string ini = std::string(dir) + "/Q70 Plug-In Editor.ini";
  EXPECT_EQ(Ufw::ReadTraceSwitchFile(ini), 0) << "no file gives 0";
  EXPECT_EQ(Ufw::ReadTraceSwitchFile(""), 0) << "no module path gives 0";

  struct Case {
    const char* content;
    int expected;
  } cases[] = {
      {"[TRACE]\nenable=2\n", 2},
      {"[trace]\n  Enable = 1 \n", 1},
      {"; switched off\n[TRACE]\nenable=0\n", 0},
      {"[OTHER]\nenable=5\n[TRACE]\n", 0},
      {"[TRACE]\nother=5\n", 0},
      {"[TRACE]\nenable=3x\n", 3},
      {"[TRACE]\r\nenable=-4\r\n", -4},
      {"[TRACE]\nenable=abc\n", 0},
      {"[TRACE]\nenable=99999999999\n", 2147483647},
  };
  for (const auto& c : cases) {
    std::ofstream(ini) << c.content;
    EXPECT_EQ(Ufw::ReadTraceSwitchFile(ini), c.expected) << c.content;
  }
  std::remove(ini.c_str());
  rmdir(dir);
}

TEST(TraceSwitchFile, NoFileBesideTheTestProgramMeansSilence) {
  EXPECT_EQ(ReadTraceLevel(), 0);
  EXPECT_EQ(TraceLevel.load(), 0);
}

}  // namespace
