// The drawn progress dialog: where it opens and whom it belongs to, what it shows, what
// reaches its handler, its modal loop, and the process's dialog choosing it.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "base/MessageLoop.h"
#include "tests/ui/EditorFixture.h"
#include "ui/dialogs/UfwProgressWindow.h"
#include "ui/platform/InputTranslation.h"

namespace UfwTest {
namespace {

using AsyncProgressUIUfw::CAsyncProgressUIUfw;
using UfwHeadless::HeadlessWindow;

struct CountingHandler : IAsyncProgressHandler {
  void OnCancel() override {
    ++cancels;
    if (onCancel) onCancel();
  }
  int cancels = 0;
  std::function<void()> onCancel;
};

constexpr uint32_t kBackground = 0xFFF0F0F0, kBarEmpty = 0xFFE6E6E6, kBarFull = 0xFF06B025;

class ProgressTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    system.SetPopupHook([this](HeadlessWindow& w) { popup = &w; });
  }
  void TearDown() override {
    ui.Close();
    system.SetPopupHook(nullptr);
    EditorTest::TearDown();
  }
  static void Pump() { Ufw::MessageLoop::Current().PumpPending(); }
  void Inject(NativeEventType type, int code) { popup->Inject(popup->KeyEvent(type, code)); }
  void ClickButton() {
    const int x = CAsyncProgressUIUfw::kButtonX + 30, y = CAsyncProgressUIUfw::kButtonY + 10;
    popup->Inject(popup->MouseEvent(NativeEventType::LButtonDown, x, y));
    popup->Inject(popup->MouseEvent(NativeEventType::LButtonUp, x, y));
  }
  // A pixel of the bar's inside, counted from its left.
  uint32_t BarPixel(int x) const {
    return popup->PixelAt(CAsyncProgressUIUfw::kBarX + 1 + x, CAsyncProgressUIUfw::kBarY + 6);
  }
  bool TextShown() const {
    for (int y = CAsyncProgressUIUfw::kTextY; y < CAsyncProgressUIUfw::kTextY + CAsyncProgressUIUfw::kTextHeight; ++y)
      for (int x = CAsyncProgressUIUfw::kTextX; x < CAsyncProgressUIUfw::kTextX + 100; ++x)
        if (popup->PixelAt(x, y) != kBackground) return true;
    return false;
  }

  CAsyncProgressUIUfw ui;
  CountingHandler handler;
  HeadlessWindow* popup = nullptr;
};

