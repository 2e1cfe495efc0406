// The file dialogs: their buffers, the order in which the listener hears the outcome,
// the content filter, the completion of the typed name and the questions of a real
// dialog, run by the scripted backend over a temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "synth/platform/MessageBox.h"
#include "ui/CUfwFileDialog.h"

namespace UfwTest {
namespace {

using Ufw::FileDialogScript;
using Ufw::MessageBoxAnswer;

std::string FilterList(const CUfwFileDialog& d) {
  const char* p = d.GetFilterList();
  size_t n = 0;
  while (!(p[n] == '\0' && p[n + 1] == '\0')) ++n;
  return std::string(p, n + 2);
}

TEST(FileDialogBuffers, FiltersTitleAndNameKeepTheirLayoutAndLimits) {
  CUfwOpenFileDialog d;
  d.SetFilterIndex(1);
  ASSERT_TRUE(d.Setup(nullptr, nullptr, 0));
  EXPECT_TRUE(d.AddFilter("All Data (*.Qall)", "*.Qall"));
  EXPECT_TRUE(d.AddFilter("Program (*.Q1prog)", "*.Q1prog"));
  EXPECT_EQ(FilterList(d), std::string("All Data (*.Qall)\0*.Qall\0Program (*.Q1prog)\0*.Q1prog\0\0", 54));

  // A pair that does not fit is refused and leaves the list as it was.
  const std::string longText(210, 'x');
  EXPECT_FALSE(d.AddFilter(longText.c_str(), "*.x"));
  EXPECT_EQ(FilterList(d).size(), 54u);

  d.SetTitle(std::string(300, 't').c_str());
  EXPECT_EQ(std::string(d.GetTitle()), std::string(255, 't'));

  // Any path the system takes fits; a longer one does not.
  EXPECT_TRUE(d.SetFileName(std::string(CUfwFileDialog::kPathSize - 1, 'n').c_str()));
  EXPECT_FALSE(d.SetFileName(std::string(CUfwFileDialog::kPathSize, 'n').c_str()));
  EXPECT_STREQ(d.GetFileName(), "");
  EXPECT_TRUE(d.SetFileName("Untitled.Qall"));
  char small[8] = "keep";
  EXPECT_FALSE(d.GetFilePath(small, sizeof small));  // a path cut short would name another file
  char path[260];
  EXPECT_TRUE(d.GetFilePath(path, sizeof path));
  EXPECT_STREQ(path, "Untitled.Qall");
}

TEST(FileDialogBuffers, ExtensionReplacementAndAppendingStayInsideTheBuffer) {
  struct Case {
    const char* name;
    const char* extension;
    int size;
    bool ok;
    const char* result;
  } cases[] = {
      {"Untitled.Qall", ".Q1prog", 260, true, "Untitled.Q1prog"},
      {"Untitled", ".Qall", 260, true, "Untitled.Qall"},
      {"my.song.Qall", ".PCG", 260, true, "my.song.PCG"},
      {"/home/u.v/name", ".Qall", 260, true, "/home/u.v/name.Qall"},
      {"Untitled.Qall", ".Q1prog", 15, false, "Untitled.Qall"},
      {"Untitled.Qall", ".Q1prog", 16, true, "Untitled.Q1prog"},
  };
  for (const Case& c : cases) {
    char buffer[260];
    strcpy(buffer, c.name);
    EXPECT_EQ(UfwReplaceExtension(buffer, c.size, c.extension), c.ok) << c.name << " " << c.size;
    EXPECT_STREQ(buffer, c.result) << c.name << " " << c.size;
  }
  char buffer[8] = "abc";
  EXPECT_TRUE(UfwStrAppend(buffer, sizeof buffer, "defg"));
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_FALSE(UfwStrAppend(buffer, sizeof buffer, "h"));
  EXPECT_STREQ(buffer, "abcdefg");
}

TEST(FileDialogPatterns, MatchIgnoringCaseAndGiveTheirExtension) {
  struct Case {
    const char* name;
    const char* patterns;
    bool match;
  } cases[] = {
      {"a.Qall", "*.Qall", true},      {"A.QALL", "*.Qall", true},   {"song.pcg", "*.PCG", true},
      {"a.Q1prog", "*.Qall", false},   {"a.Qallprog", "*.Qall", false}, {"a.Q1prog", "*.Qall;*.Q1prog", true},
      {"noext", "*.*", true},          {"x", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Ufw::MatchesFilePattern(c.name, c.patterns), c.match) << c.name << " " << c.patterns;
  EXPECT_EQ(Ufw::PatternExtension("*.Q1prog"), ".Q1prog");
  EXPECT_EQ(Ufw::PatternExtension("*.PCG"), ".PCG");
  EXPECT_EQ(Ufw::PatternExtension("*.*"), "");
  EXPECT_EQ(Ufw::PatternExtension("*.a;*.b"), "");
}

// A listener that records what it hears and refuses the names it is given.
struct Heard {
  std::vector<std::string> calls;
  std::vector<std::string> asked;
  std::vector<std::string> refuse;
  int filterIndexAtDone = -99;
  std::string pathAtDone;
};

class RecordingListener : public CUfwFileDialogListener {
 public:
  explicit RecordingListener(Heard& heard) : m_heard(heard) {}
  void OnFileDialogDone(CUfwFileDialog* dialog, int result, int userValue) override {
    m_heard.calls.push_back("done " + std::to_string(result) + " " + std::to_string(userValue));
    m_heard.filterIndexAtDone = dialog->GetFilterIndex();
    char path[260];
    if (dialog->GetFilePath(path, sizeof path)) m_heard.pathAtDone = path;
  }
  void OnFileDialogClosed(CUfwFileDialog* dialog, int userValue) override {
    m_heard.calls.push_back("closed " + std::to_string(userValue));
    CUfwFileDialogListener::OnFileDialogClosed(dialog, userValue);
  }
  bool FilterItem(CUfwFileDialog*, const char* fullPath, bool isFolder, int) override {
    const std::string name = std::filesystem::path(fullPath).filename().string();
    m_heard.asked.push_back(name + (isFolder ? "/" : ""));
    return std::find(m_heard.refuse.begin(), m_heard.refuse.end(), name) == m_heard.refuse.end();
  }

 private:
  Heard& m_heard;
};

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/q27-filedialog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    for (const char* name : {"song.Qall", "lead.Q1prog", "pad.Q1prog", ".hidden.Qall"}) Write(dir + "/" + name);
    std::filesystem::create_directory(dir + "/Banks");
    std::filesystem::create_directory(dir + "/Old");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  static void Write(const std::string& path) { std::ofstream(path) << "data"; }

  // A dialog made as the page menu makes it, run to its end.
  template <typename Dialog>
  bool Run(Dialog* d, const char* name = nullptr) {
    d->SetFilterIndex(1);
    d->Setup(nullptr, &listener, 7);
    d->AddFilter("All Data (*.Qall)", "*.Qall");
    d->AddFilter("Program (*.Q1prog)", "*.Q1prog");
    if (name != nullptr) d->SetFileName(name);
    return d->GetOneFile();
  }
  FileDialogScript Choose(const std::string& name, int filter = -1) {
    return FileDialogScript::Choosing(dir, name, filter);
  }

  std::string dir;
  Heard heard;
  RecordingListener listener{heard};
  Ufw::ScriptedFileDialogs dialogs;
  Ufw::ScopedFileDialogBackend scope{dialogs};
  Ufw::ScriptedMessageBoxes boxes;
  Ufw::ScopedMessageBoxBackend boxScope{boxes};
};

TEST_F(FileDialogTest, TheListenerHearsDoneThenClosedOrClosedOnlyOrNothing) {
  dialogs.Script(Choose("pad.Q1prog", 1));
  EXPECT_TRUE(Run(new CUfwOpenFileDialog));
  EXPECT_EQ(heard.calls, (std::vector<std::string>{"done 1 7", "closed 7"}));
  EXPECT_EQ(heard.pathAtDone, dir + "/pad.Q1prog");
  EXPECT_EQ(heard.filterIndexAtDone, 1);  // 0-based: the second filter

  heard.calls.clear();
  dialogs.Script({FileDialogScript::Cancel, "", -1, ""});
  EXPECT_TRUE(Run(new CUfwOpenFileDialog));
  EXPECT_EQ(heard.calls, (std::vector<std::string>{"closed 7"}));

  heard.calls.clear();
  dialogs.Script({FileDialogScript::Fail, "", -1, ""});
  auto* failed = new CUfwOpenFileDialog;
  EXPECT_FALSE(Run(failed));
  EXPECT_TRUE(heard.calls.empty());
  failed->Detach();  // the caller's part
  delete failed;

  // Without any backend the dialog fails the same way.
  Ufw::IFileDialogBackend* previous = Ufw::SetFileDialogBackend(nullptr);
  CUfwSaveFileDialog none;
  EXPECT_FALSE(Run(&none, "Untitled.Qall"));
  Ufw::SetFileDialogBackend(previous);
  EXPECT_TRUE(heard.calls.empty());
  EXPECT_EQ(dialogs.Unscripted(), 0);
}

TEST_F(FileDialogTest, TheFilterStartsOnTheGivenIndexAndListsFoldersAndMatchingFiles) {
  dialogs.Script({FileDialogScript::Cancel, dir, -1, ""});
  auto* d = new CUfwOpenFileDialog;
  d->SetTitle("Import");
  EXPECT_TRUE(Run(d));
  const auto records = dialogs.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].request.title, "");  // Setup clears the title: it is set after
  EXPECT_EQ(records[0].request.filterIndex, 0);
  ASSERT_EQ(records[0].request.filters.size(), 2u);
  EXPECT_EQ(records[0].request.filters[1].pattern, "*.Q1prog");
  std::vector<std::string> listed;
  for (const auto& e : records[0].listed) listed.push_back(e.name + (e.folder ? "/" : ""));
  EXPECT_EQ(listed, (std::vector<std::string>{"Banks/", "Old/", "song.Qall"}));
}

