// The Combination and Multi pages: every bound control of both families shows the row of
// its own timbre or track with its value and text, the zone pages keep zones whole from
// fields, lists and bars, the indicators select by place, the insert page finds its routed
// columns and the effect editors and routing switches react.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "editor/layers/QEControlContainer.h"
#include "editor/pages/kit/CTabPageLayerEx.h"
#include "editor/pages/combimulti/CombiMultiPages.h"
#include "editor/pages/kit/EffectEditLayer.h"
#include "synth/params/DisplayHelpers.h"
#include "synth/params/StringConverters.h"
#include "tests/pages/PageFixture.h"
#include "ui/resources/BitmapFont.h"
#include "ui/core/CUfwBmp.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/CTlkCtrlFlash.h"
#include "ui/controls/Q27ZoneSlopeBar.h"
#include "ui/controls/QEDropdownList.h"
#include "editor/layers/QEMiniProgramSelector.h"
#include "ui/controls/QESoundSelector.h"
#include "ui/controls/QEStaticText.h"

namespace PageTest {
namespace {

using namespace PageKit;

std::string TextOf(CUfwControl* control) {
  const void* text = control->GetText();
  return text != nullptr ? static_cast<const char*>(text) : "";
}

// What each page must bind, written out from the pages' definitions: per-column numbers
// (added to the column's base) and the page's common ids.
struct Expected {
  const char* name;
  std::function<std::unique_ptr<EditTabPageLayerBase>(IRemoteSynth*)> make;
  int kind, columns, firstBase;
  std::vector<int> perColumn;
  std::vector<int> common;
};

std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int n = first; n <= last; ++n) out.push_back(n);
  return out;
}

template <typename T>
std::function<std::unique_ptr<EditTabPageLayerBase>(IRemoteSynth*)> Maker() {
  return [](IRemoteSynth* s) { return std::make_unique<T>(s); };
}

std::vector<Expected> AllPages() {
  const std::vector<int> arp = {0, 1, 2, 6, 7, 8, 9};
  std::vector<int> combiPlay = {0x0801, 0x0802, 0x0803};
  for (int b : {0x0900, 0x0A00})
    for (int n : arp) combiPlay.push_back(b + n);
  std::vector<Expected> pages = {
      {"CombiPlayLayer", Maker<CombiPlayLayer>(), 0, 8, 0, {0, 1, 2}, combiPlay},
      {"MultiPlayLayer", Maker<MultiPlayLayer>(), 4, 16, 0x100, {0, 1, 2}, {}},
  };
  struct Family {
    const char* prefix;
    const FamilyTraits& f;
    std::function<std::unique_ptr<EditTabPageLayerBase>(IRemoteSynth*)> tone, track, filter, zone, arp, insert,
        master;
  };
  const Family families[] = {
      {"Combi", CombiFamily(), Maker<CombiToneAdjustLayer>(), Maker<CombiTimbreParamLayer>(),
       Maker<CombiMIDIFilterLayer>(), Maker<CombiKeyVelZoneLayer>(), Maker<CombiArpControlsLayer>(),
       Maker<CombiInsertFXLayer>(), Maker<CombiMasterFXLayer>()},
      {"Multi", MultiFamily(), Maker<MultiToneAdjustLayer>(), Maker<MultiTrackParamLayer>(),
       Maker<MultiMIDIFilterLayer>(), Maker<MultiKeyVelZoneLayer>(), Maker<MultiArpControlsLayer>(),
       Maker<MultiInsertFXLayer>(), Maker<MultiMasterFXLayer>()},
  };
  for (const Family& fam : families) {
    const FamilyTraits& f = fam.f;
    std::vector<int> tone;
    for (int c = 0; c < f.columnCount; ++c)
      for (int k = 0; k < 6; ++k) tone.insert(tone.end(), {f.toneAdjustBase + 0x100 * c + 2 * k,
                                                           f.toneAdjustBase + 0x100 * c + 2 * k + 1});
    const int k = f.pageKind, n = f.columnCount;
    pages.push_back({"ToneAdjust", fam.tone, k, n, 0x100, {0, 1, 2}, tone});
    pages.push_back({"TrackParam", fam.track, k, n, 0x100, Range(0x03, 0x0E),
                     {f.scaleIds.begin(), f.scaleIds.end()}});
    pages.push_back({"MIDIFilter", fam.filter, k, n, 0x100, Range(0x0F, 0x1E), {}});
    pages.push_back({"KeyVelZone", fam.zone, k, n, 0x100, Range(0x1F, 0x26), {}});
    pages.push_back({"ArpControls", fam.arp, k, n, 0x100, {0, 0x27}, {f.arpIds.begin(), f.arpIds.end()}});
    pages.push_back({"InsertFX", fam.insert, k, n, 0x100, {0x28, 0x29, 0x2A, 0x2B}, {f.insertIds[0], f.insertIds[1]}});
    pages.push_back({"MasterFX", fam.master, k, 0, 0, {}, {f.masterIds[0], f.masterIds[1], f.masterIds[2],
                                                            f.masterIds[3]}});
  }
  return pages;
}

