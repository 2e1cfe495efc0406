// Posting calls from another thread and delivering them on the owner thread: the
// dispatcher on its message loop against a plain mutex-protected queue doing the same
// work (one entry taken at a time, no lock held while it is handled).
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "base/AsyncDispatchLinux.h"

namespace {

struct Counter : IAsyncDispatchHandler {
  long received = 0;
  long target = 0;
  Ufw::ModalRun* run = nullptr;
  void OnTimer(int) override {}
  int OnPostedCall(int, int) override {
    if (++received == target) run->End();
    return 0;
  }
};

// Posts n calls from a second thread and pumps until all have arrived.
void DispatchBatch(IAsyncDispatch& dispatch, Counter& counter, long n) {
  Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
  Ufw::ModalRun run(loop);
  counter.received = 0;
  counter.target = n;
  counter.run = &run;
  std::thread producer([&] {
    for (long i = 0; i < n; ++i) dispatch.PostCall(&counter, 1, static_cast<int>(i), true);
  });
  loop.RunModal(run);
  producer.join();
}

class MutexQueue {
 public:
  void Push(int code, int param) {
    bool wasEmpty;
    {
      std::lock_guard lock(mutex_);
      wasEmpty = items_.empty();
      items_.push_back({code, param});
    }
    if (wasEmpty) cv_.notify_one();
  }
  std::pair<int, int> Pop() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return !items_.empty(); });
    const auto item = items_.front();
    items_.pop_front();
    return item;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::pair<int, int>> items_;
};

void QueueBatch(MutexQueue& queue, long n) {
  std::thread producer([&] {
    for (long i = 0; i < n; ++i) queue.Push(1, static_cast<int>(i));
  });
  long sum = 0;
  for (long i = 0; i < n; ++i) sum += queue.Pop().second;
  benchmark::DoNotOptimize(sum);
  producer.join();
}

void BM_PostCallAcrossThreads(benchmark::State& state) {
  std::unique_ptr<IAsyncDispatch> dispatch(AsyncDispatchLinux::CreateAsyncDispatch());
  Counter counter;
  for (auto _ : state) DispatchBatch(*dispatch, counter, state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PostCallAcrossThreads)->Arg(10000)->UseRealTime();

void BM_MutexQueueAcrossThreads(benchmark::State& state) {
  MutexQueue queue;
  for (auto _ : state) QueueBatch(queue, state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MutexQueueAcrossThreads)->Arg(10000)->UseRealTime();

// Both in turn, so the ratio is taken under the same conditions.
void BM_PostCallToMutexQueueRatio(benchmark::State& state) {
  std::unique_ptr<IAsyncDispatch> dispatch(AsyncDispatchLinux::CreateAsyncDispatch());
  Counter counter;
  MutexQueue queue;
  const long n = state.range(0);
  double dispatchSeconds = 0, queueSeconds = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    DispatchBatch(*dispatch, counter, n);
    auto t1 = Clock::now();
    QueueBatch(queue, n);
    auto t2 = Clock::now();
    dispatchSeconds += std::chrono::duration<double>(t1 - t0).count();
    queueSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double calls = static_cast<double>(state.iterations()) * static_cast<double>(n);
  state.counters["dispatch_calls_per_s"] = calls / dispatchSeconds;
  state.counters["queue_calls_per_s"] = calls / queueSeconds;
  state.counters["dispatch_to_queue"] = queueSeconds / dispatchSeconds;
}
BENCHMARK(BM_PostCallToMutexQueueRatio)->Arg(10000)->UseRealTime();

// Calls the owner thread queues for itself (forced posts), delivered by one pump.
void BM_PostCallOnOwnerThread(benchmark::State& state) {
  std::unique_ptr<IAsyncDispatch> dispatch(AsyncDispatchLinux::CreateAsyncDispatch());
  Counter counter;
  Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
  for (auto _ : state) {
    for (long i = 0; i < state.range(0); ++i) dispatch->PostCall(&counter, 1, static_cast<int>(i), true);
    loop.PumpPending();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PostCallOnOwnerThread)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
