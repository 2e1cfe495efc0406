#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "synth/platform/Preferences.h"
#include "synth/platform/PreferencesFile.h"
#include "synth/platform/ReplaceFile.h"

namespace {

constexpr const char* kKey = "Software\\ZOLT\\Q70 Editor";

class Preferences : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/q27-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    home_ = dir;
  }
  void TearDown() override { std::system(("rm -rf '" + home_ + "'").c_str()); }

  std::string File() const { return home_ + "/ZOLT/Q70 Editor.ini"; }
  std::string Slurp() const {
    std::ifstream in(File());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void MakeKeyFolder() const { ASSERT_EQ(mkdir((home_ + "/ZOLT").c_str(), 0700), 0); }
  void Put(const std::string& text) const {
    std::ofstream(File()) << text;
  }
  static int Mode(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  }

  std::string home_;
};

TEST_F(Preferences, KeysBecomeFilesUnderTheConfigFolder) {
  struct Case {
    const char* key;
    const char* file;  // null: refused
  } cases[] = {
      {"Software\\ZOLT\\Q70 Editor", "/c/ZOLT/Q70 Editor.ini"},
      {"Software\\ZOLT\\Q60 Editor", "/c/ZOLT/Q60 Editor.ini"},
      {"software\\ZOLT\\Q70 Editor", "/c/ZOLT/Q70 Editor.ini"},
      {"ZOLT\\Q70 Editor", "/c/ZOLT/Q70 Editor.ini"},
      {"Software", "/c/Software.ini"},
      {"Software\\..\\x", nullptr},
      {"Software\\ZOLT\\..", nullptr},
      {"Software\\.\\x", nullptr},
      {"Software\\ZOLT\\\\x", nullptr},
      {"Software\\ZOLT\\", nullptr},
      {"\\ZOLT", nullptr},
      {"", nullptr},
      {"Software\\a/b", nullptr},
  };
  for (const auto& c : cases) {
    const auto path = Ufw::PreferencesPathFor(c.key, "/c/");
    if (c.file == nullptr) {
      EXPECT_FALSE(path) << c.key;
    } else {
      EXPECT_EQ(path.value_or("(refused)"), c.file) << c.key;
    }
  }
  EXPECT_FALSE(Ufw::PreferencesPathFor(kKey, ""));
}

TEST_F(Preferences, ConfigFolderComesFromTheEnvironment) {
  const char* savedXdg = getenv("XDG_CONFIG_HOME");
  const std::string saved = savedXdg ? savedXdg : "";
  setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
  EXPECT_EQ(Ufw::ConfigHome(), home_);
  CUfwPreferences prefs;
  ASSERT_TRUE(prefs.Open(kKey));
  EXPECT_EQ(prefs.Path(), File());
  setenv("XDG_CONFIG_HOME", "relative/dir", 1);
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    EXPECT_EQ(Ufw::ConfigHome(), std::string(home) + "/.config") << "a relative folder is ignored";
  }
  if (savedXdg) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

