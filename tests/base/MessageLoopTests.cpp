#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/MessageLoop.h"

namespace {

using Ufw::MessageLoop;
using Ufw::ModalRun;
using Ufw::PumpExit;
using Ufw::SimulatedClock;

// A target that records what reaches it and may run a reaction for each message.
class Recorder : public Ufw::MessageTarget {
 public:
  explicit Recorder(std::vector<std::string>* log, std::string name = "t") : log_(log), name_(std::move(name)) {}
  ~Recorder() override { DetachFromLoop(); }

  std::function<void(uint32_t, uintptr_t, intptr_t)> onMessage;
  std::function<void(uint32_t)> onTimer;
  std::thread::id lastThread;

  using Ufw::MessageTarget::DropPosted;

 protected:
  void OnMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) override {
    lastThread = std::this_thread::get_id();
    log_->push_back(name_ + ":m" + std::to_string(message));
    if (onMessage) onMessage(message, wparam, lparam);
  }
  void OnTimer(uint32_t id) override {
    log_->push_back(name_ + ":t" + std::to_string(id));
    if (onTimer) onTimer(id);
  }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// Runs every test on a fresh thread, so each gets its own loop and its own clock.
void OnFreshThread(const std::function<void()>& body) { std::thread(body).join(); }

using Log = std::vector<std::string>;

TEST(MessageLoop, PostsRunOnlyOnTheOwnerThreadWhileItPumps) {
  OnFreshThread([] {
    Log log;
    Recorder target(&log);
    std::thread([&] { EXPECT_TRUE(target.Post(1)); }).join();
    EXPECT_TRUE(log.empty()) << "nothing runs before the owner pumps";
    EXPECT_EQ(MessageLoop::Current().PumpPending(), 1);
    EXPECT_EQ(log, Log{"t:m1"});
    EXPECT_EQ(target.lastThread, std::this_thread::get_id());
    EXPECT_EQ(MessageLoop::Current().PumpPending(), 0) << "each post runs exactly once";
  });
}

TEST(MessageLoop, PostsFromManyThreadsArriveOncePerPostInEachThreadsOrder) {
  OnFreshThread([] {
    constexpr int kThreads = 4, kPosts = 3000;
    Log unused;
    Recorder target(&unused);
    std::vector<std::vector<int>> seen(kThreads);
    int total = 0;
    ModalRun run(MessageLoop::Current());
    target.onMessage = [&](uint32_t, uintptr_t producer, intptr_t n) {
      seen[producer].push_back(static_cast<int>(n));
      if (++total == kThreads * kPosts) run.End();
    };
    unused.reserve(kThreads * kPosts);
    std::vector<std::thread> producers;
    for (int p = 0; p < kThreads; ++p)
      producers.emplace_back([&target, p] {
        for (int n = 0; n < kPosts; ++n) target.Post(7, static_cast<uintptr_t>(p), n);
      });
    EXPECT_EQ(MessageLoop::Current().RunModal(run), PumpExit::Ended);
    for (auto& t : producers) t.join();
    for (int p = 0; p < kThreads; ++p) {
      ASSERT_EQ(seen[p].size(), static_cast<size_t>(kPosts)) << "producer " << p;
      for (int n = 0; n < kPosts; ++n) ASSERT_EQ(seen[p][n], n) << "producer " << p;
    }
  });
}

TEST(MessageLoop, NestedModalLoopsKeepPostsAndTimersRunningInOrder) {
  OnFreshThread([] {
    SimulatedClock clock;
    MessageLoop& loop = MessageLoop::Current();
    loop.SetClock(&clock);
    Log log;
    Recorder a(&log, "a"), b(&log, "b");
    a.onMessage = [&](uint32_t m, uintptr_t, intptr_t) {
      if (m != 1) return;
      // A handler that waits modally, as the progress dialog does.
      ModalRun inner(loop);
      b.onMessage = [&](uint32_t bm, uintptr_t, intptr_t) {
        if (bm == 3) inner.End(42);
      };
      a.SetTimer(9, 50);
      EXPECT_EQ(loop.RunModal(inner), PumpExit::Ended);
      EXPECT_EQ(inner.Result(), 42);
      EXPECT_EQ(loop.ModalDepth(), 1) << "the outer run is still going";
      log.push_back("inner done");
      a.KillTimer(9);
    };
    a.Post(1);
    b.Post(2);
    a.Post(4);
    // b's 3 comes late, from another thread, after the inner loop ticked a while.
    a.onTimer = [&](uint32_t) {
      if (std::count(log.begin(), log.end(), "a:t9") == 2) std::thread([&] { b.Post(3); }).join();
    };
    ModalRun outer(loop);
    Recorder stopper(&log, "s");
    stopper.onMessage = [&](uint32_t, uintptr_t, intptr_t) { outer.End(); };
    stopper.Post(5);
    EXPECT_EQ(loop.RunModal(outer), PumpExit::Ended);
    EXPECT_EQ(log, (Log{"a:m1", "b:m2", "a:m4", "s:m5", "a:t9", "a:t9", "b:m3", "inner done"}));
  });
}

TEST(MessageLoop, PumpPendingRunsOnlyWhatWasPostedBeforeIt) {
  OnFreshThread([] {
    Log log;
    Recorder target(&log);
    int reposts = 0;
    target.onMessage = [&](uint32_t, uintptr_t, intptr_t) {
      if (++reposts < 100) target.Post(1);
    };
    target.Post(1);
    EXPECT_EQ(MessageLoop::Current().PumpPending(), 1);
    EXPECT_EQ(MessageLoop::Current().PumpPending(), 1);
    EXPECT_EQ(log.size(), 2u);
  });
}

TEST(MessageLoop, DestroyingATargetDropsItsPostsAndTimers) {
  OnFreshThread([] {
    SimulatedClock clock;
    MessageLoop::Current().SetClock(&clock);
    Log log;
    auto doomed = std::make_unique<Recorder>(&log, "x");
    Recorder kept(&log, "k");
    const Ufw::TargetRef ref = doomed->Ref();
    doomed->Post(1);
    kept.Post(2);
    doomed->SetTimer(1, 10);
    EXPECT_TRUE(ref.IsAlive());
    doomed.reset();
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_FALSE(ref.Post(3)) << "posting to a gone target answers false";
    clock.AdvanceMs(100);
    MessageLoop::Current().PumpPending();
    EXPECT_EQ(log, Log{"k:m2"});
    EXPECT_FALSE(Ufw::TargetRef().Post(1)) << "an empty handle answers false";
  });
}

TEST(MessageLoop, PostsAnswerFalseOnceTheOwnerThreadHasEnded) {
  Log log;
  Ufw::TargetRef ref;
  std::shared_ptr<MessageLoop> loop;
  std::unique_ptr<Recorder> survivor;
  std::thread([&] {
    loop = MessageLoop::CurrentShared();
    survivor = std::make_unique<Recorder>(&log);
    ref = survivor->Ref();
    EXPECT_TRUE(ref.Post(1));
  }).join();
  EXPECT_TRUE(loop->IsClosed());
  EXPECT_FALSE(ref.Post(2));
  EXPECT_FALSE(survivor->Post(3));
  survivor.reset();  // a target may outlive its thread's loop
  EXPECT_TRUE(log.empty()) << "what was queued when the thread ended never runs";
}

TEST(MessageLoop, DroppedPostsAreTheOnesThePredicateNames) {
  OnFreshThread([] {
    Log log;
    Recorder target(&log);
    for (uint32_t m = 1; m <= 5; ++m) target.Post(m, m % 2);
    EXPECT_EQ(target.DropPosted([](uint32_t, uintptr_t w, intptr_t) { return w == 1; }), 3u);
    MessageLoop::Current().PumpPending();
    EXPECT_EQ(log, (Log{"t:m2", "t:m4"}));
  });
}

// Timers on the simulated clock: each case starts a timer at time 0 (relative) and
// checks the ticks up to a time.
TEST(MessageLoopTimers, RepeatWithoutBacklogAndRestartOnSet) {
  struct Case {
    const char* name;
    uint32_t period;
    std::function<void(Recorder&, SimulatedClock&, MessageLoop&)> drive;
    int ticks;
  } cases[] = {
      {"repeats until killed", 100,
       [](Recorder&, SimulatedClock& c, MessageLoop& l) { l.PumpUntil(c.NowMs() + 1000); }, 10},
      {"a late loop ticks once, not once per period", 100,
       [](Recorder&, SimulatedClock& c, MessageLoop& l) {
         c.AdvanceMs(1000);
         l.PumpPending();
         l.PumpPending();
       },
       1},
      {"after falling behind the period holds again", 100,
       [](Recorder&, SimulatedClock& c, MessageLoop& l) {
         c.AdvanceMs(1050);
         l.PumpPending();
         l.PumpUntil(c.NowMs() + 99);
         l.PumpUntil(c.NowMs() + 1);
       },
       2},
      {"setting a live timer restarts it", 100,
       [](Recorder& r, SimulatedClock& c, MessageLoop& l) {
         l.PumpUntil(c.NowMs() + 60);
         r.SetTimer(1, 100);
         l.PumpUntil(c.NowMs() + 99);
       },
       0},
      {"killed inside its own tick", 100,
       [](Recorder& r, SimulatedClock& c, MessageLoop& l) {
         r.onTimer = [&r](uint32_t id) { r.KillTimer(id); };
         l.PumpUntil(c.NowMs() + 1000);
       },
       1},
      {"no ticks before the first period", 100,
       [](Recorder&, SimulatedClock& c, MessageLoop& l) { l.PumpUntil(c.NowMs() + 99); }, 0},
  };
  for (const Case& c : cases) {
    OnFreshThread([&] {
      SimulatedClock clock;
      MessageLoop& loop = MessageLoop::Current();
      loop.SetClock(&clock);
      Log log;
      Recorder target(&log);
      target.SetTimer(1, c.period);
      c.drive(target, clock, loop);
      EXPECT_EQ(static_cast<int>(log.size()), c.ticks) << c.name;
    });
  }
}

// PumpQueued is the pump after a call that has just looked at the descriptors: posts,
// ticks and input read ahead, but no system call for input still in a descriptor.
TEST(MessageLoopTimers, PostsComeBeforeInputAndInputBeforeTicksAndPumpQueuedAsksNoDescriptor) {
  OnFreshThread([] {
    SimulatedClock clock;
    MessageLoop& loop = MessageLoop::Current();
    loop.SetClock(&clock);
    Log log;
    Recorder target(&log);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    struct Watcher : Ufw::IFdWatcher {
      Log* log;
      bool buffered = false;
      void OnFdReady(int fd, short revents) override {
        char c;
        if (revents & POLLIN) {
          EXPECT_EQ(read(fd, &c, 1), 1);
        }
        log->push_back(revents & POLLIN ? "fd" : "buffered");
        buffered = false;
      }
      bool HasBufferedInput() override { return buffered; }
    } watcher;
    watcher.log = &log;
    ASSERT_TRUE(loop.RegisterFd(fds[0], POLLIN, &watcher));
    target.SetTimer(1, 10);
    clock.AdvanceMs(10);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    target.Post(1);
    EXPECT_EQ(loop.PumpQueued(), 2);
    EXPECT_EQ(log, (Log{"t:m1", "t:t1"}));
    log.clear();
    clock.AdvanceMs(10);
    target.Post(1);
    EXPECT_EQ(loop.PumpPending(), 3);
    EXPECT_EQ(log, (Log{"t:m1", "fd", "t:t1"}));
    log.clear();
    watcher.buffered = true;
    EXPECT_EQ(loop.PumpQueued(), 1);
    EXPECT_EQ(log, (Log{"buffered"}));
    EXPECT_TRUE(loop.UnregisterFd(fds[0]));
    close(fds[0]);
    close(fds[1]);
  });
}

TEST(MessageLoop, PumpUntilJumpsASimulatedClockToTheDeadline) {
  OnFreshThread([] {
    SimulatedClock clock(5000);
    MessageLoop& loop = MessageLoop::Current();
    loop.SetClock(&clock);
    EXPECT_EQ(loop.PumpUntil(15000), PumpExit::Deadline);
    EXPECT_EQ(clock.NowMs(), 15000u);
  });
}

TEST(MessageLoop, ModalEndFromAnotherThreadWakesTheWaitingLoop) {
  OnFreshThread([] {
    MessageLoop& loop = MessageLoop::Current();
    ModalRun run(loop);
    std::thread ender([&] { run.End(3); });
    EXPECT_EQ(loop.RunModal(run), PumpExit::Ended);
    EXPECT_EQ(run.Result(), 3);
    ender.join();
  });
}

// An End that lands between the loop's look at its state and its wait, while a wake is
// still signalled from before, must not be lost. The clock reading in that gap is where
// the End comes in; a watchdog quits the loop if it would wait forever.
TEST(MessageLoop, AnEndInTheGapBeforeTheWaitIsNotLost) {
  struct EndingClock : Ufw::IClock {
    std::function<void()> onRead;
    uint64_t NowMs() const override {
      if (onRead) std::exchange(const_cast<EndingClock*>(this)->onRead, nullptr)();
      return 1000;
    }
  };
  OnFreshThread([] {
    MessageLoop& loop = MessageLoop::Current();
    EndingClock clock;
    loop.SetClock(&clock);
    ModalRun run(loop);
    loop.Wake();  // a wake signalled and not yet taken
    clock.onRead = [&] { run.End(5); };
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!done) loop.RequestQuit();
    });
    EXPECT_EQ(loop.RunModal(run), PumpExit::Ended);
    done = true;
    watchdog.join();
    if (loop.QuitRequested()) loop.Run();  // takes the watchdog's quit
    loop.SetClock(nullptr);
  });
}