class CombiMultiPagesTest : public OpenPagesFixture<EditTabPageLayerBase> {
 protected:
  ISection* Section(EditTabPageLayerBase* page, int id) { return page->ResolveSection(page->GetSectionKind(), id); }
  int Value(EditTabPageLayerBase* page, int id) { return page->GetParamValue(page->GetSectionKind(), id); }
  void Set(EditTabPageLayerBase* page, int id, int value) {
    ISection* section = Section(page, id);
    ASSERT_NE(section, nullptr) << std::hex << id;
    section->SetValue(id, value);
  }
  // The key zone of the column whose rows start at base: the top opened first, so that
  // the bottom is not held under the old top.
  void SetKeyZone(EditTabPageLayerBase* page, int base, int top, int bottom, int topSlope, int bottomSlope) {
    Set(page, base + 0x1F, 127);
    Set(page, base + 0x22, bottom);
    Set(page, base + 0x1F, top);
    Set(page, base + 0x20, topSlope);
    Set(page, base + 0x21, bottomSlope);
  }
};

// The column a per-column control stands in: its panel's column on panel pages, the
// place under the header on row pages.
int ColumnAt(const CUfwControl* control, bool rowPage) {
  const int x = control->GetRect().left;
  return rowPage ? (x - 121 + 8) / 57 : (x - 4) / 71;
}

