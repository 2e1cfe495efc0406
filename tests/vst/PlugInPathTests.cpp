/*
 * Checks how the common files folder and the plug-in library below it are found. The fixture gives
 * each of its tests an empty temporary folder and restores the environment variable afterwards,
 * because setting it affects the whole process. One test follows the configured folder to a file,
 * the next compares the fallback with the running program's own path, and the last feeds fixed
 * paths to the folder rule.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "vsthost/PlugInPath.h"

namespace {

class PlugInPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char pattern[] = "/tmp/q27-plugin-path-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    const char* saved = std::getenv(kCommonFilesEnvironment);
    // Kept apart from the text, so that TearDown can tell an unset variable from an empty one.
    hadSaved = saved != nullptr;
    if (saved) savedValue = saved;
  }
  void TearDown() override {
    if (hadSaved)
      setenv(kCommonFilesEnvironment, savedValue.c_str(), 1);
    else
      unsetenv(kCommonFilesEnvironment);
    std::filesystem::remove_all(root);
  }
  std::string root, savedValue;
  bool hadSaved = false;
};

TEST_F(PlugInPathTest, FindsThePlugInUnderTheConfiguredFolderOnlyWhenItIsThere) {
  setenv(kCommonFilesEnvironment, root.c_str(), 1);
  EXPECT_EQ(GetCommonFilesFolder(), root);
  EXPECT_EQ(GetCommonFilesPath(kVstLibraryRelativePath), "") << "no file yet";

  const std::filesystem::path expected = std::filesystem::path(root) / "ZOLT/Plug-Ins/VST/Q70 Plug-In Editor.so";
  std::filesystem::create_directories(expected);  // a folder of that name is no library
  EXPECT_EQ(GetCommonFilesPath(kVstLibraryRelativePath), "");
  std::filesystem::remove(expected);
  std::ofstream(expected) << "x";
  EXPECT_EQ(GetCommonFilesPath(kVstLibraryRelativePath), expected.string());
  EXPECT_EQ(GetCommonFilesPath(""), "");
}

TEST_F(PlugInPathTest, WithoutTheVariableTheFolderIsTheLibFolderOfTheRunningProgramsPrefix) {
  // An empty value has to behave just like a missing variable.
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    if (unset)
      setenv(kCommonFilesEnvironment, unset, 1);
    else
      unsetenv(kCommonFilesEnvironment);
    const RunningFile running = GetRunningFile();
    EXPECT_TRUE(running.isProgram) << "this code is linked into the test program";
    EXPECT_EQ(running.path, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(GetCommonFilesFolder(), (std::filesystem::path(running.path).parent_path().parent_path() / "lib").string());
  }
}

TEST(PlugInPath, TheCommonFilesFolderFollowsWhereTheProgramOrModuleLies) {
  // A program's folder is lib beside its own directory: /opt/q70/bin/Q70 Editor gives
  // /opt/q70/lib. A module's is the nearest lib above it, so the outer /home/me/lib is passed
  // over.
  const struct {
    const char* file;
    bool isProgram;
    const char* folder;
  } cases[] = {
      {"/opt/q70/bin/Q70 Editor", true, "/opt/q70/lib"},
      {"/home/me/build/standalone/Q70 Editor", true, "/home/me/build/lib"},
      {"/opt/q70/lib/ZOLT/Plug-Ins/RTAS/Q70 Plug-In Editor.dpm", false, "/opt/q70/lib"},
      {"/home/me/lib/build/lib/ZOLT/Plug-Ins/RTAS/Q70 Plug-In Editor.dpm", false, "/home/me/lib/build/lib"},
      {"/opt/q70/plugins/Q70 Plug-In Editor.dpm", false, ""},  // no lib folder above it
      {"", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CommonFilesFolderOf(c.file, c.isProgram), c.folder) << c.file;
}

}  // namespace
