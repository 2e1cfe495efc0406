#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "base/dialogs/AsyncProgressUIHeadless.h"
#include "base/MessageLoop.h"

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

namespace {

int made = 0;
IAsyncProgressUI* MakeCounted() {
  ++made;
  return new CAsyncProgressUIHeadless();
}

// The dialog the link makes by default takes the installed kind at its next Open, so
// one made before the window system came up still gets the drawn dialog.
TEST(ProgressDialog, TheProcesssDialogTakesTheInstalledKindAtItsNextOpen) {
  const AsyncProgressUIMaker previous = SetAsyncProgressUIMaker(nullptr);
  std::unique_ptr<IAsyncProgressUI> ui(CreateAsyncProgressUI());
  CountingHandler h;
  EXPECT_FALSE(ui->IsOpen());
  EXPECT_FALSE(ui->RunModal());
  ASSERT_TRUE(ui->Open(0, "t", true, &h));
  EXPECT_TRUE(ui->SetTextAndPosition("x", 2, 1));
  EXPECT_TRUE(SetAsyncProgressUIMakerIfNone(&MakeCounted));
  EXPECT_FALSE(SetAsyncProgressUIMakerIfNone(nullptr));
  EXPECT_FALSE(ui->Open(0, "t", true, &h));  // still open: nothing is replaced
  EXPECT_EQ(made, 0);
  ui->Close();
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(ui->Open(0, "t", true, &h));
    EXPECT_EQ(made, 1);  // made once, then kept
    bool posted = false;
    std::thread([&] { posted = ui->SetTextAndPosition("x", 2, 1); }).join();
    EXPECT_TRUE(posted);
    std::thread([&] { ui->EndModal(); }).join();
    EXPECT_TRUE(ui->RunModal());
    ui->Close();
  }
  EXPECT_FALSE(ui->SetTitle("closed"));
  ui.reset();
  SetAsyncProgressUIMaker(previous);
}

}  // namespace
