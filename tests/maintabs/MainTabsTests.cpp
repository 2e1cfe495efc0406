// The four main tab strips: which page each place holds, what the pages are given by the
// main window (their host, their backgrounds), and the note receivers and track-shift pages
// the main window keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "editor/mainwindow/BackgroundLayer.h"
#include "editor/layers/QEControlContainer.h"
#include "editor/mainwindow/MainPages.h"
#include "editor/pagemenu/PageMenu.h"
#include "editor/pages/kit/CTabPageLayerEx.h"
#include "editor/pages/combimulti/CombiMultiLayerBase.h"
#include "editor/pages/combimulti/CombiMultiPages.h"
#include "editor/pages/global/GlobalArpeggioPatternLayer.h"
#include "editor/pages/global/GlobalDrumKitLayer.h"
#include "editor/pages/global/GlobalSettingsPages.h"
#include "editor/pages/global/GlobalSoftwareSetupLayer.h"
#include "editor/pages/program/ProgEditPages.h"
#include "editor/pages/program/ProgPlayPages.h"
#include "base/MessageLoop.h"
#include "tests/pages/FactoryPrograms.h"
#include "tests/pages/PageFixture.h"
#include "ui/resources/BitmapFont.h"
#include "ui/core/CUfwBmp.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/CTlkCtrlFlash.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/QEStaticText.h"

namespace PageTest {
namespace {

class MainTabsTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    if (HasFatalFailure()) return;
    CUfwBmp* art = CBitmapCache::Instance()->GetBitmap(BackgroundLayer::kBackgroundSkin);
    ASSERT_NE(art, nullptr);
    main = std::make_unique<BackgroundLayer>(nullptr, synth.get());
    ASSERT_TRUE(main->Create(0, 0, art->GetWidth(), art->GetHeight(), editor.get()));
    main->Show(false);  // as the editor shows it: a layer out of sight holds its notices
  }
  void TearDown() override {
    if (main) main->Destroy();
    main.reset();
    PageFixture::TearDown();
  }
  // The page as it is once shown: a main page makes its controls at its first show.
  CUfwWindowLayer* PageAt(int place, int index) {
    CTabControl* tab = main->GetMainTab(place);
    if (tab == nullptr || index >= tab->GetPageCount()) return nullptr;
    CUfwWindowLayer* page = tab->GetPage(index)->GetPageLayer();
    page->BuildIfPending();
    return page;
  }
  std::unique_ptr<BackgroundLayer> main;
};

TEST_F(MainTabsTest, EveryPlaceHoldsItsPagesInOrderWithTheirBackgrounds) {
  static constexpr struct {
    int place, pages;
  } kPlaces[] = {{BackgroundLayer::kPlaceCombi, 8},
                 {BackgroundLayer::kPlaceMulti, 8},
                 {BackgroundLayer::kPlaceProg, 10},
                 {BackgroundLayer::kPlaceGlobal, 6}};
  for (const auto& p : kPlaces) {
    SCOPED_TRACE(p.place);
    ASSERT_NE(main->GetMainTab(p.place), nullptr);
    ASSERT_EQ(main->GetMainTab(p.place)->GetPageCount(), p.pages);
    ASSERT_EQ(MainPagesOf(p.place).size(), static_cast<size_t>(p.pages));
    for (int i = 0; i < p.pages; ++i) {
      CUfwWindowLayer* page = PageAt(p.place, i);
      // Only the Program play page leaves the overview panes below it visible.
      const bool small = p.place == BackgroundLayer::kPlaceProg && i == 0;
      EXPECT_EQ(page->GetHeight(), small ? 170 : 415) << i;
      EXPECT_EQ(page->GetWidth(), 577) << i;
      // Every page answers to the main window's requests.
      auto* edit = dynamic_cast<EditTabPageLayerBase*>(page);
      ASSERT_NE(edit, nullptr) << i;
      EXPECT_EQ(edit->GetPageHost(), static_cast<IPageHost*>(main.get())) << i;
    }
  }
}