TEST_F(CombiMultiPagesTest, EveryBoundControlShowsTheRowOfItsOwnTimbreOrTrack) {
  for (const Expected& e : AllPages()) {
    SCOPED_TRACE(e.name + std::string(e.kind == 4 ? " (multi)" : " (combination)"));
    EditTabPageLayerBase* page = Open(e.make(synth.get()));
    auto* columns = dynamic_cast<CombiMultiLayerBase*>(page);
    const bool rowPage = std::string(e.name) == "TrackParam" || std::string(e.name) == "MIDIFilter" ||
                         std::string(e.name) == "KeyVelZone";
    std::set<int> expected(e.common.begin(), e.common.end());
    for (int c = 0; c < e.columns; ++c)
      for (int n : e.perColumn) expected.insert(e.firstBase + 0x100 * c + n);
    std::set<int> bound;
    const bool groups = columns != nullptr && columns->UsesTrackGroups();
    for (int group = 0; group < (groups ? 2 : 1); ++group) {
      if (groups) columns->ShowTrackGroup(group);
      for (int i = 0; i < page->GetControlCount(); ++i) {
        CUfwControl* control = page->GetControl(i);
        const ParamBinding binding = page->FindBinding(control);
        if (binding.section == nullptr) continue;
        const int id = binding.id;
        EXPECT_TRUE(expected.count(id)) << "wrongly bound to 0x" << std::hex << id;
        ParamDef row{};
        ASSERT_TRUE(binding.section->GetParamInfoById(id, &row)) << std::hex << id;
        EXPECT_EQ(binding.section, Section(page, id));
        bound.insert(id);
        // Track t of column c: the control stands in the column of its id, shown with its group.
        const int t = (id >> 8) - e.firstBase / 0x100;
        const bool perColumn = e.columns > 0 && id < 0x100 * (e.columns + 1) && id >= e.firstBase &&
                               std::count(e.perColumn.begin(), e.perColumn.end(), id & 0xFF) > 0;
        if (perColumn && t >= 0 && t < e.columns) {
          EXPECT_EQ(ColumnAt(control, rowPage), t % 8) << std::hex << id;
          if (groups) {
            EXPECT_EQ(control->IsVisible(), t / 8 == group) << std::hex << id;
          }
        }
        // What it shows: the model's value, and where it shows a text, the row's text.
        if (dynamic_cast<QEDropdownList*>(control) != nullptr) {
          EXPECT_EQ(control->GetValue(), binding.section->GetValue(id)) << std::hex << id;
          EXPECT_EQ(static_cast<QEDropdownList*>(control)->GetItemCount(), row.maxValue - row.minValue + 1);
        } else if (dynamic_cast<CUfwCtrlCharEditText*>(control) != nullptr) {
          EXPECT_EQ(TextOf(control), std::string(page->GetParamText(page->GetSectionKind(), id).Full()))
              << std::hex << id;
        } else if (row.converterKind != kConvText) {
          EXPECT_EQ(control->GetValue(), binding.section->GetValue(id)) << std::hex << id;
        }
      }
    }
    for (int id : expected) EXPECT_TRUE(bound.count(id)) << "nothing shows 0x" << std::hex << id;
    std::vector<int> menu;
    page->GetUtilityMenuIds(&menu);
    EXPECT_EQ(menu, UtilityMenuIdsOf(e.kind));
    page->Destroy();
    pages.pop_back();
  }
}

// A zone's key field takes a MIDI note number as well as a note name; any other text
// leaves the key as it was.
TEST_F(CombiMultiPagesTest, ZoneKeyFieldsTakeNumbersAndNamesAndKeepTheirKeyForOtherText) {
  auto* page = Open(std::make_unique<MultiKeyVelZoneLayer>(synth.get()));
  page->ShowTrackGroup(1);
  const int base = ColumnBase(4);
  SetKeyZone(page, base, 127, 0, 0, 0);
  SettleAll();
  CUfwControl* bottom = page->FindControl(base + ZoneParamNumber(false, ZoneField::Bottom), 0);
  ASSERT_NE(bottom, nullptr);
  ASSERT_EQ(dynamic_cast<QEDropdownList*>(bottom), nullptr);
  const std::pair<const char*, int> cases[] = {{"36", 36}, {"C4", 60}, {"abc", 60}, {"", 60}, {"c#2", 37}};
  for (const auto& [typed, key] : cases) {
    page->OnControlTextChanged(bottom, typed);
    SettleAll();
    EXPECT_EQ(Value(page, base + 0x22), key) << typed;
  }
}

