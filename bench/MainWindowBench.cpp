// The open editor's main window: the processor time its repaint thread takes while
// nothing changes (counter cpu_percent, percent of one core over a few seconds), and one
// full repaint of every visible layer, composed and put on the window. The window system
// is the in-memory one, the synth the factory data with no instrument. Page and mode
// switches from the click to the page drawn, on a quiet and on an oversubscribed machine.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <thread>

#include "bench/BenchEditor.h"
#include "bench/Oversubscription.h"
#include "bench/ThreadFigures.h"
#include "editor/mainwindow/BackgroundLayer.h"
#include "editor/layers/QELayerBase.h"
#include "ui/controls/CTabControl.h"
#include "synth/remote/RemoteSynth.h"
#include "synth/image/DataImageLayout.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// An editor window open on the main window, as a host shows it.
struct OpenEditor : BenchEditor {
  // The host's idle calls for a while, at the standalone program's pace while the
  // pointer is elsewhere (50 ms); the repaint thread runs meanwhile.
  void Idle(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      editor->idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
};

struct IdleFigures {
  double percent = 0;
  double repaintWakeUps = 0;  // per second
  double mostWakeUps = 0;     // per second, of the busiest thread
};

// Percent of one core the process used while the host idled for span, and how often its
// threads woke.
IdleFigures MeasureIdle(OpenEditor& open, std::chrono::milliseconds span) {
  const auto before = WakeUps(ProcDir());
  const double cpu0 = CpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  open.Idle(span);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  IdleFigures f;
  f.percent = 100.0 * (CpuSeconds() - cpu0) / wall;
  for (const auto& [name, count] : WakeUps(ProcDir())) {
    const auto was = before.find(name);
    const double rate = double(count - (was != before.end() ? was->second : 0)) / wall;
    if (name == "UfwRepaint") f.repaintWakeUps = rate;
    f.mostWakeUps = std::max(f.mostWakeUps, rate);
  }
  return f;
}

// cpu_percent: the whole process with the window open and nothing changing;
// closed_percent: the same host calls with the window closed; editor_percent: the
// difference, what the open window itself costs. repaint_wakeups and max_wakeups: times
// per second the repaint thread and the busiest thread woke while the window was open.
void BM_IdleCpu(benchmark::State& state) {
  OpenEditor open;
  // The first ticks draw the window and handle the start-up notices.
  open.Idle(std::chrono::milliseconds(1500));
  IdleFigures opened, closed;
  for (auto _ : state) {
    opened = MeasureIdle(open, std::chrono::milliseconds(3000));
    open.editor->close();
    closed = MeasureIdle(open, std::chrono::milliseconds(3000));
  }
  state.counters["cpu_percent"] = opened.percent;
  state.counters["closed_percent"] = closed.percent;
  state.counters["editor_percent"] = opened.percent - closed.percent;
  state.counters["repaint_wakeups"] = opened.repaintWakeUps;
  state.counters["max_wakeups"] = opened.mostWakeUps;
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullRepaint(benchmark::State& state) {
  OpenEditor open;
  open.editor->SetThreadOption(false);
  open.Idle(std::chrono::milliseconds(200));
  for (auto _ : state) {
    CUfwUiAutoLock hold(*open.editor->GetUiLock());
    for (int i = 0; i < open.editor->GetLayerCount(); ++i)
      if (auto* layer = dynamic_cast<QELayerBase*>(open.editor->GetLayer(i))) layer->SetDirty();
    open.editor->OnIdle();
  }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

// One tick of the repaint thread with nothing to draw.
void BM_IdleTick(benchmark::State& state) {
  OpenEditor open;
  open.editor->SetThreadOption(false);
  open.Idle(std::chrono::milliseconds(300));
  for (auto _ : state) {
    CUfwUiAutoLock hold(*open.editor->GetUiLock());
    open.editor->OnRepaintTick();
  }
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

// Page and mode switches as the musician makes them, from the click to the page drawn on
// the window by the repaint thread: each page of the program mode's main tab in turn, and
// the switches between program, combination and multi mode. busy:1 oversubscribes the
// machine twice while it runs (busy loops at normal priority). Counters: median_ms and
// worst_ms, and the same in frames of 16.7 ms (median_frames, worst_frames).
void BM_PageSwitch(benchmark::State& state) {
  OpenEditor open;
  open.Idle(std::chrono::milliseconds(1000));
  auto* window = dynamic_cast<UfwHeadless::HeadlessWindow*>(open.editor->GetNativeWindow());
  BackgroundLayer* main = open.editor->GetBackgroundLayer();
  if (window == nullptr || main == nullptr) {
    state.SkipWithError("no window");
    return;
  }
  // Served as a host's window thread serves a click: at once, then its idle calls.
  const auto drawn = [&](const std::function<void()>& change, const std::function<QELayerBase*()>& page) {
    const int presents = window->PresentCount();
    const auto t0 = std::chrono::steady_clock::now();
    change();
    for (int i = 0; i < 20000; ++i) {
      open.editor->idle();
      QELayerBase* shown = page();
      if (shown != nullptr && shown->IsVisible() && !shown->IsDirty() && window->PresentCount() > presents) break;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  };
  std::vector<double> times;
  for (auto _ : state) {
    // The program mode's strip in front: a strip out of sight switches no page.
    open.synth->SetMode(Q27Q0::kModeProgramPlay);
    open.Idle(std::chrono::milliseconds(500));
    Oversubscription busy(state.range(0) != 0);
    CTabControl* tab = main->GetMainTab(BackgroundLayer::kPlaceProg);
    for (int round = 0; round < 2; ++round)
      for (int i = 0; tab != nullptr && i < tab->GetPageCount(); ++i) {
        const int next = (i + 1) % tab->GetPageCount();
        times.push_back(drawn(
            [&] {
              CUfwUiAutoLock hold(*open.editor->GetUiLock());
              tab->SelectTab(next);
            },
                              [&] { return dynamic_cast<QELayerBase*>(tab->GetPage(next)->GetPageLayer()); }));
      }
    using namespace Q27Q0;
    for (const int mode : {kModeCombiPlay, kModeMulti, kModeProgramPlay, kModeCombiPlay, kModeMulti, kModeProgramPlay}) {
      const int place = BackgroundLayer::PlaceOfMode(mode);
      times.push_back(drawn([&] { open.synth->SetMode(mode); },
                            [&]() -> QELayerBase* {
                              CTabControl* t = main->GetMainTab(place);
                              ITabPage* p = t != nullptr ? t->GetCurrentPage() : nullptr;
                              return p != nullptr ? dynamic_cast<QELayerBase*>(p->GetPageLayer()) : nullptr;
                            }));
    }
  }
  std::sort(times.begin(), times.end());
  constexpr double kFrameMs = 1000.0 / 60.0;
  const double median = times.empty() ? 0 : times[times.size() / 2], worst = times.empty() ? 0 : times.back();
  state.counters["switches"] = static_cast<double>(times.size());
  state.counters["median_ms"] = median;
  state.counters["worst_ms"] = worst;
  state.counters["median_frames"] = median / kFrameMs;
  state.counters["worst_frames"] = worst / kFrameMs;
}
BENCHMARK(BM_PageSwitch)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
