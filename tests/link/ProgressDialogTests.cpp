#include <gtest/gtest.h>

#include <thread>

#include "synth/platform/AsyncProgressUIHeadless.h"
#include "synth/platform/MessageLoop.h"

namespace {

using AsyncProgressUIHeadless::CAsyncProgressUIHeadless;

struct CountingHandler : IAsyncProgressHandler {
  void OnCancel() override { ++cancels; }
  int cancels = 0;
};

TEST(ProgressDialog, OpensOnceAndShowsTextAndBarFromAnyThread) {
  CAsyncProgressUIHeadless ui;
  CountingHandler h;
  EXPECT_FALSE(ui.SetTextAndPosition("x", 1, 1));  // closed
  ASSERT_TRUE(ui.Open(0, "Q70 Plug-In Editor", true, &h));
  EXPECT_FALSE(ui.Open(0, "second", true, &h));
  EXPECT_EQ(ui.Title(), "Q70 Plug-In Editor");
  struct Case {
    uint32_t total, done, position;
  } cases[] = {{0, 5, 0}, {200, 50, 256}, {10, 10, 1024}, {10, 20, 1024}, {4000000000u, 3000000000u, 768}};
  for (const auto& c : cases) {
    std::thread([&] { ui.SetTextAndPosition("Receiving...\n50 %", c.total, c.done); }).join();
    Ufw::MessageLoop::Current().PumpPending();
    EXPECT_EQ(ui.ShownPosition(), c.position) << c.total << " " << c.done;
    EXPECT_EQ(ui.ShownText(), "Receiving...\n50 %");
  }
  ui.Close();
  EXPECT_FALSE(ui.IsOpen());
}

TEST(ProgressDialog, ModalLoopEndsOnEndModalEvenWhenItCameFirst) {
  CAsyncProgressUIHeadless ui;
  CountingHandler h;
  ASSERT_TRUE(ui.Open(0, "t", true, &h));
  ui.EndModal();  // before the loop starts
  EXPECT_TRUE(ui.RunModal());
  std::thread ender([&] { ui.EndModal(); });
  EXPECT_TRUE(ui.RunModal());  // ended from another thread
  ender.join();
  ui.Close();
  EXPECT_FALSE(ui.RunModal());  // no dialog
}

TEST(ProgressDialog, CancelReachesTheHandlerAndTheDialogStays) {
  CAsyncProgressUIHeadless ui;
  CountingHandler h;
  ASSERT_TRUE(ui.Open(0, "t", false, &h));
  ui.PressCancel();  // disabled button
  EXPECT_EQ(h.cancels, 0);
  ui.PressEscape();
  ui.PressCloseBox();
  EXPECT_EQ(h.cancels, 2);
  EXPECT_TRUE(ui.IsOpen());
  ui.EnableCancel(true);
  ui.PressCancel();
  EXPECT_EQ(h.cancels, 3);
}

}  // namespace
