#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>
#include <thread>

#include "synth/link/SxSession.h"
#include "base/dialogs/AsyncProgressUIHeadless.h"
#include "base/Clock.h"
#include "base/MessageLoop.h"

namespace Q27Q0 {
namespace {

using AsyncProgressUIHeadless::CAsyncProgressUIHeadless;

struct SessionFixture : ::testing::Test {
  SessionFixture() : ui(new CAsyncProgressUIHeadless()), session(kModelQ70, ui, SxTiming()) {}
  SxRequest Request(uint32_t flags) {
    SxRequest r = CSysExBuilder(0, kModelQ70).ModeRequest();
    r.flags = flags;
    return r;
  }
  CAsyncProgressUIHeadless* ui;  // owned by the session
  CSxSession session;
};

TEST_F(SessionFixture, AnEndBeforeTheWaitIsKeptAndTheFirstCodeCounts) {
  const SxRequest r = Request(SX_WAIT);
  ASSERT_EQ(session.Begin(&r, r.flags), QS_OK);
  EXPECT_EQ(session.Begin(&r, r.flags), QE_BUSY);
  std::thread([&] {
    session.End(QE_FAIL);
    session.End(QS_OK);  // too late
  }).join();
  EXPECT_EQ(session.Wait(60000, false), QE_FAIL);  // at once, not after a minute
  EXPECT_EQ(session.Release(QE_FAIL), QE_FAIL);
  EXPECT_FALSE(session.IsActive());

  // With progress: the dialog opened for the session closes with it; Cancel counts last.
  const SxRequest rx = Request(SX_WAIT | SX_RXPROGRESS);
  ASSERT_EQ(session.Begin(&rx, rx.flags), QS_OK);
  EXPECT_TRUE(ui->IsOpen());
  EXPECT_EQ(ui->ShownText(), "");  // shown once the loop runs
  session.End(QS_OK);
  session.OnCancel();
  EXPECT_EQ(session.Wait(60000, true), QE_CANCEL);
  session.Release(QE_CANCEL);
  EXPECT_FALSE(ui->IsOpen());
  EXPECT_FALSE(session.IsCancelled());
}

TEST_F(SessionFixture, InactivityEndsAModalWaitAlsoAcrossTheClockWrap) {
  Ufw::SimulatedClock clock(0xFFFFFFFFull - 500);  // the 32-bit counter wraps during the wait
  Ufw::ScopedProcessClock scoped(clock);
  const SxRequest r = Request(SX_WAIT | SX_RXPROGRESS);
  ASSERT_EQ(session.Begin(&r, r.flags), QS_OK);
  const uint64_t start = clock.NowMs();
  EXPECT_EQ(session.Wait(10000, true), QE_TIMEOUT);
  EXPECT_GE(clock.NowMs() - start, 10000u);
  EXPECT_LT(clock.NowMs() - start, 12000u);
  session.Release(QE_TIMEOUT);
}

TEST_F(SessionFixture, ReleaseWaitsForTheTransferAndACutTransferIsNoSuccess) {
  const SxRequest r = Request(SX_SEND | SX_WAIT);
  ASSERT_EQ(session.Begin(&r, r.flags), QS_OK);
  SxTransfer t;
  ASSERT_TRUE(session.TakeTransfer(&t));
  EXPECT_EQ(t.message, r.message);
  std::atomic<bool> finished{false};
  session.End(QS_OK);  // say a stale reply ends the session early
  std::thread transmit([&] {
    // The transfer sees the end before its next piece and stops.
    while (session.TransferCheck() == QS_OK) std::this_thread::yield();
    finished = true;
    session.TransferFinished(QE_FAIL);
  });
  EXPECT_EQ(session.Wait(1000, false), QS_OK);
  EXPECT_EQ(session.Release(QS_OK), QE_FAIL);
  EXPECT_TRUE(finished);
  transmit.join();
}

// The transmit thread is held right after its transfer is marked done, while the window
// thread releases the session and begins the next one: the old transfer's end must not
// reach the new session, whatever it was.
TEST_F(SessionFixture, AFinishedTransfersLateEndNeverEndsTheNextSession) {
  for (const RemoteResult code : {QE_FAIL, QE_CANCEL}) {
    SCOPED_TRACE(ResultTraceName(code));
    std::binary_semaphore nextBegun(0);
    session.SetTransferDoneHook([&] { nextBegun.acquire(); });
    const SxRequest r = Request(SX_SEND | SX_WAIT);
    ASSERT_EQ(session.Begin(&r, r.flags), QS_OK);
    SxTransfer t;
    ASSERT_TRUE(session.TakeTransfer(&t));
    session.End(code);  // Cancel, or a reply that came before the transfer failed
    std::thread transmit([&] { session.TransferFinished(code); });
    EXPECT_EQ(session.Wait(60000, false), code);
    EXPECT_EQ(session.Release(code), code);

    const SxRequest next = Request(SX_WAIT);
    ASSERT_EQ(session.Begin(&next, next.flags), QS_OK);
    nextBegun.release();
    transmit.join();
    session.SetTransferDoneHook(nullptr);
    session.End(QS_OK);  // the next reply
    EXPECT_EQ(session.Wait(60000, false), QS_OK);
    EXPECT_EQ(session.Release(QS_OK), QS_OK);
  }
}

TEST_F(SessionFixture, ProgressIsOneBarSplitByRangeScaleAndOffset) {
  ASSERT_TRUE(session.OpenDialog());
  EXPECT_EQ(ui->Title(), "Q70 Plug-In Editor");
  session.SetStandalone(true);
  EXPECT_EQ(ui->Title(), "Q70 Editor");
  struct Case {
    uint32_t range, scale, offset, total, done, bar;
    const char* text;
  } cases[] = {
      {1000, 970, 0, 100, 50, 496, "synchronizing...\n48 %"},
      {1000, 1, 980, 100, 100, 1004, "synchronizing...\n98 %"},
      {1024, 1024, 0, 0, 0, 0, "synchronizing...\n0 %"},
      {1024, 1024, 0, 10, 20, 1024, "synchronizing...\n100 %"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(session.SetProgressRange("synchronizing...", c.range, c.scale, c.offset));
    session.SetProgress(c.total, c.done, nullptr);
    Ufw::MessageLoop::Current().PumpPending();
    EXPECT_EQ(ui->ShownPosition(), c.bar) << c.done;
    EXPECT_EQ(ui->ShownText(), c.text);
  }
  session.SetProgress(100, 100, "CURRENT PROGRAM");
  Ufw::MessageLoop::Current().PumpPending();
  EXPECT_EQ(ui->ShownText(), "synchronizing...\nCURRENT PROGRAM");
  session.CloseDialog();
  EXPECT_FALSE(session.SetProgressRange(nullptr, 1, 1, 0));
}

}  // namespace
}  // namespace Q27Q0
