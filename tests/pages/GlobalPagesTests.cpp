// The Global pages: every control bound to a row of the section its page edits (both
// models), the dump button, the master-tune label, the user scales' octave and note-group
// selection, category names, and the window-free logic behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "editor/pagemenu/UtilityMenuItem.h"
#include "editor/layers/QEControlContainer.h"
#include "editor/pages/global/GlobalArpeggioPatternLayer.h"
#include "editor/pages/global/GlobalDrumKitLayer.h"
#include "editor/pages/global/GlobalMath.h"
#include "editor/pages/global/GlobalSoftwareSetupLayer.h"
#include "editor/pages/global/GlobalSettingsPages.h"
#include "synth/params/DisplayHelpers.h"
#include "base/MIDIIO_Virtual.h"
#include "tests/pages/FactoryPrograms.h"
#include "tests/pages/PageFixture.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/controls/QEGlobalControls.h"
#include "ui/controls/QEStaticText.h"

namespace PageTest {
namespace {

using namespace PageKit;

std::string TextOf(CUfwControl* control) {
  const void* text = control != nullptr ? control->GetText() : nullptr;
  return text != nullptr ? static_cast<const char*>(text) : "";
}

// ---- Window-free logic ----------------------------------------------------------------

TEST(GlobalMath, NoteNamesAndTheMasterTuneLabel) {
  EXPECT_EQ(NoteName(0), "C-1");
  EXPECT_EQ(NoteName(60), "C4");
  EXPECT_EQ(NoteName(61), "C#4");
  EXPECT_EQ(NoteName(127), "G9");
  EXPECT_EQ(NoteName(200), "G9");
  EXPECT_EQ(NoteName(-5), "C-1");
  EXPECT_EQ(MasterTuneLabel(-50), "Master Tune[427.47 Hz]");
  EXPECT_EQ(MasterTuneLabel(0), "Master Tune[440.00 Hz]");
  EXPECT_EQ(MasterTuneLabel(50), "Master Tune[452.89 Hz]");
}

TEST(GlobalMath, TheMenuLeavesOutTheHiddenItemsThePagesOffer) {
  // What a musician sees in the page menu of each Global page.
  const std::map<GlobalPage, std::vector<int>> shown = {
      {GlobalPage::kSystemMIDI, {1039, 1003, 1004, 1005, 1006, 1007, 1008, 1029, 1030}},
      {GlobalPage::kUserScale, {1039, 1003, 1004, 1005, 1006, 1007, 1008, 1029, 1030}},
      {GlobalPage::kCategoryName, {1039, 1003, 1004, 1005, 1006, 1007, 1008, 1029, 1030}},
      {GlobalPage::kDrumKit, {1041, 1042, 1003, 1004, 1005, 1006, 1007, 1008, 1031, 1032}},
      {GlobalPage::kArpPattern, {1045, 1046, 1003, 1004, 1005, 1006, 1007, 1008, 1033, 1034}},
      {GlobalPage::kSoftwareSetup, {1037, 1038, 1003, 1004, 1005, 1006, 1007, 1008}},
  };
  for (const auto& [page, expected] : shown) {
    std::vector<int> visible;
    for (int id : GlobalMenuIdsOf(page))
      if (id != -1 && !IsHiddenUtilityMenuItem(id)) visible.push_back(id);
    EXPECT_EQ(visible, expected) << static_cast<int>(page);
  }
}

TEST(GlobalMath, PortListsConnectedStoredAndNone) {
  const std::vector<std::string> ports = {"Midi Through:0", "Q70:0", "USB Keys:1"};
  struct Case {
    const char* connected;
    const char* stored;
    std::vector<std::string> entries;
    int selected;
  };
  const Case cases[] = {
      {"Q70:0", "", ports, 1},
      {"Q70:0", "USB Keys:1", ports, 1},    // the connection decides, not the stored name
      {"Gone:0", "", ports, 0},             // connected to a port no longer listed
      {"", "", {"(none)", "Midi Through:0", "Q70:0", "USB Keys:1"}, 0},
      {"", "Q70:0", {"Midi Through:0", "Q70:0 (not connected)", "USB Keys:1"}, 1},
      {"", "Old Port", {"Old Port (not connected)", "Midi Through:0", "Q70:0", "USB Keys:1"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.connected) + "/" + c.stored);
    const PortList list = ComposePortList(ports, c.connected, c.stored);
    EXPECT_EQ(list.entries, c.entries);
    EXPECT_EQ(list.selected, c.selected);
  }
  const PortList empty = ComposePortList({}, "", "");
  EXPECT_EQ(empty.entries, std::vector<std::string>{"(none)"});
  EXPECT_EQ(PortNameToStore("(none)"), "");
  EXPECT_EQ(PortNameToStore("Q70:0 (not connected)"), "");
  EXPECT_EQ(PortNameToStore(""), "");
  EXPECT_EQ(PortNameToStore("Q70:0"), "Q70:0");
}

TEST(GlobalMath, ArpStepLookAndTypedNumbers) {
  EXPECT_EQ(ArpStepSkinIndex(50, 0), 0);
  EXPECT_EQ(ArpStepSkinIndex(50, 1), 1);
  EXPECT_EQ(ArpStepSkinIndex(101, 0), 2);
  EXPECT_EQ(ArpStepSkinIndex(101, 1), 3);
  int n = -7;
  EXPECT_TRUE(ParseTypedNumber("40", &n));
  EXPECT_EQ(n, 40);
  EXPECT_TRUE(ParseTypedNumber(" -3", &n));
  EXPECT_EQ(n, -3);
  EXPECT_TRUE(ParseTypedNumber("99999999999999999999", &n));
  EXPECT_GT(n, 1000000);
  EXPECT_FALSE(ParseTypedNumber("abc", &n));
  EXPECT_FALSE(ParseTypedNumber(nullptr, &n));
}

// Patterns are numbered as the pattern list names them; a bare number counts in the bank
// of the pattern shown.
TEST(GlobalMath, ArpPatternNumbersAsTheListNamesThem) {
  EXPECT_EQ(ArpPatternNumber(0, 5), "P000");
  EXPECT_EQ(ArpPatternNumber(4, 5), "P004");
  EXPECT_EQ(ArpPatternNumber(5, 5), "U000");
  EXPECT_EQ(ArpPatternNumber(10, 5), "U005");
  EXPECT_EQ(ArpPatternNumber(255, 5), "U250");
  const struct {
    const char* text;
    int shown, expected;  // -1: names no pattern
  } kCases[] = {
      {"U005", 0, 10}, {"u5", 0, 10}, {"P3", 20, 3},  {"p000", 20, 0}, {"6", 10, 11},  {"3", 2, 3},
      {" U250", 0, 255}, {"U251", 0, -1}, {"P5", 0, -1}, {"7", 2, -1},  {"abc", 0, -1}, {"U", 0, -1},
      {"U-1", 0, -1}, {"", 0, -1},
  };
  for (const auto& c : kCases) {
    int pattern = -7;
    EXPECT_EQ(ParseArpPatternNumber(c.text, c.shown, 5, 256, &pattern), c.expected != -1) << c.text;
    EXPECT_EQ(pattern, c.expected != -1 ? c.expected : -7) << c.text;
  }
}

// ---- Pages ----------------------------------------------------------------------------

class GlobalPagesTest : public PageFixture {
 protected:
  void TearDown() override {
    for (auto& p : pages) p->Destroy();
    pages.clear();
    if (other) other.reset();
    PageFixture::TearDown();
  }
  template <typename T>
  T* Open(std::unique_ptr<T> p) {
    T* raw = p.get();
    raw->SetPageHost(&host);
    PageBackground background;
    background.bitmap = CBitmapCache::Instance()->GetBitmap("Background_MainTab_Large");
    EXPECT_TRUE(raw->CreateWithBackground(background, editor.get()));
    raw->Show(false);
    pages.push_back(std::move(p));
    return raw;
  }
  void SettleAll() {
    Settle();
    for (auto& p : pages) p->Idle(16);
  }
  // The editor's synth, or one of the other model with factory data.
  IRemoteSynth* SynthOf(int model) {
    if (model == kModelQ70) return synth.get();
    if (!other) {
      RemoteSynthOptions o;
      o.link.createOut = [] { return MIDIIO_Virtual::CreateMIDIOut(); };
      o.link.createIn = [] { return MIDIIO_Virtual::CreateMIDIIn(); };
      o.preferencesHome = home;
      other.reset(CreateRemoteSynth(model, o));
    }
    return other.get();
  }
  std::vector<std::unique_ptr<GlobalPageLayerBase>> pages;
  std::unique_ptr<IRemoteSynth> other;
};

// Every control bound, to a row that exists in the section of its kind; only page-own
// controls and labels stay unbound.
void ExpectBoundToRowsThatExist(GlobalPageLayerBase* page, const std::set<int>& kinds, size_t minimum) {
  size_t bound = 0;
  for (int i = 0; i < page->GetControlCount(); ++i) {
    CUfwControl* control = page->GetControl(i);
    const ParamBinding binding = page->FindBinding(control);
    if (dynamic_cast<QEStaticText*>(control) != nullptr) {
      EXPECT_EQ(binding.section, nullptr) << std::hex << control->GetId();
      continue;
    }
    // Page-own pickers, most of them unbound (the pattern list shows the current pattern).
    const bool own = control->GetId() >= GlobalPageLayerBase::kOwnIdBase || control->GetId() < 0;
    if (own && binding.section == nullptr) continue;
    ASSERT_NE(binding.section, nullptr) << "unbound control " << std::hex << control->GetId();
    ParamDef row{};
    EXPECT_TRUE(binding.section->GetParamInfoById(binding.id, &row)) << std::hex << binding.id;
    bool inKind = false;
    for (int kind : kinds) inKind |= page->ResolveSection(kind, binding.id) == binding.section;
    EXPECT_TRUE(inKind) << std::hex << binding.id;
    ++bound;
  }
  EXPECT_GE(bound, minimum);
}

using PageMaker = std::function<std::unique_ptr<GlobalPageLayerBase>(IRemoteSynth*)>;
struct PageCase {
  const char* name;
  PageMaker make;
  std::set<int> kinds;
  size_t bound;  // controls bound at least
  bool dump;
};

std::vector<PageCase> AllPages() {
  return {
      {"system", [](IRemoteSynth* s) { return std::make_unique<GlobalSystemMIDILayer>(s); }, {6}, 10, true},
      {"user scale", [](IRemoteSynth* s) { return std::make_unique<GlobalUserScaleLayer>(s); }, {6}, 24, true},
      {"category", [](IRemoteSynth* s) { return std::make_unique<GlobalCategoryNameLayer>(s); }, {6}, 32, true},
      {"drum kit", [](IRemoteSynth* s) { return std::make_unique<GlobalDrumKitLayer>(s); }, {7}, 30, false},
      {"arpeggio pattern", [](IRemoteSynth* s) { return std::make_unique<GlobalArpeggioPatternLayer>(s); }, {6, 8},
       576 + 18, false},
      {"software setup", [](IRemoteSynth* s) { return std::make_unique<GlobalSoftwareSetupLayer>(s); }, {10}, 10,
       false},
  };
}

TEST_F(GlobalPagesTest, EveryBoundControlShowsARowThatExistsInBothModels) {
  for (int model : {kModelQ70, kModelQ60}) {
    for (const PageCase& c : AllPages()) {
      SCOPED_TRACE(std::string(c.name) + " model " + std::to_string(model));
      GlobalPageLayerBase* page = Open(c.make(SynthOf(model)));
      ExpectBoundToRowsThatExist(page, c.kinds, c.bound);
      EXPECT_EQ(dynamic_cast<CUfwCtrlSwitch*>(page->FindControl(GlobalPageLayerBase::kDumpButtonId, 0)) != nullptr,
                c.dump);
    }
    for (auto& p : pages) p->Destroy();
    pages.clear();
  }
}

TEST_F(GlobalPagesTest, TheDumpButtonAsksOnceWhileHeldAndCancelSendsNothing) {
  auto* page = Open(std::make_unique<GlobalSystemMIDILayer>(synth.get()));
  CUfwControl* dump = page->FindControl(GlobalPageLayerBase::kDumpButtonId, 0);
  ASSERT_NE(dump, nullptr);
  boxes.Script(Ufw::MessageBoxAnswer::Cancel);
  page->OnControlValueChanged(dump, static_cast<int>(0x80000000u));
  page->OnControlValueChanged(dump, 0);  // the release
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text, "Dump Global Setting");
  EXPECT_EQ(boxes.Asked()[0].caption, " ");
  EXPECT_EQ(boxes.Asked()[0].buttons, Ufw::MessageBoxButtons::OkCancel);
}

TEST_F(GlobalPagesTest, TheMasterTuneLabelFollowsTheModel) {
  auto* page = Open(std::make_unique<GlobalSystemMIDILayer>(synth.get()));
  CUfwControl* label = page->FindControl(GlobalSystemMIDILayer::kMasterTuneLabel, 0);
  ISection* global = synth->GetGlobalSection();
  ParamDef row{};
  ASSERT_TRUE(global->GetParamInfoById(GlobalSystemMIDILayer::kMasterTune, &row));
  EXPECT_EQ(row.minValue, -50);
  EXPECT_EQ(row.maxValue, 50);
  EXPECT_EQ(TextOf(label), MasterTuneLabel(global->GetValue(GlobalSystemMIDILayer::kMasterTune)));
  // Changes of the model (as from the instrument) and of the page's bar.
  global->SetValue(GlobalSystemMIDILayer::kMasterTune, -50);
  SettleAll();
  EXPECT_EQ(TextOf(label), "Master Tune[427.47 Hz]");
  page->OnControlValueChanged(page->FindControl(GlobalSystemMIDILayer::kMasterTune, 0), 50);
  SettleAll();
  EXPECT_EQ(TextOf(label), "Master Tune[452.89 Hz]");
}

TEST_F(GlobalPagesTest, UserScalesRebindToTheChosenScaleAndNoteGroup) {
  auto* page = Open(std::make_unique<GlobalUserScaleLayer>(synth.get()));
  auto* octave = page->FindControl(GlobalUserScaleLayer::kOctaveField, 0);
  // A typed 40 is clamped to the last scale.
  page->OnControlTextChanged(octave, "40");
  EXPECT_EQ(page->GetOctaveScale(), 15);
  EXPECT_EQ(TextOf(octave), "15");
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(page->FindBinding(page->FindControl(0x8E00 + i, 0)).id, 0x8E00 + 12 * 15 + i);
  page->OnControlValueChanged(octave, 2);
  EXPECT_EQ(page->FindBinding(page->FindControl(0x8E00 + 3, 0)).id, 0x8E00 + 27);

  // Group 10: eight keys, C9 to G9, on the eight-note panel.
  CUfwBmp* octave10 = CBitmapCache::Instance()->GetBitmap("Container_UserScale_Octave10");
  page->SelectNoteGroup(10);
  for (int i = 0; i < 12; ++i) {
    CUfwControl* label = page->FindControl(GlobalUserScaleLayer::kAllNotesLabels + i, 0);
    CUfwControl* field = page->FindControl(0x8F00 + i, 0);
    EXPECT_EQ(label->IsVisible(), i <= 7) << i;
    EXPECT_EQ(field->IsVisible(), i <= 7) << i;
    if (i <= 7) {
      EXPECT_EQ(TextOf(label), NoteName(120 + i));
      EXPECT_EQ(page->FindBinding(field).id, 0x8F00 + 120 + i);
    }
  }
  EXPECT_EQ(TextOf(page->FindControl(GlobalUserScaleLayer::kAllNotesLabels, 0)), "C9");
  EXPECT_EQ(TextOf(page->FindControl(GlobalUserScaleLayer::kAllNotesLabels + 7, 0)), "G9");
  EXPECT_EQ(page->GetAllNotesPanel()->GetBackground(), octave10);
  page->SelectNoteGroup(3);
  EXPECT_NE(page->GetAllNotesPanel()->GetBackground(), octave10);
  EXPECT_TRUE(page->FindControl(0x8F00 + 11, 0)->IsVisible());
  EXPECT_EQ(TextOf(page->FindControl(GlobalUserScaleLayer::kAllNotesLabels + 11, 0)), "B2");

  // An edit of a shown key reaches the scale the page shows.
  page->OnControlTextChanged(page->FindControl(0x8F00 + 1, 0), "-12");
  EXPECT_EQ(synth->GetGlobalSection()->GetValue(0x8F00 + 37), -12);
}

TEST_F(GlobalPagesTest, DraggingAcrossTheGroupSelectorStepsEvery49PixelsAndStopsAtTheEnds) {
  auto* page = Open(std::make_unique<GlobalUserScaleLayer>(synth.get()));
  auto* selector = dynamic_cast<QEOctaveSelector*>(page->FindControl(GlobalUserScaleLayer::kGroupSelector, 0));
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->GetRect().right - selector->GetRect().left, 525 + 4);
  selector->OnLButtonDown(nullptr, 10, 5, {});
  EXPECT_EQ(page->GetNoteGroup(), 0);
  const std::pair<int, int> moves[] = {{48, 0}, {49, 1}, {147, 3}, {520, 10}, {900, 10}, {-40, 0}, {250, 5}};
  for (auto [x, group] : moves) {
    selector->OnMouseMove(nullptr, x, 5, {});
    EXPECT_EQ(page->GetNoteGroup(), group) << x;
    EXPECT_EQ(selector->GetValue(), group) << x;
  }
  selector->OnLButtonUp(nullptr, 250, 5, {});
  selector->OnMouseMove(nullptr, 10, 5, {});  // no longer held
  EXPECT_EQ(page->GetNoteGroup(), 5);
}

