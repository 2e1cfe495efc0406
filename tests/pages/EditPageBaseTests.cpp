// What every edit page shares: selector clicks, the refresh after a transfer, the lower
// strip with its layout pages, typed notes; and the column pages' indicators, CONTROL
// TRACK, track groups and flashing.
#include <gtest/gtest.h>

#include <memory>

#include "editor/layers/QEControlContainer.h"
#include "editor/pages/kit/CTabPageLayerEx.h"
#include "editor/pages/combimulti/CombiMultiLayerBase.h"
#include "editor/pages/kit/FamilyTraits.h"
#include "editor/pages/kit/PageBlocks.h"
#include "synth/params/StringConverters.h"
#include "tests/pages/PageFixture.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/controls/CTlkCtrlFlash.h"

namespace PageTest {
namespace {

using namespace PageKit;

// A column page: an indicator in each column's panel, a check box per column outside the
// panels, and one control common to all columns.
class ColumnPage : public CombiMultiLayerBase {
 public:
  ColumnPage(IRemoteSynth* synth, int kind, bool groups, int columns)
      : CombiMultiLayerBase(synth, kind, groups), m_columns(columns) {}
  // Adds the test's own controls for each column first and then returns the base's BuildLayers
  // result, so a failure there is what the caller sees.
  bool BuildLayers() override {
    PageBuilder builder(this, m_background);
    const FamilyTraits& family = GetSectionKind() == 4 ? MultiFamily() : CombiFamily();
    for (int c = 0; c < m_columns; ++c) {
      // With track groups every panel has top 4, since just one group of eight is shown at a time.
      // Without them columns 8 to 15 go 100 lower: column 13 gives 4 + 100 * (13 / 8) = 104.
      QEControlContainer* panel = AddColumnPanel(builder, "Container_ArpControls", ColumnX(4, 71, c),
                                                 m_usesTrackGroups ? 4 : 4 + 100 * (c / 8), c);
      AddIndicator(builder.Inside(panel), ColumnIndicator(family, 71, 3, 0x10000), c, panel);
      // Stands outside the panel, so hiding the panel alone would leave it on screen. The track
      // shift test finds it by ColumnBase(c) + 0x0E and expects it to come and go with its column.
      builder.Add({.kind = CtlKind::CheckBox, .x = ColumnX(131, 57, c), .y = 300, .param = 0x0E}, ColumnBase(c), c,
                  nullptr, GroupControls(c));
    }
    // Given no column base and no group list, so a track shift must leave it visible.
    common = builder.Add({.kind = CtlKind::CheckBox, .x = 10, .y = 380, .param = family.scaleIds[0]});
    return CombiMultiLayerBase::BuildLayers();
  }
  // Null until BuildLayers has run.
  CUfwControl* common = nullptr;