TEST_F(FileDialogTest, RefusedEntriesLeaveTheListingAndAreAskedAgainAfterEachChange) {
  heard.refuse = {"Old", "lead.Q1prog"};
  dialogs.Script(Choose("pad", 1));
  EXPECT_TRUE(Run(new CUfwOpenFileDialog));
  const auto records = dialogs.Records();
  ASSERT_EQ(records.size(), 1u);
  std::vector<std::string> listed;
  for (const auto& e : records[0].listed) listed.push_back(e.name + (e.folder ? "/" : ""));
  EXPECT_EQ(listed, (std::vector<std::string>{"Banks/", "pad.Q1prog"}));
  // Asked from the last entry to the first, after the folder and after the type change.
  const std::vector<std::string> asked = {"song.Qall", "Old/", "Banks/", "pad.Q1prog", "lead.Q1prog", "Old/", "Banks/"};
  ASSERT_GE(heard.asked.size(), asked.size());
  EXPECT_EQ(std::vector<std::string>(heard.asked.end() - asked.size(), heard.asked.end()), asked);
  // "pad" was typed without its extension: the open dialog found the file of the type.
  EXPECT_EQ(heard.pathAtDone, dir + "/pad.Q1prog");
}

TEST_F(FileDialogTest, ASaveNameTakesTheTypesExtensionAndAsksBeforeReplacing) {
  struct Case {
    const char* typed;
    int filter;
    std::vector<MessageBoxAnswer> answers;
    const char* chosen;  // null: cancelled
    int questions;
  } cases[] = {
      {"Untitled", 1, {}, "Untitled.Q1prog", 0},
      {"new.Qall", 0, {}, "new.Qall", 0},
      {"song", 0, {MessageBoxAnswer::No}, nullptr, 1},
      {"song.Qall", 0, {MessageBoxAnswer::Yes}, "song.Qall", 1},
      {"Missing/x.Qall", 0, {MessageBoxAnswer::Ok}, nullptr, 1},
  };
  for (const Case& c : cases) {
    heard = {};
    for (MessageBoxAnswer a : c.answers) boxes.Script(a);
    const size_t before = boxes.Asked().size();
    dialogs.Script(Choose(c.typed, c.filter));
    EXPECT_TRUE(Run(new CUfwSaveFileDialog, "Untitled.Qall")) << c.typed;
    EXPECT_EQ(static_cast<int>(boxes.Asked().size() - before), c.questions) << c.typed;
    if (c.chosen != nullptr) {
      EXPECT_EQ(heard.calls, (std::vector<std::string>{"done 1 7", "closed 7"})) << c.typed;
      EXPECT_EQ(heard.pathAtDone, dir + "/" + c.chosen) << c.typed;
    } else {
      EXPECT_EQ(heard.calls, (std::vector<std::string>{"closed 7"})) << c.typed;
    }
  }
  const auto asked = boxes.Asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].text, "song.Qall already exists.\nDo you want to replace it?");
  EXPECT_EQ(asked[0].buttons, Ufw::MessageBoxButtons::YesNo);
  EXPECT_EQ(asked[0].caption, "Save As");
  EXPECT_EQ(boxes.Unscripted(), 0);
}

