// The program edit pages in an editor window on a real X server, with a single, a double
// and a drum program of the factory data; a screenshot of each.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>

#include "editor/pages/ProgEditPages.h"
#include "synth/RemoteSynth.h"
#include "synth/platform/MIDIIO_Virtual.h"
#include "synth/platform/MessageLoop.h"
#include "tests/pages/FactoryPrograms.h"
#include "tests/support/x11/XServer.h"
#include "tests/ui/EditorFixture.h"
#include "ui/CBitmapCache.h"
#include "ui/CFontTable.h"
#include "ui/CLayoutTable.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwOffscreenContext.h"
#include "ui/CUfwUiLock.h"

namespace UfwX11Test {
namespace {

using namespace Q27Q0;

constexpr int kHostX = 40, kHostY = 30, kWidth = 577, kHeight = 415;

std::string ScreenshotDir() {
  if (const char* dir = std::getenv("Q27_SCREENSHOT_DIR")) return dir;
  mkdir("screenshots", 0755);
  return "screenshots";
}

class ProgPagesX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!server.Start(&why)) GTEST_SKIP() << why;
    ASSERT_TRUE(CBitmapCache::Acquire());
    ASSERT_TRUE(CFontTable::Acquire());
    ASSERT_TRUE(CLayoutTable::Acquire());
    char pattern[] = "/tmp/q27-progpages-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home = pattern;
    RemoteSynthOptions o;
    o.link.createOut = [] { return MIDIIO_Virtual::CreateMIDIOut(); };
    o.link.createIn = [] { return MIDIIO_Virtual::CreateMIDIIn(); };
    o.preferencesHome = home;
    synth.reset(CreateRemoteSynth(kModelQ70, o));
    ASSERT_TRUE(synth);
    host = server.MakeHostWindow(kHostX, kHostY, kWidth, kHeight);
    editor = std::make_unique<UfwTest::TestEditor>(kWidth, kHeight);
    editor->SetThreadOption(true);
    editor->open(reinterpret_cast<void*>(static_cast<uintptr_t>(host)));
    ASSERT_NE(editor->GetNativeWindow(), nullptr);
  }
  void TearDown() override {
    if (editor) {
      Close();
      editor->close();
      editor.reset();
    }
    synth.reset();
    if (!home.empty()) std::filesystem::remove_all(home);
    CLayoutTable::Release();
    CFontTable::Release();
    CBitmapCache::Release();
  }

  void Open(std::unique_ptr<ProgEditLayer> p) {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    page = std::move(p);
    PageBackground background;
    background.bitmap = CBitmapCache::Instance()->GetBitmap("Background_MainTab_Large");
    ASSERT_TRUE(page->CreateWithBackground(background, editor.get()));
    page->Show(true);
  }
  void Close() {
    if (!page) return;
    CUfwUiAutoLock hold(*editor->GetUiLock());
    page->Destroy();
    page.reset();
  }

  // Serves the window thread until the window shows what the editor composed.
  bool Settle() {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    const uint64_t end = loop.NowMs() + 20000;
    int calls = editor->idleCalls + 3;
    while (loop.NowMs() < end) {
      editor->idle();
      loop.PumpUntil(loop.NowMs() + 5);
      if (page) page->Idle(16);
      if (editor->idleCalls > calls && ShowsThePicture()) return true;
    }
    return false;
  }
  bool ShowsThePicture() {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    CUfwBmp* bmp = editor->GetRootLayer()->GetOffscreen()->GetBitmap();
    std::vector<uint8_t> shown(static_cast<size_t>(kWidth) * kHeight * 4);
    if (!editor->GetNativeWindow()->ReadPixels(0, 0, kWidth, kHeight, shown.data(), kWidth * 4)) return false;
    const uint8_t* composed = bmp->Pixels();
    for (size_t i = 0; i < shown.size(); i += 4)
      if (shown[i] != composed[i] || shown[i + 1] != composed[i + 1] || shown[i + 2] != composed[i + 2]) return false;
    return true;
  }
  void Screenshot(const std::string& name) {
    std::string pixels;
    ASSERT_TRUE(server.ReadScreen(kHostX, kHostY, kWidth, kHeight, &pixels));
    const std::string path = ScreenshotDir() + "/" + name;
    ASSERT_TRUE(WritePng(path, reinterpret_cast<const uint8_t*>(pixels.data()), kWidth, kHeight, kWidth * 4));
    std::cout << "screenshot: " << path << "\n";
  }

  XServer server;
  xcb_window_t host = 0;
  std::string home;
  std::unique_ptr<IRemoteSynth> synth;
  std::unique_ptr<UfwTest::TestEditor> editor;
  std::unique_ptr<ProgEditLayer> page;
};

TEST_F(ProgPagesX11, EveryPageWithASingleADoubleAndADrumProgram) {
  struct Page {
    const char* name;
    std::function<std::unique_ptr<ProgEditLayer>(IRemoteSynth*)> make;
  };
  const Page kPages[] = {
      {"basic", [](IRemoteSynth* s) { return std::make_unique<ProgBasicLayer>(s); }},
      {"pitch", [](IRemoteSynth* s) { return std::make_unique<ProgPitchLayer>(s); }},
      {"lfos", [](IRemoteSynth* s) { return std::make_unique<ProgLFOsLayer>(s); }},
      {"filter1", [](IRemoteSynth* s) { return std::make_unique<ProgFilterLayer>(s, 0); }},
      {"filter2", [](IRemoteSynth* s) { return std::make_unique<ProgFilterLayer>(s, 1); }},
      {"amp", [](IRemoteSynth* s) { return std::make_unique<ProgAmpLayer>(s); }},
  };
  const char* kModes[] = {"single", "double", "drums"};
  for (int mode = 0; mode < 3; ++mode) {
    ASSERT_TRUE(PageTest::SelectFactoryProgram(synth.get(), mode)) << kModes[mode];
    for (const Page& p : kPages) {
      SCOPED_TRACE(std::string(p.name) + " " + kModes[mode]);
      Open(p.make(synth.get()));
      ASSERT_TRUE(Settle());
      Screenshot(std::string("prog-") + p.name + "-" + kModes[mode] + ".png");
      Close();
    }
  }
}

}  // namespace
}  // namespace UfwX11Test
