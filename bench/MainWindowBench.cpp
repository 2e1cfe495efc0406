// The open editor's main window: the processor time its repaint thread takes while
// nothing changes (counter cpu_percent, percent of one core over a few seconds), and one
// full repaint of every visible layer, composed and put on the window. The window system
// is the in-memory one, the synth the factory data with no instrument.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <memory>
#include <thread>

#include "bench/BenchEditor.h"
#include "bench/ThreadFigures.h"
#include "editor/mainwindow/BackgroundLayer.h"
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

}  // namespace

BENCHMARK_MAIN();
