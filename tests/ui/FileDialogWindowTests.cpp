// The drawn file dialog on the in-memory window system: typing a name, choosing from the
// listing with the mouse and the keyboard, opening folders, changing the type through its
// menu, cancelling, and the questions it asks.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/dialogs/MessageBox.h"
#include "ui/dialogs/UfwFileDialogWindow.h"
#include "ui/platform/HeadlessWindowSystem.h"
#include "ui/platform/InputTranslation.h"

namespace UfwTest {
namespace {

using Ufw::FileDialogLayout;
using Ufw::FileDialogOutcome;
using Ufw::NativeEventType;
using UfwHeadless::HeadlessWindow;

// Records the notices and hides the entries named in refuse.
class Events final : public Ufw::IFileDialogEvents {
 public:
  std::vector<std::string> heard;
  std::vector<std::string> refuse;
  std::string renameOnTypeChange;

  void OnInitDone(Ufw::IFileDialogView*) override { heard.push_back("init"); }
  void OnFolderChange(Ufw::IFileDialogView* v) override {
    heard.push_back("folder " + std::filesystem::path(v->Folder()).filename().string());
    Filter(v);
  }
  void OnSelChange(Ufw::IFileDialogView*) override { heard.push_back("sel"); }
  void OnTypeChange(Ufw::IFileDialogView* v) override {
    heard.push_back("type " + std::to_string(v->FilterSelection()));
    if (!renameOnTypeChange.empty()) v->SetFileNameText(renameOnTypeChange);
    Filter(v);
  }

 private:
  void Filter(Ufw::IFileDialogView* v) {
    for (int i = v->EntryCount() - 1; i >= 0; --i)
      if (std::find(refuse.begin(), refuse.end(), v->EntryName(i)) != refuse.end()) v->RemoveEntry(i);
  }
};

class DrawnDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/q27-drawndialog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    for (const char* name : {"song.Qall", "lead.Q1prog", "pad.Q1prog"}) std::ofstream(dir + "/" + name) << "x";
    std::filesystem::create_directory(dir + "/Banks");
    std::ofstream(dir + "/Banks/bank.Qall") << "x";
    std::filesystem::create_directory(dir + "/Private");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  Ufw::FileDialogResult Show(bool save, std::function<void(HeadlessWindow&)> script) {
    int popups = 0;
    system.SetPopupHook([&](HeadlessWindow& w) {
      if (popups++ == 0) {
        title = w.Popup().title;
        script(w);
      } else if (nested) {
        nested(w);
      }
    });
    Ufw::FileDialogRequest request;
    request.save = save;
    request.filters = {{"All Data (*.Qall)", "*.Qall"}, {"Program (*.Q1prog)", "*.Q1prog"}};
    request.fileName = save ? "Untitled.Qall" : "";
    request.folder = dir;
    request.flags = save ? Ufw::kFileDialogOverwritePrompt | Ufw::kFileDialogPathMustExist
                         : Ufw::kFileDialogFileMustExist;
    const Ufw::FileDialogResult result = dialogs.Run(request, &events);
    system.SetPopupHook(nullptr);
    return result;
  }
  static void Key(HeadlessWindow& w, int code, int mods = 0) {
    w.Post(w.KeyEvent(NativeEventType::KeyDown, code, mods));
  }
  static void Type(HeadlessWindow& w, const std::string& text) {
    for (char c : text) w.Post(w.CharEvent(c));
  }
  static void Click(HeadlessWindow& w, int x, int y, bool dbl = false) {
    w.Post(w.MouseEvent(NativeEventType::LButtonDown, x, y));
    w.Post(w.MouseEvent(NativeEventType::LButtonUp, x, y));
    if (dbl) {
      w.Post(w.MouseEvent(NativeEventType::LButtonDblClk, x, y));
      w.Post(w.MouseEvent(NativeEventType::LButtonUp, x, y));
    }
  }
  static int RowY(int r) { return FileDialogLayout::RowTop(r) + 8; }
  static void ClearName(HeadlessWindow& w) {
    for (int i = 0; i < 20; ++i) Key(w, Ufw::kVkBack);
  }

