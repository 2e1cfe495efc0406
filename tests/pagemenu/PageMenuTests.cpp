// The page menu against a real remote synth that is not connected: the records, the menu
// a page gets, the transfers with their boxes, and the file commands run through scripted
// dialogs and boxes over a temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/pagemenu/FileTypeList.h"
#include "editor/pagemenu/PageMenu.h"
#include "synth/image/DataImageLayout.h"
#include "synth/params/DisplayHelpers.h"
#include "synth/sections/ISection.h"
#include "synth/remote/RemoteSynth.h"
#include "synth/files/FileIO.h"
#include "base/dialogs/MessageBox.h"
#include "tests/remote/RemoteFixture.h"
#include "ui/dialogs/CUfwPopupMenu.h"

namespace PageMenuTest {
namespace {

using namespace Q27Q0;
using Ufw::FileDialogScript;
using Ufw::MessageBoxAnswer;

std::vector<int> Ids(const std::vector<UtilityMenuItem>& items) {
  std::vector<int> ids;
  for (const UtilityMenuItem& i : items) ids.push_back(i.id);
  return ids;
}

std::vector<UtilityMenuItem> Records(std::initializer_list<int> ids) {
  std::vector<UtilityMenuItem> items;
  for (int id : ids) items.push_back(UtilityMenuRecord(id));
  return items;
}

TEST(UtilityMenuRecords, EveryRowWithItsLabelAndTheHiddenSet) {
  const auto& all = UtilityMenuRecords();
  ASSERT_EQ(all.size(), 56u);
  EXPECT_EQ(all.front().label, "Separator");
  EXPECT_EQ(all.back().label, "All Sound Off");
  int shared = 0;
  for (const UtilityMenuItem& r : all) {
    EXPECT_EQ(r.flags, 0) << r.label;
    if (r.id == 1028) ++shared;
  }
  EXPECT_EQ(shared, 2);
  EXPECT_EQ(UtilityMenuRecord(1028).label, "Copy Arpeggiator");
  EXPECT_EQ(UtilityMenuRecord(1011).label, "Receive 1 Prog");
  EXPECT_EQ(UtilityMenuRecord(1052).label, "Rename Ext.Control Setup");
  int hidden = 0;
  for (int id = 1000; id <= 1054; ++id) hidden += IsHiddenUtilityMenuItem(id);
  EXPECT_EQ(hidden, 16);
  EXPECT_FALSE(IsHiddenUtilityMenuItem(1054));
}

TEST(UtilityMenuComposition, PageRecordsWithoutTheHiddenThenSeparatorAndAllSoundOff) {
  const int S = UtilityMenuItem::kSeparator, G = UtilityMenuItem::kGreyed;
  struct Case {
    const char* name;
    std::vector<UtilityMenuItem> page;
    bool gm;
    std::vector<int> ids;
    std::vector<int> flags;
  } cases[] = {
      {"no records", {}, false, {1054}, {0}},
      {"drum kit page", Records({1031, 1032, 1043, 1044, 1041, 1042}), false, {1031, 1032, 1041, 1042, -1, 1054},
       {0, 0, 0, 0, S, 0}},
      {"program on a GM bank", Records({1000, 1009, 1011, 1012}), true, {1000, 1009, 1011, 1012, -1, 1054},
       {0, 0, G, G, S, 0}},
      {"program on a user bank", Records({1011, 1012}), false, {1011, 1012, -1, 1054}, {0, 0, S, 0}},
      {"a page's own separator", Records({1003, -1, 1004}), false, {1003, -1, 1004, -1, 1054}, {0, S, 0, S, 0}},
      {"only hidden records", Records({1040}), false, {1054}, {0}},
  };
  for (const Case& c : cases) {
    const auto shown = ComposeUtilityMenu(c.page, c.gm);
    EXPECT_EQ(Ids(shown), c.ids) << c.name;
    std::vector<int> flags;
    for (const auto& i : shown) flags.push_back(i.flags);
    EXPECT_EQ(flags, c.flags) << c.name;
  }
}

// The main window as the menu sees it.
class Owner final : public IPageMenuOwner {
 public:
  IRemoteSynth* synth = nullptr;
  bool hasPage = true;
  std::vector<UtilityMenuItem> pageItems;
  int globalPage = 0;
  int answer = 0;
  std::vector<CUfwPopupMenu::Item> menuShown;
  int menuX = -1, menuY = -1;
  std::vector<std::string> calls;

