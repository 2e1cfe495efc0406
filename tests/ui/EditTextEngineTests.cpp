// The text engine: typing, caret and selection keys, clicks placed on characters, the
// blink, and what it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/BitmapFont.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwEditTextEngine.h"
#include "ui/CUfwOffscreenContext.h"

namespace {

constexpr int kShift = 1;

struct Recorder : CUfwEditTextEngineListener {
  std::vector<std::string> events;
  int redraws = 0;
  void OnTextChanged(CUfwEditTextEngine* e) override { events.push_back(std::string("text ") + e->GetText()); }
  void OnSelectionChanged(CUfwEditTextEngine*, int s, int e) override {
    events.push_back("sel " + std::to_string(s) + "," + std::to_string(e));
  }
  void OnRedrawNeeded(CUfwEditTextEngine*) override { ++redraws; }
  void OnEnter(CUfwEditTextEngine*) override { events.push_back("enter"); }
  void OnEscape(CUfwEditTextEngine*) override { events.push_back("escape"); }
};

// A strip of 128 cells of 6 x 10, each a white line in its first column, and a font
// whose every advance is w, except 'i' (3) and 'W' (8).
struct TestFont {
  CUfwBmp strip;
  BitmapFont font{};
  explicit TestFont(int w = 6) {
    strip.Create(6, 1280);
    uint8_t* p = strip.Pixels();
    for (int y = 0; y < 1280; ++y) std::fill_n(p + y * 6 * 4, 4, uint8_t{255});
    font.strip = &strip;
    for (int c = 0; c < 128; ++c) font.drawWidth[c] = font.advance[c] = w;
    font.advance['i'] = font.drawWidth['i'] = 3;
    font.advance['W'] = font.drawWidth['W'] = 8;
    font.cellHeight = 10;
    font.textHeight = 8;
  }
};

TEST(EditTextEngine, TypingPastTheCapacityDoublesItAndKeepsEveryCharacter) {
  CUfwEditTextEngine engine(nullptr, 10);
  EXPECT_EQ(engine.GetCapacity(), 1024);
  std::string typed;
  for (int i = 0; i < 1030; ++i) {
    const char c = static_cast<char>('a' + i % 26);
    engine.HandleChar(c);
    typed += c;
  }
  EXPECT_EQ(engine.GetCapacity(), 2048);
  EXPECT_EQ(engine.GetText(), typed);
  EXPECT_EQ(engine.GetCaret(), 1030);

  engine.SetText(std::string(5000, 'x').c_str());
  EXPECT_EQ(engine.GetCapacity(), 8192);
  EXPECT_EQ(engine.GetLength(), 5000);
}

TEST(EditTextEngine, AcceptedCharactersFilterTyping) {
  Recorder rec;
  CUfwEditTextEngine engine(&rec, 0);
  engine.SetAcceptedChars("0123456789");
  engine.HandleChar('a');
  engine.HandleChar(9);
  EXPECT_STREQ(engine.GetText(), "");
  EXPECT_TRUE(rec.events.empty());
  engine.HandleChar('7');
  EXPECT_STREQ(engine.GetText(), "7");
  engine.SetAcceptedChars("");
  engine.HandleChar('a');
  engine.HandleChar(31);
  EXPECT_STREQ(engine.GetText(), "7a");
}

struct KeyCase {
  const char* text;
  int caret, selStart, selEnd;  // selStart < 0: no selection, caret as given
  std::vector<std::pair<int, int>> keys;  // code, modifiers; code 0x100 + c types c
  const char* textAfter;
  int caretAfter, selStartAfter, selEndAfter;  // -1: no selection
};

TEST(EditTextEngine, KeysMoveTheCaretSelectAndDelete) {
  const KeyCase cases[] = {
      {"abcdef", 0, -1, -1, {{28, kShift}}, "abcdef", 0, -1, -1},        // nothing left of 0
      {"abcdef", 3, -1, -1, {{28, kShift}}, "abcdef", 2, 2, 3},          // selects the passed character
      {"abcdef", 3, -1, -1, {{28, kShift}, {28, kShift}}, "abcdef", 1, 1, 3},
      {"abcdef", 3, -1, -1, {{29, kShift}, {28, kShift}}, "abcdef", 3, -1, -1},
      {"abcdef", 3, -1, -1, {{29, kShift}, {29, kShift}}, "abcdef", 5, 3, 5},
      {"abcdef", 3, -1, -1, {{28, kShift}, {29, kShift}}, "abcdef", 3, -1, -1},
      {"abcdef", 3, -1, -1, {{28, 0}}, "abcdef", 2, -1, -1},
      {"abcdef", 6, -1, -1, {{29, 0}}, "abcdef", 6, -1, -1},
      {"abcdef", 6, 1, 4, {{28, 0}}, "abcdef", 1, -1, -1},               // collapses to the start
      {"abcdef", 6, 1, 4, {{29, 0}}, "abcdef", 4, -1, -1},               // and to the end
      {"abcdef", 4, -1, -1, {{30, kShift}}, "abcdef", 0, 0, 4},          // up is Home
      {"abcdef", 2, -1, -1, {{31, kShift}}, "abcdef", 6, 2, 6},          // down is End
      {"abcdef", 6, 1, 4, {{30, 0}}, "abcdef", 0, -1, -1},
      {"abcdef", 2, -1, -1, {{31, 0}}, "abcdef", 6, -1, -1},
      {"abcdef", 3, -1, -1, {{8, 0}}, "abdef", 2, -1, -1},
      {"abcdef", 0, -1, -1, {{8, 0}}, "abcdef", 0, -1, -1},
      {"abcdef", 3, -1, -1, {{127, 0}}, "abcef", 3, -1, -1},
      {"abcdef", 6, -1, -1, {{127, 0}}, "abcdef", 6, -1, -1},
      {"abcdef", 6, 1, 4, {{127, 0}}, "aef", 1, -1, -1},
      {"abcdef", 6, 1, 4, {{8, 0}}, "aef", 1, -1, -1},
      {"abcdef", 6, 1, 4, {{0x100 + 'X', 0}}, "aXef", 2, -1, -1},        // typing replaces the selection
      {"abcdef", 2, -1, -1, {{0x100 + 'X', 0}, {0x100 + 'Y', 0}}, "abXYcdef", 4, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " caret " << c.caret << " sel " << c.selStart << "," << c.selEnd
                                    << " first key " << c.keys.front().first);
    CUfwEditTextEngine engine(nullptr, 0);
    engine.SetText(c.text);
    engine.SetCaret(c.caret);
    if (c.selStart >= 0) engine.SetSelection(c.selStart, c.selEnd);
    for (auto [code, mods] : c.keys) {
      if (code >= 0x100)
        engine.HandleChar(code - 0x100);
      else
        engine.HandleKey(code, mods);
    }
    EXPECT_STREQ(engine.GetText(), c.textAfter);
    EXPECT_EQ(engine.GetCaret(), c.caretAfter);
    if (c.selStartAfter < 0) {
      EXPECT_FALSE(engine.HasSelection());
    } else {
      EXPECT_EQ(engine.GetSelectionStart(), c.selStartAfter);
      EXPECT_EQ(engine.GetSelectionEnd(), c.selEndAfter);
    }
  }
}

TEST(EditTextEngine, EnterAndEscapeGoToTheListenerAndDeletingReportsTheText) {
  Recorder rec;
  CUfwEditTextEngine engine(&rec, 0);
  engine.SetText("abc");
  engine.SetSelection(0, 2);
  rec.events.clear();
  engine.HandleKey(13, 0);
  engine.HandleKey(27, 0);
  engine.HandleKey(127, 0);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"enter", "escape", "text c", "sel 0,0"}));
  EXPECT_GT(rec.redraws, 0);
}

