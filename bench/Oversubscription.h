#pragma once
// A busy machine for the benchmarks that measure what a musician feels while a host
// renders: busy loops on twice as many threads as the machine has cores, at normal
// priority, for as long as the object lives. Keep such runs short: others share the
// machine.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

class Oversubscription {
 public:
  explicit Oversubscription(bool on) {
    if (!on) return;
    const unsigned n = 2 * std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i)
      threads_.emplace_back([this] {
        volatile unsigned long spin = 0;
        while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
      });
  }
  ~Oversubscription() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }
  Oversubscription(const Oversubscription&) = delete;
  Oversubscription& operator=(const Oversubscription&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};
