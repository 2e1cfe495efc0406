// The file types the page menu's dialogs offer, against a real remote synth that is not
// connected, put into each mode.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/pagemenu/FileTypeList.h"
#include "synth/image/DataImageLayout.h"
#include "synth/sections/ISection.h"
#include "synth/remote/RemoteSynth.h"

namespace PageMenuTest {
namespace {

using namespace Q27Q0;

// Gives each test its own synth, with a fresh temporary directory as its preferences home.
class FileTypeListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/q27-filetypes-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    RemoteSynthOptions options;
    options.preferencesHome = dir;
    synth.reset(CreateRemoteSynth(kModelQ70, options));
    ASSERT_TRUE(synth);
  }
  void TearDown() override {
    // The synth goes first, while its preferences directory still exists.
    synth.reset();
    std::filesystem::remove_all(dir);
  }

  std::string dir;
  std::unique_ptr<IRemoteSynth> synth;
};

TEST_F(FileTypeListTest, FollowsTheModesAndTheGlobalPage) {
  // Keeps the order of the entries, so the comparisons check sequence as well as content.
  const auto codes = [](const FileTypeList& list) {
    std::vector<int> c;
    for (const auto& e : list) c.push_back(e.type);
    return c;
  };
  // The stale entry would show up in the first case if the builder appended instead of replacing.
  FileTypeList list = {{99, "stale", "*.x"}};
  struct Case {
    const char* name;
    int soundMode;  // through the play mode that gives it
    bool global;
    // Counts only in global mode: kind 1 adds 12 there, but nothing in the plain multi case. Kinds
    // -1 and 2 add nothing even in global.
    int arrayKind;
    // With kind 1 in global mode, pattern 3 expects 12 alone and pattern 5 expects 12 and 15.
    int pattern;
    std::vector<int> codes;
  } cases[] = {
      {"combination", kSoundCombi, false, -1, 0, {1, 4, 7, 9}},
      {"program", kSoundProgram, false, 0, 0, {1, 3, 6, 8}},
      {"multi", kSoundMulti, false, 1, 0, {1, 5, 10}},
      {"global drum kits, program", kSoundProgram, true, 0, 0, {1, 11, 14, 3, 6, 8}},
      {"global preset pattern, combination", kSoundCombi, true, 1, 3, {1, 12, 4, 7, 9}},
      {"global user pattern, multi", kSoundMulti, true, 1, 5, {1, 12, 15, 5, 10}},
      {"global other page", kSoundProgram, true, -1, 0, {1, 3, 6, 8}},
      {"global external-control page", kSoundProgram, true, 2, 0, {1, 3, 6, 8}},
  };
  for (const Case& c : cases) {
    synth->SetMode(c.soundMode);
    // Entered after the sound mode, which must still decide the rest of the list: 3, 6, 8 for
    // program, 5, 10 for multi.
    if (c.global) synth->SetMode(kModeGlobal);
    synth->GetArpPatternSection()->SelectIndex(c.pattern);
    BuildFileTypeList(list, synth.get(), c.arrayKind);
    EXPECT_EQ(codes(list), c.codes) << c.name;
  }
  // Each pattern is what the description holds between its parentheses.
  synth->SetMode(kModeProgramPlay);
  BuildFileTypeList(list, synth.get(), -1);
  for (const auto& e : list) {
    const std::string d = e.description;
    // For "All Data (*.Qall)" the parentheses are at 9 and 16, so 6 characters from 10 on are
    // taken.
    EXPECT_EQ(d.substr(d.find('(') + 1, d.find(')') - d.find('(') - 1), e.pattern) << d;
  }
  EXPECT_EQ(list[0].description, std::string("All Data (*.Qall)"));

  BuildPcgTypeList(list, true);
  // Fatal, since the next line reads the first entry.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_STREQ(list[0].description, "All Files (*.PCG)");
  BuildPcgTypeList(list, false);
  // The fifth and sixth entries share code 25, so only their descriptions, compared below, tell
  // them apart.
  EXPECT_EQ(codes(list), (std::vector<int>{21, 22, 23, 24, 25, 25, 26}));
  std::vector<std::string> names;
  for (const auto& e : list) {
    names.push_back(e.description);
    EXPECT_STREQ(e.pattern, "*.PCG");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ORVIK (*.PCG)", "ORVIK Four (*.PCG)", "ORVIK Three (*.PCG)",
                                             "ORVIK Two (*.PCG)", "ORVIK One (*.PCG)", "SERRA (*.PCG)",
                                             "MELIO (*.PCG)"}));
}

}  // namespace
}  // namespace PageMenuTest
