// The control factory: skins and places of every control kind, the settings it makes
// after creating them, and what it returns when a skin is missing.
#include "tests/controls/ColourStripFixture.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/resources/CLayoutTable.h"
#include "ui/controls/CRWCtrlEnvelopeGraph.h"
#include "ui/controls/CRWCtrlFilterGraph.h"
#include "ui/controls/CUfwCtrlSlideSwitch.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/CUfwCtrlTextSwitch.h"
#include "ui/controls/Q27ZoneSlopeBar.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/controls/CRWCtrlValueBar.h"
#include "ui/controls/CTlkCtrlFlash.h"
#include "ui/controls/CTlkCtrlList.h"
#include "ui/controls/CTlkCtrlScrollBar.h"
#include "ui/controls/QEKnob.h"
#include "editor/layers/QEMiniProgramSelector.h"
#include "ui/controls/QESoundSelector.h"
#include "ui/controls/QEStaticText.h"
#include "ui/controls/CUfwCtrlCharEditText.h"

namespace ControlTest {
namespace {

// Most creators add this origin to the place asked for, so (10, 20) lands at (110, 70). The zone
// slope bar, the full filter graph, the scroll bars and the list take (x, y) as it is. Two
// unequal, non-zero values make a left-out offset or swapped axes show in the numbers.
constexpr int kOriginX = 100, kOriginY = 50;

// The creators hand back raw pointers, which each test wraps in a unique_ptr of its own. Those
// controls die at the end of the test body, before the page they may draw from and before TearDown
// gives up the skins and fonts.
class ControlCreaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CBitmapCache::Acquire());
    ASSERT_TRUE(CFontTable::Acquire());
    // A single frame makes the page one plain colour, FrameColour(0) = 0xFF102D21, so a pixel of
    // that colour in a drawn control came from the page.
    page = MakeStrip(400, 300, 1);
  }
  void TearDown() override {
    // Given up in the reverse of the order in which SetUp acquired them.
    CFontTable::Release();
    CBitmapCache::Release();
  }
  // The bitmap belongs to the cache, so tests must not delete it. Expected sizes are mostly read
  // from the loaded skin, so redrawing a skin at another size does not break them.
  static CUfwBmp* Skin(const char* name) { return CBitmapCache::Instance()->GetBitmap(name); }
  static int Width(const CUfwControl& c) { return c.GetRect().right - c.GetRect().left; }
  static int Height(const CUfwControl& c) { return c.GetRect().bottom - c.GetRect().top; }

  std::unique_ptr<CUfwBmp> page;
  // Has no page bitmap, for the tests that do not look at backgrounds. A test that needs one
  // builds its own factory over page.
  QEControlCreater creater{nullptr, kOriginX, kOriginY};
};

TEST_F(ControlCreaterTest, SwitchesTakeTheirSizeFromTheSkinAndThePageBackgroundUnderThem) {
  QEControlCreater factory(page.get(), kOriginX, kOriginY);
  std::unique_ptr<CUfwCtrlSwitch> box(factory.CreateCheckBox(10, 20, 7));
  ASSERT_TRUE(box->IsCreated());
  EXPECT_EQ(box->GetRect().left, kOriginX + 10);
  EXPECT_EQ(box->GetRect().top, kOriginY + 20);
  EXPECT_EQ(Width(*box), Skin("Switch_CheckBox")->GetWidth());
  // The skin stacks its frames from top to bottom, so one control is as high as the skin divided
  // by the number of states: 2 here, 3 for the slide switch below. The highest value is one less
  // than that number.
  EXPECT_EQ(Height(*box), Skin("Switch_CheckBox")->GetHeight() / 2);
  EXPECT_EQ(box->GetId(), 7);
  EXPECT_EQ(box->GetMax(), 1);
  EXPECT_EQ(box->GetFrameCount(), 2);

  std::unique_ptr<CUfwCtrlSlideSwitch> slide(factory.CreateSlideSwitch(30, 40, "Switch_OscillatorMode", 3, 8));
  ASSERT_TRUE(slide->IsCreated());
  EXPECT_EQ(slide->GetParams().background, page.get());
  // The background is looked up in the page's own coordinates, so the offset stays (30, 40) and
  // the origin is not added.
  EXPECT_EQ(slide->GetParams().backgroundX, 30);
  EXPECT_EQ(slide->GetParams().backgroundY, 40);
  EXPECT_EQ(Height(*slide), Skin("Switch_OscillatorMode")->GetHeight() / 3);
  EXPECT_EQ(slide->GetMax(), 2);

  std::unique_ptr<CUfwCtrlTextSwitch> text(
      factory.CreateTextSwitch(0, 0, "Switch_Blue_106X17", 2, 0xFF000000, 9, 1));
  ASSERT_TRUE(text->IsCreated());
  EXPECT_EQ(text->GetFont(), CFontTable::Instance()->FindFont("FontHelvB11"));
  // EXPECT_STREQ tells a null pointer from an empty string, so a new text switch must already hold
  // a real, empty text.
  EXPECT_STREQ(static_cast<const char*>(text->GetText()), "");
  EXPECT_EQ(Width(*text), 106);
  EXPECT_EQ(Height(*text), 17);
}