TEST_F(GlobalPagesTest, CategoryNamesAreCutTo16AndReachWhatTheBrowsersShow) {
  auto* page = Open(std::make_unique<GlobalCategoryNameLayer>(synth.get()));
  struct Case {
    int field;
    int mode, category;
    const char* typed;
    const char* stored;
    std::string listed;  // as the browsers list it
  };
  const Case cases[] = {
      {0x9000 + 3, 2, 3, "Twenty Characters!!!", "Twenty Character", "Twenty Character"},
      {0x9100 + 15, 0, 15, "Pads", "Pads", "Pads"},
      {0x9000, 2, 0, "", "", std::string(16, ' ')},  // a name of blanks keeps them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CUfwControl* field = page->FindControl(c.field, 0);
    ASSERT_NE(field, nullptr);
    page->OnControlTextChanged(field, c.typed);
    EXPECT_EQ(TextOf(field), c.stored);
    std::string shown;
    ASSERT_TRUE(GetCategoryName(synth.get(), &shown, c.mode, c.category, true));
    EXPECT_EQ(shown, c.listed);
  }
  // Typing stops at 16 characters.
  auto* field = dynamic_cast<CUfwCtrlCharEditText*>(page->FindControl(0x9000 + 5, 0));
  ASSERT_NE(field, nullptr);
  field->StartEditing("");
  for (char ch : std::string("Seventeen letters")) field->HandleChar(ch);
  EXPECT_EQ(std::string(field->GetEngine().GetText()), "Seventeen letter");
  // Text that is not a name field's changes nothing.
  page->OnControlTextChanged(page->FindControl(GlobalPageLayerBase::kDumpButtonId, 0), "X");
  std::string shown;
  ASSERT_TRUE(GetCategoryName(synth.get(), &shown, 2, 3, true));
  EXPECT_EQ(shown, "Twenty Character");
}

