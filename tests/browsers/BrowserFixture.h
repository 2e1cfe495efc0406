#pragma once
// The plug-in's editor window open on its main window, its remote synth connected over the
// virtual port pair to a simulated instrument (fast timing) and wrapped in a recorder of
// the calls that change what the instrument plays, with scripted message boxes. The
// window is the in-memory one, or a real X window of a private X server for screenshots.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/mainwindow/BackgroundLayer.h"
#include "editor/shell/Q27VstEditor.h"
#include "editor/pages/browsers/BlueBrowser.h"
#include "editor/pages/browsers/RedBrowser.h"
#include "editor/pages/browsers/WriteBrowser.h"
#include "synth/sections/ISection.h"
#include "base/dialogs/MessageBox.h"
#include "base/MessageLoop.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/InstrumentSynth.h"
#include "tests/support/RecordingSynth.h"
#include "tests/support/SimulatedInstrument.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/resources/CLayoutTable.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/core/CUfwUiLock.h"
#include "ui/platform/HeadlessWindowSystem.h"

namespace BrowserTest {

using namespace Q27Q0;

// The first row of the program's edit section whose range is 0 to max.
inline ParamId FindRowEndingAt(IRemoteSynth* synth, int max) {
  ISection* section = synth->GetSoundSection(kSectionProgEdit);
  for (int32_t i = 0; section != nullptr && i < section->GetParamCount(); ++i) {
    ParamDef row{};
    if (section->GetParamInfo(i, &row) && row.minValue == 0 && row.maxValue == max && row.converter != nullptr)
      return section->GetParamId(i);
  }
  return -1;
}

class BrowserFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 822, kHeight = 600;

  void SetUp() override {
    ASSERT_TRUE(CBitmapCache::Acquire());
    ASSERT_TRUE(CFontTable::Acquire());
    ASSERT_TRUE(CLayoutTable::Acquire());
    acquired = true;
    char pattern[] = "/tmp/q27-browsers-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home = pattern;
    sim = std::make_unique<TestSupport::CSimulatedInstrument>(LinkTest::TestName(), kModelQ70, 5);
    synth = TestSupport::MakeInstrumentSynth(*sim, home, LinkTest::VirtualOptions(LinkTest::FastTiming(), nullptr));
    ASSERT_TRUE(synth);
    if (connect) {
      ASSERT_TRUE(synth->Connect(false, true));
    }
    recorder = std::make_unique<TestSupport::CRecordingSynth>(synth.get());
  }

  void TearDown() override {
    if (editor) editor->close();
    editor.reset();
    recorder.reset();
    synth.reset();
    sim.reset();
    headlessScope.reset();
    if (!home.empty()) std::filesystem::remove_all(home);
    if (acquired) {
      CLayoutTable::Release();
      CFontTable::Release();
      CBitmapCache::Release();
    }
  }

  // Opens the editor on an in-memory host window, idled by the test alone; or on the X
  // host window given, painted by the editor's repaint thread.
  void OpenEditor(uintptr_t xHostWindow = 0) {
    editor = std::make_unique<Q27VstEditor>(nullptr, recorder.get());
    int w = 0, h = 0;
    editor->GetBackgroundSize(&w, &h);
    editor->SetEditorRect(CUfwRect{0, 0, w, h});
    editor->SetThreadOption(xHostWindow != 0);
    if (xHostWindow == 0) {
      headlessScope.emplace(headless);
      xHostWindow = headless.AddHostWindow(0, 0, w, h);
    }
    editor->open(reinterpret_cast<void*>(xHostWindow));
    main = editor->GetBackgroundLayer();
    ASSERT_NE(main, nullptr);
    // The first idle step builds the main window (the repaint thread's, on X).
    ASSERT_TRUE(TickUntil(
        [&] {
          CUfwUiAutoLock hold(*editor->GetUiLock());
          return main->IsBuilt();
        },
        12000));
    Tick(5);
  }

  // The window thread's messages and the editor's idle ticks.
  void Tick(int rounds = 1) {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    for (int i = 0; i < rounds; ++i) {
      loop.PumpUntil(loop.NowMs() + 5);
      editor->idle();
    }
  }
  bool TickUntil(const std::function<bool()>& pred, int rounds = 400) {
    for (int i = 0; i < rounds; ++i) {
      Tick();
      if (pred()) return true;
    }
    return false;
  }

  // Switches the synth's mode and lets the editor hear of it.
  void SetMode(int mode) {
    synth->SetMode(mode);
    Tick(5);
    recorder->ClearCalls();
  }

  template <typename T>
  T* BluePage(int index) {
    CTabControl* tab = main->GetBlueBrowserTab();
    return tab != nullptr && tab->GetPage(index) != nullptr ? dynamic_cast<T*>(tab->GetPage(index)->GetPageLayer())
                                                            : nullptr;
  }
  template <typename T>
  T* DialogPage() {
    CTabControl* tab = main->GetDialogTab();
    return tab != nullptr && tab->GetPage(0) != nullptr ? dynamic_cast<T*>(tab->GetPage(0)->GetPageLayer()) : nullptr;
  }
  // Renames a category as the Global page does: the text of its global parameter.
  void RenameCategory(ParamId names, int category, const char* name) {
    synth->GetGlobalSection()->SetValueText(names + category, name);
  }
  // The entry's text of a drop-down; "(none)" out of range.
  static std::string EntryText(const QEDropdownList* dropdown, int index) {
    std::string text;
    return dropdown != nullptr && dropdown->GetItemText(&text, index) ? text : "(none)";
  }
  std::array<uint8_t, 2> CurSound() {
    std::array<uint8_t, 2> s{};
    synth->GetCurSound(s.data());
    return s;
  }

  // Off: the synth stays offline with the factory data.
  bool connect = true;
  std::string home;
  bool acquired = false;
  std::unique_ptr<TestSupport::CSimulatedInstrument> sim;
  std::unique_ptr<IRemoteSynth> synth;
  std::unique_ptr<TestSupport::CRecordingSynth> recorder;
  UfwHeadless::HeadlessWindowSystem headless;
  std::optional<Ufw::ScopedNativeWindowSystem> headlessScope;
  std::unique_ptr<Q27VstEditor> editor;
  BackgroundLayer* main = nullptr;
  Ufw::ScriptedMessageBoxes boxes;
};

}  // namespace BrowserTest