// Of the many pages a musician sees a few: a page makes its controls when first shown.
TEST_F(MainTabsTest, APageMakesItsControlsAtItsFirstShow) {
  CTabControl* combi = main->GetMainTab(BackgroundLayer::kPlaceCombi);
  ASSERT_TRUE(combi->IsVisible());
  CUfwWindowLayer* shown = combi->GetPage(0)->GetPageLayer();
  CUfwWindowLayer* later = combi->GetPage(2)->GetPageLayer();
  EXPECT_TRUE(shown->IsBuilt());
  EXPECT_GT(shown->GetControlCount(), 0);
  EXPECT_FALSE(later->IsBuilt());
  EXPECT_EQ(later->GetControlCount(), 0);
  combi->SelectTab(2);
  combi->Redraw(0);
  EXPECT_TRUE(later->IsVisible());
  EXPECT_TRUE(later->IsBuilt());
  EXPECT_GT(later->GetControlCount(), 0);
}

TEST_F(MainTabsTest, TheProgramStripHoldsTheFiveEditPagesAfterThePlayPage) {
  const auto& place = BackgroundLayer::kPlaceProg;
  EXPECT_NE(dynamic_cast<ProgBasicLayer*>(PageAt(place, 1)), nullptr);
  EXPECT_NE(dynamic_cast<ProgPitchLayer*>(PageAt(place, 2)), nullptr);
  EXPECT_NE(dynamic_cast<ProgLFOsLayer*>(PageAt(place, 3)), nullptr);
  for (int oscillator : {0, 1}) {
    auto* filter = dynamic_cast<ProgFilterLayer*>(PageAt(place, 4 + oscillator));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetOscillatorIndex(), oscillator);
  }
  EXPECT_NE(dynamic_cast<ProgAmpLayer*>(PageAt(place, 6)), nullptr);
}

TEST_F(MainTabsTest, TheCombinationAndMultiStripsHoldTheirEightPagesInOrder) {
  const std::vector<const std::type_info*> combi = {
      &typeid(CombiPlayLayer),        &typeid(CombiToneAdjustLayer), &typeid(CombiTimbreParamLayer),
      &typeid(CombiMIDIFilterLayer),  &typeid(CombiKeyVelZoneLayer), &typeid(CombiArpControlsLayer),
      &typeid(CombiInsertFXLayer),    &typeid(CombiMasterFXLayer)};
  const std::vector<const std::type_info*> multi = {
      &typeid(MultiPlayLayer),        &typeid(MultiToneAdjustLayer), &typeid(MultiTrackParamLayer),
      &typeid(MultiMIDIFilterLayer),  &typeid(MultiKeyVelZoneLayer), &typeid(MultiArpControlsLayer),
      &typeid(MultiInsertFXLayer),    &typeid(MultiMasterFXLayer)};
  for (const auto& [place, types] : {std::pair{BackgroundLayer::kPlaceCombi, combi},
                                     std::pair{BackgroundLayer::kPlaceMulti, multi}})
    for (size_t i = 0; i < types.size(); ++i) {
      CUfwWindowLayer* page = PageAt(place, static_cast<int>(i));
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(typeid(*page), *types[i]) << place << "/" << i;
    }
  // The track shift moves the pages of eight tracks; the play page keeps all sixteen.
  auto* play = dynamic_cast<MultiPlayLayer*>(PageAt(BackgroundLayer::kPlaceMulti, 0));
  auto* track = dynamic_cast<MultiTrackParamLayer*>(PageAt(BackgroundLayer::kPlaceMulti, 2));
  ASSERT_TRUE(play && track);
  main->ShowTrackGroupAll(1);
  EXPECT_EQ(track->GetShownGroup(), 1);
  EXPECT_FALSE(track->GetIndicators()[0]->IsVisible());
  EXPECT_TRUE(track->GetIndicators()[8]->IsVisible());
  for (CTlkCtrlFlash* indicator : play->GetIndicators()) EXPECT_TRUE(indicator->IsVisible());
  main->ShowTrackGroupAll(0);
  EXPECT_TRUE(track->GetIndicators()[0]->IsVisible());
}

