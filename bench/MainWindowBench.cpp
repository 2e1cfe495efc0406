// The open editor's main window: the processor time its repaint thread takes while
// nothing changes (counter cpu_percent, percent of one core over a few seconds), and one
// full repaint of every visible layer, composed and put on the window. The window system
// is the in-memory one, the synth the factory data with no instrument.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "editor/BackgroundLayer.h"
#include "editor/Q27VstEditor.h"
#include "synth/RemoteSynth.h"
#include "synth/DataImageLayout.h"
#include "synth/platform/MIDIIO_Virtual.h"
#include "ui/CBitmapCache.h"
#include "ui/CFontTable.h"
#include "ui/CLayoutTable.h"
#include "ui/platform/HeadlessWindowSystem.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// An editor window open on the main window, as a host shows it.
struct OpenEditor {
  OpenEditor() {
    char pattern[] = "/tmp/q27-bench-XXXXXX";
    home = mkdtemp(pattern);
    CBitmapCache::Acquire();
    CFontTable::Acquire();
    CLayoutTable::Acquire();
    Q27Q0::RemoteSynthOptions o;
    o.link.createOut = [] { return MIDIIO_Virtual::CreateMIDIOut(); };
    o.link.createIn = [] { return MIDIIO_Virtual::CreateMIDIIn(); };
    o.preferencesHome = home;
    synth.reset(Q27Q0::CreateRemoteSynth(Q27Q0::kModelQ70, o));
    editor = std::make_unique<Q27VstEditor>(nullptr, synth.get());
    int w = 0, h = 0;
    editor->GetBackgroundSize(&w, &h);
    editor->SetEditorRect(CUfwRect{0, 0, w, h});
    editor->open(reinterpret_cast<void*>(system.AddHostWindow(0, 0, w, h)));
  }
  ~OpenEditor() {
    editor->close();
    editor.reset();
    synth.reset();
    CLayoutTable::Release();
    CFontTable::Release();
    CBitmapCache::Release();
    std::filesystem::remove_all(home);
  }
  // The host's idle calls for a while: the repaint thread runs meanwhile.
  void Idle(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      editor->idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::string home;
  UfwHeadless::HeadlessWindowSystem system;
  Ufw::ScopedNativeWindowSystem scope{system};
  std::unique_ptr<Q27Q0::IRemoteSynth> synth;
  std::unique_ptr<Q27VstEditor> editor;
};

// Percent of one core the process used while the host idled for span.
double IdlePercent(OpenEditor& open, std::chrono::milliseconds span) {
  const double cpu0 = CpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  open.Idle(span);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return 100.0 * (CpuSeconds() - cpu0) / wall;
}

// cpu_percent: the whole process with the window open and nothing changing;
// closed_percent: the same host calls with the window closed; editor_percent: the
// difference, what the open window itself costs.
void BM_IdleCpu(benchmark::State& state) {
  OpenEditor open;
  // The first ticks draw the window and handle the start-up notices.
  open.Idle(std::chrono::milliseconds(1000));
  double percent = 0, closed = 0;
  for (auto _ : state) {
    percent = IdlePercent(open, std::chrono::milliseconds(3000));
    open.editor->close();
    closed = IdlePercent(open, std::chrono::milliseconds(3000));
  }
  state.counters["cpu_percent"] = percent;
  state.counters["closed_percent"] = closed;
  state.counters["editor_percent"] = percent - closed;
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