// ---- Drum kits ------------------------------------------------------------------------

class DrumKitPageTest : public GlobalPagesTest {
 protected:
  GlobalDrumKitLayer* OpenKits() {
    auto* page = Open(std::make_unique<GlobalDrumKitLayer>(synth.get()));
    SettleAll();
    return page;
  }
  // Every control of the kit section shows a parameter of this key.
  static void ExpectBoundToKey(GlobalDrumKitLayer* page, int key) {
    int bound = 0;
    for (int i = 0; i < page->GetControlCount(); ++i) {
      const ParamBinding binding = page->FindBinding(page->GetControl(i));
      if (binding.section == nullptr) continue;
      EXPECT_EQ(binding.id >> 8, key) << std::hex << binding.id;
      EXPECT_EQ(binding.id & 0xFF, (page->GetControl(i)->GetId() - 7 * 0x10000) & 0xFF);
      ++bound;
    }
    EXPECT_EQ(bound, 30);
  }
};

TEST_F(DrumKitPageTest, ChoosingAKeyRebindsEveryControlAndTypedKeysAreClamped) {
  GlobalDrumKitLayer* page = OpenKits();
  ExpectBoundToKey(page, 0);
  CUfwControl* keyField = page->FindControl(GlobalDrumKitLayer::kKeyField, 0);
  CUfwControl* display = page->FindControl(GlobalDrumKitLayer::kKeyDisplay, 0);
  ASSERT_NE(display, nullptr);
  struct Case {
    const char* typed;
    int key;
    const char* shown;
  };
  // Note names as well as numbers; a text that is neither keeps the key.
  for (const Case& c : {Case{"36", 36, "C2"}, Case{"200", 127, "G9"}, Case{"-5", 0, "C-1"}, Case{"61", 61, "C#4"},
                        Case{"d#3", 51, "D#3"}, Case{"abc", 51, "D#3"}, Case{"", 51, "D#3"}}) {
    SCOPED_TRACE(c.typed);
    page->OnControlTextChanged(keyField, c.typed);
    SettleAll();
    EXPECT_EQ(page->GetKey(), c.key);
    EXPECT_EQ(TextOf(keyField), c.shown);
    EXPECT_EQ(display->GetValue(), c.key);
    EXPECT_EQ(synth->GetDrumKitSection()->GetSelection().key, c.key);
    ExpectBoundToKey(page, c.key);
  }
  // The display itself never shows a key outside the keyboard.
  display->SetValue(-3, false);
  EXPECT_EQ(display->GetValue(), 0);
  display->SetValue(300, false);
  EXPECT_EQ(display->GetValue(), 127);
}

