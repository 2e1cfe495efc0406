// A whole connection of the remote synth to a simulated Q60 over the in-process port
// pair: the identity search of the stored ports, the mode request, the reception of all
// data and the three edit buffers, and the disconnection, with the process's peak memory
// as a counter. The argument scales the six pauses between the steps of connecting:
// 100 % as the editor makes them, 0 % as short as they go. A pause runs the progress
// dialog's modal loop, which looks at the time once per 100 ms tick, so even at 0 %
// each pause lasts one tick: about 0.6 s of that case is waiting, not work.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>

#include "synth/remote/RemoteSynth.h"
#include "synth/sections/SetupSection.h"
#include "base/MIDIIO_Virtual.h"
#include "base/Preferences.h"
#include "tests/support/SimulatedInstrument.h"

namespace {

using namespace Q27Q0;

const char kPorts[] = "remote synth bench";

void BM_ConnectWithPausesAndSynchronise(benchmark::State& state) {
  TestSupport::CSimulatedInstrument sim(kPorts, kModelQ60, 3);
  char pattern[] = "/tmp/q27-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string home = pattern;
  {
    CUfwPreferences prefs(home);
    prefs.Open(CSetupSectionImpl::PreferencesKey(kModelQ60));
    prefs.WriteString("MIDIInName", kPorts);
    prefs.WriteString("MIDIOutName", kPorts);
  }
  RemoteSynthOptions options;
  options.link.createOut = [] { return MIDIIO_Virtual::CreateMIDIOut(); };
  options.link.createIn = [] { return MIDIIO_Virtual::CreateMIDIIn(); };
  options.link.timing.pauseScalePercent = static_cast<uint32_t>(state.range(0));
  // On a busy machine the simulator's identity answer can miss the instrument's 100 ms:
  // a connection that fails skips the run, and a skipped repetition crashes the
  // benchmark library's statistics (Debian's 1.7.1).
  options.link.timing.identityWaitMs = 2000;
  options.preferencesHome = home;
  options.timing.stepPauseMs = state.range(0) == 0 ? 0 : options.timing.stepPauseMs;
  for (auto _ : state) {
    std::unique_ptr<IRemoteSynth> synth(CreateRemoteSynth(kModelQ60, options));
    if (!synth || !synth->Connect(false, true)) {
      state.SkipWithError("no connection to the simulator");
      break;
    }
    synth->Disconnect();
    sim.ClearReceived();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * AllDataSize(kModelQ60));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::filesystem::remove_all(home);
}

BENCHMARK(BM_ConnectWithPausesAndSynchronise)->ArgName("pause_percent")->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