TEST_F(MainTabsTest, TheProgramStripHoldsThePlayArpeggiatorAndEffectPagesInTheirPlaces) {
  const auto& place = BackgroundLayer::kPlaceProg;
  EXPECT_NE(dynamic_cast<ProgPlayLayer*>(PageAt(place, 0)), nullptr);
  EXPECT_NE(dynamic_cast<ProgArpControlsLayer*>(PageAt(place, 7)), nullptr);
  EXPECT_NE(dynamic_cast<ProgInsertFXLayer*>(PageAt(place, 8)), nullptr);
  EXPECT_NE(dynamic_cast<ProgMasterFXLayer*>(PageAt(place, 9)), nullptr);
}

TEST_F(MainTabsTest, TheGlobalStripHoldsTheSixGlobalPagesWhoseMenusLeaveOutTheHiddenItems) {
  const auto& place = BackgroundLayer::kPlaceGlobal;
  EXPECT_NE(dynamic_cast<GlobalSoftwareSetupLayer*>(PageAt(place, 0)), nullptr);
  EXPECT_NE(dynamic_cast<GlobalSystemMIDILayer*>(PageAt(place, 1)), nullptr);
  EXPECT_NE(dynamic_cast<GlobalUserScaleLayer*>(PageAt(place, 2)), nullptr);
  EXPECT_NE(dynamic_cast<GlobalCategoryNameLayer*>(PageAt(place, 3)), nullptr);
  EXPECT_NE(dynamic_cast<GlobalDrumKitLayer*>(PageAt(place, 4)), nullptr);
  EXPECT_NE(dynamic_cast<GlobalArpeggioPatternLayer*>(PageAt(place, 5)), nullptr);
  // Each page's records in menu order (-1: a separator).
  constexpr int S = kCmdSeparator;
  const std::vector<int> system = {1039, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008, 1029, 1030};
  const std::vector<int> families[] = {
      {1037, 1038, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008},
      system,
      {1039, 1040, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008, 1029, 1030},
      system,
      {1041, 1042, 1043, 1044, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008, 1031, 1032},
      {1045, 1046, 1047, 1048, 1049, 1050, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008, 1033, 1034},
  };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    auto* page = dynamic_cast<EditTabPageLayerBase*>(PageAt(place, i));
    ASSERT_NE(page, nullptr);
    std::vector<int> ids;
    page->GetUtilityMenuIds(&ids);
    std::vector<UtilityMenuItem> offered;
    for (int id : ids) offered.push_back(UtilityMenuRecord(id));
    // What the page offers is its family's list; the menu shows none of the hidden records.
    EXPECT_EQ(ids, families[i]);
    for (const UtilityMenuItem& item : ComposeUtilityMenu(offered, false)) {
      EXPECT_FALSE(IsHiddenUtilityMenuItem(item.id)) << item.id;
      for (int hidden : {1040, 1043, 1044, 1047, 1048, 1049, 1050}) EXPECT_NE(item.id, hidden);
    }
  }
}

TEST_F(MainTabsTest, ASelectorOnAnEditPageQueuesItsBrowserWithTheMainWindow) {
  auto* basic = dynamic_cast<ProgBasicLayer*>(PageAt(BackgroundLayer::kPlaceProg, 1));
  ASSERT_NE(basic, nullptr);
  while (main->PopRequest(nullptr)) {
  }
  CUfwControl* selector = basic->FindUpperControl(ProgBasicLayer::kOsc1High);
  ASSERT_NE(selector, nullptr);
  EXPECT_TRUE(basic->OnControlAction(selector, 1, 1, {}));
  BrowserRequest request{};
  ASSERT_TRUE(main->PopRequest(&request));
  EXPECT_EQ(request.kind, 1);
  EXPECT_EQ(request.b, 3) << "the program-edit section";
  EXPECT_EQ(request.c, ProgBasicLayer::kOsc1High);
  EXPECT_FALSE(main->PopRequest(nullptr));
}

