// The edit-text field: its size from the cells, value drags and arrow steps, and in-place
// editing opened by a double click and ended by Enter, Escape or losing the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "tests/ui/SkinnedControlFixture.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/platform/InputTranslation.h"

namespace UfwTest {
namespace {

class FieldTest : public SkinnedControlTest {
 protected:
  void SetUp() override {
    SkinnedControlTest::SetUp();
    font = Font("FontGeneva9");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->strip, nullptr);
    field = std::make_unique<CUfwCtrlCharEditText>();
    ASSERT_TRUE(field->Create(&Params(), 7, 0));
    Place(field.get());
    field->SetText("abc", true);
  }
  void TearDown() override {
    field.reset();
    SkinnedControlTest::TearDown();
  }

  // A single-row field of 6 characters at (20, 30), 60 x 13, values 0..100.
  UfwCtrlCharEditTextParams& Params() {
    params.x = 20;
    params.y = 30;
    params.width = 60;
    params.height = 13;
    params.strip = font->strip;
    params.columns = 6;
    params.min = 0;
    params.max = 100;
    params.proportional = 1;
    params.font = font;
    params.textColour = 0xFFFFFFFF;
    return params;
  }
  void At(NativeEventType type, int x, int y, int mods = 0) { Mouse(type, 20 + x, 30 + y, mods); }
  void Press(int vk) { Key(NativeEventType::KeyDown, vk); }

  const BitmapFont* font = nullptr;
  UfwCtrlCharEditTextParams params;
  std::unique_ptr<CUfwCtrlCharEditText> field;
};

TEST_F(FieldTest, CreateNeedsAStripAndCellsAndSizesItselfFromThem) {
  CUfwCtrlCharEditText other;
  EXPECT_FALSE(other.Create(nullptr, 1, 0));
  UfwCtrlCharEditTextParams p = Params();
  p.strip = nullptr;
  EXPECT_FALSE(other.Create(&p, 1, 0));
  p = Params();
  p.rows = 0;
  EXPECT_FALSE(other.Create(&p, 1, 0));
  p = Params();
  p.columns = 0;
  EXPECT_FALSE(other.Create(&p, 1, 0));
  EXPECT_FALSE(other.IsCreated());

  p = Params();
  p.width = p.height = 0;
  ASSERT_TRUE(other.Create(&p, 1, 0));
  // Proportional: as wide as six 'W's less one pixel; one cell high.
  EXPECT_EQ(other.GetRect().right - other.GetRect().left, font->advance['W'] * 6 - 1);
  EXPECT_EQ(other.GetRect().bottom - other.GetRect().top, font->strip->GetHeight() / 128);
  EXPECT_EQ(other.GetFocusFrameWidth(), 3);
  p.proportional = 0;
  p.rows = 2;
  ASSERT_TRUE(other.Create(&p, 1, 0));
  EXPECT_EQ(other.GetRect().right - other.GetRect().left, font->strip->GetWidth() * 6 + 1);
  EXPECT_EQ(other.GetRect().bottom - other.GetRect().top, 2 * (font->strip->GetHeight() / 128));

  field->SetText("abcdefghij", false);
  EXPECT_STREQ(static_cast<const char*>(field->GetText()), "abcdef");  // at most the columns
}

TEST_F(FieldTest, SlowDragsStepFinerAndShiftStepsByTenths) {
  struct Case {
    int mods;
    int expected;  // reported values, in order, from value 50
    std::vector<std::string> log;
  } cases[] = {
      // Ten moves of one pixel 200 ms apart: 0.25 each, from half a step above the value.
      {0, 53, {"value 51", "value 52", "value 53", "lost"}},
      {kUfwShift, 51, {"value 51", "lost"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mods);
    field->SetValue(50, false);
    At(NativeEventType::LButtonDown, 5, 5);
    for (int i = 1; i <= 10; ++i) {
      clock.AdvanceMs(200);
      At(NativeEventType::MouseMove, 5, 5 - i, c.mods);
    }
    At(NativeEventType::LButtonUp, 5, -5);
    EXPECT_EQ(page.Take(), c.log);
    EXPECT_FALSE(field->IsEditing());
  }
  // Fast moves take whole steps, clamped to the range.
  field->SetValue(98, false);
  At(NativeEventType::LButtonDown, 5, 5);
  At(NativeEventType::MouseMove, 5, 4);
  At(NativeEventType::MouseMove, 5, 0);
  At(NativeEventType::LButtonUp, 5, 0);
  EXPECT_EQ(page.Take(), (std::vector<std::string>{"value 99", "value 100", "lost"}));
}

TEST_F(FieldTest, ArrowKeysStepTheValueWithinItsRange) {
  At(NativeEventType::LButtonDown, 5, 5);
  At(NativeEventType::LButtonUp, 5, 5);
  ASSERT_TRUE(field->HasKeyFocus());
  EXPECT_EQ(page.Take(), (std::vector<std::string>{"lost"}));  // the end of the press
  field->SetValue(0, false);
  Press(Ufw::kVkLeft);  // at the minimum: nothing
  Press(Ufw::kVkDown);
  Press(Ufw::kVkUp);
  field->SetValue(100, false);
  Press(Ufw::kVkRight);
  Press(Ufw::kVkLeft);
  EXPECT_EQ(page.Take(), (std::vector<std::string>{"value 1", "value 99"}));
}

TEST_F(FieldTest, ADoubleClickEditsTheTextAndEnterSendsIt) {
  At(NativeEventType::LButtonDown, 5, 5);
  At(NativeEventType::LButtonUp, 5, 5);
  At(NativeEventType::LButtonDblClk, 5, 5);
  At(NativeEventType::LButtonUp, 5, 5);
  page.Take();
  ASSERT_TRUE(field->IsEditing());
  EXPECT_TRUE(field->HasKeyFocus());
  EXPECT_EQ(field->GetEngine().GetSelectionStart(), 0);
  EXPECT_EQ(field->GetEngine().GetSelectionEnd(), 3);
  Char('x');
  Char('y');
  Press(Ufw::kVkLeft);
  Press(Ufw::kVkBack);
  Press(Ufw::kVkReturn);
  EXPECT_EQ(page.Take(), (std::vector<std::string>{"text y"}));
  EXPECT_FALSE(field->IsEditing());
  EXPECT_FALSE(field->HasKeyFocus());

  // Enter sends the text even when nothing changed.
  field->StartEditing(nullptr);
  Press(Ufw::kVkReturn);
  EXPECT_EQ(page.Take(), (std::vector<std::string>{"text abc"}));
}

TEST_F(FieldTest, EscapeAndLosingTheKeyboardDiscardTheTypedText) {
  field->StartEditing("12");
  Char('3');
  Press(Ufw::kVkEscape);
  EXPECT_FALSE(field->IsEditing());

  // A click on an empty part of the editor takes the keyboard away.
  field->StartEditing(nullptr);
  Char('z');
  layer->handles = false;
  Mouse(NativeEventType::LButtonDown, 150, 100);
  Mouse(NativeEventType::LButtonUp, 150, 100);
  EXPECT_FALSE(field->IsEditing());
  EXPECT_TRUE(page.Take().empty());
  EXPECT_STREQ(static_cast<const char*>(field->GetText()), "abc");

  // Unless the field keeps what was typed.
  field->SetDiscardOnFocusLoss(false);
  field->StartEditing(nullptr);
  Char('!');
  field->ReleaseAnyKeyFocus();
  EXPECT_EQ(page.Take(), (std::vector<std::string>{"text abc!"}));
}

TEST_F(FieldTest, ThePageHearsOnceOfTheLostKeyboardWhenAClickEndsTheEdit) {
  struct FocusPage : RecordingListener {
    void OnControlKeyFocusKilled(CUfwControl*) override { log.push_back("focus lost"); }
  } focusPage;
  CUfwCtrlCharEditText other;
  UfwCtrlCharEditTextParams p = Params();
  p.x = 100;
  p.y = 60;
  ASSERT_TRUE(other.Create(&p, 8, 0));
  Place(&other);
  field->SetListener(&focusPage);
  other.SetListener(&focusPage);
  layer->handles = false;
  const auto click = [this](int x, int y) {
    Mouse(NativeEventType::LButtonDown, x, y);
    Mouse(NativeEventType::LButtonUp, x, y);
  };
  const struct {
    const char* how;
    std::function<void()> end;
  } endings[] = {
      {"a click on an empty part of the editor", [&] { click(150, 100); }},
      // What a page does with a press outside its controls.
      {"the page letting the keyboard go", [&] { layer->ReleaseKeyFocus(nullptr); }},
      {"a click on another field", [&] { click(105, 65); }},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.how);
    field->StartEditing(nullptr);
    Char('z');
    ending.end();
    EXPECT_FALSE(field->IsEditing());
    const Log heard = focusPage.Take();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "focus lost"), 1) << testing::PrintToString(heard);
  }
  EXPECT_TRUE(other.HasKeyFocus());
}