// A missing skin still gives an object, so a caller must ask IsCreated() and not only compare the
// pointer. Vertical value bars and static texts differ: they come back null.
TEST_F(ControlCreaterTest, AMissingSkinGivesAnUncreatedControl) {
  std::unique_ptr<CUfwCtrlSwitch> sw(creater.CreateSwitch(0, 0, "NoSuchSkin", 2, 1));
  ASSERT_NE(sw, nullptr);
  EXPECT_FALSE(sw->IsCreated());
  std::unique_ptr<CUfwCtrlHorizontalSlideSwitch> slide(creater.CreateHorizontalSlideSwitch(0, 0, "", 2, 1));
  EXPECT_FALSE(slide->IsCreated());
  std::unique_ptr<CRWCtrlEnvelopeGraph> graph(creater.CreateEnvelopeGraph(0, 0, 3, 1));  // no such type
  EXPECT_FALSE(graph->IsCreated());
  // kDropdownStyles is the first index past the table, and the lookup answers null there instead
  // of reading beyond the end.
  EXPECT_EQ(QEControlCreater::DropdownStyle(QEControlCreater::kDropdownStyles), nullptr);
  ASSERT_NE(QEControlCreater::DropdownStyle(10), nullptr);
  EXPECT_TRUE(QEControlCreater::DropdownStyle(10)->halfHeight);
  EXPECT_STREQ(QEControlCreater::DropdownStyle(8)->skin, "DropdownListLCD_99X25");
}

TEST_F(ControlCreaterTest, TheZoneSlopeBarStandsWhereItIsAskedWithTheWholeRange) {
  std::unique_ptr<Q27ZoneSlopeBar> bar(creater.CreateZoneSlopeBar(28, 60, 3));
  ASSERT_TRUE(bar->IsCreated());
  // With the origin added the bar would stand at (128, 110).
  EXPECT_EQ(bar->GetRect().left, 28);
  EXPECT_EQ(bar->GetRect().top, 60);
  EXPECT_EQ(Width(*bar), Skin("ZoneSlopeBarBack")->GetWidth());
  EXPECT_EQ(bar->GetCursorIndex(), 10);
  EXPECT_EQ(bar->GetZoneBottom(), 0);
  EXPECT_EQ(bar->GetZoneTop(), 127);
  EXPECT_EQ(bar->GetSlopeTop(), 127);
  EXPECT_EQ(bar->GetMax(), 127);
}

