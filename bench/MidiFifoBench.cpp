// The plug-in's MIDI FIFO: a block's worth of messages pushed and drained on one thread,
// as the host FIFO is on the audio thread, against a plain mutex-protected deque doing
// the same work.
#include <benchmark/benchmark.h>

#include <deque>
#include <mutex>

#include "editor/MidiFifo.h"

namespace {

constexpr int kBlock = 256;

void BM_FifoPushPop(benchmark::State& state) {
  CMidiFifo fifo(1024);
  MidiFifoEntry entry;
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) fifo.Push(0x90, static_cast<uint8_t>(i & 0x7F), 100, i);
    while (fifo.Pop(&entry)) benchmark::DoNotOptimize(entry);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_FifoPushPop);

void BM_DequePushPop(benchmark::State& state) {
  std::mutex lock;
  std::deque<MidiFifoEntry> queue;
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) {
      std::lock_guard hold(lock);
      queue.push_back({0x90, static_cast<uint8_t>(i & 0x7F), 100, i});
    }
    for (;;) {
      std::lock_guard hold(lock);
      if (queue.empty()) break;
      benchmark::DoNotOptimize(queue.front());
      queue.pop_front();
    }
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_DequePushPop);

}  // namespace

BENCHMARK_MAIN();
