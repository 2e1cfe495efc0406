// Each browser open over the main window of an editor in a private X server, painted by
// the editor's repaint thread, with a screenshot of what the musician sees; the blue
// browser is clicked with real input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <iostream>
#include <set>
#include <thread>

#include "editor/layers/ModalLayer.h"
#include "editor/pages/global/GlobalSettingsPages.h"
#include "synth/params/DisplayHelpers.h"
#include "tests/browsers/BrowserFixture.h"
#include "tests/support/x11/XServer.h"
#include "ui/core/CUfwUiLock.h"
#include "ui/controls/CUfwCtrlList.h"
#include "ui/controls/CTlkCtrlList.h"

namespace BrowserTest {
namespace {

using namespace UfwX11Test;

constexpr int kHostX = 10, kHostY = 10;


class BrowserScreens : public BrowserFixture {
 protected:
  // The factory data, as a musician sees it without an instrument.
  void SetUp() override {
    connect = false;
    BrowserFixture::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    if (!server.Start(&why, 1024, 768)) GTEST_SKIP() << why;
    host = server.MakeHostWindow(kHostX, kHostY, kWidth, kHeight);
    synth->SetMode(2);
    OpenEditor(host);
  }
  // The host's idle calls for a while; the repaint thread draws meanwhile.
  void Show(int ms = 400) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    server.Sync();
  }
  std::string Shot(const std::string& name) {
    Show();
    std::string pixels;
    EXPECT_TRUE(server.ReadScreen(kHostX, kHostY, kWidth, kHeight, &pixels));
    const std::string path = UfwX11Test::ScreenshotDir(SCREENSHOT_DIR) + "/" + name;
    EXPECT_TRUE(WritePng(path, reinterpret_cast<const uint8_t*>(pixels.data()), kWidth, kHeight, kWidth * 4));
    std::cout << "screenshot: " << path << "\n";
    return pixels;
  }
  // What the category display shows once it shows text, or after some seconds.
  std::string ShownCategoryBecomes(const std::string& text) {
    std::string shown;
    for (int i = 0; i < 500 && shown != text; ++i) {
      Show(20);
      Locked([&] {
        shown = static_cast<const char*>(main->FindControl(BackgroundLayer::kCategoryDisplay, 0)->GetText());
      });
    }
    return shown;
  }
  void Click(int x, int y) {
    server.MovePointer(kHostX + x, kHostY + y);
    server.Sync();
    server.Button(1, true);
    Show(80);
    server.Button(1, false);
    Show(80);
  }
  // Runs f on the editor's data under its UI lock, as a handler would.
  template <typename F>
  void Locked(F&& f) {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    f();
  }
  // The idle step opens and closes the modal layers; under load it may take a while.
  bool ModalIs(bool open) {
    for (int i = 0; i < 500; ++i) {
      bool now = false;
      Locked([&] { now = main->GetModalLayer() != nullptr; });
      if (now == open) return true;
      Show(20);
    }
    return false;
  }
  bool OpensModal() { return ModalIs(true); }
  bool ClosesModal() { return ModalIs(false); }

  XServer server;
  xcb_window_t host = 0;
};

TEST_F(BrowserScreens, EachBrowserOverTheMainWindow) {
  auto* small = BluePage<SmallBlueBrowserLayer>(1);
  auto* big = BluePage<BigBlueBrowserLayer>(0);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(big, nullptr);
  // The list is on the screen before it is clicked.
  const auto drawn = [&] {
    std::string pixels;
    if (!server.ReadScreen(kHostX + 16, kHostY + 172, 200, 300, &pixels)) return false;
    std::set<uint32_t> colours;
    for (int y = 0; y < 300; y += 3)
      for (int x = 0; x < 200; x += 2) colours.insert(PixelRgb(pixels, 200, x, y));
    return colours.size() > 4;
  };
  for (int i = 0; i < 250 && !drawn(); ++i) Show(20);
  recorder->ClearCalls();
  // A click on the fourth row of the small page's list: the page lies under the tab strip.
  const int rowHeight = 316 / 22;
  Click(4 + 12 + 60, 83 + 31 + 58 + 3 * rowHeight + rowHeight / 2);
  // The click reaches the page through the window thread's X events.
  for (int i = 0; i < 250 && recorder->Calls().size() < 2; ++i) Show(20);
  const auto calls = recorder->Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "BeginAudition 1");
  EXPECT_EQ(calls[1].rfind("PutCurSound ", 0), 0u);
  int selected = -1, fourth = -2;
  Locked([&] {
    selected = small->GetSelectedKey();
    fourth = small->GetList()->GetItem(3)->GetUserData();
  });
  EXPECT_EQ(selected, fourth);
  Shot("blue-browser-small.png");