TEST_F(FieldTest, KeysAreIgnoredWhileTheMouseDrags) {
  field->SetValue(10, false);
  At(NativeEventType::LButtonDown, 5, 5);
  Press(Ufw::kVkUp);
  EXPECT_TRUE(page.Take().empty());
  At(NativeEventType::LButtonUp, 5, 5);
  Press(Ufw::kVkUp);
  EXPECT_EQ(page.Take(), (std::vector<std::string>{"lost", "value 11"}));
}

TEST_F(FieldTest, ThePageMayTakeTheClick) {
  page.takeAction = true;
  At(NativeEventType::LButtonDown, 5, 5);
  EXPECT_FALSE(field->HasKeyFocus());
  EXPECT_EQ(CUfwMouse::Instance()->GetCaptureHolder(), nullptr);
  EXPECT_EQ(page.Take(), (std::vector<std::string>{"action"}));
}

TEST_F(FieldTest, EditingShowsTheCaretAndTheFieldDrawsItsText) {
  editor->Update();
  // Right-aligned white text over the transparent page: some pixel of the field's
  // right half is lit, none of its left edge.
  field->GetEngine().SetAlignment(CUfwEditTextEngine::kAlignRight);
  field->SetNeedsRedraw();
  field->Update(false, true);
  bool lit = false;
  for (int x = 60; x < 80; ++x)
    for (int y = 30; y < 40; ++y) lit = lit || (native->PixelAt(x, y) & 0x00FFFFFF) != 0;
  EXPECT_TRUE(lit);
  EXPECT_EQ(native->PixelAt(21, 33) & 0x00FFFFFF, 0u);

  field->StartEditing("");
  for (int i = 0; i < 13 && !field->GetEngine().IsCaretShown(); ++i) field->Refresh(16);
  ASSERT_TRUE(field->GetEngine().IsCaretShown());
  field->Update(true, true);
  // The caret of an empty right-aligned text stands at the field's right edge.
  EXPECT_EQ(native->PixelAt(79, 32), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace UfwTest
