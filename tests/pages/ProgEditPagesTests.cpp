// The program edit pages: every control bound to the row it should show, the controls
// that follow the OSCILLATOR MODE, the filter view and its handles, and what the pages
// show of single, double and drum programs of the factory data.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "editor/pages/program/ProgEditPages.h"
#include "tests/pages/BoundControlChecks.h"
#include "tests/pages/FactoryPrograms.h"
#include "tests/pages/PageFixture.h"
#include "ui/controls/CRWCtrlFilterGraph.h"
#include "ui/controls/CRWCtrlGraph.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/CUfwCtrlSlideSwitch.h"
#include "ui/controls/QEKnob.h"
#include "ui/controls/QESoundSelector.h"
#include "ui/controls/QEStaticText.h"

namespace PageTest {
namespace {

using namespace PageKit;

// Opens the program edit pages on the fixture's synth and compares what they bind and show with
// rows listed by hand. AllPages supplies the pages and their rows to the first and last tests; the
// tests between them write values into the edit section, let the notices reach the pages and read
// controls and graph handles back. The pages share one synth, so a value set through one page's
// section is seen by the others. A page must be open before SetMode is called, because the section
// is resolved through the first open page.
constexpr int kO2 = 0x0D00;

// What each page must bind, written out from the pages' definitions rather than from
// their tables: the controls of the upper area and the points of the envelope graphs.
struct Expected {
  const char* name;
  // A factory rather than a page, since the synth it needs exists only inside a running test.
  std::function<std::unique_ptr<ProgEditLayer>(IRemoteSynth*)> make;
  // A set, so a row shown by several controls is listed once.
  std::set<int> ids;
  // In tab order, since the comparison goes element by element.
  std::vector<int> subPages;
};

// Gives the 13 rows of one oscillator's filter page. With o = 0 they start at 0x0600; with o = kO2
// the same rows move up by 0x0D00, so 0x0600 becomes 0x1300 and the run 0x0900 to 0x0908 becomes
// 0x1600 to 0x1608.
std::set<int> FilterIds(int o) {
  std::set<int> ids = {o + 0x0600, o + 0x0700, o + 0x0602, o + 0x0800};
  for (int i = 0; i <= 8; ++i) ids.insert(o + 0x0900 + i);
  return ids;
}

std::vector<Expected> AllPages() {
  std::set<int> amp = {0x0B00, 0x0E00, 0x0B00 + kO2, 0x0E00 + kO2};
  // Adds the eight rows of both amplifier envelopes in one pass: 0x0C00 to 0x0C07 and, shifted by
  // kO2, 0x1900 to 0x1907. With the four rows above, the page must bind 20.
  for (int i = 0; i <= 7; ++i) amp.insert({0x0C00 + i, 0x0C00 + kO2 + i});
  return {
      {"Basic", [](IRemoteSynth* s) { return std::make_unique<ProgBasicLayer>(s); },
       {0x0001, 0x0201, 0x0206, 0x0F01, 0x0F06}, {1024, 1029, 1031, 1032, 1034}},
      {"Pitch", [](IRemoteSynth* s) { return std::make_unique<ProgPitchLayer>(s); },
       {0x0506, 0x1206, 0x050B, 0x050C, 0x050D, 0x120B, 0x120C, 0x120D, 0x0100, 0x0101, 0x0102, 0x0103, 0x0104,
        0x0105},
       {1036, 1038, 1040, 1042, 1043}},
      {"LFOs", [](IRemoteSynth* s) { return std::make_unique<ProgLFOsLayer>(s); },
       {0x0300, 0x0302, 0x0400, 0x0402, 0x1000, 0x1002, 0x1100, 0x1102}, {1044, 1045, 1046, 1047}},
      {"Filter OSC1", [](IRemoteSynth* s) { return std::make_unique<ProgFilterLayer>(s, 0); }, FilterIds(0),
       {1048, 1049, 1050, 1051, 1052}},
      {"Filter OSC2", [](IRemoteSynth* s) { return std::make_unique<ProgFilterLayer>(s, 1); }, FilterIds(kO2),
       {1053, 1054, 1055, 1056, 1057}},
      {"Amp", [](IRemoteSynth* s) { return std::make_unique<ProgAmpLayer>(s); }, amp,
       {1058, 1059, 1060, 1061, 1062, 1063}},
  };
}

// Controls that show no parameter of their own.
bool Unbindable(CUfwControl* control) {
  // Told apart by control class, not by id, so a new kind of control counts as bindable until it
  // is added here.
  return dynamic_cast<QEStaticText*>(control) != nullptr || dynamic_cast<CRWCtrlGraph*>(control) != nullptr ||
         dynamic_cast<CTabControl*>(control) != nullptr;
}

// Reads one handle of a graph. A refused index is recorded as a failure without ending the test,
// and the point starts as -1 in each field, so a comparison with a real position fails too.
EnvelopePoint PointOf(const CRWCtrlGraph* graph, int index) {
  EnvelopePoint point{-1, -1, -1};
  EXPECT_TRUE(graph->GetPoint(&point, index));
  return point;
}

class ProgPagesTest : public OpenPagesFixture<ProgEditLayer> {
 protected:
  // Writes the oscillator mode through the section, as an edit would, then settles the open pages.
  // The assertion leaves only this helper, so the calling test runs on after a failure here.
  void SetMode(int mode) {
    ISection* edit = pages.front()->ResolveSection(3, ProgEditLayer::kOscMode);
    ASSERT_NE(edit, nullptr);
    edit->SetValue(ProgEditLayer::kOscMode, mode);
    SettleAll();
  }
  // The pages are settled whether or not a program of that mode was found; the caller has to
  // assert the result.
  bool SelectProgramOfMode(int mode) {
    const bool selected = SelectFactoryProgram(synth.get(), mode);
    SettleAll();
    return selected;
  }
};

TEST_F(ProgPagesTest, EveryControlIsBoundToItsRowOfTheProgramTable) {
  for (const Expected& e : AllPages()) {
    SCOPED_TRACE(e.name);
    ProgEditLayer* page = Open(e.make(synth.get()));
    // The tables themselves: every parameter is a row of the program-edit section.
    for (const PlanBlock& block : page->GetPagePlan().upper)
      for (const CtlPlan& plan : block.plans) {
        // The page's offset is added to the block's base, so the row checked is the one for this
        // page's oscillator and not just the one written in the table.
        const int param = PlanParam(plan, block.idBase + page->GetParamOffset());
        if (param == kUnbound) continue;
        // The null check below comes first in the condition, so an unresolved section is reported
        // as a failure instead of being called.
        ISection* section = page->ResolveSection(3, param);
        ParamDef row{};
        EXPECT_TRUE(section != nullptr && section->GetParamInfoById(param, &row)) << std::hex << param;
      }
    // The controls on the page: each bound, to an expected row, and every expected row bound.
    const std::set<int>& expected = e.ids;
    // Collects the rows met on the page for the reverse check after the loop; two controls on one
    // row count once.
    std::set<int> bound;
    for (int i = 0; i < page->GetControlCount(); ++i) {
      CUfwControl* control = page->GetControl(i);
      const ParamBinding binding = page->FindBinding(control);
      if (Unbindable(control)) {
        EXPECT_EQ(binding.id, -1) << "control " << std::hex << control->GetId();
        continue;
      }
      // Fatal, because the following checks call through the section.
      ASSERT_NE(binding.section, nullptr) << "unbound control " << std::hex << control->GetId();
      ParamDef row{};
      EXPECT_TRUE(binding.section->GetParamInfoById(binding.id, &row)) << std::hex << binding.id;
      EXPECT_EQ(binding.section, page->ResolveSection(3, binding.id));
      EXPECT_TRUE(expected.count(binding.id)) << "wrongly bound to " << std::hex << binding.id;
      bound.insert(binding.id);
    }
    // The loop above catches a control on a wrong row, and this one catches a row that no control
    // shows. Neither check alone would find both mistakes.
    for (int id : expected) EXPECT_TRUE(bound.count(id)) << "nothing shows " << std::hex << id;
    EXPECT_EQ(page->GetPagePlan().subPages.size(), e.subPages.size());
    EXPECT_TRUE(std::equal(e.subPages.begin(), e.subPages.end(), page->GetPagePlan().subPages.begin()));
    ASSERT_NE(page->GetLowerTabs(), nullptr);
    EXPECT_EQ(page->GetLowerTabs()->GetPageCount(), static_cast<int>(e.subPages.size()));
    std::vector<int> menu;
    page->GetUtilityMenuIds(&menu);
    EXPECT_EQ(menu, UtilityMenuIdsOf(3));
  }
}

TEST_F(ProgPagesTest, TheSecondOscillatorsGraphsAndTheHighSelectorFollowTheOscillatorMode) {
  auto* basic = Open(std::make_unique<ProgBasicLayer>(synth.get()));
  auto* filter1 = Open(std::make_unique<ProgFilterLayer>(synth.get(), 0));
  auto* filter2 = Open(std::make_unique<ProgFilterLayer>(synth.get(), 1));
  auto* amp = Open(std::make_unique<ProgAmpLayer>(synth.get()));
  filter2->Hide(false);  // a hidden page follows the mode when it is shown
  struct Case {
    int mode;
    bool second;
    int highBrowser;  // red browser type of the OSC1 High selector
  };
  const int multisample = RedBrowserTypeOf(4), drumKit = RedBrowserTypeOf(1);
  // Mode 1 comes first and last, so the graphs are seen to be enabled again after being disabled,
  // not only switched off.
  for (const Case& c : {Case{1, true, multisample}, Case{0, false, multisample}, Case{2, false, drumKit},
                        Case{1, true, multisample}}) {
    SCOPED_TRACE(c.mode);
    SetMode(c.mode);
    // The mode change must leave nothing waiting on the hidden page; it catches up in Show.
    EXPECT_EQ(filter2->GetQueuedEventCount(), 0u);
    filter2->Show(false);
    for (int id : {ProgFilterLayer::kFilterGraph, ProgFilterLayer::kFilterEGGraph}) {
      ASSERT_NE(filter2->FindUpperControl(id), nullptr);
      EXPECT_EQ(filter2->FindUpperControl(id)->IsEnabled(), c.second);
      EXPECT_TRUE(filter1->FindUpperControl(id)->IsEnabled()) << "the first oscillator's filter always";
    }
    // Hidden again so that the next round's mode change also meets a hidden page.
    filter2->Hide(false);
    EXPECT_EQ(amp->FindUpperControl(ProgAmpLayer::kAmp2Graph)->IsEnabled(), c.second);
    EXPECT_TRUE(amp->FindUpperControl(0x10000)->IsEnabled());

    // Drops the requests of the round before, as the comparison below is with the whole list, in
    // order.
    host.requests.clear();
    for (int id : {0x0201, 0x0206, 0x0F01, 0x0F06}) {
      CUfwControl* selector = basic->FindUpperControl(id);
      ASSERT_NE(dynamic_cast<QESoundSelector*>(selector), nullptr);
      EXPECT_TRUE(basic->OnControlAction(selector, 1, 1, {}));
    }
    constexpr int red = kRequestRedBrowser, page = kSectionProgEdit;
    // Only the first entry varies with the mode: in mode 2 the selector of row 0x0201 asks for
    // drum kits, while the other three still ask for multisamples.
    EXPECT_EQ(host.requests, (std::vector<RecordingHost::Request>{{red, c.highBrowser, page, 0x0201},
                                                                  {red, multisample, page, 0x0206},
                                                                  {red, multisample, page, 0x0F01},
                                                                  {red, multisample, page, 0x0F06}}));
  }
}

TEST_F(ProgPagesTest, TheFilterTypeSwapsTheSecondColumnAtOnceAndTheHandlesFollowTheModel) {
  for (int osc : {0, 1}) {
    SCOPED_TRACE(osc);
    auto* page = Open(std::make_unique<ProgFilterLayer>(synth.get(), osc));
    SetMode(ProgEditLayer::kDouble);  // the second oscillator's rows are writable
    const int o = osc * kO2;
    ISection* edit = page->ResolveSection(3, o + 0x0600);
    ASSERT_NE(edit, nullptr);
    // Three different values, so a handle that follows the wrong row shows up. Frequencies appear
    // at twice their value: 40 gives time 80 and 30 gives time 60.
    edit->SetValue(o + 0x0700, 40);
    edit->SetValue(o + 0x0602, 12);
    edit->SetValue(o + 0x0800, 30);
    CUfwControl* label = page->FindUpperControl(ProgFilterLayer::kColumn1Label);
    CUfwControl* resonance = page->FindUpperControl(o + 0x0602);
    CUfwControl* frequencyB = page->FindUpperControl(o + 0x0800);
    ASSERT_TRUE(label && resonance && frequencyB && page->GetFilterGraph());
    CRWCtrlFilterGraph* graph = page->GetFilterGraph();

    edit->SetValue(o + 0x0600, 1);
    Pump();  // no idle: the page follows on the notice itself
    EXPECT_EQ(TextOf(label), "HPF");
    EXPECT_FALSE(resonance->IsVisible());
    EXPECT_TRUE(frequencyB->IsVisible());
    EXPECT_EQ(PointOf(graph, 0).time, 80);
    // The resonance row still holds 12, but with this type the handle stays on the line at 99.
    EXPECT_EQ(PointOf(graph, 0).level, 99);
    EXPECT_EQ(PointOf(graph, 1).time, 60);
    EXPECT_EQ(page->FindUpperControl(o + 0x0600)->GetValue(), 1);

    edit->SetValue(o + 0x0600, 0);
    Pump();
    EXPECT_EQ(TextOf(label), "Resonance");
    EXPECT_TRUE(resonance->IsVisible());
    EXPECT_FALSE(frequencyB->IsVisible());
    // The 12 set at the start has survived the change of type and lifts the handle to 111.
    EXPECT_EQ(PointOf(graph, 0).level, 99 + 12);

  }
}

TEST_F(ProgPagesTest, DraggingAFilterHandleSetsTheFrequenciesAndTheResonance) {
  auto* page = Open(std::make_unique<ProgFilterLayer>(synth.get(), 1));
  SetMode(kModeCombiEdit);
  ISection* edit = page->ResolveSection(3, kO2 + 0x0600);
  struct Case {
    int type;
    EnvelopePoint dragged;
    int frequencyA, frequencyB, resonance;
    EnvelopePoint shown;
  };
  // A point is index, level, time. Time is twice the frequency and level is 99 plus the resonance,
  // so level 150 at time 100 gives resonance 51 and frequency 50. The cases build on each other:
  // the 22 set by the third is still expected in the fourth, where handle 1 moves only the second
  // frequency, 130 / 2 = 65.
  const Case cases[] = {
      {0, {0, 150, 100}, 50, 30, 51, {0, 150, 100}},  // above the line: resonance
      {0, {0, 20, 60}, 30, 30, 0, {0, 99, 60}},       // below the line: resonance 0, back on the line
      {1, {0, 20, 44}, 22, 30, 0, {0, 99, 44}},       // two filters: the level stays on the line
      {1, {1, 170, 130}, 22, 65, 0, {1, 99, 130}},
  };
  // Known start values for the rows that the first drags must leave alone.
  edit->SetValue(kO2 + 0x0800, 30);
  edit->SetValue(kO2 + 0x0602, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dragged.time);
    edit->SetValue(kO2 + 0x0600, c.type);
    Pump();
    // Hands the page the dragged point directly, in the graph's name, without any mouse input.
    page->OnControlTextChanged(page->GetFilterGraph(), &c.dragged);
    EXPECT_EQ(edit->GetValue(kO2 + 0x0700), c.frequencyA);
    EXPECT_EQ(edit->GetValue(kO2 + 0x0800), c.frequencyB);
    EXPECT_EQ(edit->GetValue(kO2 + 0x0602), c.resonance);
    const EnvelopePoint shown = PointOf(page->GetFilterGraph(), c.shown.index);
    EXPECT_EQ(shown.level, c.shown.level);
    EXPECT_EQ(shown.time, c.shown.time);
  }
}

TEST_F(ProgPagesTest, BoundControlsShowTheirRowsOfSingleDoubleAndDrumPrograms) {
  std::vector<ProgEditLayer*> open;
  // All six pages stay open together, so each program change has to reach every one of them.
  for (const Expected& e : AllPages()) open.push_back(Open(e.make(synth.get())));
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(SelectProgramOfMode(mode));
    int checked = 0;
    for (ProgEditLayer* page : open) {
      for (int i = 0; i < page->GetControlCount(); ++i)
        if (ExpectShowsItsRow(page, page->GetControl(i))) ++checked;
    }
    // Guards against an empty pass: if the helper found nothing to compare, no expectation would
    // fail. The count is the sum over all pages.
    EXPECT_GT(checked, 20);
  }
}

}  // namespace
}  // namespace PageTest