TEST_F(FileDialogTest, AnOpenDialogTakesOnlyAFileThatExists) {
  boxes.Script(MessageBoxAnswer::Ok);
  dialogs.Script(Choose("gone.Qall"));
  EXPECT_TRUE(Run(new CUfwOpenFileDialog));
  EXPECT_EQ(heard.calls, (std::vector<std::string>{"closed 7"}));
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text, dir + "/gone.Qall\nFile not found.\nCheck the file name and try again.");

  // A folder typed as the name opens it instead of ending the dialog.
  heard = {};
  dialogs.Script(Choose("Banks"));
  EXPECT_TRUE(Run(new CUfwOpenFileDialog));
  EXPECT_EQ(heard.calls, (std::vector<std::string>{"closed 7"}));
  EXPECT_TRUE(dialogs.Records().back().listed.empty());
  EXPECT_EQ(boxes.Unscripted(), 0);
}

// A folder the user cannot read does not open, and a notice says why; a path longer than
// the system takes is refused the same way.
TEST_F(FileDialogTest, AFolderThatCannotBeReadOrAPathTooLongSaysWhy) {
  const std::string locked = dir + "/Locked";
  ASSERT_TRUE(std::filesystem::create_directory(locked));
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  // The superuser reads every folder: the dialog runs as nobody in a child process then.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        boxes.Script(MessageBoxAnswer::Ok);
        dialogs.Script({FileDialogScript::Cancel, locked, -1, ""});
        Run(new CUfwOpenFileDialog);
        const auto asked = boxes.Asked();
        _exit(asked.size() == 1 && asked[0].text == locked + "\nPermission denied." ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  chmod(locked.c_str(), 0755);

  boxes.Script(MessageBoxAnswer::Ok);
  const std::string tooLong = dir + "/" + std::string(PATH_MAX, 'n');
  dialogs.Script(Choose(tooLong));
  EXPECT_TRUE(Run(new CUfwSaveFileDialog, "Untitled.Qall"));
  EXPECT_EQ(heard.calls, (std::vector<std::string>{"closed 7"}));
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text, tooLong + ".Qall\nFile name too long.");
}