TEST(EditTextEngine, SetSelectionRefusesRangesOutsideTheText) {
  CUfwEditTextEngine engine(nullptr, 0);
  engine.SetText("abc");
  for (auto [s, e] : std::vector<std::pair<int, int>>{{-1, 2}, {3, 3}, {2, 2}, {2, 1}, {0, 4}}) {
    engine.SetSelection(s, e);
    EXPECT_FALSE(engine.HasSelection()) << s << "," << e;
  }
  engine.SetSelection(0, 3);
  EXPECT_TRUE(engine.HasSelection());
  engine.SetCaret(7);  // outside: ignored
  EXPECT_EQ(engine.GetCaret(), 3);
}

TEST(EditTextEngine, ProportionalClicksLandOnTheCharacterUnderThePointer) {
  TestFont f;
  CUfwEditTextEngine engine(nullptr, 0);
  engine.SetFont(&f.strip, 0, 0, 0, 0, 10);
  engine.SetProportional(true, &f.font, 0xFFFFFFFF);
  EXPECT_EQ(engine.HitTest(5), 0);  // empty text
  engine.SetText("aia");  // advances 6, 3, 6: edges at 6, 9, 15
  const std::pair<int, int> cases[] = {{-4, 0}, {0, 0}, {5, 0}, {6, 1}, {8, 1}, {9, 2}, {14, 2}, {15, 2}, {16, 3}};
  for (auto [x, index] : cases) EXPECT_EQ(engine.HitTest(x), index) << x;

  // Right-aligned in a field 40 wide: the text starts at 25.
  engine.SetAlignment(CUfwEditTextEngine::kAlignRight);
  CUfwOffscreenContext ctx(40, 10);
  engine.Draw(&ctx, 0, 0, 40, 10);
  EXPECT_EQ(engine.HitTest(25), 0);
  EXPECT_EQ(engine.HitTest(31), 1);
  EXPECT_EQ(engine.HitTest(40), 2);
  EXPECT_EQ(engine.HitTest(41), 3);
}