TEST_F(MainTabsTest, NoteReceiversAreThePagesAndLowerPagesThatShowNotesEachOnce) {
  for (int place = 0; place < 4; ++place)
    for (int i = 0; i < main->GetMainTab(place)->GetPageCount(); ++i) PageAt(place, i);
  const std::vector<IMIDIReceiver*>& receivers = main->GetNoteReceivers();
  EXPECT_EQ(std::set<IMIDIReceiver*>(receivers.begin(), receivers.end()).size(), receivers.size());
  auto listed = [&](CUfwWindowLayer* layer) {
    auto* receiver = dynamic_cast<IMIDIReceiver*>(layer);
    return receiver != nullptr && std::find(receivers.begin(), receivers.end(), receiver) != receivers.end();
  };
  size_t expected = 0;
  for (int place = 0; place < 4; ++place) {
    CTabControl* tab = main->GetMainTab(place);
    for (int i = 0; i < tab->GetPageCount(); ++i) {
      CUfwWindowLayer* page = tab->GetPage(i)->GetPageLayer();
      if (dynamic_cast<IMIDIReceiver*>(page) != nullptr) {
        EXPECT_TRUE(listed(page)) << place << "/" << i;
        ++expected;
      }
      auto* withStrip = dynamic_cast<CTabPageLayer*>(page);
      CTabControl* lower = withStrip != nullptr ? withStrip->GetLowerTabs() : nullptr;
      if (lower == nullptr || place == BackgroundLayer::kPlaceGlobal) continue;
      for (int j = 0; j < lower->GetPageCount(); ++j) {
        CUfwWindowLayer* sub = lower->GetPage(j)->GetPageLayer();
        if (dynamic_cast<IMIDIReceiver*>(sub) == nullptr) continue;
        EXPECT_TRUE(listed(sub)) << place << "/" << i << "/" << j;
        ++expected;
      }
    }
  }
  EXPECT_EQ(receivers.size(), expected);
  // The note-typing lower pages of the program edit pages are among them.
  EXPECT_GT(expected, 0u);
}

TEST_F(MainTabsTest, TheTrackShiftPagesAreTheMultiColumnPagesInOrder) {
  std::vector<CombiMultiLayerBase*> expected;
  CTabControl* multi = main->GetMainTab(BackgroundLayer::kPlaceMulti);
  for (int i = 0; i < multi->GetPageCount(); ++i)
    if (auto* page = dynamic_cast<CombiMultiLayerBase*>(multi->GetPage(i)->GetPageLayer())) expected.push_back(page);
  EXPECT_EQ(main->GetTrackShiftPages(), expected);
}

// The main window's own panes, filled by its refresh when the program changes: what they
// show is the program's own values and texts.
TEST_F(MainTabsTest, TheOverviewPanesShowTheProgramsValuesOfSingleDoubleAndDrumPrograms) {
  auto textOf = [&](int id) {
    CUfwControl* control = main->FindControl(id, 0);
    return control != nullptr && control->GetText() != nullptr ? std::string(static_cast<const char*>(control->GetText()))
                                                               : std::string("?");
  };
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(SelectFactoryProgram(synth.get(), mode));
    Ufw::MessageLoop::Current().PumpPending();
    main->Idle(16);
    ISection* edit = synth->GetSoundSection(kSectionProgEdit);
    auto text = [&](ParamId id) { return std::string(edit->GetValueText(id).Full()); };
    const std::string hi = mode == 2 ? "D:" : "H:";
    // A drum program's kit shows once.
    auto low = [&](ParamId id) { return mode == 2 ? std::string() : "L:" + text(id); };
    EXPECT_EQ(textOf(40), "OSC MODE : " + text(0x0001));
    for (int k : {0, 1}) {
      const int o = 12 * k, p = 0x0D00 * k;
      EXPECT_EQ(textOf(43 + o), hi + text(0x0201 + p)) << k;
      EXPECT_EQ(textOf(44 + o), low(0x0206 + p)) << k;
      EXPECT_EQ(textOf(45 + o), text(0x0300 + p)) << k;
      EXPECT_EQ(textOf(48 + o), "(Freq:" + text(0x0402 + p) + ")") << k;
      EXPECT_EQ(textOf(52 + o), "Pan:" + text(0x0E00 + p)) << k;
    }
    EXPECT_EQ(textOf(69), text(0x2001));
    // The second oscillator's panes only in Double.
    EXPECT_EQ(main->FindControl(57, 0)->IsEnabled(), mode == 1);
  }
}