TEST_F(DrumKitPageTest, TypedKitsAreClampedAndTheKitListNamesEveryKit) {
  GlobalDrumKitLayer* page = OpenKits();
  CUfwControl* kitField = page->FindControl(GlobalDrumKitLayer::kKitField, 0);
  auto* list = dynamic_cast<QEDropdownList*>(page->FindControl(GlobalDrumKitLayer::kKitList, 0));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 40);
  std::string name;
  EXPECT_TRUE(list->GetItemText(&name, 7));
  EXPECT_EQ(name, GetDrumKitName(synth.get(), 7));
  page->OnControlTextChanged(kitField, "45");
  SettleAll();
  EXPECT_EQ(page->GetKit(), 39);
  EXPECT_EQ(TextOf(kitField), "39");
  EXPECT_EQ(list->GetValue(), 39);
  EXPECT_EQ(synth->GetDrumKitSection()->GetSelection().item, 39);
  page->OnControlValueChanged(list, 5);
  SettleAll();
  EXPECT_EQ(TextOf(kitField), "05");
  EXPECT_EQ(synth->GetDrumKitSection()->GetSelection().item, 5);
}

TEST_F(DrumKitPageTest, PlayedNotesSelectTheLastKeyOnlyWhileFollowIsOnAndThePageShows) {
  GlobalDrumKitLayer* page = OpenKits();
  CUfwControl* follow = page->FindControl(GlobalDrumKitLayer::kFollowSwitch, 0);
  const uint8_t fromInstrument[3] = {0x99, 50, 100};
  // Off: nothing moves.
  page->ReceiveMIDI(0x90, 40, 100);
  page->OnMIDIMessage(synth.get(), fromInstrument, 3);
  SettleAll();
  EXPECT_EQ(page->GetKey(), 0);
  // On (the press toggles it; the release does nothing): a chord selects its last note.
  page->OnControlValueChanged(follow, static_cast<int>(0x80000000u));
  page->OnControlValueChanged(follow, 1);
  EXPECT_TRUE(page->IsFollowing());
  EXPECT_EQ(follow->GetValue(), 1);
  page->ReceiveMIDI(0x90, 36, 100);
  page->ReceiveMIDI(0x80, 37, 0);  // not a note-on
  page->ReceiveMIDI(0x90, 40, 100);
  page->ReceiveMIDI(0x91, 43, 100);
  SettleAll();
  EXPECT_EQ(page->GetKey(), 43);
  page->OnMIDIMessage(synth.get(), fromInstrument, 3);
  page->OnMIDIMessage(synth.get(), fromInstrument, 1);  // too short
  SettleAll();
  EXPECT_EQ(page->GetKey(), 50);
  // Hidden: nothing.
  page->Hide(false);
  page->ReceiveMIDI(0x90, 60, 100);
  page->Idle(16);
  EXPECT_EQ(page->GetKey(), 50);
  // Off again.
  page->Show(false);
  page->OnControlValueChanged(follow, static_cast<int>(0x80000001u));
  EXPECT_FALSE(page->IsFollowing());
  page->ReceiveMIDI(0x90, 61, 100);
  SettleAll();
  EXPECT_EQ(page->GetKey(), 50);
}