TEST_F(CombiMultiPagesTest, ZoneEditsFromFieldsListsAndBarsKeepTheZoneWhole) {
  auto* page = Open(std::make_unique<MultiKeyVelZoneLayer>(synth.get()));
  page->ShowTrackGroup(1);
  struct Case {
    const char* what;
    int column;
    int top, bottom, topSlope, bottomSlope;  // keys, slopes as indexes
    enum Source { kField, kBar } source;
    ZoneField field;
    int value;
    int storedN, stored;
  };
  const Case cases[] = {
      {"a bottom slope of 36 keys is lowered to the 8 that fit", 2, 60, 40, 8, 0, Case::kField,
       ZoneField::BottomSlope, 12, 0x21, 6},
      {"the slope-top marker at key 50 is 10 keys", 11, 60, 40, 0, 0, Case::kBar, ZoneField::TopSlope, 50, 0x20, 7},
      {"the slope-top marker at key 52 is 8 keys", 11, 60, 40, 0, 0, Case::kBar, ZoneField::TopSlope, 52, 0x20, 6},
      {"a top key below bottom + slopes is raised", 4, 60, 40, 2, 3, Case::kField, ZoneField::Top, 41, 0x1F, 45},
      {"a bottom key above top - slopes is lowered", 4, 60, 40, 2, 3, Case::kField, ZoneField::Bottom, 59, 0x22, 55},
      {"a dragged bottom edge", 12, 60, 20, 0, 0, Case::kBar, ZoneField::Bottom, 30, 0x22, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int base = ColumnBase(c.column);
    SetKeyZone(page, base, c.top, c.bottom, c.topSlope, c.bottomSlope);
    SettleAll();
    if (c.source == Case::kField) {
      CUfwControl* control = page->FindControl(base + ZoneParamNumber(false, c.field), 0);
      ASSERT_NE(control, nullptr);
      if (dynamic_cast<QEDropdownList*>(control) != nullptr) {
        page->OnControlValueChanged(control, c.value);
      } else {
        ParamDef row{};
        ASSERT_TRUE(page->GetParamRange(&row, 4, base + 0x1F));
        const std::string typed(row.converter->ToText(c.value).Full());
        page->OnControlTextChanged(control, typed.c_str());
      }
    } else {
      const ZoneSlopeValue moved{static_cast<int>(c.field), c.value};
      page->OnControlTextChanged(page->GetKeyBar(c.column), &moved);
    }
    EXPECT_EQ(Value(page, base + c.storedN), c.stored);
    SettleAll();
    // The bar shows the stored zone.
    Q27ZoneSlopeBar* bar = page->GetKeyBar(c.column);
    ASSERT_NE(bar, nullptr);
    const ZoneBarView view = ZoneBarOf(KeySlopeTable(), {Value(page, base + 0x1F), Value(page, base + 0x22),
                                                          Value(page, base + 0x20), Value(page, base + 0x21)});
    EXPECT_EQ(bar->GetZoneTop(), view.zoneTop);
    EXPECT_EQ(bar->GetZoneBottom(), view.zoneBottom);
    EXPECT_EQ(bar->GetSlopeTop(), view.slopeTop);
    EXPECT_EQ(bar->GetSlopeBottom(), view.slopeBottom);
  }
  // Velocities: the velocity bar of track 12 moves the velocity rows of track 12 only.
  const int base = ColumnBase(11);
  Set(page, base + 0x23, 127);
  Set(page, base + 0x26, 1);
  Set(page, base + 0x24, 0);
  Set(page, base + 0x25, 0);
  Settle();
  const int keyTop = Value(page, base + 0x1F);
  const ZoneSlopeValue moved{ZoneSlopeValue::kSlopeBottom, 1 + 40};
  page->OnControlTextChanged(page->GetVelocityBar(11), &moved);
  EXPECT_EQ(Value(page, base + 0x25), 5) << "40 velocity steps";
  EXPECT_EQ(Value(page, base + 0x1F), keyTop);
  EXPECT_EQ(page->GetVelocityBar(11)->GetSlopeBottom(), 41);
}

TEST_F(CombiMultiPagesTest, APlayedNoteIsTypedIntoTheZoneFieldBeingEdited) {
  auto* page = Open(std::make_unique<CombiKeyVelZoneLayer>(synth.get()));
  struct Case {
    int n;
    const char* what;
    bool typed;
    int expected;  // the value whose text the field shows
  };
  for (const Case& c : {Case{0x1F, "top key takes the note", true, 72}, Case{0x26, "bottom velocity the velocity", true, 99},
                        Case{0x20, "a slope nothing", false, 0}}) {
    SCOPED_TRACE(c.what);
    const int id = ColumnBase(2) + c.n;
    auto* field = dynamic_cast<CUfwCtrlCharEditText*>(page->FindControl(id, 0));
    if (!c.typed && field == nullptr) continue;  // a slope is a list, not a field
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->StartEditing(nullptr));
    const int before = Value(page, id);
    page->ReceiveMIDI(0x90, 72, 99);
    ParamDef row{};
    ASSERT_TRUE(page->GetParamRange(&row, 1, id));
    EXPECT_EQ(TextOf(field), std::string(row.converter->ToText(c.expected).Full()));
    EXPECT_EQ(Value(page, id), before) << "stored only when the entry is confirmed";
    field->OnEscape(&field->GetEngine());
  }
}

