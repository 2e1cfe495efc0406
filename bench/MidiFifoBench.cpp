// The plug-in's MIDI FIFO: a block's worth of messages pushed and drained on one thread,
// as the host FIFO is on the audio thread, against a plain mutex-protected deque doing
// the same work in the same run (counter "x_deque": the FIFO's time over the deque's;
// the goal is at most 1/3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <mutex>

#include "editor/shell/MidiFifo.h"

namespace {

constexpr int kBlock = 256;
using Clock = std::chrono::steady_clock;

struct MutexDeque {
  std::mutex lock;
  std::deque<MidiFifoEntry> queue;
  void Push(uint8_t status, uint8_t data1, uint8_t data2, int32_t time) {
    std::lock_guard hold(lock);
    queue.push_back({status, data1, data2, time});
  }
  bool Pop(MidiFifoEntry* entry) {
    std::lock_guard hold(lock);
    if (queue.empty()) return false;
    *entry = queue.front();
    queue.pop_front();
    return true;
  }
};

template <class Queue>
void OneBlock(Queue& queue) {
  MidiFifoEntry entry;
  for (int i = 0; i < kBlock; ++i) queue.Push(0x90, static_cast<uint8_t>(i & 0x7F), 100, i);
  while (queue.Pop(&entry)) benchmark::DoNotOptimize(entry);
}

// Seconds per block of the mutex + deque, the best of a few steady runs.
double DequeSecondsPerBlock() {
  MutexDeque deque;
  double best = 1e30;
  for (int run = 0; run < 5; ++run) {
    constexpr int kBlocks = 2000;
    const auto start = Clock::now();
    for (int b = 0; b < kBlocks; ++b) OneBlock(deque);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / kBlocks);
  }
  return best;
}

void BM_FifoPushPop(benchmark::State& state) {
  CMidiFifo fifo(1024);
  const auto start = Clock::now();
  for (auto _ : state) OneBlock(fifo);
  const double perBlock = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.counters["x_deque"] = perBlock / DequeSecondsPerBlock();
}
BENCHMARK(BM_FifoPushPop);

void BM_DequePushPop(benchmark::State& state) {
  MutexDeque deque;
  for (auto _ : state) OneBlock(deque);
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_DequePushPop);

}  // namespace

BENCHMARK_MAIN();