TEST(EditTextEngine, FixedPitchClicksRoundToTheNearestGap) {
  TestFont f;
  CUfwEditTextEngine engine(nullptr, 0);
  engine.SetFont(&f.strip, 0, 0, 0, 0, 10);
  engine.SetText("abcd");
  const std::pair<int, int> cases[] = {{-20, 0}, {2, 0}, {3, 1}, {8, 1}, {9, 2}, {23, 4}, {100, 4}};
  for (auto [x, index] : cases) EXPECT_EQ(engine.HitTest(x), index) << x;
}

TEST(EditTextEngine, DraggingTheMouseSelectsFromTheAnchor) {
  TestFont f;
  CUfwEditTextEngine engine(nullptr, 0);
  engine.SetFont(&f.strip, 0, 0, 0, 0, 10);
  engine.SetText("abcdef");
  engine.MouseDown(13);  // index 2
  engine.MouseMove(27);  // index 5 (rounded)
  EXPECT_EQ(engine.GetSelectionStart(), 2);
  EXPECT_EQ(engine.GetSelectionEnd(), 5);
  EXPECT_EQ(engine.GetCaret(), 5);
  engine.MouseMove(1);
  EXPECT_EQ(engine.GetSelectionStart(), 0);
  EXPECT_EQ(engine.GetSelectionEnd(), 2);
  engine.MouseMove(12);  // back on the anchor
  EXPECT_FALSE(engine.HasSelection());
  engine.EndDrag();
  engine.MouseMove(30);
  EXPECT_FALSE(engine.HasSelection());
}

TEST(EditTextEngine, TheCaretBlinksEveryTwelveAndAHalfSteps) {
  Recorder rec;
  CUfwEditTextEngine engine(&rec, 0);
  std::string shown;
  for (int i = 0; i < 50; ++i) {
    engine.BlinkStep();
    shown += engine.IsCaretShown() ? '1' : '0';
  }
  // Phases 480, 460, ... 260 shown, 240 ... 0 hidden, then round again.
  EXPECT_EQ(shown, std::string(12, '1') + std::string(13, '0') + std::string(12, '1') + std::string(13, '0'));
  EXPECT_EQ(rec.redraws, 4);
}

uint32_t Argb(CUfwBmp* bmp, int x, int y) {
  const uint8_t* p = bmp->Pixels() + (size_t(y) * bmp->GetWidth() + x) * 4;
  return uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
}