  UfwHeadless::HeadlessWindowSystem system;
  Ufw::ScopedNativeWindowSystem scope{system};
  Ufw::ScriptedMessageBoxes boxes;
  Ufw::ScopedMessageBoxBackend boxScope{boxes};
  Ufw::DrawnFileDialogs dialogs;
  Events events;
  std::function<void(HeadlessWindow&)> nested;
  std::string title;
  std::string dir;
};

TEST_F(DrawnDialogTest, ATypedNameIsSavedWithTheTypesExtension) {
  const auto result = Show(true, [](HeadlessWindow& w) {
    ClearName(w);
    Type(w, "My Song");
    Key(w, Ufw::kVkReturn);
  });
  EXPECT_EQ(result.outcome, FileDialogOutcome::Chosen);
  EXPECT_EQ(result.path, dir + "/My Song.Qall");
  EXPECT_EQ(result.filterIndex, 0);
  EXPECT_EQ(title, "Save As");
  EXPECT_EQ((std::vector<std::string>(events.heard.begin(), events.heard.begin() + 2)),
            (std::vector<std::string>{"init", "folder " + std::filesystem::path(dir).filename().string()}));
  EXPECT_EQ(system.UnscriptedPopups(), 0);
}

TEST_F(DrawnDialogTest, TheListingOpensFoldersAndChoosesFilesByMouseAndKeys) {
  // Rows: Banks, Private, song.Qall. A double click on Banks opens it; its one file is
  // chosen with the keyboard.
  auto result = Show(false, [](HeadlessWindow& w) {
    Click(w, 40, RowY(0), true);
    Key(w, Ufw::kVkDown);
    Key(w, Ufw::kVkReturn);
  });
  EXPECT_EQ(result.outcome, FileDialogOutcome::Chosen);
  EXPECT_EQ(result.path, dir + "/Banks/bank.Qall");
  EXPECT_EQ(title, "Open");

  // A single click on a file puts its name into the field; OK chooses it.
  result = Show(false, [](HeadlessWindow& w) {
    Click(w, 40, RowY(2));
    Click(w, FileDialogLayout::ButtonLeft() + 10, FileDialogLayout::kNameTop + 5);
  });
  EXPECT_EQ(result.outcome, FileDialogOutcome::Chosen);
  EXPECT_EQ(result.path, dir + "/song.Qall");
}

TEST_F(DrawnDialogTest, TheTypeMenuChangesTheListingAndTellsTheOwner) {
  events.refuse = {"Private", "lead.Q1prog"};
  events.renameOnTypeChange = "Untitled.Q1prog";
  std::vector<uint32_t> rowPixels;
  HeadlessWindow* dialog = nullptr;
  nested = [&](HeadlessWindow& menu) {
    // The menu of the types: the second item. The dialog hears nothing meanwhile.
    Click(*dialog, 40, RowY(0));
    menu.Post(menu.KeyEvent(NativeEventType::KeyDown, Ufw::kVkDown));
    menu.Post(menu.KeyEvent(NativeEventType::KeyDown, Ufw::kVkReturn));
    // Listing now: Banks, pad.Q1prog; a click selects the second row.
    Click(*dialog, 40, RowY(1));
    dialog->PostAction([&](HeadlessWindow& open) {
      rowPixels.push_back(open.PixelAt(16, RowY(1)));  // selected, listing focused
      rowPixels.push_back(open.PixelAt(16, RowY(2)));  // no third row
    });
    Click(*dialog, FileDialogLayout::ButtonLeft() + 10, FileDialogLayout::kNameTop + 5);
    Key(*dialog, Ufw::kVkEscape);  // after "No" the dialog is still up
  };
  boxes.Script(Ufw::MessageBoxAnswer::No);
  const auto result = Show(true, [&](HeadlessWindow& w) {
    dialog = &w;
    Click(w, FileDialogLayout::kFieldLeft + 20, FileDialogLayout::kTypeTop + 5);
  });
  EXPECT_EQ(result.outcome, FileDialogOutcome::Cancelled);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text, "pad.Q1prog already exists.\nDo you want to replace it?");
  EXPECT_EQ(result.filterIndex, 1);
  EXPECT_NE(std::find(events.heard.begin(), events.heard.end(), "type 1"), events.heard.end());
  ASSERT_EQ(rowPixels.size(), 2u);
  EXPECT_EQ(rowPixels[0], 0xFF3D64A8u);
  EXPECT_EQ(rowPixels[1], 0xFFFFFFFFu);
}

TEST_F(DrawnDialogTest, EscapeCancelButtonAndClosingCancel) {
  const std::function<void(HeadlessWindow&)> ways[] = {
      [](HeadlessWindow& w) { Key(w, Ufw::kVkEscape); },
      [](HeadlessWindow& w) {
        Click(w, FileDialogLayout::ButtonLeft() + 10, FileDialogLayout::kTypeTop + 5);
      },
      [](HeadlessWindow& w) { w.Post(w.KeyEvent(NativeEventType::Close, 0)); },
      [](HeadlessWindow& w) {
        Key(w, Ufw::kVkTab), Key(w, Ufw::kVkTab), Key(w, Ufw::kVkTab);  // name → type → OK → Cancel
        Key(w, Ufw::kVkReturn);
      },
  };
  for (const auto& way : ways) EXPECT_EQ(Show(false, way).outcome, FileDialogOutcome::Cancelled);
  EXPECT_TRUE(boxes.Asked().empty());
}

TEST_F(DrawnDialogTest, AMissingFileIsNotChosenAndTheDialogStaysUp) {
  boxes.Script(Ufw::MessageBoxAnswer::Ok);
  const auto result = Show(false, [](HeadlessWindow& w) {
    Type(w, "nothing.Qall");
    Key(w, Ufw::kVkReturn);  // "File not found."; the dialog stays
    ClearName(w);
    Type(w, "pad");
    Key(w, Ufw::kVkReturn);  // not with the selected type's extension either
    ClearName(w);
    Type(w, "Banks/bank");  // a name in a folder below
    Key(w, Ufw::kVkReturn);
  });
  EXPECT_EQ(result.outcome, FileDialogOutcome::Chosen);
  EXPECT_EQ(result.path, dir + "/Banks/bank.Qall");
  EXPECT_EQ(boxes.Asked().size(), 2u);
  EXPECT_EQ(boxes.Unscripted(), 1);  // the second notice was closed unscripted: OK
}

}  // namespace
}  // namespace UfwTest