TEST_F(ProgressTest, OpensOnceAboveTheEditorAndKeepsItsInputUntilClosed) {
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  ASSERT_TRUE(ui.Open(0, "Q70 Plug-In Editor", true, &handler));
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(ui.Open(0, "second", true, &handler));
  EXPECT_EQ(system.Popups().size(), 1u);
  EXPECT_TRUE(popup->IsAlive());

  EXPECT_EQ(ui.Owner(), editor.get());  // given none, it takes the thread's editor window
  EXPECT_EQ(popup->Popup().owner, editor->GetNativeWindow());
  EXPECT_EQ(popup->Popup().kind, Ufw::PopupKind::Dialog);
  EXPECT_TRUE(popup->Popup().topmost);
  EXPECT_EQ(popup->Popup().title, "Q70 Plug-In Editor");
  EXPECT_EQ(popup->Width(), 324);
  EXPECT_EQ(popup->Height(), 65);
  EXPECT_EQ(popup->ScreenX(), kHostX + 48);
  EXPECT_EQ(popup->ScreenY(), kHostY + 52);
  EXPECT_EQ(system.Focused(), popup);
  EXPECT_EQ(popup->PixelAt(2, 2), kBackground);

  Click(10, 10);  // the user clicks the editor meanwhile
  EXPECT_TRUE(log.empty());
  ui.Close();
  EXPECT_FALSE(ui.IsOpen());
  EXPECT_TRUE(system.Popups().empty());
  EXPECT_EQ(system.Focused(), native);  // the keyboard is the editor's again
  Click(10, 10);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(ProgressTest, TheOwnerGivenByItsIdIsTakenAndAClosedEditorIsNone) {
  ASSERT_TRUE(ui.Open(editor->GetNativeWindow()->Id(), "t", true, &handler));
  EXPECT_EQ(ui.Owner(), editor.get());
  ui.Close();
  editor->close();
  ASSERT_TRUE(ui.Open(0, "t", true, &handler));
  EXPECT_EQ(ui.Owner(), nullptr);
  EXPECT_EQ(popup->Popup().owner, nullptr);
  EXPECT_EQ(popup->ScreenX(), 48);
  EXPECT_EQ(popup->ScreenY(), 52);
  ui.Close();
  editor.reset();
}

TEST_F(ProgressTest, TextAndBarFromAnotherThread) {
  ASSERT_TRUE(ui.Open(0, "t", true, &handler));
  EXPECT_FALSE(TextShown());
  struct Case {
    uint32_t total, done, position;
    int lastFilled;  // of the bar's 232 inner pixels; -1 none
  } cases[] = {
      {0, 5, 0, -1},
      {200, 50, 256, 57},
      {10, 10, 1024, 231},
      {10, 20, 1024, 231},  // never past the end
      {4000000000u, 3000000000u, 768, 173},
  };
  for (const Case& c : cases) {
    bool posted = false;
    std::thread([&] { posted = ui.SetTextAndPosition("Receiving...", c.total, c.done); }).join();
    EXPECT_TRUE(posted);
    Pump();
    EXPECT_EQ(ui.ShownText(), "Receiving...");
    EXPECT_EQ(ui.ShownPosition(), c.position) << c.total << " " << c.done;
    if (c.lastFilled >= 0) {
      EXPECT_EQ(BarPixel(c.lastFilled), kBarFull) << c.total << " " << c.done;
    }
    if (c.lastFilled < 231) {
      EXPECT_EQ(BarPixel(c.lastFilled + 1), kBarEmpty) << c.total << " " << c.done;
    }
  }
  EXPECT_TRUE(TextShown());
  ui.Close();
  EXPECT_FALSE(ui.SetTextAndPosition("late", 1, 1));
}

TEST_F(ProgressTest, TheTextIsDrawnAgainOnlyWhenItChanged) {
  using Area = HeadlessWindow::Area;
  ASSERT_TRUE(ui.Open(0, "t", true, &handler));
  const auto presented = [&](const char* text, uint32_t done) {
    popup->TakePresented();
    ui.SetTextAndPosition(text, 100, done);
    Pump();
    std::vector<std::string> areas;
    for (const Area& a : popup->TakePresented())
      areas.push_back(std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(a.width) + "x" +
                      std::to_string(a.height));
    return areas;
  };
  const std::vector<std::string> text{"12,7 300x26"}, bar{"12,39 234x13"}, both{"12,7 300x26", "12,39 234x13"};
  EXPECT_EQ(presented("Receiving...", 10), both);
  EXPECT_EQ(presented("Receiving...", 20), bar);
  EXPECT_EQ(presented("Transmitting...", 20), text);
  EXPECT_EQ(presented("Transmitting...", 20), std::vector<std::string>{});
}

TEST_F(ProgressTest, EscapeEnterAndTheCloseBoxReachTheHandlerAlsoWithCancelDisabled) {
  ASSERT_TRUE(ui.Open(0, "t", false, &handler));
  const int frameX = CAsyncProgressUIUfw::kButtonX, frameY = CAsyncProgressUIUfw::kButtonY;
  EXPECT_EQ(popup->PixelAt(frameX, frameY), 0xFFBFBFBFu);  // drawn disabled
  ClickButton();
  Inject(NativeEventType::KeyDown, Ufw::kVkSpace);
  EXPECT_EQ(handler.cancels, 0);
  Inject(NativeEventType::KeyDown, Ufw::kVkEscape);
  EXPECT_EQ(handler.cancels, 1);
  Inject(NativeEventType::KeyDown, Ufw::kVkReturn);
  EXPECT_EQ(handler.cancels, 2);
  Inject(NativeEventType::Close, 0);
  EXPECT_EQ(handler.cancels, 3);  // once
  EXPECT_TRUE(ui.IsOpen());       // the session closes it, not the close box
  EXPECT_TRUE(popup->IsAlive());

  EXPECT_TRUE(ui.EnableCancel(true));
  EXPECT_EQ(popup->PixelAt(frameX, frameY), 0xFF3D64A8u);  // the default button
  ClickButton();
  EXPECT_EQ(handler.cancels, 4);
  Inject(NativeEventType::KeyDown, Ufw::kVkSpace);
  EXPECT_EQ(handler.cancels, 5);
  ui.Close();
  EXPECT_FALSE(ui.EnableCancel(true));
  EXPECT_FALSE(ui.SetTitle("closed"));
}

TEST_F(ProgressTest, TheTitleChangesAndIsCutAt128Characters) {
  const std::string longTitle = std::string(127, 'x') + "\xC3\xA9" + "tail";  // the 128th is two bytes
  ASSERT_TRUE(ui.Open(0, longTitle.c_str(), true, &handler));
  EXPECT_EQ(popup->Popup().title, std::string(127, 'x') + "\xC3\xA9");
  EXPECT_TRUE(ui.SetTitle("Q60 Editor"));
  EXPECT_EQ(popup->Popup().title, "Q60 Editor");
}

TEST_F(ProgressTest, TheModalLoopEndsOnEndModalFromAnyThreadAndLetsGoOfTheUiLock) {
  EXPECT_FALSE(ui.RunModal());  // no dialog
  ASSERT_TRUE(ui.Open(0, "t", true, &handler));
  ui.EndModal();  // before the loop starts
  EXPECT_TRUE(ui.RunModal());

  // A cancel ends it the way the session does, from a thread of its own.
  bool lockHeldInside = true;
  handler.onCancel = [&] {
    lockHeldInside = editor->GetUiLock()->IsHeld();
    std::thread([&] { ui.EndModal(); }).join();
  };
  popup->Post(popup->KeyEvent(NativeEventType::KeyDown, Ufw::kVkEscape));
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    EXPECT_TRUE(ui.RunModal());
    EXPECT_TRUE(editor->GetUiLock()->IsHeld());
  }
  EXPECT_EQ(handler.cancels, 1);
  EXPECT_FALSE(lockHeldInside);
  EXPECT_TRUE(ui.IsOpen());
}