  IRemoteSynth* GetSynth() override { return synth; }
  CUfwWindow* GetEditorWindow() override { return nullptr; }
  std::string GetProductName() override { return "Q70 Plug-In Editor"; }
  bool GetUtilityMenuItems(std::vector<UtilityMenuItem>* items) override {
    if (!hasPage) return false;
    *items = pageItems;
    return true;
  }
  int GetGlobalPageIndex() override { return globalPage; }
  int TrackMenu(CUfwPopupMenu* menu, int x, int y) override {
    menuX = x, menuY = y;
    menuShown.clear();
    for (int i = 0; i < menu->GetItemCount(); ++i) menuShown.push_back(*menu->GetItem(i));
    return answer;
  }
  void PostWriteRequest() override { calls.push_back("write"); }
  void OpenRenameBrowser(int kind) override { calls.push_back("rename " + std::to_string(kind)); }
  void AllSoundOff() override { calls.push_back("all sound off"); }
};

// A remote synth on the test's thread, left offline or connected to the simulated
// instrument, with the menu's own scripted boxes and dialogs over the fixture's.
class PageMenuFixture : public RemoteTest::RemoteFixture {
 protected:
  void SetUp() override {
    RemoteFixture::SetUp();
    dir = home_;
  }
  void Offline() {
    Make();
    owner.synth = synth_.get();
  }
  void Online() {
    MakeConnected();
    owner.synth = synth_.get();
  }
  IRemoteSynth* Synth() { return synth_.get(); }

  void SelectProgram(int bank, int number) {
    Synth()->SetMode(kModeProgramPlay);
    const uint8_t sound[2] = {uint8_t(bank), uint8_t(number)};
    uint8_t out[2];
    Synth()->PutCurSound(out, sound);
  }
  int FirstGMBank() {
    for (int bank = 0; bank < 8; ++bank)
      if (IsGMBank(Synth(), kSoundProgram, bank)) return bank;
    return -1;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& r : boxes.Asked()) texts.push_back(r.text);
    return texts;
  }
  FileDialogScript Choose(const std::string& name, int filter = -1) {
    return FileDialogScript::Choosing(dir, name, filter);
  }
  void Menu(int id) {
    owner.pageItems = Records({1003, 1004, 1005, 1006});
    owner.answer = id;
    menu.ShowUtilityMenu(10, 20);
  }

