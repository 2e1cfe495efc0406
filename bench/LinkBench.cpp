// The link's costs: 7-bit packing and unpacking against memcpy of the same bytes, and a
// whole all-data transfer over the in-process port pair in each direction (time, and
// the process's peak memory as a counter).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "synth/image/DataImageLayout.h"
#include "synth/link/RemoteMIDI.h"
#include "synth/link/SysExMessages.h"
#include "base/MIDIIO_Virtual.h"
#include "tests/support/RecordingReceiver.h"
#include "tests/support/SimulatedInstrument.h"

namespace {

using namespace Q27Q0;
using Clock = std::chrono::steady_clock;

std::vector<uint8_t> Data(size_t n) {
  std::vector<uint8_t> d(n);
  for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(i * 131 + (i >> 7));
  return d;
}

// Nanoseconds of one memcpy of n bytes, the best of a few runs.
double MemcpyNs(const uint8_t* from, size_t n) {
  std::vector<uint8_t> to(n);
  double best = 1e30;
  for (int r = 0; r < 20; ++r) {
    const auto t0 = Clock::now();
    memcpy(to.data(), from, n);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
  }
  return best;
}

// The counters: memcpy_ns, one memcpy of the unpacked bytes, and x_memcpy, the time of
// one run over it (the goal for a whole image is at most 4).
void ReportAgainstMemcpy(benchmark::State& state, Clock::time_point start, const std::vector<uint8_t>& data) {
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(state.iterations());
  const double memcpyNs = MemcpyNs(data.data(), data.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.counters["memcpy_ns"] = memcpyNs;
  state.counters["x_memcpy"] = ns / memcpyNs;
}

void BM_Pack7(benchmark::State& state) {
  const auto data = Data(static_cast<size_t>(state.range(0)));
  std::vector<uint8_t> out(PackedSize(data.size()));
  const auto start = Clock::now();
  for (auto _ : state) {
    // In 1024-byte pieces, as the transmit thread packs.
    C7BitPackStream stream(data.data(), data.size());
    size_t at = 0;
    while (!stream.Done()) at += stream.Read(out.data() + at, std::min<size_t>(1024, out.size() - at));
    benchmark::DoNotOptimize(out.data());
  }
  ReportAgainstMemcpy(state, start, data);
}

void BM_Unpack7(benchmark::State& state) {
  const auto data = Data(static_cast<size_t>(state.range(0)));
  const auto packed = Pack7(data.data(), data.size());
  C7BitUnpacker unpacker;
  unpacker.Reserve(data.size());
  const auto start = Clock::now();
  for (auto _ : state) {
    unpacker.Reset(data.size());
    // In 2048-byte pieces, as the input delivers them.
    for (size_t at = 0; at < packed.size(); at += 2048)
      unpacker.Feed(packed.data() + at, std::min<size_t>(2048, packed.size() - at));
    unpacker.Finish();
    benchmark::DoNotOptimize(unpacker.Data().data());
  }
  ReportAgainstMemcpy(state, start, data);
}

// The all-data size of the Q60 is the case that matters.
BENCHMARK(BM_Pack7)->Arg(AllDataSize(kModelQ60))->Arg(kProgramSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Unpack7)->Arg(AllDataSize(kModelQ60))->Arg(kProgramSize)->Unit(benchmark::kMicrosecond);

// A link connected to a simulated Q60 for the transfer benchmarks.
struct Connected {
  Connected() : sim("link bench", kModelQ60, 0), rec(kModelQ60) {
    LinkOptions o;
    o.createOut = [] { return MIDIIO_Virtual::CreateMIDIOut(); };
    o.createIn = [] { return MIDIIO_Virtual::CreateMIDIIn(); };
    link.reset(CreateRemoteMIDI(kModelQ60, o));
    connected = link->ConnectToPorts(&rec, true, "link bench", "link bench");
  }
  TestSupport::CSimulatedInstrument sim;
  TestSupport::CRecordingReceiver rec;
  std::unique_ptr<IRemoteMIDI> link;
  bool connected = false;
};

void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ReceiveAllData(benchmark::State& state) {
  Connected c;
  if (!c.connected) {
    state.SkipWithError("no connection to the simulator");
    return;
  }
  for (auto _ : state)
    if (c.link->RequestAllDump() != QS_OK) state.SkipWithError("transfer failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * AllDataSize(kModelQ60));
  ReportPeakMemory(state);
}

void BM_SendAllData(benchmark::State& state) {
  Connected c;
  if (!c.connected) {
    state.SkipWithError("no connection to the simulator");
    return;
  }
  const auto data = Data(AllDataSize(kModelQ60));
  for (auto _ : state) {
    if (c.link->SendAllDump(data.data(), static_cast<uint32_t>(data.size())) != QS_OK)
      state.SkipWithError("transfer failed");
    c.sim.ClearReceived();  // the simulator's log is not the link's memory
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * AllDataSize(kModelQ60));
  ReportPeakMemory(state);
}

BENCHMARK(BM_ReceiveAllData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendAllData)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
