// The drawn message box: answers by keys, clicks and closing, its text layout, and an
// owned box keeping input away from the editor.
#include <gtest/gtest.h>

#include <functional>

#include "tests/ui/EditorFixture.h"
#include "ui/dialogs/UfwMessageBoxWindow.h"
#include "ui/platform/InputTranslation.h"

namespace UfwTest {
namespace {

using Ufw::MessageBoxAnswer;
using Ufw::MessageBoxButtons;
using UfwHeadless::HeadlessWindow;

// Button b (0 first) of a box: buttons are 76 x 22, 8 apart, 16 from the right and bottom.
int ButtonX(const HeadlessWindow& w, int count, int b) { return w.Width() - 16 - (count - b) * 84 + 8 + 38; }
int ButtonY(const HeadlessWindow& w) { return w.Height() - 16 - 11; }

class BoxTest : public ::testing::Test {
 protected:
  MessageBoxAnswer Ask(MessageBoxButtons buttons, std::function<void(HeadlessWindow&)> script,
                       CUfwWindow* owner = nullptr) {
    system.SetPopupHook([&](HeadlessWindow& w) {
      title = w.Popup().title;
      kind = w.Popup().kind;
      script(w);
    });
    Ufw::MessageBoxRequest request;
    request.text = "The instrument did not answer.\nTry again?";
    request.caption = "Q70 Editor";
    request.buttons = buttons;
    request.owner = owner;
    const MessageBoxAnswer answer = boxes.Show(request);
    system.SetPopupHook(nullptr);
    return answer;
  }
  static void Key(HeadlessWindow& w, int code) { w.Post(w.KeyEvent(NativeEventType::KeyDown, code)); }
  static void Press(HeadlessWindow& w, NativeEventType type, int x, int y) { w.Post(w.MouseEvent(type, x, y)); }

  UfwHeadless::HeadlessWindowSystem system;
  Ufw::ScopedNativeWindowSystem scope{system};
  Ufw::DrawnMessageBoxes boxes;
  std::string title;
  Ufw::PopupKind kind = Ufw::PopupKind::Menu;
};

TEST_F(BoxTest, KeysAndClicksGiveTheAnswers) {
  using B = MessageBoxButtons;
  using A = MessageBoxAnswer;
  struct Case {
    const char* name;
    B buttons;
    std::function<void(HeadlessWindow&)> script;
    A answer;
  } cases[] = {
      {"Enter on OK", B::Ok, [](HeadlessWindow& w) { Key(w, Ufw::kVkReturn); }, A::Ok},
      {"Escape on OK", B::Ok, [](HeadlessWindow& w) { Key(w, Ufw::kVkEscape); }, A::Ok},
      {"Escape on OK/Cancel", B::OkCancel, [](HeadlessWindow& w) { Key(w, Ufw::kVkEscape); }, A::Cancel},
      {"Tab then Enter", B::OkCancel, [](HeadlessWindow& w) { Key(w, Ufw::kVkTab), Key(w, Ufw::kVkReturn); }, A::Cancel},
      {"Escape does nothing on Yes/No",
       B::YesNo,
       [](HeadlessWindow& w) { Key(w, Ufw::kVkEscape), Key(w, Ufw::kVkRight), Key(w, Ufw::kVkReturn); },
       A::No},
      {"closed", B::YesNo, [](HeadlessWindow& w) { w.Post(w.KeyEvent(NativeEventType::Close, 0)); }, A::Closed},
      {"click on Cancel",
       B::OkCancel,
       [](HeadlessWindow& w) {
         Press(w, NativeEventType::LButtonDown, ButtonX(w, 2, 1), ButtonY(w));
         Press(w, NativeEventType::LButtonUp, ButtonX(w, 2, 1), ButtonY(w));
       },
       A::Cancel},
      {"press on Yes, release on No, then Enter",
       B::YesNo,
       [](HeadlessWindow& w) {
         Press(w, NativeEventType::LButtonDown, ButtonX(w, 2, 0), ButtonY(w));
         Press(w, NativeEventType::LButtonUp, ButtonX(w, 2, 1), ButtonY(w));
         Key(w, Ufw::kVkReturn);
       },
       A::Yes},
  };
  for (const Case& c : cases) EXPECT_EQ(Ask(c.buttons, c.script), c.answer) << c.name;
  EXPECT_EQ(title, "Q70 Editor");
  EXPECT_EQ(kind, Ufw::PopupKind::Dialog);
  EXPECT_EQ(system.UnscriptedPopups(), 0);
}

TEST_F(BoxTest, TheBoxShowsItsButtonsAndTakesTheKeyboard) {
  uint32_t focusedFrame = 0, otherFrame = 0, face = 0;
  bool focused = false;
  Ask(MessageBoxButtons::OkCancel, [&](HeadlessWindow& w) {
    w.Post(w.KeyEvent(NativeEventType::Paint, 0));
    w.PostAction([&](HeadlessWindow& open) {
      focused = system.Focused() == &open;
      focusedFrame = open.PixelAt(ButtonX(open, 2, 0) - 37, ButtonY(open));
      otherFrame = open.PixelAt(ButtonX(open, 2, 1) - 38, ButtonY(open));
      face = open.PixelAt(ButtonX(open, 2, 1) - 30, ButtonY(open) - 8);
    });
    Key(w, Ufw::kVkEscape);
  });
  EXPECT_TRUE(focused);
  EXPECT_EQ(focusedFrame, 0xFF3D64A8u);
  EXPECT_EQ(otherFrame, 0xFF8A8A8Au);
  EXPECT_EQ(face, 0xFFE1E1E1u);
}

TEST(MessageText, LinesBreakAtLineEndsAndBetweenWords) {
  const auto width = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };  // 10 per character
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"short", {"short"}},
      {"one\ntwo\r\nthree", {"one", "two", "three"}},
      {"aaa bbb ccc ddd", {"aaa bbb", "ccc ddd"}},
      {"abcdefghijklm", {"abcdefgh", "ijklm"}},
      {"", {""}},
      {"a\n\nb", {"a", "", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Ufw::WrapMessageText(c.text, 80, width), c.lines) << c.text;
}

TEST_F(EditorTest, AnOwnedBoxStandsOverItsOwnerAndKeepsClicksFromTheEditor) {
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  Ufw::DrawnMessageBoxes drawn;
  Ufw::MessageBoxRequest request;
  request.text = "Save?";
  request.owner = editor.get();
  request.buttons = MessageBoxButtons::OkCancel;
  int boxX = 0, boxY = 0, width = 0, height = 0;
  system.SetPopupHook([&](HeadlessWindow& w) {
    boxX = w.ScreenX(), boxY = w.ScreenY(), width = w.Width(), height = w.Height();
    w.PostAction([&](HeadlessWindow&) { Click(10, 10); });  // the user clicks the editor meanwhile
    w.Post(w.KeyEvent(NativeEventType::KeyDown, Ufw::kVkReturn));
  });
  EXPECT_EQ(drawn.Show(request), MessageBoxAnswer::Ok);
  system.SetPopupHook(nullptr);
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(boxX + width / 2, kHostX + 100);
  EXPECT_EQ(boxY + height / 2, kHostY + 60);
  Click(10, 10);  // afterwards the editor hears it again
  EXPECT_EQ(log.size(), 2u);
}

}  // namespace
}  // namespace UfwTest
