#include <gtest/gtest.h>

#include <thread>

#include "base/dialogs/MessageBox.h"
#include "base/ModuleInstance.h"
#include "base/Trace.h"
#include "tests/support/CaptureFd.h"

namespace {

using Ufw::MessageBoxAnswer;
using Ufw::MessageBoxButtons;
using Ufw::MessageBoxIcon;

TEST(MessageBox, AnswersMapToTheThreeResults) {
  struct Case {
    int kind;
    MessageBoxAnswer answer;
    UfwMessageBoxResult result;
  } cases[] = {
      {0, MessageBoxAnswer::Ok, kUfwMessageBoxOk},
      {0, MessageBoxAnswer::Closed, kUfwMessageBoxOk},  // an OK-only box has nothing else to say
      {1, MessageBoxAnswer::Ok, kUfwMessageBoxOk},
      {1, MessageBoxAnswer::Cancel, kUfwMessageBoxCancel},
      {1, MessageBoxAnswer::Closed, kUfwMessageBoxCancel},
      {2, MessageBoxAnswer::Yes, kUfwMessageBoxOk},
      {2, MessageBoxAnswer::No, kUfwMessageBoxCancel},
      {2, MessageBoxAnswer::Closed, kUfwMessageBoxCancel},  // a Yes/No box closed with the close button
      {0, MessageBoxAnswer::Abort, kUfwMessageBoxRetry},
      {0, MessageBoxAnswer::Retry, kUfwMessageBoxRetry},
      {0, MessageBoxAnswer::Ignore, kUfwMessageBoxRetry},
      {0, MessageBoxAnswer::TryAgain, kUfwMessageBoxRetry},
      {0, MessageBoxAnswer::Continue, kUfwMessageBoxRetry},
  };
  Ufw::ScriptedMessageBoxes boxes;
  Ufw::ScopedMessageBoxBackend scope(boxes);
  for (const auto& c : cases) boxes.Script(c.answer);
  for (const auto& c : cases)
    EXPECT_EQ(UfwMessageBoxNoOwner("t", "c", c.kind, 0), c.result) << "kind " << c.kind << " answer "
                                                                     << static_cast<int>(c.answer);
  EXPECT_EQ(boxes.Remaining(), 0u);
  EXPECT_EQ(boxes.Unscripted(), 0);
}

TEST(MessageBox, KindsAndIconsReachTheBackendAsAsked) {
  struct Case {
    int kind, icon;
    MessageBoxButtons buttons;
    MessageBoxIcon shown;
  } cases[] = {
      {0, 0, MessageBoxButtons::Ok, MessageBoxIcon::None},
      {1, 2, MessageBoxButtons::OkCancel, MessageBoxIcon::Information},
      {2, 3, MessageBoxButtons::YesNo, MessageBoxIcon::Warning},
      {3, 4, MessageBoxButtons::Ok, MessageBoxIcon::Error},
      {-1, 1, MessageBoxButtons::Ok, MessageBoxIcon::None},
      {0, 5, MessageBoxButtons::Ok, MessageBoxIcon::None},
  };
  Ufw::ScriptedMessageBoxes boxes;
  Ufw::ScopedMessageBoxBackend scope(boxes);
  auto* owner = reinterpret_cast<CUfwWindow*>(0x1234);
  for (const auto& c : cases) UfwMessageBox("Connect to the Q70?", "Q70 Editor", owner, c.kind, c.icon);
  UfwMessageBoxNoOwner(nullptr, nullptr, 0, 0);
  const auto asked = boxes.Asked();
  ASSERT_EQ(asked.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(asked[i].buttons, cases[i].buttons) << i;
    EXPECT_EQ(asked[i].icon, cases[i].shown) << i;
    EXPECT_EQ(asked[i].owner, owner);
    EXPECT_EQ(asked[i].text, "Connect to the Q70?");
    EXPECT_EQ(asked[i].caption, "Q70 Editor");
  }
  EXPECT_EQ(asked.back().owner, nullptr);
  EXPECT_EQ(asked.back().text, "");
  EXPECT_EQ(boxes.Unscripted(), static_cast<int>(std::size(cases)) + 1) << "nothing was scripted";
}

TEST(MessageBox, BoxesFromOtherThreadsAreAnsweredToo) {
  Ufw::ScriptedMessageBoxes boxes;
  Ufw::ScopedMessageBoxBackend scope(boxes);
  boxes.Script(MessageBoxAnswer::Yes);
  UfwMessageBoxResult result = kUfwMessageBoxRetry;
  std::thread([&] { result = UfwMessageBoxNoOwner("Retry?", "error", 2, 0); }).join();
  EXPECT_EQ(result, kUfwMessageBoxOk);
}

TEST(MessageBox, WithoutABackendTheTextGoesToTheTraceAndTheBoxCountsAsClosed) {
  const int saved = TraceLevel;
  TraceLevel = 2;
  TestSupport::CaptureFd out(1);
  EXPECT_EQ(UfwMessageBoxNoOwner("Failed to open file.", "Error", 0, 0), kUfwMessageBoxOk);
  EXPECT_EQ(UfwMessageBoxNoOwner("Go on?", "Q70 Editor", 1, 0), kUfwMessageBoxCancel);
  const std::string text = out.Text();
  TraceLevel = saved;
  EXPECT_EQ(text, "MessageBox: Error: Failed to open file.\nMessageBox: Q70 Editor: Go on?\n");
}

TEST(ModuleInstance, KeepsTheHandleItWasGiven) {
  static const int marker = 0;
  const UfwInstanceHandle saved = UfwGetInstance();
  UfwSetInstance(&marker);
  EXPECT_EQ(UfwGetInstance(), &marker);
  UfwSetInstance(saved);
}

}  // namespace
