// The repaint thread's pace: ticking while the window changes, asleep until asked for
// once nothing changes, never spinning, and always stoppable.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "ui/core/CUfwRepaintPacer.h"

namespace {

using namespace std::chrono_literals;

// A repaint thread that only counts its ticks; each tick may poke the pacer itself.
class PacedThread {
 public:
  PacedThread(CUfwRepaintPacer& pacer, bool pokeEachTick = false) : pacer_(pacer) {
    thread_ = std::thread([this, pokeEachTick] {
      while (pacer_.WaitForTick()) {
        ticks.fetch_add(1);
        if (pokeEachTick) pacer_.Poke();
        pacer_.TickDone();
      }
    });
  }
  ~PacedThread() {
    pacer_.Stop();
    thread_.join();
  }
  std::atomic<int> ticks{0};

 private:
  CUfwRepaintPacer& pacer_;
  std::thread thread_;
};

// Waits (at most ten seconds, for a busy machine) until done() holds.
template <typename F>
bool Eventually(F done) {
  for (int i = 0; i < 10000 && !done(); ++i) std::this_thread::sleep_for(1ms);
  return done();
}

// Ticks while changes keep coming (however slowly a busy machine runs the thread): the
// test notes a change before each wait, so no tick depends on the quiet period's length.
bool TicksWhileChanging(CUfwRepaintPacer& pacer, const PacedThread& thread, int ticks) {
  return Eventually([&] {
    pacer.NoteChange();
    return thread.ticks.load() >= ticks;
  });
}

// Asleep, and no longer finishing a tick begun before it fell quiet.
bool Asleep(CUfwRepaintPacer& pacer, const PacedThread& thread) {
  if (!Eventually([&] { return pacer.IsQuiet(); })) return false;
  int seen = -1;
  return Eventually([&] {
    const int now = thread.ticks.load();
    if (now != seen) {
      seen = now;
      std::this_thread::sleep_for(20ms);
      return false;
    }
    return true;
  });
}

TEST(RepaintPacer, SleepsOnceNothingChangesAndWakesWhenPokedOrChanged) {
  CUfwRepaintPacer pacer;
  pacer.Start(1, 30ms, std::chrono::hours(1));
  PacedThread thread(pacer);
  ASSERT_TRUE(TicksWhileChanging(pacer, thread, 3));
  ASSERT_TRUE(Asleep(pacer, thread));
  // Asleep: no backstop comes within the test, so no tick either.
  const int asleep = thread.ticks.load();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(thread.ticks.load(), asleep);
  // A poke gives one tick, and the thread sleeps again.
  pacer.Poke();
  ASSERT_TRUE(Eventually([&] { return thread.ticks.load() > asleep; }));
  ASSERT_TRUE(Asleep(pacer, thread));
  // A change wakes it, and it ticks on while changes come.
  const int changed = thread.ticks.load();
  pacer.NoteChange();
  EXPECT_TRUE(Eventually([&] { return thread.ticks.load() > changed; }));
  EXPECT_TRUE(TicksWhileChanging(pacer, thread, changed + 3));
  EXPECT_TRUE(Asleep(pacer, thread));
}

// The backstop ticks a sleeping thread, unless the host's idle comes and takes it; once
// the host stops idling the thread ticks for it again.
TEST(RepaintPacer, TheBackstopTicksASleepingThreadUnlessTheHostsIdleTakesIt) {
  CUfwRepaintPacer pacer;
  pacer.Start(1, 0ms, 20ms);
  PacedThread thread(pacer);
  EXPECT_TRUE(Eventually([&] { return thread.ticks.load() >= 5; }));

  // The host idles every few milliseconds, much more often than the 160 ms after which
  // the thread takes the backstop back.
  int taken = 0, ticksAtFirst = -1;
  auto longestGap = 0ms;
  auto last = std::chrono::steady_clock::now();
  ASSERT_TRUE(Eventually([&] {
    if (pacer.TakeBackstop() && ++taken == 1) ticksAtFirst = thread.ticks.load();
    const auto now = std::chrono::steady_clock::now();
    longestGap = std::max(longestGap, std::chrono::duration_cast<std::chrono::milliseconds>(now - last));
    last = now;
    return taken >= 5;
  }));
  // Taken only while the thread slept: it has not ticked since (unless this machine held
  // the test back so long that the host seemed to have stopped).
  if (longestGap < 150ms) {
    EXPECT_EQ(thread.ticks.load(), ticksAtFirst);
  }
  const int ticks = thread.ticks.load();
  EXPECT_TRUE(Eventually([&] { return thread.ticks.load() > ticks; })) << "the host stopped idling";
}

TEST(RepaintPacer, ATickThatPokesItselfStillWaitsItsPeriod) {
  CUfwRepaintPacer pacer;
  pacer.Start(20, 0ms, std::chrono::hours(1));
  const auto start = std::chrono::steady_clock::now();
  int ticks = 0;
  {
    PacedThread thread(pacer, true);
    pacer.Poke();
    std::this_thread::sleep_for(300ms);
    ticks = thread.ticks.load();
  }
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // At most one tick per period of the time that passed (a spinning thread makes thousands).
  EXPECT_LE(ticks, spent.count() / 20 + 1);
}

TEST(RepaintPacer, StopEndsASleepingThread) {
  CUfwRepaintPacer pacer;
  pacer.Start(1, 0ms, std::chrono::hours(1));
  std::atomic<bool> ended{false};
  std::thread thread([&] {
    while (pacer.WaitForTick()) pacer.TickDone();
    ended = true;
  });
  ASSERT_TRUE(Eventually([&] { return pacer.IsQuiet(); }));
  pacer.Stop();
  thread.join();
  EXPECT_TRUE(ended.load());
}

}  // namespace