TEST_F(DrumKitPageTest, OpeningThePageWithADrumProgramShowsItsKit) {
  ASSERT_TRUE(SelectFactoryProgram(synth.get(), 2));
  // The preset kits above 39 (GM) are not edited here.
  const int kit = std::min(synth->GetSoundSection(kModeProgramEdit)->GetValue(0x0201), 39);
  GlobalDrumKitLayer* page = OpenKits();
  EXPECT_EQ(page->GetKit(), kit);
  EXPECT_EQ(synth->GetDrumKitSection()->GetSelection().item, kit);
  ASSERT_TRUE(SelectFactoryProgram(synth.get(), 0));
  page->Hide(false);
  page->Show(false);
  SettleAll();
  EXPECT_EQ(page->GetKit(), 0);
}

// ---- Arpeggio patterns ----------------------------------------------------------------

class ArpPatternPageTest : public GlobalPagesTest {
 protected:
  GlobalArpeggioPatternLayer* OpenPatterns() {
    auto* page = Open(std::make_unique<GlobalArpeggioPatternLayer>(synth.get()));
    SettleAll();
    return page;
  }
  void SelectPattern(GlobalArpeggioPatternLayer* page, int pattern) {
    page->OnControlValueChanged(page->FindControl(GlobalArpeggioPatternLayer::kPatternList, 0), pattern);
    SettleAll();
    ASSERT_EQ(synth->GetArpPatternSection()->GetSelection().item, pattern);
  }
  void SetPattern(ParamId id, int value) {
    synth->GetArpPatternSection()->SetValue(id, value);
    SettleAll();
  }
  CUfwBmp* SkinOf(GlobalArpeggioPatternLayer* page, int step) { return page->ToneSwitch(step, 0)->GetFrames(); }
  static CUfwBmp* Named(const char* name) { return CBitmapCache::Instance()->GetBitmap(name); }
};