 private:
  int m_columns;
};

class EditPageTest : public OpenPagesFixture<EditTabPageLayerBase> {
 protected:
  ColumnPage* OpenColumns(int kind, bool groups, int columns) {
    return Open(std::make_unique<ColumnPage>(synth.get(), kind, groups, columns));
  }
  // Reads the multi section whatever kind of page is open, so a test can also show that a
  // combination page left the CONTROL TRACK alone.
  int ControlTrack() { return synth->GetSoundSection(kModeMulti)->GetValue(CombiMultiLayerBase::kControlTrack); }
};

TEST_F(EditPageTest, IndicatorClicksSelectTheirColumnAndOnMultiTheControlTrack) {
  struct Case {
    const char* what;
    int kind;
    bool groups;
    // All of these count from 0, so track 12 is 11. A controlTrack of -1 means the click must
    // leave the CONTROL TRACK as it was.
    int columns, group, clicked, selected, controlTrack;
  };
  const Case cases[] = {
      {"multi track page, tracks 9-16 shown, track 12", 4, true, 16, 1, 11, 11, 11},
      {"multi track page, tracks 1-8 shown, track 3", 4, true, 16, 0, 2, 2, 2},
      {"multi play page, panel 13", 4, false, 16, 0, 13, 13, 13},
      {"combination page, timbre 6", 1, false, 8, 0, 5, 5, -1},
  };
  for (const Case& c : cases) {
    ColumnPage* page = OpenColumns(c.kind, c.groups, c.columns);
    ASSERT_EQ(page->GetIndicators().size(), static_cast<size_t>(c.columns));
    page->ShowTrackGroup(c.group);
    // Starts each case at 0. The multi cases expect 11, 2 and 13, so the click itself has to move
    // the value.
    synth->GetSoundSection(kModeMulti)->SetValue(CombiMultiLayerBase::kControlTrack, 0);
    const int before = ControlTrack();
    // The click selects the column, yet false is returned; the selectors tested further down
    // return true.
    EXPECT_FALSE(page->OnControlAction(page->GetIndicators()[static_cast<size_t>(c.clicked)], 5, 5, {}));
    EXPECT_EQ(page->GetSelectedPanel(), c.selected) << c.what;
    EXPECT_EQ(ControlTrack(), c.controlTrack == -1 ? before : c.controlTrack) << c.what;
  }
}

TEST_F(EditPageTest, MultiPagesFollowTheControlTrackAndCombinationPagesShowNoMarks) {
  // Set and settled before the page exists, so the selection of 9 can come only from building the
  // page, not from a change notice.
  synth->GetSoundSection(kModeMulti)->SetValue(CombiMultiLayerBase::kControlTrack, 9);
  Settle();
  ColumnPage* multi = OpenColumns(4, true, 16);
  EXPECT_EQ(multi->GetSelectedPanel(), 9) << "built while the CONTROL TRACK is 9";
  EXPECT_TRUE(multi->GetPanel(9)->IsSelectable());

  // This time the page is open, and the change reaches it while Settle runs.
  synth->GetSoundSection(kModeMulti)->SetValue(CombiMultiLayerBase::kControlTrack, 4);
  Settle();
  EXPECT_EQ(multi->GetSelectedPanel(), 4);
  const uint8_t sound[2] = {0, 0};
  // No Settle follows this write. The selection has to move to 7 within the OnDataChanged call
  // itself.
  synth->GetSoundSection(kModeMulti)->SetValueEx(CombiMultiLayerBase::kControlTrack, 7, 0);
  multi->OnDataChanged(synth.get(), 4, sound);
  EXPECT_EQ(multi->GetSelectedPanel(), 7) << "before the refresh after a transfer";

  // The CONTROL TRACK is still 7 here, so a selection of 0 shows that a combination page doesn't
  // follow it.
  ColumnPage* combi = OpenColumns(1, false, 8);
  EXPECT_EQ(combi->GetSelectedPanel(), 0);
  EXPECT_FALSE(combi->GetPanel(0)->IsSelectable());
}

TEST_F(EditPageTest, TheTrackShiftShowsOneGroupAndLeavesCommonControlsAlone) {
  ColumnPage* page = OpenColumns(4, true, 16);
  // A column counts as shown only when its indicator, its check box and its panel are all visible.
  auto shown = [&](int column) {
    return page->GetIndicators()[static_cast<size_t>(column)]->IsVisible() &&
           page->FindControl(ColumnBase(column) + 0x0E, 0)->IsVisible() &&
           page->GetPanel(column)->IsVisible();
  };
  page->ShowTrackGroup(1);
  EXPECT_EQ(page->GetShownGroup(), 1);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(shown(c), c >= 8) << c;
  EXPECT_TRUE(page->common->IsVisible());
  page->ShowTrackGroup(0);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(shown(c), c < 8) << c;
  EXPECT_TRUE(page->common->IsVisible());

  // A page without groups does not keep the group.
  ColumnPage* play = OpenColumns(4, false, 16);
  play->ShowTrackGroup(1);
  EXPECT_EQ(play->GetShownGroup(), 0);
}

TEST_F(EditPageTest, IndicatorsFlashForNotesOnTheirColumnsChannel) {
  struct Case {
    const char* what;
    int mode;
    int kind, columns;
    // The low four bits are the channel counted from 0: 0x93 is a note-on for channel index 3,
    // which musicians call channel 4.
    int status;
    std::vector<int> flashing;
  };
  const Case cases[] = {
      {"multi: only the track on channel 4", 4, 4, 16, 0x93, {3}},
      {"multi: channel 16 is a channel like the others", 4, 4, 16, 0x9F, {15}},
      {"combination: the timbre's channel and the global channel", 1, 1, 8, 0x92, {2, 7}},
      {"program mode: nothing", 3, 1, 8, 0x92, {}},
      {"global mode: nothing", 6, 4, 16, 0x93, {}},
  };
  for (const Case& c : cases) {
    synth->SetMode(c.mode);
    ColumnPage* page = OpenColumns(c.kind, c.kind == 4, c.columns);
    // Column i listens on channel i; the last combination timbre on the global channel.
    for (int i = 0; i < c.columns; ++i) {
      // The id steps by 0x100 per column, so column 7 uses 0x804. The section is resolved for each
      // id, as columns need not share one.
      ISection* track = page->ResolveSection(c.kind, 0x104 + 0x100 * i);
      ASSERT_NE(track, nullptr);
      // 16 stands for the global channel, while multi column 15 gets 15, the ordinary channel 16.
      // The expected {2, 7} for 0x92 thus relies on the global channel being index 2, which this
      // test does not set.
      track->SetValueEx(0x104 + 0x100 * i, c.kind == 1 && i == 7 ? 16 : i, 0);
    }
    // Clears any flash left from opening the page, so that what is lit below comes from the one
    // note.
    for (CTlkCtrlFlash* indicator : page->GetIndicators()) indicator->SetValue(0, false);
    page->ReceiveMIDI(static_cast<uint8_t>(c.status), 60, 100);
    std::vector<int> lit;
    for (int i = 0; i < c.columns; ++i) {
      CTlkCtrlFlash* indicator = page->GetIndicators()[static_cast<size_t>(i)];
      if (indicator->GetRemaining() > 0) lit.push_back(i);
    }
    EXPECT_EQ(lit, c.flashing) << c.what;
    page->Hide(false);
    // The first note's flash may still have time remaining; without this reset it would look like
    // a reaction of the hidden page.
    for (CTlkCtrlFlash* indicator : page->GetIndicators()) indicator->SetValue(0, false);
    page->ReceiveMIDI(static_cast<uint8_t>(c.status), 60, 100);
    for (CTlkCtrlFlash* indicator : page->GetIndicators()) EXPECT_LE(indicator->GetRemaining(), 0) << "hidden";
  }
}

TEST_F(EditPageTest, SelectorsAskForTheirRedBrowserAndOtherControlsDoNot) {
  auto* page = Open(std::make_unique<EditTabPageLayerBase>(synth.get(), 3));
  PageBuilder builder(page, nullptr);
  struct Case {
    int browserKind, type;
  };
  // Pairs the selector's style with the type its request must carry. The order is not regular:
  // styles 0, 1, 2 give 5, 4, 3, but 3 gives 1 and 4 gives 2.
  for (const Case& c : {Case{0, 5}, Case{1, 4}, Case{2, 3}, Case{3, 1}, Case{4, 2}}) {
    host.requests.clear();
    CUfwControl* selector =
        builder.Add({.kind = CtlKind::SoundSelector, .x = 20, .y = 20, .style = c.browserKind, .param = 0x1E00});
    EXPECT_TRUE(page->OnControlAction(selector, 1, 1, {}));
    EXPECT_EQ(host.requests, (std::vector<RecordingHost::Request>{{kRequestRedBrowser, c.type, kSectionProgEdit, 0x1E00}})) << c.browserKind;
  }
  host.requests.clear();
  // Has an id but no parameter: the click is still taken, returning true, but there is nothing to
  // request a browser for.
  CUfwControl* unbound = builder.Add({.kind = CtlKind::SoundSelector, .x = 20, .y = 60, .style = 3, .id = 77});
  EXPECT_TRUE(page->OnControlAction(unbound, 1, 1, {}));
  EXPECT_TRUE(host.requests.empty());
  CUfwControl* box = builder.Add({.kind = CtlKind::CheckBox, .x = 20, .y = 100, .param = 0x0008});
  EXPECT_FALSE(page->OnControlAction(box, 1, 1, {}));
  EXPECT_TRUE(host.requests.empty());

  auto* combi = Open(std::make_unique<EditTabPageLayerBase>(synth.get(), 1));
  PageBuilder combiBuilder(combi, nullptr);
  // The request's section follows the page's kind: the same call on a kind 1 page names the
  // combination section, and a mini selector asks for type 0.
  CUfwControl* mini = combiBuilder.Add({.kind = CtlKind::MiniSelector, .x = 1, .y = 22, .param = 0x0300});
  EXPECT_TRUE(combi->OnControlAction(mini, 1, 1, {}));
  EXPECT_EQ(host.requests, (std::vector<RecordingHost::Request>{{kRequestRedBrowser, 0, kSectionCombiEdit, 0x0300}}));
}

TEST_F(EditPageTest, ATransferRefreshesEveryControlAtOnce) {
  auto* page = Open(std::make_unique<EditTabPageLayerBase>(synth.get(), 3));
  PageBuilder builder(page, nullptr);
  CUfwControl* field = builder.Add({.kind = CtlKind::EditText, .x = 20, .y = 20, .w = 40, .h = 13, .param = 0x1D03});
  ISection* section = page->ResolveSection(3, 0x1D03);
  ASSERT_NE(section, nullptr);
  section->SetValueEx(0x1D03, 42, 0);
  // Makes the field differ from the section's 42, so the check can pass only if the transfer
  // really rewrites the field.
  field->SetValue(-5, false);
  const uint8_t sound[2] = {0, 0};
  page->OnDataChanged(synth.get(), 3, sound);
  EXPECT_EQ(field->GetValue(), 42) << "without waiting for the idle";
}

TEST_F(EditPageTest, TheLowerStripHoldsLayoutPagesInThePagesKind) {
  auto* page = Open(std::make_unique<EditTabPageLayerBase>(synth.get(), 3));
  ASSERT_TRUE(page->CreateLowerTabs("Tab_Low_Prog_Basic", EditTabPageLayerBase::kLowerTabsY));
  CTabControl* strip = page->GetLowerTabs();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->GetRect().left, 7);
  EXPECT_EQ(strip->GetRect().top, 142);
  CTabPageLayer* first = page->AddLayoutSubPage(1024);
  // The second argument asks for a CTabPageLayerEx, the class that takes typed notes; left out, a
  // plain page is made, as the casts below check.
  CTabPageLayer* typing = page->AddLayoutSubPage(1029, true);
  // Even this id must yield a page, which counts as the strip's third.
  CTabPageLayer* missing = page->AddLayoutSubPage(99999);
  ASSERT_TRUE(first && typing && missing);
  EXPECT_EQ(strip->GetPageCount(), 3);
  EXPECT_EQ(strip->GetSelected(), 0);
  EXPECT_EQ(first->GetSectionKind(), 3);
  EXPECT_GT(first->GetBindingCount(), 0u);
  EXPECT_NE(dynamic_cast<CTabPageLayerEx*>(typing), nullptr);
  EXPECT_EQ(dynamic_cast<CTabPageLayerEx*>(first), nullptr);