TEST_F(ControlCreaterTest, EnvelopeGraphsStartFlatAndTheMiniOnesOnlyShow) {
  // What point 4 must hold for each graph type. Type 2 alone starts at level 0, and type 0 alone
  // has the point at time 0.
  const struct {
    int type;
    int level;
    int point4Time;
  } cases[] = {{0, 99, 0}, {1, 99, 198}, {2, 0, 198}};
  for (const auto& c : cases) {
    std::unique_ptr<CRWCtrlEnvelopeGraph> graph(creater.CreateEnvelopeGraph(10, 20, c.type, 4));
    ASSERT_TRUE(graph->IsCreated()) << c.type;
    // The control reaches beyond its 206 x 103 area: it starts 2 pixels left of the place asked
    // for, at 108, and is 6 larger each way, 212 x 109.
    EXPECT_EQ(graph->GetRect().left, kOriginX + 10 - 2);
    EXPECT_EQ(Width(*graph), 206 + 6);
    EXPECT_EQ(Height(*graph), 103 + 6);
    EnvelopePoint point{};
    ASSERT_TRUE(graph->GetPoint(&point, 4));
    EXPECT_EQ(point.level, c.level);
    EXPECT_EQ(point.time, c.point4Time);
    // Point 3 can be edited in types 1 and 2 but not in type 0.
    EXPECT_EQ(graph->IsEditable(3), c.type != 0);
    EXPECT_FLOAT_EQ(graph->GetDisabledAlpha(), 0.4f);
    EXPECT_FALSE(graph->IsDisplayOnly());
  }
  QEControlCreater factory(page.get(), kOriginX, kOriginY);
  std::unique_ptr<CRWCtrlEnvelopeGraph> mini(factory.CreateMiniEnvelopeGraph(3, 16, 0, 5));
  ASSERT_TRUE(mini->IsCreated());
  EXPECT_TRUE(mini->IsDisplayOnly());
  EXPECT_EQ(mini->GetPlotWidth(), 84);
  // Its container is the page background under it.
  mini->Show(false);
  // Large enough to hold the pixel read below, at (183, 68); PixelOf does not check its
  // coordinates.
  CUfwOffscreenContext ctx(300, 200);
  mini->Draw(&ctx);
  EXPECT_EQ(PixelOf(*ctx.GetBitmap(), kOriginX + 3 + 80, kOriginY + 16 + 2), FrameColour(0));
}

TEST_F(ControlCreaterTest, FilterGraphsStartWithTwoHandles) {
  std::unique_ptr<CRWCtrlFilterGraph> graph(creater.CreateFilterGraph(270, 40, 6));
  ASSERT_TRUE(graph->IsCreated());
  EXPECT_EQ(graph->GetRect().left, 270 - 2);  // at (x, y) itself
  EXPECT_EQ(graph->GetHandleCount(), 2);
  EnvelopePoint point{};
  // The level expected is 0, which the zeroed point already holds, so the call itself has to be
  // seen to succeed.
  ASSERT_TRUE(graph->GetPoint(&point, 1));
  EXPECT_EQ(point.level, 0);
  EXPECT_EQ(point.time, 50);
  std::unique_ptr<CRWCtrlFilterGraph> mini(creater.CreateMiniFilterGraph(477, 312, 7));
  ASSERT_TRUE(mini->IsCreated());
  // Unlike the full graph above, the mini one adds the origin: 100 + 477 - 2 = 575.
  EXPECT_EQ(mini->GetRect().left, kOriginX + 477 - 2);
  EXPECT_TRUE(mini->IsDisplayOnly());
  EXPECT_EQ(mini->GetPlotWidth(), 85);
}