  Locked([&] {
    main->GetBlueBrowserTab()->SelectTab(0);
    big->SetCategoryFilter(-1);
  });
  Shot("blue-browser-large.png");
  Locked([&] { big->OnCancel(); });

  const ParamId multisample = FindRowEndingAt(synth.get(), 469);
  ASSERT_NE(multisample, -1);
  Locked([&] { main->PostRequestArgs(1, RedBrowserBase::kMultisample, kSectionProgEdit, multisample); });
  ASSERT_TRUE(OpensModal());
  Shot("red-browser-multisample.png");
  Locked([&] {
    if (auto* red = DialogPage<RedBrowserBase>()) red->OnCancel();
  });
  ASSERT_TRUE(ClosesModal());

  Locked([&] { main->PostWriteRequest(); });
  ASSERT_TRUE(OpensModal());
  Shot("write-browser-program.png");
  Locked([&] { main->GetModalLayer()->RequestClose(); });
  ASSERT_TRUE(ClosesModal());

  // A category set for the edited program, as the write browser sets it, shows at once.
  constexpr const char* kChosen = "Just Chosen";
  Locked([&] {
    const int chosen = (GetCurrentCategory(synth.get(), 2) + 7) % 16;
    synth->GetGlobalSection()->SetValueTextEx(kProgramCategoryNames + chosen, kChosen, kSetSilent);
    SetCurrentCategory(synth.get(), 2, chosen);
  });
  EXPECT_EQ(ShownCategoryBecomes(kChosen), kChosen);
  Shot("main-window-new-category.png");

  // The mode change closes any browser when the main window takes it: wait for it first.
  synth->SetMode(6);
  int lit = -1;
  for (int i = 0; i < 500 && lit != BackgroundLayer::kPlaceGlobal; ++i) {
    Show(20);
    Locked([&] { lit = main->GetLitModeSwitch(); });
  }
  ASSERT_EQ(lit, BackgroundLayer::kPlaceGlobal);
  Locked([&] {
    main->GetMainTab(BackgroundLayer::kPlaceGlobal)->SelectTab(4);
    main->OpenRenameBrowser(0);
  });
  ASSERT_TRUE(OpensModal());
  Shot("rename-browser-drumkit.png");
  Locked([&] { main->GetModalLayer()->RequestClose(); });
  ASSERT_TRUE(ClosesModal());

  // The program's category renamed on the category-name page shows in the main window at once.
  constexpr const char* kRenamed = "My Pianos";
  Locked([&] {
    CTabControl* global = main->GetMainTab(BackgroundLayer::kPlaceGlobal);
    global->SelectTab(3);
    auto* page = dynamic_cast<GlobalCategoryNameLayer*>(global->GetPage(3)->GetPageLayer());
    const ParamId name = kProgramCategoryNames + GetCurrentCategory(synth.get(), 2);
    CUfwControl* field = page != nullptr ? page->FindControl(name, 0) : nullptr;
    if (field != nullptr) page->OnControlTextChanged(field, kRenamed);
  });
  EXPECT_EQ(ShownCategoryBecomes(kRenamed), kRenamed);
  Shot("main-window-renamed-category.png");

  // The blue browser shows it too: in the drop-down, chosen as the filter, and on the
  // large page's button.
  const int renamed = GetCurrentCategory(synth.get(), 2);
  Locked([&] { small->SetCategoryFilter(renamed); });
  Shot("blue-browser-small-renamed-category.png");
  Locked([&] { main->GetBlueBrowserTab()->SelectTab(0); });
  std::string button;
  for (int i = 0; i < 500 && button != kRenamed; ++i) {
    Show(20);
    Locked([&] { button = static_cast<const char*>(big->GetButton(0, renamed + 1)->GetText()); });
  }
  EXPECT_EQ(button, kRenamed);
  Shot("blue-browser-large-renamed-category.png");
}

}  // namespace
}  // namespace BrowserTest
