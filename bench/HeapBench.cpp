// The live heap of the open editor through a long session, connected to a simulated
// instrument: page switches and program steps, and a stream of knob turns on the
// instrument. The host idles the editor every 10 ms and its repaint thread runs. The heap
// is what mallinfo2 counts in use (arenas and mapped blocks), sampled every second; after
// a warm-up of a fifth of the session the counters give it at the start (heap_warm_kB),
// at the end (heap_end_kB), its highest (heap_max_kB) and its growth per minute fitted over
// the samples (growth_kB_per_min). The session lasts Q27_HEAP_BENCH_SECONDS (60 unless set).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "bench/BenchEditor.h"
#include "editor/mainwindow/BackgroundLayer.h"
#include "synth/params/ParamDef.h"
#include "tests/support/SimulatedInstrument.h"
#include "ui/core/CUfwUiLock.h"
#include "ui/controls/CTabControl.h"

namespace {

using Clock = std::chrono::steady_clock;

double SessionSeconds() {
  const char* text = std::getenv("Q27_HEAP_BENCH_SECONDS");
  const double seconds = text != nullptr ? std::atof(text) : 60.0;
  return seconds > 5 ? seconds : 60.0;
}

double LiveHeapKiB() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

struct ConnectedEditor {
  TestSupport::CSimulatedInstrument sim{"heap bench", Q27Q0::kModelQ70, 0};
  BenchEditor open{-1, true, "heap bench"};

  // The host's idle for a while. The instrument forgets what it heard: its log is not
  // the editor's heap.
  void Idle(std::chrono::milliseconds span) {
    const auto end = Clock::now() + span;
    do {
      open.editor->idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (Clock::now() < end);
    sim.ClearReceived();
  }
};

// Runs step until the session ends, sampling the heap after the warm-up.
void Session(benchmark::State& state, const std::function<void(int)>& step) {
  const double seconds = SessionSeconds();
  const auto start = Clock::now();
  const auto warm = start + std::chrono::duration<double>(seconds / 5);
  const auto end = start + std::chrono::duration<double>(seconds);
  std::vector<std::pair<double, double>> samples;  // minutes since the warm-up, KiB
  samples.reserve(static_cast<size_t>(seconds) + 2);  // the record itself must not grow the heap it samples
  auto nextSample = warm;
  int steps = 0;
  while (Clock::now() < end) {
    step(steps++);
    if (Clock::now() >= nextSample) {
      samples.emplace_back(std::chrono::duration<double>(Clock::now() - warm).count() / 60.0, LiveHeapKiB());
      nextSample += std::chrono::seconds(1);
    }
  }
  if (samples.size() < 2) {
    state.SkipWithError("too short a session");
    return;
  }
  double mx = 0, my = 0, sxx = 0, sxy = 0, most = 0;
  for (const auto& [x, y] : samples) mx += x, my += y, most = std::max(most, y);
  mx /= samples.size(), my /= samples.size();
  for (const auto& [x, y] : samples) sxx += (x - mx) * (x - mx), sxy += (x - mx) * (y - my);
  state.counters["heap_warm_kB"] = samples.front().second;
  state.counters["heap_end_kB"] = samples.back().second;
  state.counters["heap_max_kB"] = most;
  state.counters["growth_kB_per_min"] = sxx > 0 ? sxy / sxx : 0;
  state.counters["steps"] = steps;
  state.counters["minutes"] = seconds / 60;
}

// Every mode in turn, each page of its strip, and a program step on the instrument
// between two switches.
void BM_PageSwitchesAndProgramSteps(benchmark::State& state) {
  ConnectedEditor c;
  if (!c.open.connected) {
    state.SkipWithError("no connection to the simulated instrument");
    return;
  }
  c.Idle(std::chrono::milliseconds(500));
  // Each mode with the place of the main window that shows it.
  using namespace Q27Q0;
  static constexpr std::pair<int, int> kModes[] = {
      {kModeProgramPlay, BackgroundLayer::kPlaceProg},  {kModeProgramEdit, BackgroundLayer::kPlaceProg},
      {kModeCombiPlay, BackgroundLayer::kPlaceCombi},   {kModeCombiEdit, BackgroundLayer::kPlaceCombi},
      {kModeMulti, BackgroundLayer::kPlaceMulti},       {kModeGlobal, BackgroundLayer::kPlaceGlobal}};
  for (auto _ : state) {
    std::pair<int, int> mode = kModes[0];
    int page = 0;
    Session(state, [&](int n) {
      if (n % 8 == 0) {
        mode = kModes[(n / 8) % std::size(kModes)];
        c.open.synth->SetMode(mode.first);
        c.Idle(std::chrono::milliseconds(30));
      }
      if (CTabControl* tab = c.open.editor->GetBackgroundLayer()->GetMainTab(mode.second)) {
        CUfwUiAutoLock hold(*c.open.editor->GetUiLock());
        if (tab->GetPageCount() > 0) tab->SelectTab(page++ % tab->GetPageCount());
      }
      if (mode.first != 6) c.sim.SelectSound(0, n % 128);
      c.Idle(std::chrono::milliseconds(30));
    });
  }
}
BENCHMARK(BM_PageSwitchesAndProgramSteps)->Unit(benchmark::kSecond)->Iterations(1);

// Program edit on its first page; the instrument turns two dozen of the program's knobs,
// one change a millisecond, round and round.
void BM_KnobStreamFromTheInstrument(benchmark::State& state) {
  ConnectedEditor c;
  if (!c.open.connected) {
    state.SkipWithError("no connection to the simulated instrument");
    return;
  }
  c.open.synth->SetMode(Q27Q0::kModeProgramEdit);
  c.Idle(std::chrono::milliseconds(500));
  struct Knob {
    Q27Q0::ParamId id;
    int32_t min, max;
  };
  std::vector<Knob> knobs;
  Q27Q0::ISection* edit = c.open.synth->GetSoundSection(Q27Q0::kModeProgramEdit);
  for (int32_t i = 0; edit != nullptr && i < edit->GetParamCount() && knobs.size() < 24; ++i) {
    Q27Q0::ParamDef row{};
    const Q27Q0::ParamId id = edit->GetParamId(i);
    if (id == -1 || (id & 0x8080) != 0 || !edit->GetParamInfo(i, &row) ||
        row.converterKind != Q27Q0::kConvContinuous || row.maxValue <= row.minValue ||
        (row.flags & (Q27Q0::kParamReadOnly | Q27Q0::kParamReadOnly2)) != 0)
      continue;
    knobs.push_back({id, row.minValue, row.maxValue});
  }
  if (knobs.empty()) {
    state.SkipWithError("no knob rows");
    return;
  }
  std::atomic<bool> stop{false};
  std::atomic<int64_t> turns{0};
  std::thread panel([&] {
    for (int64_t n = 0; !stop; ++n) {
      const Knob& k = knobs[static_cast<size_t>(n) % knobs.size()];
      c.sim.ChangeParameter(Q27Q0::kModeProgramEdit, k.id, k.min + static_cast<int32_t>(n / 7 % (k.max - k.min + 1)));
      turns = n + 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  for (auto _ : state) Session(state, [&](int) { c.Idle(std::chrono::milliseconds(50)); });
  stop = true;
  panel.join();
  state.counters["knob_turns"] = static_cast<double>(turns.load());
}
BENCHMARK(BM_KnobStreamFromTheInstrument)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
