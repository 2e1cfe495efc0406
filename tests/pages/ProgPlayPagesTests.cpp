// The program play, arpeggiator and effect pages: every control bound to the row it
// should show, the play page's captions, notes typed into the scan zone, the master
// page's routing switches and chain picture, the effect editors' rebuilds, and the
// arpeggiator's settings going to the instrument and coming back from it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "editor/layers/QEControlContainer.h"
#include "editor/pages/kit/EffectEditLayer.h"
#include "editor/pages/program/ProgPlayPages.h"
#include "synth/link/SysExMessages.h"
#include "tests/pages/BoundControlChecks.h"
#include "tests/pages/FactoryPrograms.h"
#include "tests/pages/InstrumentFixture.h"
#include "tests/pages/PageFixture.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/core/CUfwBmp.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/core/UfwListeners.h"
#include "ui/controls/CRWCtrlValueBar.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/QEStaticText.h"

namespace PageTest {
namespace {

using namespace PageKit;

// What each page must bind, written out from the pages' definitions rather than from their
// tables, and its lower strip: layout pages by number, effect editors by -1 - index.
struct Expected {
  const char* name;
  // The section kind the page's rows belong to: 2 for the play page, 3 for the others.
  int kind;
  std::function<std::unique_ptr<ProgEditLayer>(IRemoteSynth*)> make;
  std::set<int> ids;
  // Empty for a page without a strip. For example {1065, -2, -3, 1066} means a layout page, the
  // editors of effects 1 and 2, then another layout page.
  std::vector<int> strip;
};

// Builds the list anew on each call. The play page has 16 rows, among them 0 to 7 for its eight
// columns; the arpeggiator page has 25, among them the run 0x1D00 to 0x1D0D.
std::vector<Expected> AllPages() {
  std::set<int> play = {0x0101, 0x0200, 0x0201, 0x0202, 0x0206, 0x0207, 0x0208, 0x0209};
  for (int n = 0; n < 8; ++n) play.insert(n);
  std::set<int> arp = {0x1C01, 0x0012, 0x0013, 0x0014, 0x0015, 0x000C, 0x000D, 0x000E, 0x000F, 0x0010, 0x0011};
  for (int id = 0x1D00; id <= 0x1D0D; ++id) arp.insert(id);
  return {
      {"Play", 2, [](IRemoteSynth* s) { return std::make_unique<ProgPlayLayer>(s); }, play, {}},
      {"Arpeggiator", 3, [](IRemoteSynth* s) { return std::make_unique<ProgArpControlsLayer>(s); }, arp, {}},
      {"Insert FX", 3, [](IRemoteSynth* s) { return std::make_unique<ProgInsertFXLayer>(s); },
       {0x1E00, 0x1E01, 0x0007, 0x0008, 0x0E03, 0x0E04, 0x1B03, 0x1B04}, {1064, -1}},
      {"Master FX", 3, [](IRemoteSynth* s) { return std::make_unique<ProgMasterFXLayer>(s); },
       {0x2000, 0x2001, 0x2002, 0x2003}, {1065, -2, -3, 1066}},
  };
}

// Controls that show no parameter of their own: labels, the strip, the routing switches.
bool Unbindable(QESynthLayer* page, CUfwControl* control) {
  // The id is tested only on the master page, so a control elsewhere whose id happens to fall in
  // the switches' range must still be bound.
  const bool routing = dynamic_cast<ProgMasterFXLayer*>(page) != nullptr && MasterFXBlock::RoutingTab(control->GetId()) != -1;
  return routing || dynamic_cast<QEStaticText*>(control) != nullptr || dynamic_cast<CTabControl*>(control) != nullptr;
}

class ProgPlayPagesTest : public OpenPagesFixture<ProgEditLayer> {
 protected:
  static constexpr const char* kBackground = "Background_MainTab_Large";
  // Finds a caption by the exact top left corner of its rectangle, as captions have no row to be
  // found by. The null result matters as much as a hit: the caption test uses it to prove that no
  // label stands at a place.
  QEStaticText* LabelAt(QESynthLayer* page, int x, int y) {
    for (int i = 0; i < page->GetControlCount(); ++i) {
      auto* label = dynamic_cast<QEStaticText*>(page->GetControl(i));
      if (label != nullptr && label->GetRect().left == x && label->GetRect().top == y) return label;
    }
    return nullptr;
  }
};

TEST_F(ProgPlayPagesTest, EveryControlIsBoundToItsRowOfTheProgramTables) {
  for (const Expected& e : AllPages()) {
    SCOPED_TRACE(e.name);
    ProgEditLayer* page = Open(e.make(synth.get()), kBackground);
    EXPECT_EQ(page->GetSectionKind(), e.kind);
    // The tables themselves: every parameter is a row of the page's section.
    for (const PlanBlock& block : page->GetPagePlan().upper)
      for (const CtlPlan& plan : block.plans) {
        // Unlike the edit pages, these blocks need no page offset: the block's base alone leads to
        // the row.
        const int param = PlanParam(plan, block.idBase);
        if (param == kUnbound) continue;
        // Resolved with the page's own kind, so a play page row must exist in section kind 2 and
        // not merely in the edit section.
        ISection* section = page->ResolveSection(e.kind, param);
        ParamDef row{};
        EXPECT_TRUE(section != nullptr && section->GetParamInfoById(param, &row)) << std::hex << param;
      }
    std::set<int> bound;
    for (int i = 0; i < page->GetControlCount(); ++i) {
      CUfwControl* control = page->GetControl(i);
      const ParamBinding binding = page->FindBinding(control);
      if (Unbindable(page, control)) {
        EXPECT_EQ(binding.section, nullptr) << "control " << std::hex << control->GetId();
        continue;
      }
      ASSERT_NE(binding.section, nullptr) << "unbound control " << std::hex << control->GetId();
      ParamDef row{};
      EXPECT_TRUE(binding.section->GetParamInfoById(binding.id, &row)) << std::hex << binding.id;
      // The binding must hold the very section object the page resolves, not another one that
      // happens to have the same row.
      EXPECT_EQ(binding.section, page->ResolveSection(e.kind, binding.id));
      EXPECT_TRUE(e.ids.count(binding.id)) << "wrongly bound to " << std::hex << binding.id;
      bound.insert(binding.id);
    }
    // Together with the check inside the loop this makes the bound rows and the expected rows
    // equal as sets.
    for (int id : e.ids) EXPECT_TRUE(bound.count(id)) << "nothing shows " << std::hex << id;

    // The lower strip: layout pages and effect editors of the page's sound, in order.
    CTabControl* strip = page->GetLowerTabs();
    // Fatal, since the loop below calls the strip once for each expected tab. When both are absent
    // the loop has nothing to do.
    ASSERT_EQ(strip == nullptr, e.strip.empty());
    for (size_t t = 0; t < e.strip.size(); ++t) {
      auto* effect = dynamic_cast<EffectEditLayer*>(strip->GetPage(static_cast<int>(t)));
      // A negative entry must be an effect editor and a positive one must not, so swapped tabs
      // fail even where the number of tabs is right.
      EXPECT_EQ(effect != nullptr, e.strip[t] < 0) << "tab " << t;
      if (effect != nullptr) {
        // Undoes the coding of the strip list: an entry of -3 gives -1 + 3 = 2.
        EXPECT_EQ(effect->GetEffectIndex(), -1 - e.strip[t]);
        EXPECT_EQ(effect->GetSectionKind(), 3);
      }
    }
    if (strip != nullptr) {
      EXPECT_EQ(strip->GetPageCount(), static_cast<int>(e.strip.size()));
    }
    std::vector<int> menu;
    page->GetUtilityMenuIds(&menu);
    // Kind 3 is expected even from the play page, whose own section is kind 2.
    EXPECT_EQ(menu, UtilityMenuIdsOf(3)) << "the Program list";
  }
}

TEST_F(ProgPlayPagesTest, PlayColumnsHaveOneOrTwoCaptionLinesABarAndAField) {
  auto* page = Open(std::make_unique<ProgPlayLayer>(synth.get()), kBackground);
  struct Column {
    int n;
    const char* first;
    const char* second;
    // The limits of the column's row, checked against the parameter table and not against the bar.
    int min, max;
  };
  for (const Column& c : {Column{0, "Octave", nullptr, -3, 3}, Column{1, "Stretch", nullptr, -12, 12},
                          Column{2, "OSC", "Balance", -10, 10}, Column{6, "IFX", "Balance", -10, 10},
                          Column{7, "MFX", "Balance", -10, 10}}) {
    SCOPED_TRACE(c.first);
    // Columns are 45 pixels apart from 18: column 6 has its bar at 288 and its captions 8 pixels
    // further left, at 280.
    const int x = 18 + 45 * c.n;
    // A single caption sits at height 20, a pair at 14 and 26 on either side of it. Each branch
    // also checks that the other arrangement is absent, so a column can't carry both.
    if (c.second == nullptr) {
      ASSERT_NE(LabelAt(page, x - 8, 20), nullptr);
      EXPECT_EQ(TextOf(LabelAt(page, x - 8, 20)), c.first);
      EXPECT_EQ(LabelAt(page, x - 8, 14), nullptr);
    } else {
      ASSERT_NE(LabelAt(page, x - 8, 14), nullptr);
      ASSERT_NE(LabelAt(page, x - 8, 26), nullptr);
      EXPECT_EQ(TextOf(LabelAt(page, x - 8, 14)), c.first);
      EXPECT_EQ(TextOf(LabelAt(page, x - 8, 26)), c.second);
      EXPECT_EQ(LabelAt(page, x - 8, 20), nullptr);
    }
    CUfwControl* bar = page->FindControl(c.n, 0);
    // Bar and field show the same row, so the field's control id carries an extra bit to keep the
    // two apart on the page. The bindings below must both lead back to the plain row number.
    CUfwControl* field = page->FindControl(c.n | ProgPlayLayer::kFieldId, 0);
    ASSERT_NE(dynamic_cast<CRWCtrlVerticalValueBar*>(bar), nullptr);
    ASSERT_NE(dynamic_cast<CUfwCtrlCharEditText*>(field), nullptr);
    EXPECT_EQ(bar->GetRect().left, x);
    EXPECT_EQ(bar->GetRect().top, 46);
    EXPECT_EQ(page->FindBinding(bar).id, c.n);
    EXPECT_EQ(page->FindBinding(field).id, c.n);
    ParamDef row{};
    ASSERT_TRUE(page->GetParamRange(&row, 2, c.n));
    EXPECT_EQ(row.minValue, c.min);
    EXPECT_EQ(row.maxValue, c.max);
  }
}

TEST_F(ProgPlayPagesTest, BoundControlsShowTheirRowsOfSingleDoubleAndDrumPrograms) {
  std::vector<ProgEditLayer*> open;
  for (const Expected& e : AllPages()) open.push_back(Open(e.make(synth.get()), kBackground));
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(SelectFactoryProgram(synth.get(), mode));
    // The new program has to reach the pages before their controls are compared with the rows.
    SettleAll();
    for (ProgEditLayer* page : open) {
      // Counted afresh for each page, so one page that shows nothing can't hide behind the others.
      int checked = 0;
      for (int i = 0; i < page->GetControlCount(); ++i)
        if (ExpectShowsItsRow(page, page->GetControl(i))) ++checked;
      EXPECT_GE(checked, 4);
    }
  }
}

TEST_F(ProgPlayPagesTest, APlayedNoteFillsOnlyTheScanZoneFieldBeingEdited) {
  auto* page = Open(std::make_unique<ProgArpControlsLayer>(synth.get()), kBackground);
  // Null if there is no such control or it is no edit field; the callers assert this before use.
  auto field = [&](int id) { return dynamic_cast<CUfwCtrlCharEditText*>(page->FindControl(id, 0)); };
  // Turns a value into text with the row's own converter, so the test compares with what the field
  // would show and holds no note names of its own.
  auto textOf = [&](int id, int value) {
    ParamDef row{};
    EXPECT_TRUE(page->GetParamRange(&row, 3, id));
    return std::string(row.converter->ToText(value).Full());
  };
  struct Case {
    int id;
    int typed;  // -1: nothing typed
  };
  // A note of 64 with velocity 90, from the main window and from the instrument.
  for (bool fromInstrument : {false, true}) {
    // The key fields must take the note number and the velocity fields the velocity; 64 and 90
    // differ, so a mix-up shows. The last field is on the same page but outside the scan zone and
    // must ignore the note.
    for (const Case& c : {Case{ProgArpControlsLayer::kTopKey, 64}, Case{ProgArpControlsLayer::kBottomKey, 64},
                          Case{ProgArpControlsLayer::kTopVelocity, 90},
                          Case{ProgArpControlsLayer::kBottomVelocity, 90}, Case{0x1D03, -1}}) {
      SCOPED_TRACE(std::to_string(c.id) + (fromInstrument ? " instrument" : " window"));
      CUfwCtrlCharEditText* f = field(c.id);
      ASSERT_NE(f, nullptr);
      ASSERT_TRUE(f->StartEditing(nullptr));
      // Taken after editing has begun, so it is the text that must stand if nothing is typed.
      const std::string editing = TextOf(f);
      if (fromInstrument) {
        // A note-on for the second MIDI channel, while the window's note below uses the first: the
        // channel makes no difference to what is typed.
        const uint8_t note[3] = {0x91, 64, 90};
        page->OnMIDIMessage(synth.get(), note, 3);
      } else {
        page->ReceiveMIDI(0x90, 64, 90);
      }
      EXPECT_EQ(TextOf(f), c.typed == -1 ? editing : textOf(c.id, c.typed));
      f->OnEscape(&f->GetEngine());  // the edit ends unconfirmed
      EXPECT_FALSE(f->IsEditing());
    }
  }
  // A hidden page types nothing.
  CUfwCtrlCharEditText* top = field(ProgArpControlsLayer::kTopKey);
  // The field is being edited, so the hidden page is the one condition that keeps the note out.
  ASSERT_TRUE(top->StartEditing(nullptr));
  const std::string editing = TextOf(top);
  page->Hide(false);
  page->ReceiveMIDI(0x90, 30, 90);
  EXPECT_EQ(TextOf(top), editing);
}

TEST_F(ProgPlayPagesTest, RoutingSwitchesShowTheirLowerTabAndTheChainPictureFollowsTheChain) {
  auto* page = Open(std::make_unique<ProgMasterFXLayer>(synth.get()), kBackground);
  QEControlContainer* routing = page->GetMasterBlock().GetRoutingPanel();
  ASSERT_NE(routing, nullptr);
  EXPECT_EQ(routing->GetX(), 267);
  EXPECT_EQ(routing->GetY(), 28);
  ASSERT_EQ(routing->GetControls().size(), 4u);
  CTabControl* strip = page->GetLowerTabs();
  ASSERT_NE(strip, nullptr);
  // Master EQ, MFX2, MFX1, Return: each switch toggles and shows its tab.
  constexpr int kSwitchX[] = {90, 64, 64, 161}, kSwitchY[] = {67, 11, 38, 27};
  // The two arrays are indexed by tab, while the loop runs downwards. Tab 3 has its switch at 161,
  // 27 inside the panel, which is 428, 55 on the page.
  for (int tab : {3, 2, 1, 0}) {
    CUfwControl* sw = page->FindControl(MasterFXBlock::kFirstRoutingSwitch + tab, 0);
    ASSERT_NE(sw, nullptr);
    // Control rectangles are in page coordinates, so the panel's corner at 267, 28 is taken off
    // first.
    EXPECT_EQ(sw->GetRect().left - 267, kSwitchX[tab]);
    EXPECT_EQ(sw->GetRect().top - 28, kSwitchY[tab]);
    // As the switch reports a press: its value with the gesture bit.
    const int before = sw->GetValue();
    // The bit is joined in unsigned arithmetic and the result cast back, since the page takes a
    // signed value.
    page->OnControlValueChanged(sw, static_cast<int>(static_cast<uint32_t>(before) | kUfwGestureBit));
    EXPECT_EQ(strip->GetSelected(), tab);
    EXPECT_EQ(sw->GetValue(), 1 - before) << "the switch turns its picture over";
  }
  // Puts the strip on a known tab, so the next call would be noticed if it moved the selection.
  strip->SelectTab(2);
  page->OnControlValueChanged(page->FindControl(0x2002, 0), static_cast<int>(kUfwGestureBit));
  EXPECT_EQ(strip->GetSelected(), 2) << "other controls pick no tab";
  // The highest id that still names a tab is checked together with its neighbour, which must give
  // -1, as must an ordinary parameter id.
  EXPECT_EQ(MasterFXBlock::RoutingTab(0x10004), 4);
  EXPECT_EQ(MasterFXBlock::RoutingTab(0x10005), -1);
  EXPECT_EQ(MasterFXBlock::RoutingTab(0x2000), -1);

  struct Chain {
    int on, direction;
    const char* picture;
  };
  // A picture needs the chain on and direction 0 or 1. Direction 2 has none even when on, and
  // being off wins over either direction.
  for (const Chain& c : {Chain{1, 0, "Image_MFX_Routing_MFX1ToMFX2"}, Chain{1, 1, "Image_MFX_Routing_MFX2ToMFX1"},
                         Chain{1, 2, nullptr}, Chain{0, 0, nullptr}, Chain{0, 1, nullptr}}) {
    const char* picture = MasterFXBlock::ChainPicture(c.on, c.direction);
    // Null is turned into a word on both sides, and the std::string on the left makes this a
    // comparison of text rather than of pointers.
    EXPECT_EQ(picture == nullptr ? std::string("none") : picture, c.picture == nullptr ? "none" : c.picture);
  }

  // Turning the chain on and off asks for a repaint at once, before the notice is queued.
  ISection* section = page->ResolveSection(3, 0x2006);
  ASSERT_NE(section, nullptr);
  // Paints whatever is still pending, so that a dirty page below can only come from the change of
  // the chain. The call at the end of each round does the same for the next.
  page->Idle(16);
  for (int on : {1, 0}) {
    section->SetValue(0x2006, on);
    Pump();
    EXPECT_TRUE(page->IsDirty()) << on;
    page->Idle(16);
  }
  // The picture is drawn at its place only while the chain is on.
  CBitmapCache* cache = CBitmapCache::Instance();
  // Needed here for its size, which gives the point in the middle of the picture where the page is
  // sampled.
  CUfwBmp* picture = cache->GetBitmap("Image_MFX_Routing_MFX1ToMFX2");
  ASSERT_NE(picture, nullptr);
  // Reads the four bytes of one page pixel at the middle of the picture's place. Rows follow each
  // other without padding, so the offset is (y * width + x) * 4. The bytes are copied out, because
  // the same bitmap is painted over later.
  auto pixelsAt = [&] {
    CUfwBmp* shown = page->GetOffscreen()->GetBitmap();
    const uint8_t* p = shown->Pixels() + (static_cast<size_t>(MasterFXBlock::kChainY + picture->GetHeight() / 2) *
                                              shown->GetWidth() +
                                          MasterFXBlock::kChainX + picture->GetWidth() / 2) *
                                             4;
    return std::vector<uint8_t>(p, p + 4);
  };
  // Direction 0 selects the picture that was measured above.
  section->SetValue(0x2007, 0);
  Pump();
  // Idle is what paints the page into its offscreen; without it the sample would show the state
  // before the change.
  page->Idle(16);
  const std::vector<uint8_t> off = pixelsAt();
  section->SetValue(0x2006, 1);
  Pump();
  page->Idle(16);
  EXPECT_NE(pixelsAt(), off) << "the chain picture";
  section->SetValue(0x2006, 0);
  Pump();
  page->Idle(16);
  // Back to the same bytes as before: turning the chain off must repaint the background and not
  // just stop drawing the picture.
  EXPECT_EQ(pixelsAt(), off) << "no chain picture";
}

TEST_F(ProgPlayPagesTest, ANewEffectTypeOrProgramRebuildsTheEffectEditors) {
  auto* insert = Open(std::make_unique<ProgInsertFXLayer>(synth.get()), kBackground);
  auto* master = Open(std::make_unique<ProgMasterFXLayer>(synth.get()), kBackground);
  // The order is relied on below: the flags returned by requested() stand for insert effect, first
  // master effect and second master effect.
  std::vector<EffectEditLayer*> editors = {insert->GetEffectEditor(), master->GetEffectEditor(0),
                                           master->GetEffectEditor(1)};
  for (EffectEditLayer* editor : editors) ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editors[1]->GetEffectIndex(), 1);
  EXPECT_EQ(editors[2]->GetEffectIndex(), 2);
  // Painting an editor carries out a rebuild that was asked for and clears the request, so each
  // step starts from three false flags.
  auto paintAll = [&] {
    for (EffectEditLayer* editor : editors) editor->Paint();
  };
  // Takes the flags without changing them, in the order of the editors list.
  auto requested = [&] {
    std::vector<bool> out;
    for (EffectEditLayer* editor : editors) out.push_back(editor->IsRebuildRequested());
    return out;
  };
  EXPECT_EQ(requested(), (std::vector<bool>{true, true, true})) << "asked to rebuild when made";
  paintAll();
  EXPECT_EQ(requested(), (std::vector<bool>{false, false, false}));

