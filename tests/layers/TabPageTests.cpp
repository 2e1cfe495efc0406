// Tab pages: their background and size, the open cycle, the strip of lower tabs that
// follows the page, presses during an audition, the idle tick, and what teardown deletes.
#include <gtest/gtest.h>

#include <memory>

#include "editor/layers/CTabPageLayer.h"
#include "editor/layers/ModalLayer.h"
#include "tests/layers/LayerFixture.h"
#include "ui/core/CUfwBmp.h"

namespace LayerTest {
namespace {

// Counts its own end, so that a test sees what teardown deleted.
class DyingControl : public TestControl {
 public:
  explicit DyingControl(int* deaths) : TestControl("d", 0xFF00FF00, nullptr), m_deaths(deaths) {}
  ~DyingControl() override { ++*m_deaths; }
  int refreshes = 0, lastElapsed = 0;
  void Refresh(int elapsedMs) override {
    ++refreshes;
    lastElapsed = elapsedMs;
  }

 private:
  int* m_deaths;
};

class DyingPage : public CTabPageLayer {
 public:
  DyingPage(IRemoteSynth* synth, int* deaths) : CTabPageLayer(synth, ""), m_deaths(deaths) {}
  ~DyingPage() override { ++*m_deaths; }

 private:
  int* m_deaths;
};

class TabPageTest : public LayerFixture {
 protected:
  void SetUp() override {
    LayerFixture::SetUp();
    ASSERT_TRUE(tabs.Create(120, 58));
  }
  // A strip of tabs 40 wide and 20 high at (x, y), created hidden.
  CTabControl* MakeStrip(int x, int y) {
    auto* strip = new CTabControl();
    TabControlParams p{};
    p.x = x, p.y = y;
    p.tabWidth = 40, p.tabHeight = 20, p.tabGap = 0;
    p.tabs = &tabs;
    EXPECT_TRUE(strip->Create(&p, 77, 0));
    strip->Hide(false);
    return strip;
  }
  CUfwBmp tabs;
};

TEST_F(TabPageTest, TheBackgroundGivesTheSizeThatIsLeftOpen) {
  CUfwBmp skin;
  ASSERT_TRUE(skin.Create(120, 80));
  const struct {
    PageBackground background;
    int width, height;
  } cases[] = {
      {{0, 0, &skin}, 120, 80},
      {{50, 0, &skin}, 50, 80},
      {{0, 30, &skin}, 120, 30},
      {{30, 20, nullptr}, 30, 20},
  };
  for (const auto& c : cases) {
    CTabPageLayer tabPage(synth.get(), "Page");
    ASSERT_TRUE(tabPage.CreateWithBackground(c.background, editor.get()));
    EXPECT_EQ(tabPage.GetWidth(), c.width);
    EXPECT_EQ(tabPage.GetHeight(), c.height);
    EXPECT_EQ(tabPage.GetBackground(), c.background.bitmap);
    EXPECT_EQ(tabPage.GetName(), "Page");
    EXPECT_EQ(tabPage.GetRect().left, 0);
  }
}

TEST_F(TabPageTest, OpenShowsTheStripAndThePageOnceAndCloseAsksTheModalLayerToGo) {
  for (const bool onModal : {true, false}) {
    ModalLayer modal;
    TestPage plain(synth.get());
    CUfwWindowLayer* holder = onModal ? static_cast<CUfwWindowLayer*>(&modal) : &plain;
    ASSERT_TRUE(holder->Create(0, 0, 200, 120, editor.get()));
    std::unique_ptr<CTabControl> strip(MakeStrip(10, 10));
    holder->AddControl(strip.get(), false);
    auto* browser = new CTabPageLayer(synth.get(), "Browser");
    ASSERT_TRUE(browser->CreateWithBackground({100, 60, nullptr}, editor.get()));
    strip->AddPage(editor.get(), browser);
    EXPECT_EQ(browser->GetOwnerTab(), strip.get());
    EXPECT_FALSE(browser->IsVisible());  // the strip is hidden

    browser->Open();
    EXPECT_TRUE(browser->IsOpen());
    EXPECT_TRUE(strip->IsVisible());
    EXPECT_TRUE(browser->IsVisible());
    // Once per cycle: a second Open leaves a hidden page hidden.
    browser->Hide(false);
    browser->Open();
    EXPECT_FALSE(browser->IsVisible());

    browser->Close();
    EXPECT_FALSE(browser->IsOpen());
    EXPECT_EQ(modal.IsCloseRequested(), onModal);
    // A new cycle opens again.
    browser->Open();
    EXPECT_TRUE(browser->IsVisible());

    // Teardown takes the page off its strip and out of the window.
    const int layers = editor->GetLayerCount();
    browser->Destroy();
    EXPECT_EQ(strip->GetPageCount(), 0);
    EXPECT_EQ(browser->GetOwnerTab(), nullptr);
    EXPECT_EQ(editor->GetLayerCount(), layers - 1);
    delete browser;
    holder->RemoveControl(strip.get());
    holder->Destroy();
  }
}

TEST_F(TabPageTest, TheLowerStripFollowsThePageAndTeardownDeletesWhatThePageHolds) {
  int deaths = 0;
  auto* tabPage = new CTabPageLayer(synth.get(), "Edit");
  ASSERT_TRUE(tabPage->CreateWithBackground({200, 120, nullptr}, editor.get()));
  tabPage->Show(false);
  CTabControl* strip = MakeStrip(0, 40);
  tabPage->SetLowerTabs(strip);
  EXPECT_EQ(tabPage->GetLowerTabs(), strip);
  EXPECT_TRUE(tabPage->HasControl(strip));
  strip->Show(false);
  DyingPage* lower[2];
  for (auto*& p : lower) {
    p = new DyingPage(synth.get(), &deaths);
    ASSERT_TRUE(p->CreateWithBackground({100, 40, nullptr}, editor.get()));
    strip->AddPage(editor.get(), p);
  }
  auto* control = new DyingControl(&deaths);
  control->Place(tabPage, 5, 5, 10, 10, 3);

  tabPage->Hide(false);
  EXPECT_FALSE(lower[0]->IsVisible());
  EXPECT_FALSE(lower[1]->IsVisible());
  tabPage->Show(false);
  EXPECT_TRUE(lower[0]->IsVisible());
  EXPECT_FALSE(lower[1]->IsVisible());
  // The lower pages sit under the strip, wherever the page goes.
  tabPage->Move(10, 30, false);
  for (auto* p : lower) {
    EXPECT_EQ(p->GetRect().left, 10);
    EXPECT_EQ(p->GetRect().top, 30 + 40 + 20);
  }
  // Every control gets its tick before the queue drains.
  tabPage->Idle(16);
  EXPECT_EQ(control->refreshes, 1);
  EXPECT_EQ(control->lastElapsed, 16);

  const int layers = editor->GetLayerCount();
  tabPage->Destroy();
  EXPECT_EQ(deaths, 3);  // both lower pages and the control
  EXPECT_EQ(tabPage->GetLowerTabs(), nullptr);
  EXPECT_EQ(tabPage->GetControlCount(), 0);
  EXPECT_EQ(editor->GetLayerCount(), layers - 2);
  delete tabPage;
}

TEST_F(TabPageTest, APressAnywhereOnThePageEndsAnAuditionDiscardingIt) {
  CTabPageLayer tabPage(synth.get(), "Edit");
  ASSERT_TRUE(tabPage.CreateWithBackground({200, 120, nullptr}, editor.get()));
  tabPage.Show(false);
  auto* control = new TestControl("c", 0, &log);
  control->Place(&tabPage, 10, 10, 20, 20, 1);

  ISoundSection* sound = synth->GetSoundSection(synth->GetSoundMode());
  ASSERT_NE(sound, nullptr);
  ParamDef row{};
  const ParamId id = FindRow(
      sound, [](const ParamDef& r) { return (r.flags & 3) == 0 && r.maxValue > r.minValue && r.converter; }, &row);
  ASSERT_NE(id, -1);
  const int32_t before = sound->GetValue(id);
  for (const bool onControl : {true, false}) {
    ASSERT_TRUE(synth->BeginAudition(AUDITION_SOUND_NOMODE));
    sound->SetValue(id, before == row.minValue ? row.maxValue : row.minValue);
    log.clear();
    if (onControl)
      Click(15, 15);
    else
      Click(100, 100);
    EXPECT_FALSE(synth->IsAuditioning());
    EXPECT_EQ(sound->GetValue(id), before) << "discarded";
    // The press still goes where it would have gone.
    EXPECT_EQ(!log.empty() && log.front() == "c down 5,5", onControl);
  }
  // Without an audition a press is only a press.
  Click(15, 15);
  EXPECT_FALSE(synth->IsAuditioning());
}

}  // namespace
}  // namespace LayerTest