// Each MIDI filter row names its controller in full ("MOD.Wheel", not a "CC#0" cut short),
// and its caption ends before the bar's divider, clear of the row's check boxes.
TEST_F(CombiMultiPagesTest, MIDIFilterCaptionsShowWholeLeftOfTheDividerAndTheCheckBoxes) {
  const std::function<std::unique_ptr<EditTabPageLayerBase>(IRemoteSynth*)> makers[] = {
      Maker<CombiMIDIFilterLayer>(), Maker<MultiMIDIFilterLayer>()};
  for (const auto& make : makers) {
    EditTabPageLayerBase* page = Open(make(synth.get()));
    SCOPED_TRACE(typeid(*page).name());
    std::set<std::string> captions;
    for (int i = 0; i < page->GetPanelCount(); ++i) {
      QEControlContainer* bar = page->GetPanel(i);
      QEStaticText* caption = nullptr;
      int firstBox = bar->GetX() + bar->GetWidth();
      for (int k = 0; k < page->GetControlCount(); ++k) {
        CUfwControl* c = page->GetControl(k);
        const CUfwRect r = c->GetRect();
        if (r.top < bar->GetY() || r.bottom > bar->GetY() + bar->GetHeight() || r.left < bar->GetX()) continue;
        if (auto* label = dynamic_cast<QEStaticText*>(c)) caption = label;
        else firstBox = std::min(firstBox, r.left);
      }
      if (caption == nullptr || bar->GetHeight() != 21) continue;  // the header row
      const std::string text = TextOf(caption);
      SCOPED_TRACE(text);
      captions.insert(text);
      // The divider: the darkest column of the bar's middle row, away from its ends.
      CUfwBmp* skin = bar->GetBackground();
      ASSERT_NE(skin, nullptr);
      int divider = 0, darkest = 256;
      for (int x = 40; x < skin->GetWidth() - 40; ++x) {
        const uint8_t* p = skin->Pixels() + (static_cast<size_t>(skin->GetHeight() / 2) * skin->GetWidth() + x) * 4;
        if (p[1] < darkest) darkest = p[1], divider = bar->GetX() + x;
      }
      const CUfwRect box = caption->TextBox();
      EXPECT_LE(box.right, caption->GetRect().right);
      EXPECT_LE(box.right, divider);
      EXPECT_LT(divider, firstBox - 1);
    }
    EXPECT_EQ(captions.size(), 16u);
    EXPECT_TRUE(captions.count("JS(Y+)/MOD.Wheel CC#01"));
    page->Destroy();
    pages.pop_back();
  }
}

TEST_F(CombiMultiPagesTest, IndicatorsSelectTheTrackOfTheirPlaceRowTimesEightPlusColumn) {
  auto* page = Open(std::make_unique<MultiPlayLayer>(synth.get()));
  for (int r : {0, 1})
    for (int c : {0, 1, 2, 7}) {
      SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
      CTlkCtrlFlash* clicked = nullptr;
      for (CTlkCtrlFlash* indicator : page->GetIndicators()) {
        const CUfwRect& rect = indicator->GetRect();
        if (rect.left >= 4 + 71 * c && rect.left < 4 + 71 * (c + 1) && rect.top >= 4 + 203 * r &&
            rect.top < 4 + 203 * (r + 1))
          clicked = indicator;
      }
      ASSERT_NE(clicked, nullptr);
      page->OnControlAction(clicked, 3, 3, {});
      EXPECT_EQ(page->GetSelectedPanel(), 8 * r + c);
      EXPECT_EQ(synth->GetSoundSection(kModeMulti)->GetValue(CombiMultiLayerBase::kControlTrack), 8 * r + c);
    }
}