  // A type change asks only its own editor, at once.
  ISection* edit = insert->ResolveSection(3, 0x1E00);
  ASSERT_NE(edit, nullptr);
  struct Case {
    ParamId id;
    std::vector<bool> rebuilt;
  };
  for (const Case& c : {Case{0x1E00, {true, false, false}}, Case{0x2000, {false, true, false}},
                        Case{0x2001, {false, false, true}}}) {
    // Resolved through the insert page even for the master effects' types, as the rows belong to
    // one edit section that both pages share.
    ISection* section = insert->ResolveSection(3, c.id);
    ASSERT_NE(section, nullptr);
    // Picks 5, or 6 if the type is 5 already, so that the value really changes.
    section->SetValue(c.id, section->GetValue(c.id) == 5 ? 6 : 5);
    Pump();
    EXPECT_EQ(requested(), c.rebuilt) << std::hex << c.id;
    // Clears the request, or the next case would see two flags set.
    paintAll();
  }

  // Another program: every editor rebuilds for the new program's types at its next paint.
  const uint8_t sound[2] = {0, 7};
  uint8_t out[2];
  // The sound is chosen in program play mode, so the call changes the current program.
  synth->SetMode(kModeProgramPlay);
  synth->PutCurSound(out, sound);
  Pump();
  EXPECT_EQ(requested(), (std::vector<bool>{true, true, true}));
  paintAll();
  for (EffectEditLayer* editor : editors) {
    ISection* effect = editor->GetEffectSection();
    ASSERT_NE(effect, nullptr);
    // Counts the parameters of the new effect that have a control. If it equals the number of
    // bindings, the rebuild left no binding of the previous effect behind.
    int controls = 0;
    for (int32_t i = 0; i < effect->GetParamCount(); ++i)
      if (editor->FindControl(effect->GetParamId(i), 0) != nullptr) ++controls;
    EXPECT_EQ(static_cast<size_t>(controls), editor->GetBindingCount()) << editor->GetEffectIndex();
  }
}