TEST_F(ProgressTest, ADialogDestroyedFromOutsideEndsItsLoop) {
  ASSERT_TRUE(ui.Open(0, "t", true, &handler));
  popup->PostAction([](HeadlessWindow& w) { w.DestroyFromOutside(); });
  EXPECT_TRUE(ui.RunModal());
  EXPECT_FALSE(ui.IsOpen());
  EXPECT_EQ(handler.cancels, 0);
  Click(10, 10);
  EXPECT_TRUE(log.empty());  // blocked until the session closes it
  ui.Close();
  Click(10, 10);
}

TEST_F(ProgressTest, WithoutAWindowTheDialogStillWorks) {
  system.FailNextCreate();
  ASSERT_TRUE(ui.Open(0, "t", true, &handler));
  EXPECT_EQ(ui.Window(), nullptr);
  EXPECT_TRUE(ui.SetTextAndPosition("Receiving...", 200, 50));
  Pump();
  EXPECT_EQ(ui.ShownPosition(), 256u);
  std::thread ender([&] { ui.EndModal(); });
  ender.join();
  EXPECT_TRUE(ui.RunModal());
}

TEST_F(ProgressTest, AnEndModalLeftOverFromAClosedDialogEndsNoLaterLoop) {
  ASSERT_TRUE(ui.Open(0, "t", true, &handler));
  ui.EndModal();
  ui.Close();
  ASSERT_TRUE(ui.Open(0, "t", true, &handler));
  bool endedByUs = false;
  popup->PostAction([&](HeadlessWindow&) {
    endedByUs = true;
    ui.EndModal();
  });
  EXPECT_TRUE(ui.RunModal());
  EXPECT_TRUE(endedByUs);
}

// The process's dialog becomes the installed kind at its next Open.
TEST_F(EditorTest, TheProcesssDialogIsTheDrawnOneOnceInstalled) {
  system.SetPopupHook([](HeadlessWindow&) {});
  const AsyncProgressUIMaker previous = SetAsyncProgressUIMaker(nullptr);
  std::unique_ptr<IAsyncProgressUI> ui(CreateAsyncProgressUI());
  CountingHandler handler;
  ASSERT_TRUE(ui->Open(0, "t", true, &handler));
  EXPECT_TRUE(system.Popups().empty());  // none installed: no window
  ui->Close();
  Ufw::InstallDrawnProgressDialog();
  ASSERT_TRUE(ui->Open(0, "t", true, &handler));
  EXPECT_FALSE(ui->Open(0, "t", true, &handler));
  ASSERT_EQ(system.Popups().size(), 1u);
  EXPECT_TRUE(ui->SetTextAndPosition("Receiving...", 2, 1));
  ui->EndModal();
  EXPECT_TRUE(ui->RunModal());
  ui->Close();
  EXPECT_TRUE(system.Popups().empty());
  ui.reset();
  SetAsyncProgressUIMaker(previous);
  system.SetPopupHook(nullptr);
}

}  // namespace
}  // namespace UfwTest
