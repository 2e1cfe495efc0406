// Each browser open over the main window of an editor in a private X server, painted by
// the editor's repaint thread, with a screenshot of what the musician sees; the blue
// browser is clicked with real input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <iostream>
#include <set>
#include <functional>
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
using UfwX11Test::Picture;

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
    synth->SetMode(kModeProgramPlay);
    OpenEditor(host);
  }
  // Serves the window thread until the editor's window shows a frame holding every
  // change made before (the input sent before included).
  bool Frame() {
    return server.WaitForFrame(static_cast<xcb_window_t>(editor->GetNativeWindow()->Id()), [&] { Tick(); });
  }
  // The window as such a frame shows it.
  Picture Framed() {
    Picture p;
    p.width = kWidth, p.height = kHeight;
    EXPECT_TRUE(Frame() && server.ReadScreen(kHostX, kHostY, kWidth, kHeight, &p.bgra));
    if (p.bgra.size() != static_cast<size_t>(kWidth) * kHeight * 4) p.bgra.assign(static_cast<size_t>(kWidth) * kHeight * 4, '\0');
    return p;
  }
  void Write(const std::string& name, const Picture& p) {
    const std::string path = UfwX11Test::ScreenshotDir(SCREENSHOT_DIR) + "/" + name;
    EXPECT_TRUE(WritePng(path, reinterpret_cast<const uint8_t*>(p.bgra.data()), kWidth, kHeight, kWidth * 4));
    std::cout << "screenshot: " << path << "\n";
  }
  Picture Shot(const std::string& name) {
    Picture p = Framed();
    Write(name, p);
    return p;
  }
  // Serves the window thread until pred holds (under the UI lock); false only after a
  // minute, which only a hang takes.
  bool Until(const std::function<bool()>& pred) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
      bool now = false;
      Locked([&] { now = pred(); });
      if (now) return true;
      if (std::chrono::steady_clock::now() >= guard) return false;
      Tick();
    }
  }
  // What the category display shows once it shows text.
  std::string ShownCategoryBecomes(const std::string& text) {
    std::string shown;
    Until([&] {
      shown = static_cast<const char*>(main->FindControl(BackgroundLayer::kCategoryDisplay, 0)->GetText());
      return shown == text;
    });
    return shown;
  }
  void Click(int x, int y) {
    server.MovePointer(kHostX + x, kHostY + y);
    server.Button(1, true);
    Frame();
    server.Button(1, false);
    Frame();
  }
  // Runs f on the editor's data under its UI lock, as a handler would.
  template <typename F>
  void Locked(F&& f) {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    f();
  }
  // The idle step opens and closes the modal layers.
  bool ModalIs(bool open) { return Until([&] { return (main->GetModalLayer() != nullptr) == open; }); }
  bool OpensModal() { return ModalIs(true); }
  bool ClosesModal() { return ModalIs(false); }
  // Where a layer, or a control of one, lies in the window.
  CUfwRect Place(CUfwWindowLayer* layer) {
    CUfwRect r{};
    Locked([&] { r = layer->GetRect(); });
    return r;
  }
  CUfwRect Place(CUfwControl* control) {
    CUfwRect r{};
    Locked([&] {
      r = control->GetRect();
      const CUfwRect& layer = control->GetOwner()->GetRect();
      r = CUfwRect{r.left + layer.left, r.top + layer.top, r.right + layer.left, r.bottom + layer.top};
    });
    return r;
  }
  CUfwRect ModalPlace() {
    CUfwRect r{};
    Locked([&] { r = main->GetModalLayer()->GetRect(); });
    return r;
  }
  // Pixels of a that differ from b's inside r.
  static size_t DifferencesIn(const Picture& a, const Picture& b, const CUfwRect& r) {
    return a.DifferencesIn(b, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  static size_t ColoursIn(const Picture& p, const CUfwRect& r) {
    return p.ColoursIn(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  static size_t Area(const CUfwRect& r) { return static_cast<size_t>(r.right - r.left) * (r.bottom - r.top); }

  XServer server;
  xcb_window_t host = 0;
};

TEST_F(BrowserScreens, EachBrowserOverTheMainWindow) {
  auto* small = BluePage<SmallBlueBrowserLayer>(1);
  auto* big = BluePage<BigBlueBrowserLayer>(0);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(big, nullptr);
  const CUfwRect smallList = Place(small->GetList());
  // The list is on the screen, its rows written, before it is clicked.
  const Picture opened = Framed();
  ASSERT_GT(ColoursIn(opened, smallList), 4u);
  recorder->ClearCalls();
  // A click on the fourth row of the small page's list: the page lies under the tab strip.
  const int rowHeight = 316 / 22;
  Click(4 + 12 + 60, 83 + 31 + 58 + 3 * rowHeight + rowHeight / 2);
  // The click reaches the page through the window thread's X events.
  ASSERT_TRUE(Until([&] { return recorder->Calls().size() >= 2; }));
  const auto calls = recorder->Calls();
  EXPECT_EQ(calls[0], "BeginAudition 1");
  EXPECT_EQ(calls[1].rfind("PutCurSound ", 0), 0u);
  int selected = -1, fourth = -2;
  Locked([&] {
    selected = small->GetSelectedKey();
    fourth = small->GetList()->GetItem(3)->GetUserData();
  });
  EXPECT_EQ(selected, fourth);
  const Picture smallShot = Shot("blue-browser-small.png");
  EXPECT_GT(DifferencesIn(smallShot, opened, smallList), 100u) << "the fourth row is marked chosen";

  Locked([&] {
    main->GetBlueBrowserTab()->SelectTab(0);
    big->SetCategoryFilter(-1);
  });
  const Picture large = Shot("blue-browser-large.png");
  // The large page's category and bank buttons stand where the small page lists sounds,
  // and its own list where the small page leaves the main window's page.
  EXPECT_GT(DifferencesIn(large, smallShot, smallList), Area(smallList) / 4) << "the large page's buttons";
  const CUfwRect bigList = Place(big->GetList());
  EXPECT_GT(DifferencesIn(large, smallShot, bigList), Area(bigList) / 4) << "the large page's list";
  Locked([&] { big->OnCancel(); });
  const Picture cancelled = Framed();

  const ParamId multisample = FindRowEndingAt(synth.get(), 469);
  ASSERT_NE(multisample, -1);
  Locked([&] { main->PostRequestArgs(kRequestRedBrowser, RedBrowserBase::kMultisample, kSectionProgEdit, multisample); });
  ASSERT_TRUE(OpensModal());
  // Each browser's frame stands over the main window, its list written.
  auto expectBrowserOver = [&](const Picture& shot, const Picture& under, const char* what) {
    const CUfwRect frame = ModalPlace();
    EXPECT_GT(DifferencesIn(shot, under, frame), Area(frame) / 4) << what;
    EXPECT_GT(ColoursIn(shot, frame), 12u) << what;
  };
  expectBrowserOver(Shot("red-browser-multisample.png"), cancelled, "the red browser");
  Locked([&] {
    if (auto* red = DialogPage<RedBrowserBase>()) red->OnCancel();
  });
  ASSERT_TRUE(ClosesModal());

  const Picture beforeWrite = Framed();
  Locked([&] { main->PostWriteRequest(); });
  ASSERT_TRUE(OpensModal());
  expectBrowserOver(Shot("write-browser-program.png"), beforeWrite, "the write browser");
  Locked([&] { main->GetModalLayer()->RequestClose(); });
  ASSERT_TRUE(ClosesModal());

  // A category set for the edited program, as the write browser sets it, shows at once.
  constexpr const char* kChosen = "Just Chosen";
  const CUfwRect category = Place(main->FindControl(BackgroundLayer::kCategoryDisplay, 0));
  const Picture beforeChosen = Framed();
  Locked([&] {
    const int chosen = (GetCurrentCategory(synth.get(), kSoundProgram) + 7) % 16;
    synth->GetGlobalSection()->SetValueTextEx(kProgramCategoryNames + chosen, kChosen, kSetSilent);
    SetCurrentCategory(synth.get(), kSoundProgram, chosen);
  });
  EXPECT_EQ(ShownCategoryBecomes(kChosen), kChosen);
  EXPECT_GT(DifferencesIn(Shot("main-window-new-category.png"), beforeChosen, category), 20u) << "the chosen category";

  // The mode change closes any browser when the main window takes it: wait for it first.
  synth->SetMode(kModeGlobal);
  ASSERT_TRUE(Until([&] { return main->GetLitModeSwitch() == BackgroundLayer::kPlaceGlobal; }));
  Locked([&] { main->GetMainTab(BackgroundLayer::kPlaceGlobal)->SelectTab(4); });
  const Picture drumKitPage = Framed();
  Locked([&] { main->OpenRenameBrowser(0); });
  ASSERT_TRUE(OpensModal());
  expectBrowserOver(Shot("rename-browser-drumkit.png"), drumKitPage, "the rename browser");
  Locked([&] { main->GetModalLayer()->RequestClose(); });
  ASSERT_TRUE(ClosesModal());

  // The program's category renamed on the category-name page shows in the main window at once.
  constexpr const char* kRenamed = "My Pianos";
  const Picture beforeRenamed = Framed();
  Locked([&] {
    CTabControl* global = main->GetMainTab(BackgroundLayer::kPlaceGlobal);
    global->SelectTab(3);
    // Shown now rather than at the next frame: a page makes its controls when first shown.
    global->Redraw(0);
    auto* page = dynamic_cast<GlobalCategoryNameLayer*>(global->GetPage(3)->GetPageLayer());
    const ParamId name = kProgramCategoryNames + GetCurrentCategory(synth.get(), kSoundProgram);
    CUfwControl* field = page != nullptr ? page->FindControl(name, 0) : nullptr;
    if (field != nullptr) page->OnControlTextChanged(field, kRenamed);
  });
  EXPECT_EQ(ShownCategoryBecomes(kRenamed), kRenamed);
  EXPECT_GT(DifferencesIn(Shot("main-window-renamed-category.png"), beforeRenamed, category), 20u) << "the new name";

  // The blue browser shows it too: in the drop-down, chosen as the filter, and on the
  // large page's button.
  const int renamed = GetCurrentCategory(synth.get(), kSoundProgram);
  Locked([&] { small->SetCategoryFilter(renamed); });
  const CUfwRect dropdown = Place(small->GetDropdown(SmallBlueBrowserLayer::kCategoryControl));
  EXPECT_GT(DifferencesIn(Shot("blue-browser-small-renamed-category.png"), smallShot, dropdown), 20u)
      << "the drop-down names the renamed category";
  Locked([&] { main->GetBlueBrowserTab()->SelectTab(0); });
  ASSERT_TRUE(Until([&] { return std::string(static_cast<const char*>(big->GetButton(0, renamed + 1)->GetText())) == kRenamed; }));
  const CUfwRect button = Place(big->GetButton(0, renamed + 1));
  EXPECT_GT(DifferencesIn(Shot("blue-browser-large-renamed-category.png"), large, button), 20u)
      << "the large page's button names it";
}

}  // namespace
}  // namespace BrowserTest