  std::string dir;
  Owner owner;
  CPageMenu menu{&owner};
  Ufw::ScriptedMessageBoxes boxes;
  Ufw::ScopedMessageBoxBackend boxScope{boxes};
  Ufw::ScriptedFileDialogs dialogs;
  Ufw::ScopedFileDialogBackend dialogScope{dialogs};
};

TEST_F(PageMenuFixture, TheMenuShowsThePagesRecordsAndCarriesOutTheChoice) {
  Offline();
  const int gm = FirstGMBank();
  ASSERT_GE(gm, 0);
  SelectProgram(gm, 3);
  owner.pageItems = Records({1000, 1001, 1011, 1012});
  owner.answer = 1000;
  menu.ShowUtilityMenu(64, 30);
  EXPECT_EQ(owner.menuX, 64);
  EXPECT_EQ(owner.menuY, 30);
  ASSERT_EQ(owner.menuShown.size(), 5u);
  EXPECT_EQ(owner.menuShown[0].text, "Write Program");
  EXPECT_TRUE(owner.menuShown[1].greyed);
  EXPECT_TRUE(owner.menuShown[2].greyed);
  EXPECT_TRUE(owner.menuShown[3].separator);
  EXPECT_EQ(owner.menuShown[4].text, "All Sound Off");

  struct Case {
    int chosen;
    std::vector<std::string> calls;
  } cases[] = {
      {1000, {"write"}},          {1021, {"write"}},         {1026, {"write"}}, {1042, {"rename 0"}},
      {1046, {"rename 1"}},       {1052, {"rename 2"}},      {1054, {"all sound off"}},
      {0, {}},                    {-1, {}},
  };
  for (const Case& c : cases) {
    owner.calls.clear();
    owner.pageItems = Records({1000, 1021, 1026, 1042, 1046, 1052});
    owner.answer = c.chosen;
    menu.ShowUtilityMenu(0, 0);
    EXPECT_EQ(owner.calls, c.calls) << c.chosen;
  }
  // Without an edit page in front there is no menu.
  owner.hasPage = false;
  owner.menuShown.clear();
  menu.ShowUtilityMenu(0, 0);
  EXPECT_TRUE(owner.menuShown.empty());
  EXPECT_TRUE(boxes.Asked().empty());
}

TEST_F(PageMenuFixture, TransferCommandsTakeTheModeAndTheCurrentSound) {
  Offline();
  SelectProgram(1, 5);
  ASSERT_EQ(Synth()->GetMode(), kModeProgramPlay);
  struct Case {
    std::vector<int> ids;
    DumpCommandArgs args;
  } cases[] = {
      {{1007}, {2, 0, 0, 0, 0}},           {{1008}, {1, 0, 0, 0, 0}},
      {{1009, 1013, 1017}, {4, kModeProgramPlay, -1, -1, 255}}, {{1010, 1014, 1018}, {3, kModeProgramPlay, -1, -1, 255}},
      {{1011, 1015, 1019}, {4, kModeProgramPlay, 1, 5, 255}},   {{1012, 1016, 1020}, {3, kModeProgramPlay, 1, 5, 255}},
      {{1029}, {14, 0, 0, 0, 0}},          {{1030, 1039}, {13, 0, 0, 0, 0}},
      {{1031}, {17, -1, 0, 0, 0}},         {{1032, 1041}, {16, -1, 0, 0, 0}},
      {{1033}, {21, -1, 0, 0, 0}},         {{1034, 1045}, {20, -1, 0, 0, 0}},
      {{1035}, {27, -1, 0, 0, 0}},         {{1036, 1051}, {26, -1, 0, 0, 0}},
      {{1037}, {29, 0, 0, 0, 0}},          {{1038}, {30, 0, 0, 0, 0}},
  };
  int transfers = 0;
  for (const Case& c : cases) {
    for (int id : c.ids) {
      DumpCommandArgs a{};
      ASSERT_TRUE(GetDumpCommandArgs(id, Synth(), &a)) << id;
      EXPECT_EQ((std::vector<int>{a.code, a.kindOrIndex, a.bank, a.number, a.flags}),
                (std::vector<int>{c.args.code, c.args.kindOrIndex, c.args.bank, c.args.number, c.args.flags}))
          << id;
      ++transfers;
    }
  }
  EXPECT_EQ(transfers, 28);
  DumpCommandArgs a{};
  for (int id : {1000, 1003, 1042, 1054, -1}) EXPECT_FALSE(GetDumpCommandArgs(id, Synth(), &a)) << id;
}

TEST_F(PageMenuFixture, ATransferAsksFirstAndReportsItsFailure) {
  Offline();
  // Cancelling "Receive All" sends nothing and shows nothing more.
  boxes.Script(MessageBoxAnswer::Cancel);
  owner.pageItems = Records({1007, 1009});
  owner.answer = 1007;
  menu.ShowUtilityMenu(0, 0);
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Receive All?"});
  EXPECT_EQ(boxes.Asked()[0].caption, "Q70 Plug-In Editor");
  EXPECT_EQ(boxes.Asked()[0].buttons, Ufw::MessageBoxButtons::OkCancel);

  // Not connected, the transfer fails: its error box follows the question.
  boxes.Script(MessageBoxAnswer::Ok);
  boxes.Script(MessageBoxAnswer::Ok);
  owner.answer = 1009;
  menu.ShowUtilityMenu(0, 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Receive All?", "Receive Prog?", "Receive Prog Error"}));
  EXPECT_EQ(boxes.Asked()[2].buttons, Ufw::MessageBoxButtons::Ok);
  EXPECT_EQ(boxes.Unscripted(), 0);
}

// A transfer the musician cancels in its progress dialog ends as he asked: no error box.
TEST_F(PageMenuFixture, ATransferCancelledInItsProgressDialogEndsWithoutAnError) {
  Online();
  int shown = 0;
  ui_->SetOnShow([&](LinkTest::CAsyncProgressUIHeadless& ui) {
    if (++shown == 1) ui.PressCancel();
  });
  boxes.Script(MessageBoxAnswer::Ok);
  owner.pageItems = Records({1007});
  owner.answer = 1007;
  menu.ShowUtilityMenu(0, 0);
  EXPECT_GE(shown, 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Receive All?"});
  EXPECT_EQ(boxes.Unscripted(), 0);
}

TEST_F(PageMenuFixture, SaveOffersTheTypesOfThePageAndNamesTheFileAfterTheType) {
  Online();
  SelectProgram(0, 0);
  // Saved as "Program": the name follows the type; then as all data under a name typed
  // without extension.
  dialogs.Script(Choose("", 3));
  Menu(1004);
  dialogs.Script(Choose("Everything", 0));
  Menu(1004);
  const auto records = dialogs.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0].request.save);
  EXPECT_EQ(records[0].request.fileName, "Untitled.Qall");
  EXPECT_EQ(records[0].request.filterIndex, 0);
  std::vector<std::string> filters;
  for (const auto& f : records[0].request.filters) filters.push_back(f.description);
  EXPECT_EQ(filters, (std::vector<std::string>{"All Data (*.Qall)", "All Prog (*.Qallprog)",
                                               "Bank Program (*.Qbankprog)", "Program (*.Q1prog)"}));
  EXPECT_EQ(records[0].nameShown, "Untitled.Q1prog");
  int32_t type = 0;
  uint8_t model = 0;
  EXPECT_TRUE(DetectFileType(dir + "/Untitled.Q1prog", &type, &model));
  EXPECT_EQ(type, kFileProgram);
  EXPECT_EQ(model, kModelQ70);
  EXPECT_TRUE(DetectFileType(dir + "/Everything.Qall", &type, &model));
  EXPECT_EQ(type, kFileAllData);
  EXPECT_TRUE(boxes.Asked().empty());
}

TEST_F(PageMenuFixture, ASaveThatFailsSaysSoAndAFailedDialogIsDropped) {
  Offline();
  // A name up to the limit of a folder entry saves (its temporary name is cut to fit); a
  // longer one cannot be made and says so, leaving nothing behind.
  for (size_t length : {248u, 252u, 255u, 256u}) {
    const std::string name = std::string(length - 5, 'n') + ".Qall";
    if (length > 255) boxes.Script(MessageBoxAnswer::Ok);
    dialogs.Script(Choose(name, 0));
    Menu(1004);
    int32_t type = 0;
    uint8_t model = 0;
    EXPECT_EQ(DetectFileType(dir + "/" + name, &type, &model), length <= 255) << length;
  }
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Save Error"});
  EXPECT_EQ(boxes.Asked()[0].caption, "Q70 Plug-In Editor");
  size_t files = 0, temporaries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    files += name[0] == 'n';
    temporaries += name.compare(0, 2, ".n") == 0;
  }
  EXPECT_EQ(files, 3u);
  EXPECT_EQ(temporaries, 0u);
  // Dialogs that cannot be shown are deleted by the menu, which says nothing.
  dialogs.Script({FileDialogScript::Fail, "", -1, ""});
  Menu(1004);
  dialogs.Script({FileDialogScript::Fail, "", -1, ""});
  Menu(1003);
  EXPECT_EQ(dialogs.Records().size(), 6u);
  EXPECT_EQ(boxes.Asked().size(), 1u);
}

