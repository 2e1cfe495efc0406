#pragma once
// An edit page in an editor window on a real X server (Xvfb, skipped when it is not
// installed), bound to a synth with factory data and no instrument: the page is opened on
// the large main-tab background, the window served until it shows what the editor
// composed, and a screenshot written.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "editor/UiNoticeLock.h"
#include "editor/layers/CTabPageLayer.h"
#include "synth/RemoteSynth.h"
#include "synth/platform/MessageLoop.h"
#include "tests/support/OfflineSynth.h"
#include "tests/support/x11/XServer.h"
#include "tests/ui/EditorFixture.h"
#include "ui/CBitmapCache.h"
#include "ui/CFontTable.h"
#include "ui/CLayoutTable.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwOffscreenContext.h"
#include "ui/CUfwUiLock.h"

namespace UfwX11Test {

using namespace Q27Q0;

constexpr int kPageHostX = 40, kPageHostY = 30, kPageWidth = 577, kPageHeight = 415;

// A window whose idle step ticks every shown layer, the pages' lower pages too, as the
// plug-in's editor does.
class PageEditor : public UfwTest::TestEditor {
 public:
  using TestEditor::TestEditor;
  void OnIdle() override {
    for (int i = 0; i < GetLayerCount(); ++i)
      if (auto* layer = dynamic_cast<QELayerBase*>(GetLayer(i)); layer != nullptr && layer->IsVisible())
        layer->Idle(16);
    TestEditor::OnIdle();
  }
};

// The window is as large as a main-tab page unless a test asks for another size.
class PagesX11 : public ::testing::Test {
 protected:
  PagesX11() = default;
  PagesX11(int width, int height) : width_(width), height_(height) {}

  void SetUp() override {
    std::string why;
    // The whole window on the screen, where it can be read back.
    if (!server.Start(&why, std::max(800, kPageHostX + width_), std::max(600, kPageHostY + height_))) GTEST_SKIP() << why;
    ASSERT_TRUE(CBitmapCache::Acquire());
    ASSERT_TRUE(CFontTable::Acquire());
    ASSERT_TRUE(CLayoutTable::Acquire());
    acquired_ = true;
    synth = TestSupport::MakeOfflineSynth("pages-x11", &home);
    ASSERT_TRUE(synth);
    host = server.MakeHostWindow(kPageHostX, kPageHostY, width_, height_);
    editor = std::make_unique<PageEditor>(width_, height_);
    editor->SetThreadOption(true);
    editor->open(reinterpret_cast<void*>(static_cast<uintptr_t>(host)));
    ASSERT_NE(editor->GetNativeWindow(), nullptr);
  }
  // The page goes while the window still stands, the window before the synth it shows.
  void TearDown() override {
    if (editor) {
      Close();
      editor->close();
      editor.reset();
    }
    synth.reset();
    if (!home.empty()) std::filesystem::remove_all(home);
    if (acquired_) {
      CLayoutTable::Release();
      CFontTable::Release();
      CBitmapCache::Release();
    }
  }

  // The page on the large main-tab background, shown.
  void Open(std::unique_ptr<CTabPageLayer> p) {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    TakeNoticesUnderTheUiLock();
    page = std::move(p);
    PageBackground background;
    background.bitmap = CBitmapCache::Instance()->GetBitmap("Background_MainTab_Large");
    ASSERT_TRUE(page->CreateWithBackground(background, editor.get()));
    page->Show(true);
  }
  // A page that places itself in the window; it is shown.
  void Adopt(std::unique_ptr<CTabPageLayer> p) {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    TakeNoticesUnderTheUiLock();
    page = std::move(p);
    page->Show(false);
  }
  // Notices come under the UI lock, as in the plug-in's editor, from the synth at hand.
  void TakeNoticesUnderTheUiLock() {
    noticeLock = std::make_unique<CUiNoticeLock>(*editor->GetUiLock(), synth.get());
  }
  void Close() {
    if (!page) return;
    CUfwUiAutoLock hold(*editor->GetUiLock());
    page->Destroy();
    page.reset();
    noticeLock.reset();
  }

  // Serves the window thread until the window shows a frame holding every change made
  // before (the input sent before included).
  bool Settle() {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    return server.WaitForFrame(static_cast<xcb_window_t>(editor->GetNativeWindow()->Id()), [&] {
      editor->idle();
      loop.PumpUntil(loop.NowMs() + 5);
    });
  }
  // Ticks the shown layers on the test's thread, as the window's idle step does.
  void IdleLayers() {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    for (int i = 0; i < editor->GetLayerCount(); ++i)
      if (auto* layer = dynamic_cast<QELayerBase*>(editor->GetLayer(i)); layer != nullptr && layer->IsVisible())
        layer->Idle(16);
  }
  // The page's own controls are drawn and on the screen: every shown control drew itself,
  // and the screen shows the window's composed picture where each one stands.
  void ExpectThePagesControls(const std::string& shot, int width) {
    if (!page) return;
    CUfwUiAutoLock hold(*editor->GetUiLock());
    CUfwBmp* composed = editor->GetRootLayer()->GetOffscreen()->GetBitmap();
    const CUfwRect& at = page->GetRect();
    const int height = static_cast<int>(shot.size() / 4) / width;
    int shown = 0, undrawn = 0, elsewhere = 0;
    for (int i = 0; i < page->GetControlCount(); ++i) {
      const CUfwControl* control = page->GetControl(i);
      if (control == nullptr || !control->IsVisible()) continue;
      ++shown;
      undrawn += control->NeedsRedraw() ? 1 : 0;
      const CUfwRect& r = control->GetRect();
      const int right = std::min({at.left + r.right, composed->GetWidth(), width});
      const int bottom = std::min({at.top + r.bottom, composed->GetHeight(), height});
      bool same = true;
      for (int y = std::max(at.top + r.top, 0); y < bottom && same; ++y)
        for (int x = std::max(at.left + r.left, 0); x < right && same; ++x) {
          const uint8_t* p = composed->Pixels() + (static_cast<ptrdiff_t>(y) * composed->GetWidth() + x) * 4;
          same = PixelRgb(shot, width, x, y) == ((uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0]);
        }
      elsewhere += same ? 0 : 1;
    }
    EXPECT_GT(shown, 0) << "the page shows controls";
    EXPECT_EQ(undrawn, 0) << "of " << shown << " controls not drawn";
    EXPECT_EQ(elsewhere, 0) << "of " << shown << " controls not on the screen as composed";
  }
  // The window's top left corner of the size given (0: the window's), written as a
  // screenshot; its pixels.
  std::string Screenshot(const std::string& name, int width = 0, int height = 0) {
    if (width == 0) width = width_, height = height_;
    std::string pixels;
    EXPECT_TRUE(server.ReadScreen(kPageHostX, kPageHostY, width, height, &pixels));
    const std::string path = ScreenshotDir() + "/" + name;
    EXPECT_TRUE(WritePng(path, reinterpret_cast<const uint8_t*>(pixels.data()), width, height, width * 4));
    std::cout << "screenshot: " << path << "\n";
    ExpectThePagesControls(pixels, width);
    return pixels;
  }

  XServer server;
  xcb_window_t host = 0;
  std::string home;
  std::unique_ptr<IRemoteSynth> synth;
  std::unique_ptr<PageEditor> editor;
  std::unique_ptr<CTabPageLayer> page;
  std::unique_ptr<CUiNoticeLock> noticeLock;

 private:
  int width_ = kPageWidth, height_ = kPageHeight;
  bool acquired_ = false;
};

}  // namespace UfwX11Test