// A program name longer than a mini selector ends at a whole letter: the last letter drawn
// shows all of its columns.
TEST_F(CombiMultiPagesTest, MiniSelectorsCutLongNamesBetweenLetters) {
  for (int kind : {0, 4}) {
    SCOPED_TRACE(kind);
    EditTabPageLayerBase* page = kind == 0 ? static_cast<EditTabPageLayerBase*>(Open(std::make_unique<CombiPlayLayer>(synth.get())))
                                           : Open(std::make_unique<MultiPlayLayer>(synth.get()));
    SettleAll();
    QEMiniProgramSelector* selector = nullptr;
    for (int i = 0; i < page->GetControlCount() && selector == nullptr; ++i)
      selector = dynamic_cast<QEMiniProgramSelector*>(page->GetControl(i));
    ASSERT_NE(selector, nullptr);
    const int value = selector->GetValue();
    ASSERT_GE(value, 0);
    const std::string name = GetSoundName(synth.get(), kSoundProgram, MapBankIndex(value / 128), value % 128);
    const BitmapFont* font = QEDefaultSelectorFont();
    const CUfwRect r = selector->GetRect();
    const int width = r.right - r.left;
    ASSERT_GT(UfwTextWidth(font, name.c_str()), width - 10) << name;  // a name that does not fit
    // The selector as drawn, and the name drawn whole on the same skin.
    CUfwOffscreenContext drawn(r.right + 200, r.bottom), whole(r.right + 200, r.bottom);
    selector->Draw(&drawn);
    selector->Draw(&whole);
    CUfwBmp* skin = CBitmapCache::Instance()->GetBitmap("MiniProgramSelector");
    whole.DrawBitmap(r.left, r.top + 12, width, 10, skin, 0, 12);
    whole.DrawText(r.left + 5, r.top + 12, name.c_str(), 1000, font, 0xFFFFFFFF, false);
    auto inkIn = [&](CUfwOffscreenContext& ctx, int x) {
      for (int y = r.top + 12; y < r.top + 22; ++y) {
        const uint8_t* p = ctx.GetBitmap()->Pixels() + (static_cast<size_t>(y) * ctx.GetBitmap()->GetWidth() + x) * 4;
        if (p[0] > 128 && p[1] > 128 && p[2] > 128) return true;
      }
      return false;
    };
    int last = -1;
    for (int x = r.left; x < r.right; ++x)
      if (inkIn(drawn, x)) last = x;
    ASSERT_GT(last, r.left + 5);
    // The letter at the last column drawn ends there when drawn whole too.
    int start = r.left + 5;
    for (char c : name) {
      const int end = start + font->advance[UfwGlyphIndex(c)];
      if (last < end) {
        int lastWhole = -1;
        for (int x = start; x < end; ++x)
          if (inkIn(whole, x)) lastWhole = x;
        EXPECT_EQ(last, lastWhole) << "letter '" << c << "' of " << name;
        break;
      }
      start = end;
    }
  }
}

TEST_F(CombiMultiPagesTest, TheInsertPageFindsItsRoutedColumnsShownOrHidden) {
  for (int kind : {1, 4}) {
    SCOPED_TRACE(kind);
    EditTabPageLayerBase* opened = kind == 1 ? static_cast<EditTabPageLayerBase*>(
                                                   Open(std::make_unique<CombiInsertFXLayer>(synth.get())))
                                             : Open(std::make_unique<MultiInsertFXLayer>(synth.get()));
    auto* page = static_cast<CombiMultiInsertFXLayerBase*>(opened);
    const int columns = page->GetColumnCount();
    auto* bus = dynamic_cast<QEDropdownList*>(page->FindControl(page->GetColumnParamId(3, 0), 0));
    ASSERT_NE(bus, nullptr);
    const int ifx = bus->GetItemCount() == 7 ? 2 : 1;
    for (int c = 0; c < columns; ++c) Set(page, page->GetColumnParamId(3, c), 0);
    const int routedColumn = columns - 4;  // timbre 5, or track 13 of the hidden group
    Set(page, page->GetColumnParamId(3, routedColumn), ifx);
    Set(page, page->GetColumnParamId(3, 2), ifx);
    SettleAll();
    std::array<bool, 16> expected{};
    expected[2] = expected[static_cast<size_t>(routedColumn)] = true;
    EXPECT_EQ(page->GetRoutedColumns(), expected);
    ASSERT_NE(page->GetEffectEditor(), nullptr);
    ASSERT_NE(page->GetLowerTabs(), nullptr);
    EXPECT_EQ(page->GetLowerTabs()->GetPageCount(), 2);
  }
}

