// Resetting the image to the factory defaults (connect, and every new editor) and the
// hardware backup copy (after every full reception), each as a ratio to one plain memcpy
// of the whole image: the counter "vs_memcpy" is the time of one operation divided by
// the time of that memcpy measured just before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "synth/image/DataImage.h"
#include "synth/image/FactoryData.h"

namespace Q27Q0 {
namespace {

using Clock = std::chrono::steady_clock;

// The best of several runs, in seconds, so that one slow run does not set the baseline.
double MemcpySeconds() {
  std::vector<uint8_t> from(kImageSize, 0x11), to(kImageSize, 0);
  double best = 1e9;
  for (int run = 0; run < 20; ++run) {
    const auto start = Clock::now();
    for (int i = 0; i < 10; ++i) {
      std::memcpy(to.data(), from.data(), kImageSize);
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    }
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / 10);
  }
  return best;
}

template <class Op>
void RunAgainstMemcpy(benchmark::State& state, Op op) {
  const double baseline = MemcpySeconds();
  const auto start = Clock::now();
  for (auto _ : state) {
    op();
    benchmark::ClobberMemory();
  }
  const double each = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
  state.counters["vs_memcpy"] = each / baseline;
  state.SetBytesProcessed(int64_t(state.iterations()) * kImageSize);
}

void BM_PlainMemcpy(benchmark::State& state) {
  std::vector<uint8_t> from(kImageSize, 0x11), to(kImageSize, 0);
  RunAgainstMemcpy(state, [&] { std::memcpy(to.data(), from.data(), kImageSize); });
}
BENCHMARK(BM_PlainMemcpy);

void BM_ResetToFactory(benchmark::State& state) {
  const int model = int(state.range(0));
  GetFactoryBlocks(model);  // made once, before timing
  CDataImage image;
  RunAgainstMemcpy(state, [&] { image.ResetToFactory(model); });
}
BENCHMARK(BM_ResetToFactory)->Arg(kModelQ70)->Arg(kModelQ60);

void BM_BackupCopy(benchmark::State& state) {
  CDataImage image, backup;
  image.ResetToFactory(kModelQ70);
  RunAgainstMemcpy(state, [&] { backup.CopyFrom(image); });
}
BENCHMARK(BM_BackupCopy);

}  // namespace
}  // namespace Q27Q0

BENCHMARK_MAIN();