  std::vector<int> ids;
  page->GetUtilityMenuIds(&ids);
  EXPECT_TRUE(ids.empty()) << "the base offers nothing";
  ColumnPage* multi = OpenColumns(4, true, 16);
  multi->GetUtilityMenuIds(&ids);
  EXPECT_EQ(ids, UtilityMenuIdsOf(4));
}

TEST_F(EditPageTest, ANoteFromTheInstrumentIsTypedWhileThePageIsShown) {
  // Made directly instead of through Open, so the test creates, shows and destroys the page
  // itself.
  auto page = std::make_unique<CTabPageLayerEx>(synth.get(), "");
  page->SetSectionKind(3);
  page->AddNoteParam(0x1D0A);
  ASSERT_TRUE(page->Create(0, 0, 300, 200, editor.get()));
  page->Show(false);
  PageBuilder builder(page.get(), nullptr);
  auto* field = dynamic_cast<CUfwCtrlCharEditText*>(
      builder.Add({.kind = CtlKind::EditText, .x = 114, .y = 20, .w = 40, .h = 13, .param = 0x1D0A}));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->StartEditing(nullptr));
  ParamDef row{};
  // Fetches the parameter's converter, so the expected texts come from the same conversion and no
  // note spelling is written into the test.
  ASSERT_TRUE(page->GetParamRange(&row, 3, 0x1D0A));
  auto text = [&] { return std::string(static_cast<const char*>(field->GetText())); };

  page->Hide(false);
  const uint8_t on[3] = {0x90, 64, 90};
  page->OnMIDIMessage(synth.get(), on, 3);
  EXPECT_NE(text(), std::string(row.converter->ToText(64).Full())) << "hidden";
  // Shown again before the note-off, so that being hidden can't be why it is ignored.
  page->Show(false);
  const uint8_t off[3] = {0x80, 64, 0};
  page->OnMIDIMessage(synth.get(), off, 3);
  EXPECT_NE(text(), std::string(row.converter->ToText(64).Full())) << "a note-off";
  page->OnMIDIMessage(synth.get(), on, 3);
  EXPECT_EQ(text(), std::string(row.converter->ToText(64).Full()));
  // A note-on status with neither note nor velocity byte; the length of 1 tells the page so, and
  // it must take the note as 0.
  const uint8_t shortOn[1] = {0x91};
  page->OnMIDIMessage(synth.get(), shortOn, 1);
  EXPECT_EQ(text(), std::string(row.converter->ToText(0).Full())) << "a short message types note 0";
  page->Destroy();
}

}  // namespace
}  // namespace PageTest