TEST_F(MainTabsTest, AnUnknownPlaceOrIndexMakesNoPage) {
  EXPECT_TRUE(MainPagesOf(4).empty());
  EXPECT_EQ(CreateMainPage(BackgroundLayer::kPlaceProg, 10, synth.get()), nullptr);
  EXPECT_EQ(CreateMainPage(-1, 0, synth.get()), nullptr);
}

// ---- What the eye reads ---------------------------------------------------------------

bool Meets(const CUfwRect& a, const CUfwRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Text(CUfwControl* control) {
  const void* text = control->GetText();
  return text != nullptr ? static_cast<const char*>(text) : "";
}

// The rectangle a control clears when it draws: an edit field its focus frame too, a
// centred label the bottom of its glyph cells.
CUfwRect Cleared(CUfwControl* control) {
  CUfwRect r = control->GetRect();
  if (dynamic_cast<CUfwCtrlCharEditText*>(control) != nullptr) {
    const int f = control->GetFocusFrameWidth();
    r = {r.left - f, r.top - f, r.right + f, r.bottom + f};
  }
  if (auto* label = dynamic_cast<QEStaticText*>(control)) r.bottom = r.top + label->EraseHeight();
  return r;
}

// Where a label's letters put ink: its text box narrowed to the rows its glyphs fill.
CUfwRect InkBox(QEStaticText* label) {
  CUfwRect box = label->TextBox();
  const BitmapFont* font = label->GetFont();
  const std::string text = Text(label);
  int first = font->cellHeight, last = -1;
  for (char ch : text) {
    const int c = UfwGlyphIndex(ch);
    for (int row = 0; row < font->cellHeight; ++row)
      for (int x = 0; x < font->strip->GetWidth(); ++x) {
        const uint8_t* p = font->strip->Pixels() +
                           (static_cast<size_t>(c * font->cellHeight + row) * font->strip->GetWidth() + x) * 4;
        if (p[3] != 0) first = std::min(first, row), last = std::max(last, row);
      }
  }
  box.bottom = box.top + last + 1;
  box.top += first;
  return box;
}

// Every layer of the main window: the window's own, each main page and each lower page.
void Layers(CUfwWindowLayer* layer, const std::string& where,
            std::vector<std::pair<std::string, CUfwWindowLayer*>>& out) {
  // As shown: a main page makes its controls at its first show.
  layer->BuildIfPending();
  out.emplace_back(where, layer);
  for (int i = 0; i < layer->GetControlCount(); ++i)
    if (auto* tab = dynamic_cast<CTabControl*>(layer->GetControl(i)))
      for (int p = 0; p < tab->GetPageCount(); ++p)
        Layers(tab->GetPage(p)->GetPageLayer(), where + "/" + std::to_string(i) + "." + std::to_string(p), out);
}

std::vector<CUfwControl*> Shown(CUfwWindowLayer* layer) {
  std::vector<CUfwControl*> shown;
  for (int i = 0; i < layer->GetControlCount(); ++i)
    if (CUfwControl* c = layer->GetControl(i); c != nullptr && c->IsVisible()) shown.push_back(c);
  return shown;
}

// Luminance 0 .. 255 of a straight-alpha BGRA pixel or colour.
int Luma(int r, int g, int b) { return (299 * r + 587 * g + 114 * b) / 1000; }
int Luma(uint32_t argb) { return Luma((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// Every caption and value text of every page shows whole in its box, and no other
// control draws over it: a caption cut short or cleared by its neighbour misleads.
TEST_F(MainTabsTest, EveryTextShowsWholeAndNoNeighbourDrawsOverIt) {
  // Program, Combination and Multi pages with the texts a sound gives them.
  ASSERT_TRUE(SelectFactoryProgram(synth.get(), 0));
  Ufw::MessageLoop::Current().PumpPending();
  main->Idle(16);
  std::vector<std::pair<std::string, CUfwWindowLayer*>> layers;
  Layers(main.get(), "main", layers);
  ASSERT_GT(layers.size(), 40u);
  for (const auto& [where, layer] : layers) {
    const std::vector<CUfwControl*> shown = Shown(layer);
    for (CUfwControl* c : shown) {
      auto* label = dynamic_cast<QEStaticText*>(c);
      const std::string text = label != nullptr ? Text(label) : "";
      if (text.empty()) continue;
      const CUfwRect box = InkBox(label), rect = label->GetRect();
      // A letter's last column is its gap.
      EXPECT_TRUE(box.left >= rect.left && box.right - 1 <= rect.right)
          << where << " '" << text << "' needs " << box.right - box.left << " of " << rect.right - rect.left;
      for (CUfwControl* other : shown) {
        if (other == c || (dynamic_cast<QEStaticText*>(other) != nullptr && Text(other).empty())) continue;
        EXPECT_FALSE(Meets(box, Cleared(other)))
            << where << " '" << text << "' (" << box.left << "," << box.top << "-" << box.right << "," << box.bottom
            << ") under " << typeid(*other).name() << " " << std::hex << other->GetId() << std::dec << " ("
            << Cleared(other).left << "," << Cleared(other).top << "-" << Cleared(other).right << ","
            << Cleared(other).bottom << ")";
      }
    }
  }
}

// A check box on a Global page says what it switches.
TEST_F(MainTabsTest, EveryCheckBoxOfTheGlobalPagesHasItsCaptionBesideIt) {
  std::vector<std::pair<std::string, CUfwWindowLayer*>> layers;
  CTabControl* global = main->GetMainTab(BackgroundLayer::kPlaceGlobal);
  for (int p = 0; p < global->GetPageCount(); ++p) Layers(global->GetPage(p)->GetPageLayer(), std::to_string(p), layers);
  CUfwBmp* box = CBitmapCache::Instance()->GetBitmap("Switch_CheckBox");
  int boxes = 0;
  for (const auto& [where, layer] : layers) {
    const std::vector<CUfwControl*> shown = Shown(layer);
    for (CUfwControl* c : shown) {
      auto* sw = dynamic_cast<CUfwCtrlSwitch*>(c);
      if (sw == nullptr || sw->GetFrames() != box) continue;
      ++boxes;
      const CUfwRect r = c->GetRect();
      const bool captioned = std::any_of(shown.begin(), shown.end(), [&](CUfwControl* o) {
        auto* label = dynamic_cast<QEStaticText*>(o);
        if (label == nullptr || Text(label).empty()) return false;
        const CUfwRect t = label->TextBox();
        return t.left >= r.right && t.left <= r.right + 12 && t.top < r.bottom && r.top < t.bottom;
      });
      EXPECT_TRUE(captioned) << "page " << where << " box " << std::hex << c->GetId() << std::dec << " at " << r.left
                             << "," << r.top;
    }
  }
  EXPECT_GT(boxes, 20);
}

// The header reads as two lines: each caption and its value stand on one baseline, and
// the Tempo caption shows its descender (no "Temno").
TEST_F(MainTabsTest, TheHeadersCaptionsAndValuesStandOnTheBaselinesOfTheirLines) {
  for (int i = 0; i < 4; ++i) main->FindControl(BackgroundLayer::kKnobBText + i, 0)->SetText("Off", false);
  for (int i = 0; i < 2; ++i) main->FindControl(BackgroundLayer::kSwitchText1 + i, 0)->SetText("OFF", false);
  main->FindControl(BackgroundLayer::kTempo, 0)->SetText("120", false);
  CUfwOffscreenContext ctx(main->GetWidth(), main->GetHeight());
  for (CUfwControl* c : Shown(main.get())) c->Draw(&ctx);
  CUfwBmp* drawn = ctx.GetBitmap();
  // The lowest row of a text's box with a light pixel: the baseline, or the descender's end.
  auto lowestInk = [&](CUfwControl* c) {
    const CUfwRect r = dynamic_cast<QEStaticText*>(c) != nullptr ? static_cast<QEStaticText*>(c)->TextBox()
                                                                  : c->GetRect();
    int lowest = -1;
    for (int y = r.top; y < r.bottom + 2; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const uint8_t* p = drawn->Pixels() + (static_cast<size_t>(y) * drawn->GetWidth() + x) * 4;
        if (Luma(p[2], p[1], p[0]) > 160) lowest = y;
      }
    return lowest;
  };
  auto captioned = [&](const char* text) -> CUfwControl* {
    for (CUfwControl* c : Shown(main.get()))
      if (dynamic_cast<QEStaticText*>(c) != nullptr && Text(c) == text) return c;
    return nullptr;
  };
  const struct {
    const char* caption;
    int value;
  } kPairs[] = {{"Knob1B", BackgroundLayer::kKnobBText},     {"Knob2B", BackgroundLayer::kKnobBText + 1},
                {"Knob3B", BackgroundLayer::kKnobBText + 2}, {"Knob4B", BackgroundLayer::kKnobBText + 3},
                {"SW1", BackgroundLayer::kSwitchText1},       {"SW2", BackgroundLayer::kSwitchText1 + 1}};
  int lines[2] = {-1, -1};
  for (const auto& pair : kPairs) {
    SCOPED_TRACE(pair.caption);
    CUfwControl* caption = captioned(pair.caption);
    ASSERT_NE(caption, nullptr);
    const int base = lowestInk(caption);
    const int line = caption->GetRect().top < 50 ? 0 : 1;
    if (lines[line] == -1) lines[line] = base;
    EXPECT_EQ(base, lines[line]);
    EXPECT_EQ(lowestInk(main->FindControl(pair.value, 0)), base);
  }
  EXPECT_EQ(lines[1] - lines[0], 12);
  // "Tempo:" reaches below the line by the descender of its p; its value sits on line two.
  CUfwControl* tempo = captioned("Tempo:");
  ASSERT_NE(tempo, nullptr);
  EXPECT_GE(lowestInk(tempo), lines[0] + 1);
  EXPECT_EQ(lowestInk(main->FindControl(BackgroundLayer::kTempo, 0)), lines[1]);
}

// The overview's texts stand out from what lies under them (dark on the light title
// strips, light on the dark bodies), and its right-hand panes keep their right border
// inside the window.
TEST_F(MainTabsTest, TheOverviewsTextsContrastWithTheirPanesWhichLieInsideTheWindow) {
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(SelectFactoryProgram(synth.get(), mode));
    Ufw::MessageLoop::Current().PumpPending();
    main->Idle(16);
    int texts = 0;
    for (int i = 0; i < main->GetPanelCount(); ++i) {
      QEControlContainer* pane = main->GetPanel(i);
      CUfwBmp* skin = pane->GetBackground();
      ASSERT_NE(skin, nullptr);
      for (CUfwControl* c : pane->GetControls()) {
        auto* label = dynamic_cast<QEStaticText*>(c);
        if (label == nullptr || Text(label).empty() || !label->IsEnabled()) continue;
        ++texts;
        // The mean of the pane under the text's letters.
        const CUfwRect box = label->TextBox();
        long sum = 0, n = 0;
        for (int y = box.top + 2; y < box.top + 9; ++y)
          for (int x = box.left; x < box.right; ++x) {
            const uint8_t* p = skin->Pixels() + (static_cast<size_t>(y - pane->GetY()) * skin->GetWidth() +
                                                 (x - pane->GetX())) * 4;
            sum += Luma(p[2], p[1], p[0]);
            ++n;
          }
        ASSERT_GT(n, 0);
        EXPECT_GE(std::abs(Luma(label->GetTextColor()) - static_cast<int>(sum / n)), 110)
            << "'" << Text(label) << "' at " << box.left << "," << box.top;
      }
      // The window's edge would cut a pane's border.
      EXPECT_LE(pane->GetX() + pane->GetWidth(), main->GetWidth() - 8) << i;
    }
    EXPECT_GT(texts, 20);
  }
}

}  // namespace
}  // namespace PageTest