TEST(MessageLoop, QuitEndsEveryNestedLoopAndIsTakenByRun) {
  OnFreshThread([] {
    MessageLoop& loop = MessageLoop::Current();
    Log log;
    Recorder target(&log);
    target.onMessage = [&](uint32_t, uintptr_t, intptr_t) {
      ModalRun inner(loop);
      std::thread([&] { loop.RequestQuit(7); }).join();
      EXPECT_EQ(loop.RunModal(inner), PumpExit::Quit);
      EXPECT_TRUE(loop.QuitRequested()) << "the quit stays for the outer loops";
    };
    target.Post(1);
    EXPECT_EQ(loop.Run(), 7);
    EXPECT_FALSE(loop.QuitRequested());
  });
}

TEST(MessageLoop, ReadAheadInputIsServedWithoutWaitingForTheDescriptor) {
  OnFreshThread([] {
    MessageLoop& loop = MessageLoop::Current();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ModalRun run(loop);
    // Nothing ever arrives on the pipe: only the read-ahead brings the loop back.
    struct Buffered : Ufw::IFdWatcher {
      ModalRun* run;
      int pending = 2;
      int calls = 0;
      void OnFdReady(int, short revents) override {
        EXPECT_EQ(revents, 0);
        ++calls;
        if (--pending == 0) run->End();
      }
      bool HasBufferedInput() override { return pending > 0; }
    } watcher;
    watcher.run = &run;
    ASSERT_TRUE(loop.RegisterFd(fds[0], POLLIN, &watcher));
    EXPECT_FALSE(loop.RegisterFd(fds[0], POLLIN, &watcher)) << "one watcher per descriptor";
    EXPECT_EQ(loop.RunModal(run), PumpExit::Ended);
    EXPECT_EQ(watcher.calls, 2);
    EXPECT_TRUE(loop.UnregisterFd(fds[0]));
    EXPECT_FALSE(loop.UnregisterFd(fds[0]));
    close(fds[0]);
    close(fds[1]);
  });
}

TEST(MessageLoop, PumpingFromAnotherThreadDoesNothing) {
  OnFreshThread([] {
    Log log;
    Recorder target(&log);
    target.Post(1);
    MessageLoop& loop = MessageLoop::Current();
    std::thread([&] {
      EXPECT_EQ(loop.PumpPending(), 0);
      EXPECT_EQ(loop.PumpUntil(0), PumpExit::Quit);
      EXPECT_FALSE(target.SetTimer(1, 10));
    }).join();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(loop.PumpPending(), 1);
  });
}

}  // namespace