TEST_F(ArpPatternPageTest, PresetsGreyThePickersAndTheToneModeGreysTheToneField) {
  GlobalArpeggioPatternLayer* page = OpenPatterns();
  auto enabled = [&](int id) { return page->FindControl(id, 0)->IsEnabled(); };
  SelectPattern(page, 2);
  EXPECT_EQ(TextOf(page->FindControl(GlobalArpeggioPatternLayer::kPatternField, 0)), "P002");
  for (int id : {GlobalArpeggioPatternLayer::kToneField, GlobalArpeggioPatternLayer::kStepSlider,
                 GlobalArpeggioPatternLayer::kStepField})
    EXPECT_FALSE(enabled(id)) << std::hex << id;
  SelectPattern(page, 10);
  EXPECT_TRUE(enabled(GlobalArpeggioPatternLayer::kStepSlider));
  EXPECT_TRUE(enabled(GlobalArpeggioPatternLayer::kStepField));
  SetPattern(GlobalArpeggioPatternLayer::kToneMode, 0);
  EXPECT_FALSE(enabled(GlobalArpeggioPatternLayer::kToneField));
  SetPattern(GlobalArpeggioPatternLayer::kToneMode, 1);
  EXPECT_TRUE(enabled(GlobalArpeggioPatternLayer::kToneField));
}

// The number field beside the pattern list gives the number the list gives ("U005", not
// "10"), and a number typed in it reads the same way.
TEST_F(ArpPatternPageTest, TheNumberFieldNumbersThePatternAsTheListDoes) {
  GlobalArpeggioPatternLayer* page = OpenPatterns();
  CUfwControl* field = page->FindControl(GlobalArpeggioPatternLayer::kPatternField, 0);
  auto* list = dynamic_cast<QEDropdownList*>(page->FindControl(GlobalArpeggioPatternLayer::kPatternList, 0));
  ASSERT_NE(field, nullptr);
  ASSERT_NE(list, nullptr);
  for (int pattern : {0, 4, 5, 10, 255}) {
    SelectPattern(page, pattern);
    std::string name;
    ASSERT_TRUE(list->GetItemText(&name, pattern));
    EXPECT_EQ(TextOf(field), name.substr(0, name.find(':'))) << pattern;
  }
  const struct {
    const char* typed;
    int selected;
  } kTyped[] = {{"U7", 12}, {"3", 8}, {"P1", 1}, {"u250", 255}, {"U251", 255}, {"xyz", 255}};
  for (const auto& t : kTyped) {
    page->OnControlTextChanged(field, t.typed);
    SettleAll();
    EXPECT_EQ(synth->GetArpPatternSection()->GetSelection().item, t.selected) << t.typed;
    EXPECT_EQ(TextOf(field), ArpPatternNumber(t.selected, GlobalArpeggioPatternLayer::kPresets)) << t.typed;
  }
}

