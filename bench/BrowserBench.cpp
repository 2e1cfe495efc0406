// The blue browser over the largest list a musician can open: every program of every
// bank (filters at ALL, factory data, no instrument). Opening: the pages rebuilt and the
// large page refilled and drawn at the next idle tick. Scrolling: the large page's list
// moved by its scroll bar one column at a time from the first to the last, each step
// drawn and composed by an idle tick. The window system is the in-memory one.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchEditor.h"
#include "editor/mainwindow/BackgroundLayer.h"
#include "editor/pages/browsers/BlueBrowser.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/CTlkCtrlScrollBar.h"

namespace {

struct OpenBrowser : BenchEditor {
  OpenBrowser() : BenchEditor(2, false) {
    // The main tabs settle first: their refresh shows the small page.
    for (int i = 0; i < 10; ++i) editor->idle();
    CTabControl* tab = editor->GetBackgroundLayer()->GetBlueBrowserTab();
    tab->SelectTab(0);
    big = dynamic_cast<BigBlueBrowserLayer*>(tab->GetPage(0)->GetPageLayer());
    for (int i = 0; i < 10; ++i) editor->idle();
  }
  void Tick() {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    editor->OnIdle();
  }

  BigBlueBrowserLayer* big = nullptr;
};

void BM_BlueBrowserOpen(benchmark::State& state) {
  OpenBrowser open;
  for (auto _ : state) {
    {
      CUfwUiAutoLock hold(*open.editor->GetUiLock());
      open.big->GetData()->RefillPages(true);
    }
    open.Tick();
  }
  state.counters["items"] = open.big->GetItemCount();
  if (!open.big->IsVisible()) state.SkipWithError("the large page is not shown");
}
BENCHMARK(BM_BlueBrowserOpen)->Unit(benchmark::kMillisecond);

// One sweep from the first column to the last; counter ms_per_step: one column.
void BM_BlueBrowserScrollEndToEnd(benchmark::State& state) {
  OpenBrowser open;
  CTlkCtrlScrollBar* bar = open.big->GetScrollBar();
  const int last = bar->GetMax();
  for (auto _ : state) {
    for (int line = 0; line <= last; ++line) {
      {
        CUfwUiAutoLock hold(*open.editor->GetUiLock());
        open.big->OnControlValueChanged(bar, line);
      }
      open.Tick();
    }
    state.PauseTiming();
    {
      CUfwUiAutoLock hold(*open.editor->GetUiLock());
      open.big->OnControlValueChanged(bar, 0);
    }
    open.Tick();
    state.ResumeTiming();
  }
  state.counters["steps"] = last + 1;
  if (!open.big->IsVisible()) state.SkipWithError("the large page is not shown");
  state.counters["items"] = open.big->GetItemCount();
}
BENCHMARK(BM_BlueBrowserScrollEndToEnd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
