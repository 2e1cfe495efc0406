// Every include of the product's sources keeps to the table of rooms, and the table's
// checker itself tells a downward include from one that reaches up or sideways.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/rooms/IncludeRules.h"

namespace {

namespace fs = std::filesystem;

TEST(IncludeRules, TheCheckerTellsDownwardIncludesFromUpwardAndSidewaysOnes) {
  struct Case {
    const char* file;
    const char* target;
    bool allowed;
  };
  const Case cases[] = {
      {"base/Trace.cpp", "base/Clock.h", true},
      {"base/dialogs/MessageBox.cpp", "base/Trace.h", true},
      {"base/Trace.cpp", "base/dialogs/MessageBox.h", false},
      {"base/Trace.cpp", "ui/core/CUfwBmp.h", false},
      {"vst/AudioEffect.cpp", "base/Trace.h", true},
      {"vst/AudioEffect.cpp", "editor/shell/Q27Vst.h", false},
      {"synth/remote/RemoteSynth.cpp", "synth/link/RemoteMIDI.h", true},
      {"synth/sections/GlobalSection.cpp", "ui/core/CUfwBmp.h", false},
      {"synth/image/DataImage.h", "vst/VstAbi.h", false},
      {"ui/core/CUfwBmp.cpp", "resources/ResourceTable.h", true},
      {"ui/controls/QEKnob.cpp", "synth/params/DisplayHelpers.h", false},
      {"ui/core/CUfwWindow.cpp", "ui/controls/QEKnob.h", false},
      {"ui/controls/QEKnob.cpp", "ui/core/CUfwControl.h", true},
      {"editor/layers/QESynthLayer.cpp", "editor/pages/kit/PageBuilder.h", false},
      {"editor/pages/program/ProgEditLayer.cpp", "editor/pages/kit/PageBuilder.h", true},
      {"editor/pages/program/ProgEditLayer.cpp", "editor/pages/global/GlobalMath.h", false},
      {"editor/pages/browsers/BlueBrowser.cpp", "editor/mainwindow/BackgroundLayer.h", false},
      {"editor/mainwindow/BackgroundLayer.cpp", "editor/shell/Q27Vst.h", true},
      {"rtas/PluginControl_QEditor.cpp", "vst/Q27VstRecords.h", true},
      {"rtas/PluginControl_QEditor.cpp", "editor/shell/Q27Vst.h", false},
      {"standalone/MainFrame.cpp", "vsthost/VSTHostImpl.h", true},
      {"vsthost/VSTHostImpl.cpp", "standalone/MainFrame.h", false},
      {"resources/ResourceTable.cpp", "base/Trace.h", false},
      {"tests/ui/SkinnedControlFixture.h", "editor/shell/Q27Vst.h", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Rooms::Violation(c.file, c.target).empty(), c.allowed) << c.file << " -> " << c.target;
}

TEST(IncludeRules, EveryRoomOfTheTableExists) {
  for (const Rooms::Room& room : Rooms::Table())
    EXPECT_TRUE(fs::is_directory(fs::path(Q27_SOURCE_DIR) / room.path)) << room.path;
}

TEST(IncludeRules, EveryIncludeOfTheProductReachesOnlyDown) {
  const fs::path root(Q27_SOURCE_DIR);
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  int files = 0;
  for (const Rooms::Room& top : Rooms::Table()) {
    if (top.path.find('/') != std::string_view::npos) continue;  // walked with its parent
    for (const auto& entry : fs::recursive_directory_iterator(root / top.path)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      std::smatch m;
      while (std::getline(in, line)) {
        if (std::regex_search(line, m, include)) {
          EXPECT_EQ(Rooms::Violation(file, m[1].str()), "");
        }
      }
      ++files;
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