TEST_F(ArpPatternPageTest, StepsShowCirclesSolidInFixedNoteModeAndSquaresWhenLegato) {
  GlobalArpeggioPatternLayer* page = OpenPatterns();
  SelectPattern(page, 10);
  SetPattern(4 * 256 + 7, 50);
  SetPattern(GlobalArpeggioPatternLayer::kToneMode, 0);
  EXPECT_EQ(SkinOf(page, 4), Named("Switch_Arp_FrameCircle"));
  EXPECT_EQ(SkinOf(page, 47), Named("Switch_Arp_FrameCircle"));
  SetPattern(GlobalArpeggioPatternLayer::kToneMode, 1);
  EXPECT_EQ(SkinOf(page, 4), Named("Switch_Arp_SolidCircle"));
  SetPattern(4 * 256 + 7, 101);
  EXPECT_EQ(SkinOf(page, 4), Named("Switch_Arp_SolidSquare"));
  EXPECT_EQ(page->ToneSwitch(4, 11)->GetFrames(), Named("Switch_Arp_SolidSquare"));
  EXPECT_EQ(SkinOf(page, 5), Named("Switch_Arp_SolidCircle"));
  SetPattern(GlobalArpeggioPatternLayer::kToneMode, 0);
  EXPECT_EQ(SkinOf(page, 4), Named("Switch_Arp_FrameSquare"));
}

TEST_F(ArpPatternPageTest, TheStepEditorFollowsTheLastSwitchAndTypedStepsCountFromOne) {
  GlobalArpeggioPatternLayer* page = OpenPatterns();
  SelectPattern(page, 10);
  CUfwCtrlSwitch* tone = page->ToneSwitch(30, 3);
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(page->FindBinding(tone).id, 30 * 256 + 13);
  const int before = tone->GetValue();
  page->OnControlValueChanged(tone, static_cast<int>(0x80000000u | static_cast<uint32_t>(before)));
  SettleAll();
  EXPECT_EQ(tone->GetValue(), before == 0 ? 1 : 0);
  EXPECT_EQ(page->GetStep(), 30);
  CUfwControl* stepField = page->FindControl(GlobalArpeggioPatternLayer::kStepField, 0);
  EXPECT_EQ(TextOf(stepField), "31");
  for (ParamId p : {6, 7, 8, 9})
    EXPECT_EQ(page->FindBinding(page->FindControl(GlobalPageLayerBase::RowControlId(8, p), 0)).id, 30 * 256 + p);
  EXPECT_EQ(page->FindControl(GlobalArpeggioPatternLayer::kStepSlider, 0)->GetValue(), 30);
  struct Case {
    const char* typed;
    int step;
  };
  for (const Case& c : {Case{"0", 0}, Case{"12", 11}, Case{"49", 47}}) {
    page->OnControlTextChanged(stepField, c.typed);
    EXPECT_EQ(page->GetStep(), c.step) << c.typed;
    EXPECT_EQ(TextOf(stepField), std::to_string(c.step + 1));
  }
  // The tone editor.
  page->OnControlTextChanged(page->FindControl(GlobalArpeggioPatternLayer::kToneField, 0), "15");
  EXPECT_EQ(page->GetTone(), 11);
  EXPECT_EQ(page->FindBinding(page->FindControl(GlobalArpeggioPatternLayer::kNoteField, 0)).id, 11 * 256 + 5);
}

TEST_F(ArpPatternPageTest, GlobalChangesThatShareALowByteLeaveTheStepEditorAlone) {
  GlobalArpeggioPatternLayer* page = OpenPatterns();
  SelectPattern(page, 10);
  page->SelectStep(5);
  CUfwBmp* look = SkinOf(page, 5);
  ISection* global = synth->GetGlobalSection();
  // LATCH (low byte 7), the arpeggiator switch (20), a user scale and a category name.
  for (ParamId id : {0x7C07, 0x7C14, 0x8E07, 0x900A}) {
    SCOPED_TRACE(id);
    ParamDef row{};
    ASSERT_TRUE(global->GetParamInfoById(id, &row));
    global->SetValue(id, global->GetValue(id) == row.minValue ? row.maxValue : row.minValue);
    SettleAll();
    EXPECT_EQ(page->GetStep(), 5);
    EXPECT_EQ(SkinOf(page, 5), look);
  }
}

TEST_F(ArpPatternPageTest, TheABSwitchShowsOnlyForAModelWithTwoArpeggiators) {
  for (int model : {kModelQ70, kModelQ60}) {
    SCOPED_TRACE(model);
    IRemoteSynth* s = SynthOf(model);
    ParamDef row{};
    ASSERT_TRUE(s->GetArpPatternSection()->GetParamInfoById(GlobalArpeggioPatternLayer::kArpSelect, &row));
    auto* page = Open(std::make_unique<GlobalArpeggioPatternLayer>(s));
    SettleAll();
    const bool two = row.minValue != row.maxValue;
    EXPECT_EQ(page->FindControl(GlobalArpeggioPatternLayer::kArpSelectSwitch, 0)->IsVisible(), two);
    EXPECT_EQ(page->FindControl(GlobalArpeggioPatternLayer::kArpSelectLabel, 0)->IsVisible(), two);
  }
}

