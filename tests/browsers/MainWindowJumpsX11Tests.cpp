// The main window's shortcuts to an edit page, clicked as a musician clicks them: an
// overview pane in program play and a knob's caption with the User knob bank.
#include <gtest/gtest.h>

#include "editor/pages/kit/EditTabPageLayerBase.h"
#include "tests/browsers/EditorX11Fixture.h"

namespace BrowserTest {
namespace {

class MainWindowJumps : public EditorX11 {
 protected:
  // The page of place's strip that shows, when it is the one asked and is on screen with
  // the lower tab asked (-1: any lower tab).
  bool Shows(int place, int page, int lower) {
    CTabControl* strip = main->GetMainTab(place);
    ITabPage* shown = strip != nullptr ? strip->GetCurrentPage() : nullptr;
    if (shown == nullptr || strip->GetSelected() != page || !shown->GetPageLayer()->IsVisible()) return false;
    if (lower == -1) return true;
    auto* edit = dynamic_cast<EditTabPageLayerBase*>(shown->GetPageLayer());
    CTabControl* tabs = edit != nullptr ? edit->GetLowerTabs() : nullptr;
    ITabPage* sub = tabs != nullptr ? tabs->GetCurrentPage() : nullptr;
    return sub != nullptr && tabs->GetSelected() == lower && sub->GetPageLayer()->IsVisible();
  }
};

TEST_F(MainWindowJumps, AClickOnAnOverviewPaneOpensTheProgramPageAndLowerTabThatEditIt) {
  ASSERT_TRUE(Open(2));
  struct Case {
    const char* pane;
    int x, y;  // in the main window
    int page, lower;
  } const cases[] = {
      {"Master FX, 40 pixels below its top", 673 + 120, 389 + 40, 9, 2},
      {"Master FX, near its top", 673 + 124, 389 + 10, 9, 1},
      {"Pitch EG", 279 + 100, 389 + 70, 2, 4},
      {"Filter of OSC2, greyed in a single program", 477 + 87, 426 + 90, 5, 0},
      {"Insert FX", 673 + 120, 343 + 40, 8, 1},
      {"Basic, over its text", 261 + 20, 343 + 28, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pane);
    ASSERT_TRUE(SwitchMode(kModeProgramPlay));
    ASSERT_TRUE(Until([&] { return Shows(BackgroundLayer::kPlaceProg, 0, -1); }));
    testing::internal::CaptureStdout();
    Click(c.x, c.y);
    const bool opened =
        Until([&] { return synth->GetMode() == kModeProgramEdit && Shows(BackgroundLayer::kPlaceProg, c.page, c.lower); });
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(opened);
    if (c.page == 9 && c.lower == 2) Screenshot("main-window-overview-jump-mfx2.png");
    EXPECT_NE(printed.find("Select Edit TabIndex" + std::to_string(c.page) + ", " + std::to_string(c.lower) + "\n"),
              std::string::npos)
        << printed;
  }
  // Outside program play the panes lead nowhere.
  ASSERT_TRUE(SwitchMode(kModeCombiPlay));
  testing::internal::CaptureStdout();
  Click(673 + 120, 389 + 40);
  // The click has been handled once a later one has: the Program mode button's.
  Click(90, 25);
  EXPECT_TRUE(Until([&] { return synth->GetMode() == kModeProgramPlay; }));
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("Select Edit TabIndex"), std::string::npos);
}

TEST_F(MainWindowJumps, WithTheUserKnobBankAKnobCaptionOpensThePageThatAssignsTheKnobs) {
  ASSERT_TRUE(Open(0));
  struct Case {
    const char* mode;
    int playMode, editMode, place, page, lower;
  } const cases[] = {
      {"combination", 0, 1, BackgroundLayer::kPlaceCombi, 5, 3},
      {"multi", 4, 4, BackgroundLayer::kPlaceMulti, 5, 3},
      {"program", 2, 3, BackgroundLayer::kPlaceProg, 7, -1},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(SwitchMode(c.playMode));
    // The User bank's switch, then one knob's caption; each time a new spot, so that no
    // two clicks make a double click.
    Click(516 + 10 + 8 * k, 27 + 8);
    ASSERT_TRUE(Until([&] { return synth->GetRTCSection()->GetValue(BackgroundLayer::kKnobBankParam) == 1; }));
    Click(571 + 59 * k + 26, 12 + 6);
    EXPECT_TRUE(Until([&] { return synth->GetMode() == c.editMode && Shows(c.place, c.page, c.lower); }));
    if (k == 0) Screenshot("main-window-knob-caption-combination.png");
    ++k;
  }
}

}  // namespace
}  // namespace BrowserTest