// A path as long as the system takes saves and loads like a short one.
TEST_F(PageMenuFixture, ALongPathSavesAndLoads) {
  Offline();
  std::string folder = dir;
  while (folder.size() < 3000) {
    folder += "/" + std::string(200, 'f');
    ASSERT_TRUE(std::filesystem::create_directory(folder));
  }
  const std::string path = folder + "/" + std::string(200, 's') + ".Qall";
  dialogs.Script(Choose(path, 0));
  Menu(1004);
  int32_t type = 0;
  uint8_t model = 0;
  ASSERT_TRUE(DetectFileType(path, &type, &model));
  EXPECT_EQ(type, kFileAllData);
  dialogs.Script(Choose(path));
  Menu(1003);
  EXPECT_TRUE(boxes.Asked().empty());
}

// Without an instrument Save writes the image and Load brings a file into it; a file that
// does not load says so and changes nothing.
TEST_F(PageMenuFixture, OfflineSaveAndLoadWorkOnTheImage) {
  Offline();
  uint8_t* image = host_->GetDataImage();
  const RemoteTest::Bytes saved = ImageBlock(0, kImageSize);
  dialogs.Script(Choose("Song", 0));
  Menu(1004);
  int32_t type = 0;
  uint8_t model = 0;
  ASSERT_TRUE(DetectFileType(dir + "/Song.Qall", &type, &model));
  EXPECT_EQ(type, kFileAllData);

  image[kProgramOffset + 3] ^= 0x11;
  image[kCombiOffset + 9] ^= 0x22;
  const RemoteTest::Bytes edited = ImageBlock(0, kImageSize);
  {
    std::ifstream in(dir + "/Song.Qall", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir + "/Cut.Qall", std::ios::binary) << whole.substr(0, whole.size() / 3);
  }
  boxes.Script(MessageBoxAnswer::Ok);
  dialogs.Script(Choose("Cut.Qall"));
  Menu(1003);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Load Error"});
  EXPECT_EQ(ImageBlock(0, kImageSize), edited);

  dialogs.Script(Choose("Song.Qall"));
  Menu(1003);
  EXPECT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(ImageBlock(0, kImageSize), saved);
}

