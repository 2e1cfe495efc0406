#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/AsyncDispatchLinux.h"

namespace {

using Ufw::MessageLoop;
using Ufw::SimulatedClock;

struct Handler : IAsyncDispatchHandler {
  std::vector<std::string>* log;
  std::string name;
  int answer = 0;
  std::function<void(int)> onTimer;
  std::function<void(int, int)> onCall;

  Handler(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  void OnTimer(int id) override {
    log->push_back(name + ":tick" + std::to_string(id));
    if (onTimer) onTimer(id);
  }
  int OnPostedCall(int code, int param) override {
    log->push_back(name + ":" + std::to_string(code) + "/" + std::to_string(param));
    if (onCall) onCall(code, param);
    return answer;
  }
};

using Log = std::vector<std::string>;

// Each test runs on its own thread with its own loop on a simulated clock.
class AsyncDispatch : public ::testing::Test {
 protected:
  void Run(const std::function<void(IAsyncDispatch&, MessageLoop&, SimulatedClock&)>& body) {
    std::thread([&] {
      SimulatedClock clock;
      MessageLoop& loop = MessageLoop::Current();
      loop.SetClock(&clock);
      std::unique_ptr<IAsyncDispatch> d(AsyncDispatchLinux::CreateAsyncDispatch());
      body(*d, loop, clock);
    }).join();
  }
};

TEST_F(AsyncDispatch, IdsRunFrom128To1151LowestFreeFirst) {
  Run([](IAsyncDispatch& d, MessageLoop&, SimulatedClock&) {
    Log log;
    Handler h(&log, "h");
    for (int expected = 128; expected <= 1151; ++expected) {
      int id = -1;
      ASSERT_TRUE(d.RegisterHandler(&h, &id));
      ASSERT_EQ(id, expected);
    }
    int id = 77;
    EXPECT_FALSE(d.RegisterHandler(&h, &id)) << "the 1025th registration fails";
    EXPECT_EQ(id, 77) << "and leaves the out-parameter alone";

    EXPECT_TRUE(d.UnregisterHandler(130));
    EXPECT_TRUE(d.UnregisterHandler(1000));
    EXPECT_FALSE(d.UnregisterHandler(130)) << "already gone";
    EXPECT_FALSE(d.UnregisterHandler(127));
    ASSERT_TRUE(d.RegisterHandler(&h, &id));
    EXPECT_EQ(id, 130);
    ASSERT_TRUE(d.RegisterHandler(&h, &id));
    EXPECT_EQ(id, 1000);
  });
}

TEST_F(AsyncDispatch, SetTimerCases) {
  struct Case {
    const char* name;
    int period;       // given to SetTimer after a 100 ms timer ran once
    bool useKnownId;
    bool answer;
    int ticksAfter;   // ticks in the following second
  } cases[] = {
      {"period 0 stops the timer", 0, true, true, 0},
      {"a negative period stops it", -5, true, true, 0},
      {"a new period restarts it", 250, true, true, 4},
      {"an unknown id is refused and starts nothing", 100, false, false, 10},
  };
  for (const Case& c : cases) {
    Run([&](IAsyncDispatch& d, MessageLoop& loop, SimulatedClock& clock) {
      Log log;
      Handler h(&log, "h");
      int id = 0;
      ASSERT_TRUE(d.RegisterHandler(&h, &id));
      ASSERT_TRUE(d.SetTimer(id, 100));
      loop.PumpUntil(clock.NowMs() + 100);
      ASSERT_EQ(log, Log{"h:tick128"}) << c.name;
      log.clear();
      EXPECT_EQ(d.SetTimer(c.useKnownId ? id : 500, c.period), c.answer) << c.name;
      loop.PumpUntil(clock.NowMs() + 1000);
      EXPECT_EQ(static_cast<int>(log.size()), c.ticksAfter) << c.name;
    });
  }
}

TEST_F(AsyncDispatch, AHandlerThatWantsOneTickStopsItsTimerInOnTimer) {
  Run([](IAsyncDispatch& d, MessageLoop& loop, SimulatedClock& clock) {
    Log log;
    Handler h(&log, "h");
    int id = 0;
    d.RegisterHandler(&h, &id);
    h.onTimer = [&](int tickId) { d.SetTimer(tickId, 0); };
    d.SetTimer(id, 100);
    loop.PumpUntil(clock.NowMs() + 1000);
    EXPECT_EQ(log, Log{"h:tick128"});
  });
}

TEST_F(AsyncDispatch, UnregisteringStopsTheTimerAndLaterTicksAreIgnored) {
  Run([](IAsyncDispatch& d, MessageLoop& loop, SimulatedClock& clock) {
    Log log;
    Handler a(&log, "a"), b(&log, "b");
    int ida = 0, idb = 0;
    d.RegisterHandler(&a, &ida);
    d.RegisterHandler(&b, &idb);
    d.SetTimer(ida, 100);
    d.SetTimer(idb, 100);
    // a's tick comes first and takes b off the table before b's tick of the same time.
    a.onTimer = [&](int) { d.UnregisterHandler(idb); };
    loop.PumpUntil(clock.NowMs() + 100);
    EXPECT_EQ(log, Log{"a:tick128"});
  });
}

TEST_F(AsyncDispatch, OwnerCallsRunAtOnceUnlessForcedAndForcedOnesQueueBehindEarlierCalls) {
  Run([](IAsyncDispatch& d, MessageLoop& loop, SimulatedClock&) {
    Log log;
    Handler h(&log, "h");
    h.answer = 55;
    std::thread([&] { d.PostCall(&h, 1, 10, false); }).join();  // queued: not the owner
    EXPECT_NE(d.PostCall(&h, 2, 20, true), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(d.PostCall(&h, 3, 30, false), 55) << "direct call answers the handler's result";
    EXPECT_EQ(log, Log{"h:3/30"}) << "and runs before PostCall returns, overtaking the queue";
    loop.PumpPending();
    EXPECT_EQ(log, (Log{"h:3/30", "h:1/10", "h:2/20"}));
  });
}

TEST_F(AsyncDispatch, CodesAndParamsSurviveTheQueue) {
  Run([](IAsyncDispatch& d, MessageLoop& loop, SimulatedClock&) {
    Log log;
    Handler h(&log, "h");
    const int values[][2] = {{0, 0}, {-1, -1}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}, {9, -300}};
    for (const auto& v : values) d.PostCall(&h, v[0], v[1], true);
    loop.PumpPending();
    Log expected;
    for (const auto& v : values) expected.push_back("h:" + std::to_string(v[0]) + "/" + std::to_string(v[1]));
    EXPECT_EQ(log, expected);
  });
}

TEST_F(AsyncDispatch, CallsFromAnotherThreadArriveInPostingOrderAcrossDispatchers) {
  Run([](IAsyncDispatch& d, MessageLoop& loop, SimulatedClock&) {
    Log log;
    Handler a(&log, "a"), b(&log, "b");
    std::unique_ptr<IAsyncDispatch> other(AsyncDispatchLinux::CreateAsyncDispatch());
    std::thread([&] {
      for (int i = 0; i < 3; ++i) {
        d.PostCall(&a, i, 0, false);
        other->PostCall(&b, i, 0, false);
      }
    }).join();
    loop.PumpPending();
    EXPECT_EQ(log, (Log{"a:0/0", "b:0/0", "a:1/0", "b:1/0", "a:2/0", "b:2/0"}));
  });
}

TEST_F(AsyncDispatch, AHandlerMayPostToItselfAndPumpNestedLoops) {
  Run([](IAsyncDispatch& d, MessageLoop& loop, SimulatedClock&) {
    Log log;
    Handler h(&log, "h");
    Ufw::ModalRun* waiting = nullptr;
    h.onCall = [&](int code, int) {
      if (code == 3 && waiting != nullptr) waiting->End();
      if (code != 1) return;
      d.PostCall(&h, 2, 0, true);
      d.PostCall(&h, 3, 0, true);
      // A modal wait inside the call: the nested loop delivers what is queued, in order.
      Ufw::ModalRun run(loop);
      waiting = &run;
      loop.RunModal(run);
      waiting = nullptr;
      log.push_back("back in 1");
    };
    d.PostCall(&h, 1, 0, true);
    d.PostCall(&h, 4, 0, true);
    loop.PumpPending();
    loop.PumpPending();
    EXPECT_EQ(log, (Log{"h:1/0", "h:4/0", "h:2/0", "h:3/0", "back in 1"}));
  });
}

TEST_F(AsyncDispatch, QueuedCallsAreDroppedWithTheDispatcher) {
  Run([](IAsyncDispatch&, MessageLoop& loop, SimulatedClock&) {
    Log log;
    Handler h(&log, "h");
    std::unique_ptr<IAsyncDispatch> d(AsyncDispatchLinux::CreateAsyncDispatch());
    int id;
    d->RegisterHandler(&h, &id);
    d->SetTimer(id, 10);
    d->PostCall(&h, 1, 0, true);
    d->UnregisterHandler(id);
    d->PostCall(&h, 2, 0, true);  // not registered: still delivered normally
    d.reset();
    loop.PumpUntil(loop.NowMs() + 100);
    EXPECT_TRUE(log.empty());
  });
}

TEST_F(AsyncDispatch, UnregisteringTheLastIdOfAHandlerDropsItsQueuedCalls) {
  Run([](IAsyncDispatch& d, MessageLoop& loop, SimulatedClock&) {
    Log log;
    Handler h(&log, "h"), other(&log, "o");
    int poll = 0, oneShot = 0;
    d.RegisterHandler(&h, &poll);
    d.RegisterHandler(&h, &oneShot);
    d.PostCall(&h, 1, 0, true);
    d.PostCall(&other, 2, 0, true);
    d.UnregisterHandler(poll);
    loop.PumpPending();
    EXPECT_EQ(log, (Log{"h:1/0", "o:2/0"})) << "still registered under its other id";
    d.PostCall(&h, 3, 0, true);
    d.PostCall(&other, 4, 0, true);
    d.UnregisterHandler(oneShot);
    loop.PumpPending();
    EXPECT_EQ(log, (Log{"h:1/0", "o:2/0", "o:4/0"}));
  });
}

TEST_F(AsyncDispatch, DispatchersOfALoopShareOneClassCount) {
  Run([](IAsyncDispatch&, MessageLoop&, SimulatedClock&) {
    EXPECT_EQ(AsyncDispatchLinux::DispatcherCount(), 1);
    auto* second = AsyncDispatchLinux::CreateAsyncDispatch();
    EXPECT_EQ(AsyncDispatchLinux::DispatcherCount(), 2);
    delete second;
    EXPECT_EQ(AsyncDispatchLinux::DispatcherCount(), 1);
  });
  std::thread([] { EXPECT_EQ(AsyncDispatchLinux::DispatcherCount(), 0); }).join();
}

TEST_F(AsyncDispatch, PostCallAnswersZeroOnceTheOwnerThreadHasEnded) {
  std::unique_ptr<IAsyncDispatch> d;
  Log log;
  Handler h(&log, "h");
  std::thread([&] { d.reset(AsyncDispatchLinux::CreateAsyncDispatch()); }).join();
  EXPECT_EQ(d->PostCall(&h, 1, 0, true), 0);
  EXPECT_EQ(d->PostCall(&h, 1, 0, false), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(AsyncDispatch, TableOperationsAreRefusedOffTheOwnerThread) {
  Run([](IAsyncDispatch& d, MessageLoop&, SimulatedClock&) {
    Log log;
    Handler h(&log, "h");
    int id = 0;
    ASSERT_TRUE(d.RegisterHandler(&h, &id));
    std::thread([&] {
      int other = 0;
      EXPECT_FALSE(d.RegisterHandler(&h, &other));
      EXPECT_FALSE(d.SetTimer(id, 100));
      EXPECT_FALSE(d.UnregisterHandler(id));
    }).join();
    EXPECT_TRUE(d.UnregisterHandler(id));
  });
}

TEST_F(AsyncDispatch, InputBuffersGoBackThroughTheRegisteredReturn) {
  struct Return : AsyncDispatchLinux::IMIDIInBufferReturn {
    std::vector<std::pair<MIDIInPortHandle, MIDIInBufferHandle>> got;
    std::thread::id thread;
    void ReturnMIDIInBuffer(MIDIInPortHandle port, MIDIInBufferHandle buffer) override {
      got.emplace_back(port, buffer);
      thread = std::this_thread::get_id();
    }
  } ret;
  Run([&](IAsyncDispatch& d, MessageLoop&, SimulatedClock&) {
    int buffer = 0;
    d.PostMIDIInBuffer(1, &buffer);  // nobody registered: nothing happens
    auto* previous = AsyncDispatchLinux::SetMIDIInBufferReturn(&ret);
    std::thread::id caller;
    std::thread([&] {
      caller = std::this_thread::get_id();
      d.PostMIDIInBuffer(7, &buffer);
    }).join();
    AsyncDispatchLinux::SetMIDIInBufferReturn(previous);
    ASSERT_EQ(ret.got.size(), 1u);
    EXPECT_EQ(ret.got[0].first, 7u);
    EXPECT_EQ(ret.got[0].second, &buffer);
    EXPECT_EQ(ret.thread, caller) << "handed back at once on the calling thread";
  });
}

}  // namespace
