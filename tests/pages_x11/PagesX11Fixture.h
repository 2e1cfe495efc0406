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

#include "editor/shell/UiNoticeLock.h"
#include "editor/layers/CTabPageLayer.h"
#include "synth/remote/RemoteSynth.h"
#include "base/MessageLoop.h"
#include "tests/support/OfflineSynth.h"
#include "tests/support/x11/XServer.h"
#include "tests/ui/EditorFixture.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/resources/CLayoutTable.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/core/CUfwUiLock.h"

namespace UfwX11Test {

using namespace Q27Q0;

constexpr int kPageHostX = 40, kPageHostY = 30, kPageWidth = 577, kPageHeight = 415;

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
    editor = std::make_unique<UfwTest::TestEditor>(width_, height_);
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

  // Serves the window thread until the window shows what the editor composed.
  bool Settle() {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    const uint64_t end = loop.NowMs() + 20000;
    int calls = editor->idleCalls + 3;
    while (loop.NowMs() < end) {
      editor->idle();
      loop.PumpUntil(loop.NowMs() + 5);
      IdleLayers();
      if (editor->idleCalls > calls && ShowsThePicture()) return true;
    }
    return false;
  }
  // Every shown layer of the window ticks, the page's lower pages too, as the plug-in's
  // editor does at its idle.
  void IdleLayers() {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    for (int i = 0; i < editor->GetLayerCount(); ++i)
      if (auto* layer = dynamic_cast<QELayerBase*>(editor->GetLayer(i)); layer != nullptr && layer->IsVisible())
        layer->Idle(16);
  }
  bool ShowsThePicture() {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    CUfwBmp* bmp = editor->GetRootLayer()->GetOffscreen()->GetBitmap();
    std::vector<uint8_t> shown(static_cast<size_t>(width_) * height_ * 4);
    if (!editor->GetNativeWindow()->ReadPixels(0, 0, width_, height_, shown.data(), width_ * 4)) return false;
    const uint8_t* composed = bmp->Pixels();
    for (size_t i = 0; i < shown.size(); i += 4)
      if (shown[i] != composed[i] || shown[i + 1] != composed[i + 1] || shown[i + 2] != composed[i + 2]) return false;
    return true;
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
    return pixels;
  }

  XServer server;
  xcb_window_t host = 0;
  std::string home;
  std::unique_ptr<IRemoteSynth> synth;
  std::unique_ptr<UfwTest::TestEditor> editor;
  std::unique_ptr<CTabPageLayer> page;
  std::unique_ptr<CUiNoticeLock> noticeLock;

 private:
  int width_ = kPageWidth, height_ = kPageHeight;
  bool acquired_ = false;
};

}  // namespace UfwX11Test