// A save dialog that reports type changes as the editor's does.
class TypeReportingDialog : public CUfwSaveFileDialog {
 public:
  std::vector<int> seen;

 protected:
  void OnTypeChange(Ufw::IFileDialogView* view) override {
    seen.push_back(view->FilterSelection());
    view->SetFileNameText("renamed" + std::to_string(view->FilterSelection()));
    CUfwSaveFileDialog::OnTypeChange(view);
  }
};

TEST_F(FileDialogTest, ATypeChangeReachesTheDialogWhichMayRewriteTheName) {
  FileDialogScript s = Choose("", 1);
  dialogs.Script(s);
  TypeReportingDialog d;
  d.SetFilterIndex(1);
  d.Setup(nullptr, nullptr, 0);
  d.AddFilter("All Data (*.Qall)", "*.Qall");
  d.AddFilter("Program (*.Q1prog)", "*.Q1prog");
  d.SetFileName("Untitled.Qall");
  EXPECT_TRUE(d.GetOneFile());
  EXPECT_EQ(d.seen, std::vector<int>{1});
  EXPECT_EQ(dialogs.Records().back().nameShown, "renamed1");
  EXPECT_STREQ(d.GetFileName(), (dir + "/renamed1.Q1prog").c_str());
  EXPECT_EQ(d.GetFilterIndex(), 1);
}

}  // namespace
}  // namespace UfwTest