// ---- Software setup -------------------------------------------------------------------

class SetupPageTest : public GlobalPagesTest {
 protected:
  static std::vector<std::string> Entries(QEDropdownList* list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list->GetItemCount(); ++i) {
      std::string text;
      list->GetItemText(&text, i);
      entries.push_back(text);
    }
    return entries;
  }
  std::string Stored(ParamId id) { return std::string(synth->GetSetupSection()->GetValueText(id).Full()); }
};

// Port names as the sequencer gives them run long; the lists show them whole, up to the
// longest name the setup keeps.
TEST_F(SetupPageTest, PortListsShowLongPortNamesWhole) {
  const std::string names[2] = {"USB Midi Cable:USB Midi Cable MI", "Scarlett 18i20 USB MIDI 1"};
  synth->SetMIDIInName(names[0].c_str());
  synth->SetMIDIOutName(names[1].c_str());
  boxes.Script(Ufw::MessageBoxAnswer::Ok);  // the stored ports are not found
  EXPECT_FALSE(synth->Connect(false, false));
  auto* page = Open(std::make_unique<GlobalSoftwareSetupLayer>(synth.get()));
  const int ids[2] = {GlobalSoftwareSetupLayer::kMIDIInList, GlobalSoftwareSetupLayer::kMIDIOutList};
  for (int side = 0; side < 2; ++side) {
    auto* list = dynamic_cast<QEDropdownList*>(page->FindControl(ids[side], 0));
    ASSERT_NE(list, nullptr);
    std::string shown;
    ASSERT_TRUE(list->GetItemText(&shown, list->GetValue()));
    EXPECT_EQ(shown, names[side] + kNotConnected);
    const int room = list->GetRect().right - list->GetRect().left - list->GetTextInset() - 3;
    EXPECT_LE(UfwTextWidth(list->GetFont(), shown.c_str()), room) << shown;
  }
}

TEST_F(SetupPageTest, PortListsWithoutAConnectionShowTheStoredPortOrNone) {
  // Ports named as the sequencer names them.
  auto keys = MIDIIO_Virtual::CreatePortPair("USB Keys MIDI 1");
  auto dock = MIDIIO_Virtual::CreatePortPair("Synth Dock Port A");
  // The synth lists the ports as it last looked for an instrument; none answers here.
  EXPECT_FALSE(synth->Connect(false, false));
  auto* page = Open(std::make_unique<GlobalSoftwareSetupLayer>(synth.get()));
  std::vector<QEDropdownList*> lists;
  for (int id : {GlobalSoftwareSetupLayer::kMIDIInList, GlobalSoftwareSetupLayer::kMIDIOutList})
    lists.push_back(dynamic_cast<QEDropdownList*>(page->FindControl(id, 0)));
  ASSERT_NE(lists[0], nullptr);
  ASSERT_NE(lists[1], nullptr);
  const ParamId names[2] = {GlobalSoftwareSetupLayer::kMIDIInName, GlobalSoftwareSetupLayer::kMIDIOutName};
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    QEDropdownList* list = lists[static_cast<size_t>(side)];
    // Nothing stored: "(none)" first, and choosing it stores nothing.
    std::vector<std::string> entries = Entries(list);
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0], "(none)");
    EXPECT_EQ(list->GetValue(), 0);
    EXPECT_NE(std::find(entries.begin(), entries.end(), "USB Keys MIDI 1"), entries.end());
    page->OnControlValueChanged(list, 0);
    EXPECT_EQ(Stored(names[side]), "");
    // A port chosen is stored and shown as not connected.
    const int dockAt = static_cast<int>(std::find(entries.begin(), entries.end(), "Synth Dock Port A") - entries.begin());
    page->OnControlValueChanged(list, dockAt);
    EXPECT_EQ(Stored(names[side]), "Synth Dock Port A");
    page->FillPortList(side == 0);
    entries = Entries(list);
    EXPECT_EQ(entries[static_cast<size_t>(list->GetValue())], "Synth Dock Port A (not connected)");
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "(none)"), 0);
    // Choosing the marked entry changes nothing.
    page->OnControlValueChanged(list, list->GetValue());
    EXPECT_EQ(Stored(names[side]), "Synth Dock Port A");
  }
  // A stored port that is gone comes first, marked.
  dock->Unplug();
  dock.reset();
  boxes.Script(Ufw::MessageBoxAnswer::Ok);  // the stored port is not found
  EXPECT_FALSE(synth->Connect(false, false));
  page->FillPortList(true);
  EXPECT_EQ(Entries(lists[0]).front(), "Synth Dock Port A (not connected)");
  EXPECT_EQ(lists[0]->GetValue(), 0);
}

}  // namespace
}  // namespace PageTest
