#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "synth/platform/AutoResetEvent.h"
#include "synth/platform/Clock.h"
#include "synth/platform/CriticalSection.h"
#include "synth/platform/Semaphore.h"
#include "synth/platform/Thread.h"

namespace {

bool TryEnterFromOtherThread(CUfwCriticalSection& cs) {
  bool entered = false;
  std::thread([&] {
    entered = cs.TryEnter();
    if (entered) cs.Leave();
  }).join();
  return entered;
}

TEST(CriticalSection, IsRecursiveAndHeldUntilLeftAsOftenAsEntered) {
  CUfwCriticalSection cs;
  cs.Enter();
  {
    CUfwAutoLock again(&cs);  // the owner enters again without blocking
    EXPECT_TRUE(cs.TryEnter());
    cs.Leave();
    EXPECT_FALSE(TryEnterFromOtherThread(cs));
  }
  EXPECT_FALSE(TryEnterFromOtherThread(cs)) << "still held once";
  cs.Leave();
  EXPECT_TRUE(TryEnterFromOtherThread(cs));
}

TEST(CriticalSection, KeepsOtherThreadsOut) {
  CUfwCriticalSection cs;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        CUfwAutoLock lock(cs);
        ++counter;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 80000);
}

TEST(Semaphore, CountsUpToItsMaximum) {
  struct Case {
    int initial;
    bool valid;
  } cases[] = {{0, true}, {1, true}, {32767, true}, {32768, false}, {-1, false}};
  for (const auto& c : cases) {
    CUfwSemaphore s(nullptr, c.initial);
    EXPECT_EQ(s.IsValid(), c.valid) << c.initial;
    if (!c.valid) {
      EXPECT_FALSE(s.Wait()) << "an unusable semaphore never blocks";
      EXPECT_FALSE(s.Release());
      continue;
    }
    for (int i = 0; i < std::min(c.initial, 3); ++i) EXPECT_TRUE(s.TryWait());
    if (c.initial <= 3) {
      EXPECT_FALSE(s.TryWait()) << "count used up";
    }
  }
  CUfwSemaphore full(nullptr, 32766);
  EXPECT_TRUE(full.Release());
  EXPECT_FALSE(full.Release()) << "32767 is the maximum";
  EXPECT_TRUE(full.Wait());
  EXPECT_TRUE(full.Release());
}

TEST(Semaphore, WaitBlocksUntilAnotherThreadReleases) {
  CUfwSemaphore s(nullptr, 1);
  ASSERT_TRUE(s.Wait());
  std::atomic<bool> released{false};
  std::thread waiter([&] {
    EXPECT_TRUE(s.Wait());
    EXPECT_TRUE(released.load()) << "a count of 1 is not re-entered";
  });
  released = true;
  EXPECT_TRUE(s.Release());
  waiter.join();
}

TEST(AutoResetEvent, ReleasesOneWaiterPerSet) {
  Ufw::AutoResetEvent event;
  EXPECT_FALSE(event.Wait(0));
  EXPECT_FALSE(event.Wait(5)) << "times out while nobody sets it";
  event.Set();
  event.Set();  // no count: still one
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0)) << "taken by the first wait";

  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      event.Wait();
      ++woken;
    });
  for (int i = 0; i < 3; ++i) {
    // Each Set lets exactly one more through (a set event waits for the next waiter).
    event.Set();
    while (woken.load() < i + 1) std::this_thread::yield();
  }
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken.load(), 3);

  Ufw::AutoResetEvent initially(true);
  EXPECT_TRUE(initially.Wait(0));
  initially.Set();
  initially.Reset();
  EXPECT_FALSE(initially.Wait(0));
}

TEST(Thread, RunsWithItsPriorityHintOrFallsBackQuietly) {
  struct Case {
    Ufw::ThreadPriority priority;
    const char* name;
  } cases[] = {{Ufw::ThreadPriority::Normal, "repaint"}, {Ufw::ThreadPriority::TimeCritical, "MIDI sender"}};
  const int ownNice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
  for (const auto& c : cases) {
    Ufw::Thread thread;
    int nice = -100;
    bool ran = false;
    ASSERT_TRUE(thread.Start(
        [&] {
          ran = true;
          nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
        },
        c.priority, c.name));
    EXPECT_FALSE(thread.Start([] {})) << "one thread at a time";
    thread.Join();
    EXPECT_TRUE(ran) << c.name;
    // Never lowered: a niced thread starves while a host renders.
    EXPECT_EQ(nice, ownNice) << c.name;
  }
  Ufw::Thread never;
  never.Join();  // nothing started: nothing to wait for
  EXPECT_FALSE(never.Joinable());
}

TEST(Clock, TimeGetTimeWrapsAt32Bits) {
  Ufw::SimulatedClock clock(0xFFFFFFF0ull);
  Ufw::ScopedProcessClock scope(clock);
  const uint32_t before = Ufw::TimeGetTime();
  EXPECT_EQ(before, 0xFFFFFFF0u);
  clock.AdvanceMs(0x20);
  EXPECT_EQ(Ufw::TimeGetTime(), 0x10u);
  EXPECT_EQ(static_cast<uint32_t>(Ufw::TimeGetTime() - before), 0x20u) << "differences survive the wrap";
  EXPECT_EQ(clock.NowMs(), 0x100000010ull) << "the 64-bit reading does not wrap";
}

TEST(Clock, SystemClockIsBackInPlaceAfterTheScope) {
  {
    Ufw::SimulatedClock clock(5);
    Ufw::ScopedProcessClock scope(clock);
    EXPECT_EQ(Ufw::ProcessClock().NowMs(), 5u);
  }
  EXPECT_FALSE(Ufw::ProcessClock().IsSimulated());
  const uint64_t a = Ufw::ProcessClock().NowMs();
  EXPECT_GE(Ufw::ProcessClock().NowMs(), a);
}

}  // namespace
