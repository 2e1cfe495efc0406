// The tab strip: which tab a click hits, the page switch at the next redraw, the pages'
// places and what the strip draws for each tab.
#include "tests/controls/ColourStripFixture.h"
#include "ui/core/CUfwWindow.h"
#include "ui/controls/CTabControl.h"

namespace ControlTest {
namespace {

class TestPage : public CUfwWindowLayer, public ITabPage {
 public:
  CUfwWindowLayer* GetPageLayer() override { return this; }
  CTabControl* GetOwnerTab() const override { return m_tab; }
  void SetOwnerTab(CTabControl* tab) override { m_tab = tab; }

 private:
  CTabControl* m_tab = nullptr;
};

class TabControlTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    tabs = MakeStrip(3 * 58, 29, 2);
    for (auto& page : pages) ASSERT_TRUE(page.Create(0, 0, 50, 30, nullptr));
  }
  void TearDown() override {
    tab.Destroy();
    ControlTest::TearDown();
  }
  bool CreateTab(int first = 0, int last = 0) {
    const TabControlParams params{10, 20, 0, 0, 55, 29, 3, first, last, tabs.get(), nullptr, 0, 0};
    return tab.Create(&params, 5, 0);
  }
  void AddPages() {
    for (auto& page : pages) tab.AddPage(editor.get(), &page);
  }

  std::unique_ptr<CUfwBmp> tabs;
  TestPage pages[3];
  CTabControl tab;
};

TEST_F(TabControlTest, AClickSelectsTheTabUnderItAndSwitchesPagesAtTheNextRedraw) {
  ASSERT_TRUE(CreateTab());
  Place(tab);
  AddPages();
  EXPECT_EQ(tab.GetCurrentPage(), &pages[0]);
  EXPECT_TRUE(pages[0].IsVisible());
  EXPECT_EQ(pages[1].GetOwnerTab(), &tab);
  EXPECT_EQ(editor->GetLayerCount(), 4);
  // Pages sit under the strip.
  EXPECT_EQ(pages[2].GetRect().left, 10);
  EXPECT_EQ(pages[2].GetRect().top, 20 + 29);

  Press(10 + 58, 25);  // x = 58 in the strip: tab 1
  EXPECT_EQ(tab.GetSelected(), 1);
  EXPECT_FALSE(pages[1].IsVisible());
  tab.Redraw(16);
  EXPECT_TRUE(pages[1].IsVisible());
  EXPECT_FALSE(pages[0].IsVisible());
  EXPECT_FALSE(pages[2].IsVisible());

  Press(10 + 57, 25);  // x = 57: still tab 0
  tab.Redraw(16);
  EXPECT_TRUE(pages[0].IsVisible());
  EXPECT_FALSE(pages[1].IsVisible());
  Press(10 + 120, 20 + 33);  // below the tabs' 32 rows: nothing, whatever the tab height
  Press(10 + 175, 25);       // past the last tab
  EXPECT_EQ(tab.GetSelected(), 0);
  EXPECT_EQ(listener.Take(), (Log{"value 1", "value 0"}));
}

TEST_F(TabControlTest, ReclickingTheSelectedTabReportsWithoutSwitching) {
  ASSERT_TRUE(CreateTab());
  Place(tab);
  AddPages();
  Press(10 + 130, 25);
  Press(10 + 130, 25);
  EXPECT_EQ(listener.Take(), (Log{"value 2", "value 2"}));
  tab.Redraw(16);
  EXPECT_TRUE(pages[2].IsVisible());
  EXPECT_FALSE(pages[0].IsVisible());
}

TEST_F(TabControlTest, AHiddenStripShowsNoPageUntilItIsShown) {
  ASSERT_TRUE(CreateTab());
  tab.SetListener(&listener);
  layer->AddControl(&tab, false);
  AddPages();
  for (auto& page : pages) EXPECT_FALSE(page.IsVisible());
  tab.Show(false);
  EXPECT_TRUE(pages[0].IsVisible());
  EXPECT_FALSE(pages[1].IsVisible());
  tab.Hide(false);
  EXPECT_FALSE(pages[0].IsVisible());
}

TEST_F(TabControlTest, TabsAreDrawnWithTheExtrasOfTheFirstAndLastTab) {
  ASSERT_TRUE(CreateTab(5, 7));
  AddPages();
  EXPECT_EQ(tab.TabLeft(0), 0);
  EXPECT_EQ(tab.TabDrawWidth(0), 63);
  EXPECT_EQ(tab.TabLeft(1), 63);
  EXPECT_EQ(tab.TabDrawWidth(1), 58);
  EXPECT_EQ(tab.TabLeft(2), 121);
  EXPECT_EQ(tab.TabDrawWidth(2), 62);
  tab.Show(false);
  tab.SelectTab(1);
  CUfwOffscreenContext ctx(200, 60);
  tab.Draw(&ctx);
  const CUfwBmp& out = *ctx.GetBitmap();
  EXPECT_EQ(PixelOf(out, 10 + 62, 25), FrameColour(1));  // tab 0 unselected
  EXPECT_EQ(PixelOf(out, 10 + 63, 25), FrameColour(0));  // tab 1 selected, from x 63
  EXPECT_EQ(PixelOf(out, 10 + 120, 25), FrameColour(0));
  EXPECT_EQ(PixelOf(out, 10 + 121, 25), FrameColour(1));
}

TEST_F(TabControlTest, RemovingAndDestroyingReleaseThePagesWithoutDeletingThem) {
  ASSERT_TRUE(CreateTab());
  Place(tab);
  AddPages();
  tab.RemovePage(&pages[1]);
  EXPECT_EQ(pages[1].GetOwnerTab(), nullptr);
  EXPECT_EQ(pages[1].GetWindow(), nullptr);
  EXPECT_EQ(tab.GetPageCount(), 2);
  EXPECT_EQ(tab.GetPage(1), &pages[2]);
  EXPECT_EQ(tab.GetPage(2), nullptr);
  tab.Destroy();
  EXPECT_EQ(tab.GetPageCount(), 0);
  EXPECT_EQ(pages[0].GetOwnerTab(), nullptr);
  EXPECT_EQ(editor->GetLayerCount(), 1);
  EXPECT_TRUE(pages[0].IsCreated());
  // Without a tabs bitmap nothing is created.
  CTabControl bare;
  TabControlParams params{10, 20, 0, 0, 55, 29, 3, 0, 0, nullptr, nullptr, 0, 0};
  EXPECT_FALSE(bare.Create(&params, 1, 0));
  EXPECT_FALSE(bare.IsCreated());
}

}  // namespace
}  // namespace ControlTest