TEST_F(PageMenuFixture, LoadingAFileOfTheOtherModelAsksFirst) {
  Online();
  // A file of the Q60, one of our own and one that is no data file.
  std::vector<uint8_t> image(kImageSize, 0);
  image[kModeByteOffset] = kModeProgramPlay;
  FileRequest request;
  request.type = kFileAllData;
  request.image = image.data();
  ASSERT_TRUE(FileIO::SaveFile(dir + "/other.Qall", kModelQ60, &request));
  ASSERT_TRUE(Synth()->SaveFile(dir + "/own.Qall", kFileAllData, 0));
  std::ofstream(dir + "/junk.Qall") << "not a data file";

  boxes.Script(MessageBoxAnswer::Cancel);  // the model question: nothing more is said
  dialogs.Script(Choose("other.Qall"));
  Menu(1003);
  dialogs.Script(Choose("own.Qall"));
  Menu(1003);
  boxes.Script(MessageBoxAnswer::Ok);
  dialogs.Script(Choose("junk.Qall"));
  Menu(1003);
  boxes.Script(MessageBoxAnswer::Ok);  // the model question: the file is loaded
  dialogs.Script(Choose("other.Qall"));
  Menu(1003);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"File Contains Q60 data. Are you sure?", "Load Error",
                                                  "File Contains Q60 data. Are you sure?"}));
  EXPECT_EQ(boxes.Asked()[0].buttons, Ufw::MessageBoxButtons::OkCancel);
  EXPECT_EQ(boxes.Unscripted(), 0);
  EXPECT_FALSE(dialogs.Records()[0].request.save);
  // The last load reached the instrument: its all-data image is now the zeroed one.
  EXPECT_EQ(sim_->Block(kGlobalOffset, 16), RemoteTest::Bytes(16, 0));
}

TEST_F(PageMenuFixture, ExportAndImportGoThroughPcgFiles) {
  Online();
  dialogs.Script(Choose("For Orvik", 0));
  Menu(1006);
  dialogs.Script(Choose("For Orvik.PCG"));
  Menu(1005);
  // Another type chosen while the name is empty leaves it empty; OK then takes nothing.
  dialogs.Script(Choose("", 3));
  Menu(1006);
  const auto records = dialogs.Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].nameShown, "");
  EXPECT_EQ(records[0].request.title, "Export");
  EXPECT_EQ(records[0].nameShown, "For Orvik");  // the type was not changed
  EXPECT_TRUE(records[0].request.save);
  EXPECT_EQ(records[0].request.filters.size(), 7u);
  EXPECT_EQ(records[1].request.title, "Import");
  ASSERT_EQ(records[1].request.filters.size(), 1u);
  EXPECT_EQ(records[1].request.filters[0].description, "All Files (*.PCG)");
  int32_t type = 0;
  uint8_t model = 0;
  EXPECT_TRUE(DetectFileType(dir + "/For Orvik.PCG", &type, &model));
  EXPECT_EQ(type, 21);
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked()[0].text;
}