// ---- Against the simulated instrument ---------------------------------------------------

class ArpInstrumentTest : public InstrumentFixture {
 protected:
  // The page is destroyed before the object is released. The pointer is null when a test ends
  // before making its page, hence the check.
  void DestroyPages() override {
    if (arp) arp->Destroy();
    arp.reset();
  }
  std::unique_ptr<ProgArpControlsLayer> arp;
};

TEST_F(ArpInstrumentTest, TheArpeggiatorsSettingsGoToTheInstrumentAndComeBackFromIt) {
  synth->SetMode(kModeProgramPlay);
  arp = std::make_unique<ProgArpControlsLayer>(synth.get());
  PageBackground background;
  background.bitmap = CBitmapCache::Instance()->GetBitmap("Background_MainTab_Large");
  ASSERT_TRUE(arp->CreateWithBackground(background, editor.get()));
  arp->Show(false);
  // Run while waiting, as no window drives the page's idle here.
  auto tick = [&] { arp->Idle(16); };
  struct Case {
    // Serves both as the id of the control on the page and as the row in its section.
    ParamId id;
    int value;  // kClick: a click on the switch or box toggles it
    int fromInstrument;
  };
  constexpr int kClick = -1;
  // SWITCH, PATTERN NO., RESOLUTION, GATE, SORT, TOP KEY, TOP VELOCITY, Knob 1-B.
  for (const Case& c : {Case{0x1C01, kClick, 0}, Case{0x1D00, 3, 2}, Case{0x1D01, 2, 4}, Case{0x1D03, 40, 70},
                        Case{0x1D06, kClick, 0}, Case{0x1D0A, 96, 72}, Case{0x1D0C, 100, 20},
                        Case{0x0012, 3, 1}}) {
    SCOPED_TRACE(std::to_string(c.id));
    CUfwControl* control = arp->FindControl(c.id, 0);
    ASSERT_NE(control, nullptr);
    ISection* section = arp->FindBinding(control).section;
    ASSERT_NE(section, nullptr);
    // Forgets the earlier messages, so the search below can only find the change sent for this
    // case.
    sim->ClearReceived();
    int value = c.value;
    if (value == kClick) {
      // A click has no value of its own to expect; it must give the opposite of what the section
      // holds now.
      value = section->GetValue(c.id) == 0 ? 1 : 0;
      // The middle of the control, in page coordinates, for both press and release.
      const CUfwRect r = control->GetRect();
      Mouse(Ufw::NativeEventType::LButtonDown, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
      Mouse(Ufw::NativeEventType::LButtonUp, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
      ASSERT_TRUE(PumpUntil([&] { return section->GetValue(c.id) == value; }, tick)) << "the click toggles";
    } else {
      // Reports the new value as the control itself would after an edit.
      arp->OnControlValueChanged(control, value);
    }
    EXPECT_EQ(section->GetValue(c.id), value);
    // Fatal, because the code found in this message is needed for the way back.
    ASSERT_TRUE(sim->WaitFor([&](const auto& received) { return ParamChangeCode(received, c.id, value) != -1; }));
    // The same section code back from the instrument's panel.
    const int code = ParamChangeCode(sim->Received(), c.id, value);
    // Sent with the code the editor used itself, so the change addresses the same section in the
    // other direction.
    sim->ChangeParameter(code, c.id, c.fromInstrument);
    // The control is waited for rather than the section, since it is the last to follow.
    EXPECT_TRUE(PumpUntil([&] { return control->GetValue() == c.fromInstrument; }, tick));
    EXPECT_EQ(section->GetValue(c.id), c.fromInstrument);
    ExpectShowsItsRow(arp.get(), control);
  }
}

}  // namespace
}  // namespace PageTest