TEST_F(CombiMultiPagesTest, EffectEditorsRebuildForANewSoundAndTheRoutingSwitchesShowTheirTab) {
  synth->SetMode(kModeCombiPlay);
  auto* insert = Open(std::make_unique<CombiInsertFXLayer>(synth.get()));
  auto* master = Open(std::make_unique<CombiMasterFXLayer>(synth.get()));
  ASSERT_EQ(master->GetLowerTabs()->GetPageCount(), 4);
  for (EffectEditLayer* e : {insert->GetEffectEditor(), master->GetEffectEditor(0), master->GetEffectEditor(1)}) {
    ASSERT_NE(e, nullptr);
    e->Paint();
    EXPECT_FALSE(e->IsRebuildRequested());
  }
  const uint8_t sound[2] = {0, 1};
  uint8_t out[2];
  synth->PutCurSound(out, sound);
  Settle();
  for (EffectEditLayer* e : {insert->GetEffectEditor(), master->GetEffectEditor(0), master->GetEffectEditor(1)})
    EXPECT_TRUE(e->IsRebuildRequested());

  master->GetLowerTabs()->SelectTab(2);
  CUfwControl* ret = master->FindControl(0x10000, 0);
  ASSERT_NE(ret, nullptr);
  const int picture = ret->GetValue();
  EXPECT_TRUE(master->OnControlAction(ret, 2, 2, {}));
  EXPECT_EQ(master->GetLowerTabs()->GetSelected(), 0);
  EXPECT_EQ(ret->GetValue(), picture);
  EXPECT_TRUE(master->OnControlAction(master->FindControl(0x10003, 0), 2, 2, {}));
  EXPECT_EQ(master->GetLowerTabs()->GetSelected(), 3);
}

TEST_F(CombiMultiPagesTest, TheScanZonePageOfTheArpeggiatorPageTypesNotesIntoBothArpeggiatorsZones) {
  struct Case {
    CombiMultiArpControlsLayer* page;
    int a, b;
  };
  for (const Case& c : {Case{Open(std::make_unique<CombiArpControlsLayer>(synth.get())), 0x0A00, 0x0B00},
                        Case{Open(std::make_unique<MultiArpControlsLayer>(synth.get())), 0x2300, 0x2400}}) {
    CTabControl* strip = c.page->GetLowerTabs();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->GetPageCount(), 4);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(dynamic_cast<CTabPageLayerEx*>(strip->GetPage(i)->GetPageLayer()) != nullptr, i == 2) << i;
    auto* zones = dynamic_cast<CTabPageLayerEx*>(strip->GetPage(2)->GetPageLayer());
    ASSERT_NE(zones, nullptr);
    // BOTTOM KEY and TOP KEY take the note, BOTTOM and TOP VELOCITY the velocity.
    for (int base : {c.a, c.b}) {
      EXPECT_EQ(zones->GetTyping().ValueFor(base + 0x0B, 60, 90), 60);
      EXPECT_EQ(zones->GetTyping().ValueFor(base + 0x0A, 60, 90), 60);
      EXPECT_EQ(zones->GetTyping().ValueFor(base + 0x0D, 60, 90), 90);
      EXPECT_EQ(zones->GetTyping().ValueFor(base + 0x0C, 60, 90), 90);
      EXPECT_EQ(zones->GetTyping().ValueFor(base + 0x01, 60, 90), -1);
    }
  }
}

}  // namespace
}  // namespace PageTest
