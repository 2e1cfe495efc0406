#pragma once
// The program's audio clock: a thread of its own that calls tick once per block of period,
// at a raised priority when the system grants one. Stop is synchronous: once it returns no
// tick runs and none will.
//
// Periodic, it ticks every period; a tick that falls behind is dropped and the next keeps
// the period. On demand, it sleeps until Demand says work may wait for a tick (the plug-in
// ran on the window thread and may have queued MIDI); then it ticks at once, once for every
// block begun since the last tick, so the blocks still add up to the time gone by (the
// last may run while the block before it plays) and the clock never wakes only to find
// nothing to do. While demands come about once a block (the pointer over the editor makes
// the idle come that often) it keeps its period by itself and takes each demand at its
// next block, so the demanding thread makes no system call for it.
//
// The thread sleeps on one futex word that holds the requests, so a demand costs at most
// one system call and the thread's sleeps no more than one each.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

#include "base/Thread.h"

class CAudioTimer {
 public:
  enum class Pace { Periodic, OnDemand };
  // The most blocks one tick catches up; a longer gap (a stalled machine) is skipped.
  static constexpr int kMaxCatchUp = 100;

  CAudioTimer() = default;
  ~CAudioTimer() { Stop(); }
  CAudioTimer(const CAudioTimer&) = delete;
  CAudioTimer& operator=(const CAudioTimer&) = delete;

  // False when a timer already runs here or no thread could be started. On demand, the
  // first block is demanded.
  bool Start(std::chrono::milliseconds period, std::function<void()> tick, Pace pace = Pace::Periodic);
  void Stop();
  bool IsRunning() const { return thread_.Joinable(); }
  // Any thread. On demand: the blocks begun run now (or when the next one begins).
  void Demand();

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr uint32_t kDemanded = 1;
  static constexpr uint32_t kStop = 2;
  static constexpr uint32_t kAsleep = 4;  // on demand: sleeping until the next demand

  void Run(std::chrono::milliseconds period, Pace pace);
  // Sleeps while the requests are still seen, until a wake or (when given) until; false
  // once a stop is requested.
  bool Sleep(uint32_t seen, const Clock::time_point* until);
  void WakeThread();

  Ufw::Thread thread_;
  std::function<void()> tick_;
  std::atomic<uint32_t> requests_{0};
};