// Tinting scales by 255 / 256 and the blend may leave a step in the other channels.
bool NearlyGreen(uint32_t argb) {
  return (argb >> 24) >= 0xFE && (argb >> 16 & 0xFF) <= 2 && (argb >> 8 & 0xFF) >= 0xFE && (argb & 0xFF) <= 2;
}

TEST(EditTextEngine, DrawsTheSelectionBehindTheTextAndTheCaretOnItsOwn) {
  TestFont f;
  CUfwEditTextEngine engine(nullptr, 0);
  engine.SetFont(&f.strip, 0xFF3F3F7F, 0xFFFF0000, 0, 0, 10);
  engine.SetProportional(true, &f.font, 0xFF00FF00);
  engine.SetText("ab");  // 12 wide
  engine.SetSelection(1, 2);
  {
    CUfwOffscreenContext ctx(40, 12);
    engine.Draw(&ctx, 2, 1, 30, 10);
    EXPECT_TRUE(NearlyGreen(Argb(ctx.GetBitmap(), 2, 1)));  // 'a' in the text colour
    EXPECT_LT(Argb(ctx.GetBitmap(), 3, 1), 0x02000000u);     // beside it nothing
    EXPECT_TRUE(NearlyGreen(Argb(ctx.GetBitmap(), 8, 5)));  // 'b' over its selection box
    EXPECT_EQ(Argb(ctx.GetBitmap(), 9, 5), 0xFF3F3F7Fu);
    EXPECT_EQ(Argb(ctx.GetBitmap(), 13, 10), 0xFF3F3F7Fu);
    EXPECT_EQ(Argb(ctx.GetBitmap(), 14, 5), 0u);
    EXPECT_EQ(Argb(ctx.GetBitmap(), 9, 11), 0u);
  }
  engine.SetText("");
  engine.SetCaret(0);
  while (!engine.IsCaretShown()) engine.BlinkStep();
  engine.SetText("a");
  {
    CUfwOffscreenContext ctx(40, 12);
    engine.Draw(&ctx, 2, 1, 30, 10);
    EXPECT_EQ(Argb(ctx.GetBitmap(), 7, 5), 0xFFFF0000u);  // the caret at x 2 + 6 - 1
  }
  engine.SetFont(nullptr, 0, 0, 6, 10, 10);  // no strip: nothing is drawn
  CUfwOffscreenContext ctx(40, 12);
  engine.Draw(&ctx, 2, 1, 30, 10);
  EXPECT_EQ(Argb(ctx.GetBitmap(), 3, 3), 0u);
}

// A text wider than its field scrolls so that the caret shows: at the end after typing,
// at the start after Home, and all of a text that fits again.
TEST(EditTextEngine, ALongTextScrollsSoThatTheCaretStaysInView) {
  TestFont f;
  CUfwEditTextEngine engine(nullptr, 0);
  engine.SetFont(&f.strip, 0, 0xFFFF0000, 0, 0, 10);
  engine.SetProportional(true, &f.font, 0xFF00FF00);
  engine.SetText("abcdefghkl");  // 60 wide in a field of 30, the caret at its end
  while (!engine.IsCaretShown()) engine.BlinkStep();
  const auto draw = [&](int caretX) {
    CUfwOffscreenContext ctx(40, 12);
    engine.Draw(&ctx, 0, 0, 30, 10);
    return caretX < 0 || Argb(ctx.GetBitmap(), caretX, 5) == 0xFFFF0000u;
  };
  // "g" is the first character shown: the caret stands at 60 - 36, one pixel before it.
  EXPECT_TRUE(draw(23));
  EXPECT_EQ(engine.HitTest(0), 6);
  engine.HandleKey(30, 0);  // Home
  EXPECT_TRUE(draw(-1));
  EXPECT_EQ(engine.HitTest(0), 0);
  engine.HandleKey(31, 0);  // End
  EXPECT_TRUE(draw(23));
  engine.SetText("abc");
  EXPECT_TRUE(draw(17));
  EXPECT_EQ(engine.HitTest(0), 0);
}

}  // namespace