TEST_F(ControlCreaterTest, HorizontalValueBarsGrowFromZeroOnlyForRangesSymmetricAboutIt) {
  // The centre is 0 when min is -max, the page's own centre when the range crosses zero unevenly,
  // and otherwise min. So 10..20 grows from 10 whatever centre the page gives, and -12..0 grows
  // from -12.
  struct Case {
    int min, max, centre, expected;
  } cases[] = {
      {-64, 63, 5, 5},  // asymmetric across zero: the page's centre
      {-64, 64, 5, 0},  {0, 127, 5, 0}, {10, 20, 15, 10}, {-12, 0, -3, -12}, {-20, -10, -15, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    EXPECT_EQ(QEControlCreater::HorizontalValueBarCentre(c.min, c.max, c.centre), c.expected);
    std::unique_ptr<CRWCtrlHorizontalValueBar> bar(creater.CreateHorizontalValueBar96(4, 6, c.min, c.max, c.centre, 2));
    ASSERT_TRUE(bar->IsCreated());
    EXPECT_EQ(bar->GetCentre(), c.expected);
    // A range that ends at zero counts as symmetric too: -12..0 is, although its centre is -12,
    // while -64..63 and -20..-10 are not.
    EXPECT_EQ(bar->IsSymmetric(), c.min < 0 && (c.min == -c.max || c.max == 0));
  }
  std::unique_ptr<CRWCtrlHorizontalValueBar> wide(creater.CreateHorizontalValueBar(4, 6, 103, 0, 127, 0, 2));
  ASSERT_TRUE(wide->IsCreated());
  EXPECT_EQ(Width(*wide), 103);
  EXPECT_EQ(wide->GetParams().textChars, 5);
  EXPECT_EQ(wide->GetRect().left, kOriginX + 4);
  EXPECT_EQ(wide->GetFocusColour(), 0u);
  // The width has to be one the factory knows: 103 works, while 100 gives an object that is not
  // created.
  std::unique_ptr<CRWCtrlHorizontalValueBar> odd(creater.CreateHorizontalValueBar(4, 6, 100, 0, 127, 0, 2));
  EXPECT_FALSE(odd->IsCreated());
}

TEST_F(ControlCreaterTest, VerticalValueBarsAreNullWithoutTheirSkins) {
  std::unique_ptr<CRWCtrlVerticalValueBar> bar(creater.CreateVerticalValueBarDefault(5, 7, 1, -64, 63, 0, 9));
  ASSERT_NE(bar, nullptr);
  // The control is as high as the back skin, while the bar moving in it takes its height from a
  // skin of its own.
  EXPECT_EQ(Height(*bar), Skin("VerticalValueBarBack")->GetHeight());
  EXPECT_EQ(bar->GetParams().barHeight, Skin("VerticalValueBarUnsigned")->GetHeight());
  EXPECT_EQ(bar->GetParams().fontStrip, Skin("TextW6H9"));
  // The back skin exists here, so a missing bar skin is enough to get null. Callers have to test
  // the pointer before they call IsCreated().
  EXPECT_EQ(creater.CreateVerticalValueBar(5, 7, 0, 0, 127, 0, "NoSuchBar", "VerticalValueBarBack", 9), nullptr);
}

TEST_F(ControlCreaterTest, EditFieldsSitInsideTheirSkinsWithAsManyCharactersAsTheSizeHolds) {
  struct Case {
    int width, height, chars;
  } cases[] = {{23, 13, 1}, {37, 13, 5}, {96, 13, 11}, {154, 13, 16}, {164, 16, 16}, {50, 13, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(QEControlCreater::EditTextSkinChars(c.width, c.height), c.chars);
    std::unique_ptr<CUfwCtrlCharEditText> field(creater.CreateEditTextAuto(10, 20, c.width, c.height, 3));
    ASSERT_TRUE(field->IsCreated());
    // The field leaves 2 pixels of its skin on every side, as wide as its focus frame: a 96 x 13
    // skin gives a field of 92 x 9.
    EXPECT_EQ(field->GetRect().left, kOriginX + 10 + 2);
    EXPECT_EQ(field->GetRect().top, kOriginY + 20 + 2);
    EXPECT_EQ(Width(*field), c.width - 4);
    EXPECT_EQ(Height(*field), c.height - 4);
    EXPECT_EQ(field->GetFocusFrameWidth(), 2);
    EXPECT_EQ(field->GetFocusColour(), QEControlCreater::kEditFocus);
    EXPECT_EQ(field->GetEngine().GetAlignment(), CUfwEditTextEngine::kAlignRight);
    // All 26 letters exceed the largest count, 16, so the text is cut in every case and its length
    // shows the number of columns.
    field->SetText("abcdefghijklmnopqrstuvwxyz", false);
    EXPECT_EQ(std::string(static_cast<const char*>(field->GetText())).size(), size_t(c.chars));
  }
}

TEST_F(ControlCreaterTest, LabelsAndStaticTextsNeedAKnownFont) {
  QEControlCreater factory(page.get(), kOriginX, kOriginY);
  std::unique_ptr<QEStaticText> label(factory.CreateLabel(10, 20, "Level", 40, 12, false, 0, 1, 5));
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(label->IsCreated());
  EXPECT_TRUE(label->IsEnabled());
  EXPECT_EQ(label->GetTextColor(), QEControlCreater::kLabelGrey);
  EXPECT_STREQ(static_cast<const char*>(label->GetText()), "Level");
  std::unique_ptr<QEStaticText> bold(factory.CreateLabel(10, 20, "Pan", 40, 12, true, 0, 1, 5));
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(bold->GetTextColor(), QEControlCreater::kBoldLabelGrey);
  // An unknown font gives null, not an uncreated object.
  EXPECT_EQ(factory.CreateStaticText(0, 0, 10, 10, "x", "NoSuchFont", 0xFFFFFFFF, 0, 0, 1), nullptr);
}

TEST_F(ControlCreaterTest, LampsAreNamedByTheirColumnCountedFromOne) {
  // The number counts from 0 and the skin's name from 1, in two digits: 8 asks for Num09, with Sw
  // added for a switch.
  struct Case {
    int number;
    bool isSwitch;
    const char* skin;
  } cases[] = {{0, false, "MidiIndicatorNum01"}, {8, true, "MidiIndicatorNum09Sw"}, {9, false, "MidiIndicatorNum10"}};
  QEControlCreater factory(page.get(), kOriginX, kOriginY);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    std::unique_ptr<CTlkCtrlFlash> lamp(factory.CreateMidiIndicator(3, 4, c.number, 1, c.isSwitch));
    ASSERT_TRUE(lamp->IsCreated());
    ASSERT_NE(Skin(c.skin), nullptr);
    EXPECT_EQ(Width(*lamp), Skin(c.skin)->GetWidth());
    // One lamp shows a sixth of the skin's height.
    EXPECT_EQ(Height(*lamp), Skin(c.skin)->GetHeight() / 6);
  }
}

TEST_F(ControlCreaterTest, ScrollBarsTakeTheirThicknessFromTheSkinAndTheRedSkinServesBothWays) {
  std::unique_ptr<CTlkCtrlScrollBar> red(creater.CreateScrollBar(30, 40, 120, 0, 1, 2));
  ASSERT_TRUE(red->IsCreated());
  EXPECT_EQ(red->GetRect().left, 30);  // at (x, y) itself
  EXPECT_EQ(Width(*red), 120);
  // The length asked for runs along x here, so the thickness is the height: a quarter of the skin,
  // even though its name says vertical. The blue bar below stands upright, with its length along y
  // and the skin's full width as its thickness.
  EXPECT_EQ(Height(*red), Skin("Scrollbar_Red_Vertical_IncDec")->GetHeight() / 4);
  std::unique_ptr<CTlkCtrlScrollBar> blue(creater.CreateScrollBar(30, 40, 90, 1, 0, 2));
  ASSERT_TRUE(blue->IsCreated());
  EXPECT_EQ(Width(*blue), Skin("Scrollbar_Blue_Vertical_IncDec")->GetWidth());
  EXPECT_EQ(Height(*blue), 90);
  EXPECT_EQ(blue->GetPageSize(), 1);
}

TEST_F(ControlCreaterTest, KnobsListsAndSelectorsComeReady) {
  QEControlCreater factory(page.get(), kOriginX, kOriginY);
  std::unique_ptr<QEKnob> knob(factory.CreateKnob(10, 20, -64, 63, 0, 99, 4, 8));
  ASSERT_TRUE(knob->IsCreated());
  EXPECT_EQ(Width(*knob), Skin("Knob_Meter")->GetWidth());
  EXPECT_EQ(knob->GetLabelX(), 7);
  EXPECT_EQ(knob->GetLabelY(), 15);
  EXPECT_EQ(knob->GetCentre(), 0);
  EXPECT_EQ(knob->GetFocusColour(), 0u);
  // The longest text this range needs, sign included, has to fit without being cut.
  knob->SetText("+63", false);
  EXPECT_STREQ(static_cast<const char*>(knob->GetText()), "+63");

  std::unique_ptr<CTlkCtrlList> list(factory.CreateList(50, 60, 120, 80, 1, 2, 8, true, 9));
  ASSERT_TRUE(list->IsCreated());
  EXPECT_EQ(list->GetRect().left, 50);
  EXPECT_EQ(list->GetFocusColour(), 0u);

  std::unique_ptr<QESoundSelector> lcd(factory.CreateSoundSelector(5, 6, 3, 1, 10));
  ASSERT_TRUE(lcd->IsCreated());
  EXPECT_EQ(lcd->GetBrowserKind(), 3);
  EXPECT_EQ(Width(*lcd), Skin("SoundSelector_LCD_180X25")->GetWidth());
  // A free function that is handed the factory, not a member of it: the selector is declared among
  // the editor's layers, not with the controls.
  std::unique_ptr<QEMiniProgramSelector> mini(CreateMiniProgramSelector(factory, 5, 6, 11));
  ASSERT_TRUE(mini->IsCreated());
  EXPECT_EQ(mini->GetFocusColour(), 0u);
}

}  // namespace
}  // namespace ControlTest
