// The control factory: skins and places of every control kind, the settings it makes
// after creating them, and what it returns when a skin is missing.
#include "tests/controls/ControlFixture.h"
#include "ui/CBitmapCache.h"
#include "ui/CFontTable.h"
#include "ui/CLayoutTable.h"
#include "ui/controls/CRWCtrlEnvelopeGraph.h"
#include "ui/controls/CRWCtrlFilterGraph.h"
#include "ui/controls/CUfwCtrlSlideSwitch.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/CUfwCtrlTextSwitch.h"
#include "ui/controls/Q27ZoneSlopeBar.h"
#include "ui/controls/QEControlCreater.h"

namespace ControlTest {
namespace {

constexpr int kOriginX = 100, kOriginY = 50;

class ControlCreaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CBitmapCache::Acquire());
    ASSERT_TRUE(CFontTable::Acquire());
    page = MakeStrip(400, 300, 1);
  }
  void TearDown() override {
    CFontTable::Release();
    CBitmapCache::Release();
  }
  static CUfwBmp* Skin(const char* name) { return CBitmapCache::Instance()->GetBitmap(name); }
  static int Width(const CUfwControl& c) { return c.GetRect().right - c.GetRect().left; }
  static int Height(const CUfwControl& c) { return c.GetRect().bottom - c.GetRect().top; }

  std::unique_ptr<CUfwBmp> page;
  QEControlCreater creater{nullptr, kOriginX, kOriginY};
};

TEST_F(ControlCreaterTest, SwitchesTakeTheirSizeFromTheSkinAndThePageBackgroundUnderThem) {
  QEControlCreater factory(page.get(), kOriginX, kOriginY);
  std::unique_ptr<CUfwCtrlSwitch> box(factory.CreateCheckBox(10, 20, 7));
  ASSERT_TRUE(box->IsCreated());
  EXPECT_EQ(box->GetRect().left, kOriginX + 10);
  EXPECT_EQ(box->GetRect().top, kOriginY + 20);
  EXPECT_EQ(Width(*box), Skin("Switch_CheckBox")->GetWidth());
  EXPECT_EQ(Height(*box), Skin("Switch_CheckBox")->GetHeight() / 2);
  EXPECT_EQ(box->GetId(), 7);
  EXPECT_EQ(box->GetMax(), 1);
  EXPECT_EQ(box->GetFrameCount(), 2);

  std::unique_ptr<CUfwCtrlSlideSwitch> slide(factory.CreateSlideSwitch(30, 40, "Switch_OscillatorMode", 3, 8));
  ASSERT_TRUE(slide->IsCreated());
  EXPECT_EQ(slide->GetParams().background, page.get());
  EXPECT_EQ(slide->GetParams().backgroundX, 30);
  EXPECT_EQ(slide->GetParams().backgroundY, 40);
  EXPECT_EQ(Height(*slide), Skin("Switch_OscillatorMode")->GetHeight() / 3);
  EXPECT_EQ(slide->GetMax(), 2);

  std::unique_ptr<CUfwCtrlTextSwitch> text(
      factory.CreateTextSwitch(0, 0, "Switch_Blue_106X17", 2, 0xFF000000, 9, 1));
  ASSERT_TRUE(text->IsCreated());
  EXPECT_EQ(text->GetFont(), CFontTable::Instance()->FindFont("FontHelvB11"));
  EXPECT_STREQ(static_cast<const char*>(text->GetText()), "");
  EXPECT_EQ(Width(*text), 106);
  EXPECT_EQ(Height(*text), 17);
}

TEST_F(ControlCreaterTest, AMissingSkinGivesAnUncreatedControl) {
  std::unique_ptr<CUfwCtrlSwitch> sw(creater.CreateSwitch(0, 0, "NoSuchSkin", 2, 1));
  ASSERT_NE(sw, nullptr);
  EXPECT_FALSE(sw->IsCreated());
  std::unique_ptr<CUfwCtrlHorizontalSlideSwitch> slide(creater.CreateHorizontalSlideSwitch(0, 0, "", 2, 1));
  EXPECT_FALSE(slide->IsCreated());
  std::unique_ptr<CRWCtrlEnvelopeGraph> graph(creater.CreateEnvelopeGraph(0, 0, 3, 1));  // no such type
  EXPECT_FALSE(graph->IsCreated());
  EXPECT_EQ(QEControlCreater::DropdownStyle(12), nullptr);
  ASSERT_NE(QEControlCreater::DropdownStyle(10), nullptr);
  EXPECT_TRUE(QEControlCreater::DropdownStyle(10)->halfHeight);
  EXPECT_STREQ(QEControlCreater::DropdownStyle(8)->skin, "DropdownListLCD_99X25");
}

TEST_F(ControlCreaterTest, TheZoneSlopeBarStandsWhereItIsAskedWithTheWholeRange) {
  std::unique_ptr<Q27ZoneSlopeBar> bar(creater.CreateZoneSlopeBar(28, 60, 3));
  ASSERT_TRUE(bar->IsCreated());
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
  const struct {
    int type;
    int level;
    int point4Time;
  } cases[] = {{0, 99, 0}, {1, 99, 198}, {2, 0, 198}};
  for (const auto& c : cases) {
    std::unique_ptr<CRWCtrlEnvelopeGraph> graph(creater.CreateEnvelopeGraph(10, 20, c.type, 4));
    ASSERT_TRUE(graph->IsCreated()) << c.type;
    EXPECT_EQ(graph->GetRect().left, kOriginX + 10 - 2);
    EXPECT_EQ(Width(*graph), 206 + 6);
    EXPECT_EQ(Height(*graph), 103 + 6);
    EnvelopePoint point{};
    ASSERT_TRUE(graph->GetPoint(&point, 4));
    EXPECT_EQ(point.level, c.level);
    EXPECT_EQ(point.time, c.point4Time);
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
  ASSERT_TRUE(graph->GetPoint(&point, 1));
  EXPECT_EQ(point.level, 0);
  EXPECT_EQ(point.time, 50);
  std::unique_ptr<CRWCtrlFilterGraph> mini(creater.CreateMiniFilterGraph(477, 312, 7));
  ASSERT_TRUE(mini->IsCreated());
  EXPECT_EQ(mini->GetRect().left, kOriginX + 477 - 2);
  EXPECT_TRUE(mini->IsDisplayOnly());
  EXPECT_EQ(mini->GetPlotWidth(), 85);
}

}  // namespace
}  // namespace ControlTest