// A file goes to the place of its own type, with the selection of that type, whatever type
// the dialog's filter shows ("All Data" at first).
TEST_F(PageMenuFixture, ALoadedFileGoesWhereItsOwnTypeBelongs) {
  Offline();
  uint8_t* image = host_->GetDataImage();
  struct Case {
    int type;
    const char* name;
    std::function<void(int)> select;  // the item of the type
    std::function<int64_t(int)> offset;
    uint32_t size;
    int from, to;
  } cases[] = {
      {kFileDrumKit, "kit.Q1dkit", [&](int i) { Synth()->GetDrumKitSection()->SelectIndex(i); }, DrumKitOffset,
       kDrumKitSize, 5, 2},
      {kFileArpPattern, "pattern.Q1apat", [&](int i) { Synth()->GetArpPatternSection()->SelectIndex(i + 5); },
       ArpPatternOffset, kArpPatternSize, 7, 3},
      {kFileExtControl, "set.Q1extc", [&](int i) { Synth()->GetExtControlSection()->SelectIndex(i); },
       ExtControlSetOffset, kExtControlSetSize, 6, 1},
      {kFileProgramBank, "bank.Qbankprog", [&](int i) { SelectProgram(i, 0); },
       [](int i) { return ProgramOffset(i, 0); }, kProgramBankSize, 3, 1},
      {kFileCombiBank, "bank.Qbankcombi",
       [&](int i) {
         Synth()->SetMode(kModeCombiPlay);
         const uint8_t sound[2] = {uint8_t(i), 0};
         uint8_t out[2];
         Synth()->PutCurSound(out, sound);
       },
       [](int i) { return CombiOffset(i, 0); }, kCombiBankSize, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto block = [&](int i) { return ImageBlock(uint32_t(c.offset(i)), c.size); };
    for (uint32_t k = 0; k < c.size; k += 7) image[c.offset(c.from) + k] ^= 0x5A;
    c.select(c.from);
    ASSERT_TRUE(Synth()->SaveFile(dir + "/" + c.name, c.type, FileIndexOfType(c.type, Synth())));
    const RemoteTest::Bytes saved = block(c.from), first = block(0);
    ASSERT_NE(block(c.to), saved);
    c.select(c.to);
    dialogs.Script(Choose(c.name));
    Menu(1003);
    EXPECT_EQ(dialogs.Records().back().request.filters[0].description, "All Data (*.Qall)");
    EXPECT_EQ(block(c.to), saved);
    EXPECT_EQ(block(0), first);
  }
  EXPECT_TRUE(boxes.Asked().empty());
}

TEST_F(PageMenuFixture, TheFileIndexFollowsTheTypeAndTheSelection) {
  Offline();
  SelectProgram(2, 9);
  Synth()->GetDrumKitSection()->SelectIndex(12);
  Synth()->GetArpPatternSection()->SelectIndex(7);
  Synth()->GetExtControlSection()->SelectIndex(3);
  struct Case {
    int type;
    int index;
  } cases[] = {{kFileProgramBank, 2}, {kFileCombiBank, 2}, {kFileDrumKit, 12}, {kFileArpPattern, 2},
               {kFileExtControl, 3},  {kFileAllData, 0},   {kFileProgram, 0},  {21, 0}};
  for (const Case& c : cases) EXPECT_EQ(FileIndexOfType(c.type, Synth()), c.index) << c.type;
  for (auto [page, kind] : {std::pair{4, 0}, {5, 1}, {6, 2}, {0, -1}, {3, -1}})
    EXPECT_EQ(FileArrayKindOfGlobalPage(page), kind) << page;
}

}  // namespace
}  // namespace PageMenuTest
