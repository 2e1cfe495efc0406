// The blue browser over the largest list a musician can open: every program of every
// bank (filters at ALL, factory data, no instrument). Opening: the pages rebuilt and the
// large page refilled and drawn at the next idle tick. Scrolling: the large page's list
// moved by its scroll bar one column at a time from the first to the last, each step
// drawn and composed by an idle tick. An item click and OK, each drawn. The window
// system is the in-memory one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/BenchEditor.h"
#include "editor/mainwindow/BackgroundLayer.h"
#include "editor/pages/browsers/BlueBrowser.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/CTlkCtrlList.h"
#include "ui/controls/CTlkCtrlScrollBar.h"

namespace {

struct OpenBrowser : BenchEditor {
  OpenBrowser() : BenchEditor(Q27Q0::kModeProgramPlay, false) {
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

// A click on an item, then OK, each with the idle tick that draws it: the window
// thread's time (counters click_ms and ok_ms; a frame is 16.7 ms). Offline nothing waits
// for the instrument.
void BM_BlueBrowserClickAndOK(benchmark::State& state) {
  OpenBrowser open;
  using Clock = std::chrono::steady_clock;
  double click = 0, ok = 0;
  int row = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    {
      CUfwUiAutoLock hold(*open.editor->GetUiLock());
      open.big->GetList()->SelectItem(row, 0);
    }
    open.Tick();
    const Clock::time_point t1 = Clock::now();
    {
      CUfwUiAutoLock hold(*open.editor->GetUiLock());
      open.big->OnOK();
    }
    open.Tick();
    const Clock::time_point t2 = Clock::now();
    click += std::chrono::duration<double, std::milli>(t1 - t0).count();
    ok += std::chrono::duration<double, std::milli>(t2 - t1).count();
    row = (row + 7) % open.big->GetItemCount();
    // OK showed the other page: back to the large one, untimed.
    state.PauseTiming();
    open.editor->GetBackgroundLayer()->GetBlueBrowserTab()->SelectTab(0);
    open.Tick();
    state.ResumeTiming();
  }
  state.counters["click_ms"] = click / static_cast<double>(state.iterations());
  state.counters["ok_ms"] = ok / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BlueBrowserClickAndOK)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