TEST_F(Preferences, AMissingKeyIsMadeByItsFirstChangePrivateToTheUser) {
  CUfwPreferences prefs(home_);
  ASSERT_TRUE(prefs.Open(kKey));
  EXPECT_EQ(prefs.ReadInt("A", 5), 5);
  EXPECT_EQ(Mode(home_ + "/ZOLT"), -1) << "opening and reading make nothing";
  prefs.WriteInt("A", 1);
  EXPECT_EQ(Mode(home_ + "/ZOLT"), 0700);
  EXPECT_EQ(Mode(File()), 0600);
  // Writing back what is stored leaves the file alone.
  struct stat before{}, after{};
  ASSERT_EQ(stat(File().c_str(), &before), 0);
  prefs.WriteInt("A", 1);
  prefs.WriteInt("a", 1);
  ASSERT_EQ(stat(File().c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino) << "the file was replaced";
  prefs.WriteInt("A", 2);
  EXPECT_EQ(Mode(File()), 0600) << "a rewrite keeps the file private";

  CUfwPreferences again(home_);
  ASSERT_TRUE(again.Open(kKey)) << "an existing key opens";
  EXPECT_EQ(again.ReadInt("A", 0), 2);
  EXPECT_FALSE(again.Open("Software\\..\\etc")) << "a refused key";
  EXPECT_FALSE(again.IsOpen()) << "a failed open leaves no key open";

  mkdir((home_ + "/ZOLT/Dir.ini").c_str(), 0700);
  EXPECT_FALSE(CUfwPreferences(home_).Open("Software\\ZOLT\\Dir")) << "a folder where the file should be";
}

TEST_F(Preferences, WithoutAnOpenKeyReadsAnswerTheDefaultAndWritesDoNothing) {
  CUfwPreferences prefs(home_);
  EXPECT_EQ(prefs.ReadInt("BringDataFrom", 7), 7);
  char buffer[8] = "keep";
  prefs.ReadString("MIDIInPort", buffer, sizeof buffer, "default");
  EXPECT_STREQ(buffer, "keep");
  prefs.WriteInt("A", 1);
  prefs.WriteString("B", "x");
  struct stat st{};
  EXPECT_NE(stat((home_ + "/ZOLT").c_str(), &st), 0) << "nothing was made";
}

TEST_F(Preferences, ReadsAnswerTheDefaultForMissingMistypedAndOversizedValues) {
  MakeKeyFolder();
  Put("; kept by hand\r\n"
      "[other]\n"
      "Port=sz:elsewhere\n"
      "[Values]\r\n"
      "Volume=dword:0000007f\n"
      "Minus=dword:FFFFFFFF\n"
      "  Spaced Name  =  dword:10  \n"
      "TooWide=dword:123456789\n"
      "NotHex=dword:12g4\n"
      "Empty=dword:\n"
      "Port=sz:USB MIDI In 1\n"
      "Fifteen=sz:123456789012345\n"
      "Sixteen=sz:1234567890123456\n"
      "Blob=hex:00,01\n"
      "Untyped=5\n"
      "Escaped=sz:a\\\\b\\nc\\x41\\q\n"
      "WithZero=sz:ab\\x00cd\n"
      "EmptyText=sz:\n"
      "# comment=sz:no\n");
  CUfwPreferences prefs(home_);
  ASSERT_TRUE(prefs.Open(kKey));
  struct Case {
    const char* name;
    int asInt;         // default -9
    const char* asString;  // default "dflt", buffer of 16
  } cases[] = {
      {"Volume", 127, "dflt"},
      {"volume", 127, "dflt"},
      {"Minus", -1, "dflt"},
      {"Spaced Name", 16, "dflt"},
      {"TooWide", -9, "dflt"},
      {"NotHex", -9, "dflt"},
      {"Empty", -9, "dflt"},
      {"Missing", -9, "dflt"},
      {"Port", -9, "USB MIDI In 1"},
      {"Fifteen", -9, "123456789012345"},
      {"Sixteen", -9, "dflt"},
      {"Blob", -9, "dflt"},
      {"Untyped", -9, "dflt"},
      {"Escaped", -9, "a\\b\ncA\\q"},
      {"WithZero", -9, "ab"},
      {"EmptyText", -9, ""},
      {"# comment", -9, "dflt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prefs.ReadInt(c.name, -9), c.asInt) << c.name;
    char buffer[16];
    memset(buffer, 'z', sizeof buffer);
    prefs.ReadString(c.name, buffer, sizeof buffer, "dflt");
    EXPECT_STREQ(buffer, c.asString) << c.name;
  }

  char small[4];
  prefs.ReadString("Missing", small, sizeof small, "long default");
  EXPECT_STREQ(small, "lon") << "a default that does not fit is cut and terminated";
  prefs.ReadString("Missing", small, sizeof small, nullptr);
  EXPECT_STREQ(small, "");
  char untouched[2] = "u";
  prefs.ReadString("Port", untouched, 0, "x");
  EXPECT_STREQ(untouched, "u") << "a zero-sized buffer is left alone";
}

TEST_F(Preferences, WrittenValuesComeBackAndForeignLinesStay) {
  MakeKeyFolder();
  Put("; hand comment\n[other]\nx=1\n\n[values]\nOld=dword:00000002\n\n");
  CUfwPreferences prefs(home_);
  ASSERT_TRUE(prefs.Open(kKey));
  const std::string longText(100000, 'L');
  const std::pair<std::string, std::string> strings[] = {
      {"MIDIOutPort", "Q70 Sound (MIDI) 2"},
      {"a=b", "value = with = signs"},
      {";starts like a comment", "x"},
      {"[bracket", "y"},
      {" blank edges ", " blank edges "},
      {"back\\slash", "C:\\path\\n not a newline"},
      {"multi\nline", "line1\nline2\r\n\ttab"},
      {"", "the unnamed value"},
      {"Long", longText},
  };
  for (const auto& [name, text] : strings) prefs.WriteString(name.c_str(), text.c_str());
  prefs.WriteInt("Old", -123456);
  prefs.WriteInt("OLD", 5);  // same value, other spelling
  prefs.WriteInt("New", 0x7FFFFFFF);

  CUfwPreferences reader(home_);
  ASSERT_TRUE(reader.Open(kKey));
  std::vector<char> buffer(longText.size() + 1);
  for (const auto& [name, text] : strings) {
    reader.ReadString(name.c_str(), buffer.data(), static_cast<int>(buffer.size()), "?");
    EXPECT_EQ(std::string(buffer.data()), text) << name;
  }
  reader.ReadString("Long", buffer.data(), static_cast<int>(longText.size()), "too small");
  EXPECT_STREQ(buffer.data(), "too small") << "one character short of the terminator";
  EXPECT_EQ(reader.ReadInt("Old", 0), 5);
  EXPECT_EQ(reader.ReadInt("New", 0), 0x7FFFFFFF);

  const std::string text = Slurp();
  EXPECT_EQ(text.rfind("; hand comment\n[other]\nx=1\n\n[values]\nOld=dword:00000005\n", 0), 0u) << text.substr(0, 200);
  EXPECT_NE(text.find("New=dword:7fffffff\n"), std::string::npos);
  EXPECT_EQ(Ufw::PreferencesDocument::Parse(text).Text(), text) << "the file reads back as written";
}

TEST_F(Preferences, AFailedWriteLeavesTheOldFile) {
  CUfwPreferences prefs(home_);
  ASSERT_TRUE(prefs.Open(kKey));
  prefs.WriteInt("Keep", 1);
  const std::string before = Slurp();
  // The lock cannot be taken when a folder stands where the lock file goes.
  unlink((File() + ".lock").c_str());
  ASSERT_EQ(mkdir((File() + ".lock").c_str(), 0700), 0);
  prefs.WriteInt("Keep", 2);
  prefs.WriteString("Other", "x");
  EXPECT_EQ(Slurp(), before);
  EXPECT_EQ(prefs.ReadInt("Keep", 0), 1);
}

// A write killed half-way leaves its temporary beside the preferences; the next write
// removes it.
TEST_F(Preferences, AWriteRemovesTheTemporaryAKilledWriteLeft) {
  CUfwPreferences prefs(home_);
  ASSERT_TRUE(prefs.Open(kKey));
  prefs.WriteInt("Keep", 1);
  const std::string stale = home_ + "/ZOLT/" + Ufw::TemporaryNamePrefix("Q70 Editor.ini") + "Stale0";
  std::ofstream(stale) << "[values]\n";
  prefs.WriteInt("Keep", 2);
  EXPECT_NE(access(stale.c_str(), F_OK), 0);
  EXPECT_EQ(prefs.ReadInt("Keep", 0), 2);
}

// A writer that keeps the lock fails a write after a moment instead of holding it for
// ever; a link in the lock's place, even one to nothing, is neither followed nor touched.
TEST_F(Preferences, AWriteGivesUpOnALockHeldElsewhereAndFollowsNoLinkInItsPlace) {
  MakeKeyFolder();
  Put("[values]\nKeep=dword:00000001\n");
  const std::string before = Slurp();
  const std::string lock = File() + ".lock";
  Ufw::PreferencesFile file(File(), 20);
  const int other = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  EXPECT_FALSE(file.Write("Keep", Ufw::PreferenceValue::Dword(2)));
  EXPECT_EQ(Slurp(), before);
  close(other);
  EXPECT_TRUE(file.Write("Keep", Ufw::PreferenceValue::Dword(3)));
  EXPECT_EQ(file.Read("Keep")->dword, 3u);

  const std::string target = home_ + "/elsewhere";
  ASSERT_EQ(unlink(lock.c_str()), 0);
  ASSERT_EQ(symlink(target.c_str(), lock.c_str()), 0);
  const std::string kept = Slurp();
  EXPECT_FALSE(file.Write("Keep", Ufw::PreferenceValue::Dword(4)));
  EXPECT_EQ(Slurp(), kept);
  struct stat st{};
  EXPECT_NE(lstat(target.c_str(), &st), 0) << "the link was followed";
  ASSERT_EQ(lstat(lock.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A preferences file far larger than preferences, or a pipe in its place, is refused: reads
// answer the default at once and writes leave it as it is.
TEST_F(Preferences, AHugeFileOrAPipeInItsPlaceIsRefused) {
  CUfwPreferences prefs(home_);
  ASSERT_TRUE(prefs.Open(kKey));
  prefs.WriteInt("Keep", 1);
  std::string huge = "[values]\nKeep=dword:00000005\n;";
  huge.append(Ufw::kLargestPreferencesFile, 'x');
  Put(huge);
  EXPECT_EQ(prefs.ReadInt("Keep", 7), 7);
  prefs.WriteInt("Keep", 2);
  EXPECT_EQ(Slurp(), huge);

  ASSERT_EQ(unlink(File().c_str()), 0);
  ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);
  const int writer = open(File().c_str(), O_RDWR | O_CLOEXEC);  // a writer that sends nothing
  ASSERT_GE(writer, 0);
  EXPECT_EQ(prefs.ReadInt("Keep", 7), 7);
  prefs.WriteInt("Keep", 2);
  struct stat st{};
  ASSERT_EQ(stat(File().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  close(writer);
}

void WriteKeys(const std::string& home, const std::string& prefix, int count) {
  CUfwPreferences prefs(home);
  if (!prefs.Open(kKey)) return;
  for (int i = 0; i < count; ++i) {
    const std::string name = prefix + std::to_string(i);
    if (i % 2 == 0) {
      prefs.WriteInt(name.c_str(), i);
    } else {
      prefs.WriteString(name.c_str(), (name + "-text").c_str());
    }
  }
}

void ExpectKeys(const std::string& home, const std::string& prefix, int count) {
  CUfwPreferences prefs(home);
  ASSERT_TRUE(prefs.Open(kKey));
  for (int i = 0; i < count; ++i) {
    const std::string name = prefix + std::to_string(i);
    if (i % 2 == 0) {
      EXPECT_EQ(prefs.ReadInt(name.c_str(), -1), i) << name;
    } else {
      char buffer[64];
      prefs.ReadString(name.c_str(), buffer, sizeof buffer, "lost");
      EXPECT_EQ(std::string(buffer), name + "-text");
    }
  }
}

TEST_F(Preferences, ConcurrentWritersInThreadsLoseNothing) {
  constexpr int kWriters = 6, kKeys = 16;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([this, w] { WriteKeys(home_, "t" + std::to_string(w) + "_", kKeys); });
  for (auto& t : writers) t.join();
  for (int w = 0; w < kWriters; ++w) ExpectKeys(home_, "t" + std::to_string(w) + "_", kKeys);
}

TEST_F(Preferences, ConcurrentWritersInProcessesLoseNothing) {
  constexpr int kWriters = 4, kKeys = 16;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      WriteKeys(home_, "p" + std::to_string(w) + "_", kKeys);
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < kWriters; ++w) ExpectKeys(home_, "p" + std::to_string(w) + "_", kKeys);
}

}  // namespace
