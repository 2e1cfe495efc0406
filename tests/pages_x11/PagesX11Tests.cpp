// The effect editor in an editor window under a private X server, painted by the
// editor's repaint thread, with a screenshot of an effect type of each family of the
// effect list.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "editor/UiNoticeLock.h"
#include "editor/layers/QEControlContainer.h"
#include "editor/pages/EffectEditLayer.h"
#include "editor/pages/PageBuilder.h"
#include "editor/pages/ProgOverviewPanes.h"
#include "synth/RemoteSynth.h"
#include "synth/platform/MessageLoop.h"
#include "tests/support/OfflineSynth.h"
#include "tests/support/x11/XServer.h"
#include "tests/ui/EditorFixture.h"
#include "ui/CBitmapCache.h"
#include "ui/CFontTable.h"
#include "ui/CLayoutTable.h"

namespace PagesX11Test {
namespace {

using namespace Q27Q0;
using namespace UfwX11Test;

constexpr int kHostX = 40, kHostY = 30, kWidth = 820, kHeight = 530;


class PagesX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!server.Start(&why)) GTEST_SKIP() << why;
    ASSERT_TRUE(CBitmapCache::Acquire());
    ASSERT_TRUE(CFontTable::Acquire());
    ASSERT_TRUE(CLayoutTable::Acquire());
    synth = TestSupport::MakeOfflineSynth("pagesx11", &home);
    ASSERT_TRUE(synth);
    synth->SetMode(3);
    host = server.MakeHostWindow(kHostX, kHostY, kWidth, kHeight);
    editor = std::make_unique<UfwTest::TestEditor>(kWidth, kHeight);
    editor->SetThreadOption(true);
    editor->open(reinterpret_cast<void*>(static_cast<uintptr_t>(host)));
    ASSERT_NE(editor->GetNativeWindow(), nullptr);
    // Notices come under the UI lock, as in the plug-in's editor.
    noticeLock = std::make_unique<CUiNoticeLock>(*editor->GetUiLock(), synth.get());
  }
  void TearDown() override {
    if (editor) {
      {
        CUfwUiAutoLock hold(*editor->GetUiLock());
        for (QESynthLayer* layer : layers) layer->Destroy();
      }
      noticeLock.reset();
      editor->close();
    }
    owned.clear();
    editor.reset();
    synth.reset();
    if (!home.empty()) std::filesystem::remove_all(home);
    if (!server.Display().empty()) {
      CLayoutTable::Release();
      CFontTable::Release();
      CBitmapCache::Release();
    }
  }
  template <typename T>
  T* Add(std::unique_ptr<T> layer, int width, int height) {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    T* raw = layer.get();
    EXPECT_TRUE(raw->Create(0, 0, width, height, editor.get()));
    raw->Show(false);
    layers.push_back(raw);
    owned.push_back(std::move(layer));
    return raw;
  }
  // Serves the window thread and ticks the layers as the main window's idle does, for a
  // while, so that the repaint thread shows the result.
  void Show() {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    for (int i = 0; i < 20; ++i) {
      editor->idle();
      loop.PumpUntil(loop.NowMs() + 10);
      CUfwUiAutoLock hold(*editor->GetUiLock());
      for (QESynthLayer* layer : layers) layer->Idle(16);
    }
    server.Sync();
  }
  std::string Screenshot(const std::string& name, int width, int height) {
    std::string pixels;
    EXPECT_TRUE(server.ReadScreen(kHostX, kHostY, width, height, &pixels));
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
  std::unique_ptr<CUiNoticeLock> noticeLock;
  std::vector<QESynthLayer*> layers;
  std::vector<std::unique_ptr<QESynthLayer>> owned;
};

TEST_F(PagesX11, TheEffectEditorShowsTheRowsOfATypeOfEachFamily) {
  auto page = std::make_unique<EffectEditLayer>(synth.get(), 3, 0);
  EffectEditLayer* fx = page.get();
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    ASSERT_TRUE(fx->Init(editor.get()));
    fx->Show(false);
    fx->RequestRebuild();
  }
  layers.push_back(fx);
  owned.push_back(std::move(page));
  const int width = fx->GetWidth(), height = fx->GetHeight();
  ASSERT_GT(width, 0);
  // One type of each family of the effect list.
  for (int type : {1, 16, 32, 41, 52, 58}) {
    {
      CUfwUiAutoLock hold(*editor->GetUiLock());
      fx->ResolveSection(3, 0x1E00)->SetValue(0x1E00, type);
    }
    Show();
    {
      CUfwUiAutoLock hold(*editor->GetUiLock());
      EXPECT_FALSE(fx->IsRebuildRequested());
      EXPECT_GT(fx->GetBindingCount(), 0u) << "type " << type;
    }
    char name[48];
    snprintf(name, sizeof name, "effect-editor-type-%02d.png", type);
    const std::string pixels = Screenshot(name, width, height);
    // The rows' labels are drawn over the sub-tab background: the picture is not one colour.
    std::set<uint32_t> colours;
    for (int y = 8; y < 80; y += 3)
      for (int x = 8; x < 180; x += 3) colours.insert(PixelRgb(pixels, width, x, y));
    EXPECT_GT(colours.size(), 3u) << "type " << type;
  }
}

}  // namespace
}  // namespace PagesX11Test
