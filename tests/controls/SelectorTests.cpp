// The small controls that mostly show: selectors, static text and the activity lamp.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/ui/SkinnedControlFixture.h"
#include "ui/resources/BitmapFont.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/controls/CTlkCtrlFlash.h"
#include "editor/layers/QEMiniProgramSelector.h"
#include "ui/controls/QESoundSelector.h"
#include "ui/controls/QEStaticText.h"

namespace UfwTest {
namespace {

using Strings = std::vector<std::string>;
using SelectorTest = SkinnedControlTest;

// Covers the value range, the size taken from the skin, and the click, which reports the value
// unless the page takes it.
TEST_F(SelectorTest, TheMiniProgramSelectorKeepsProgramsOfSevenBanks) {
  QEMiniProgramSelector selector;
  EXPECT_FALSE(selector.Create(nullptr, 1, 0));
  QEMiniProgramSelectorParams p;
  p.x = 10;
  p.y = 20;
  p.textColour = 0xFFFFFFFF;
  ASSERT_TRUE(selector.Create(&p, 1, 0));
  CUfwBmp* skin = Skin("MiniProgramSelector");
  // The record gives only a position, so the size has to come from the skin.
  EXPECT_EQ(selector.GetRect().right, 10 + skin->GetWidth());
  EXPECT_EQ(selector.GetRect().bottom, 20 + skin->GetHeight());
  // Values from 0 to 896 are kept and those outside read back as -1. Since -5 follows 130, the
  // case also shows that a bad value replaces the old one instead of being ignored; 0 after it
  // shows that zero is a real program, not "none".
  const std::pair<int, int> cases[] = {{897, -1}, {896, 896}, {130, 130}, {-5, -1}, {0, 0}};
  for (auto [in, out] : cases) {
    selector.SetValue(in, true);
    EXPECT_EQ(selector.GetValue(), out) << in;
  }
  // Without a synth the helpers' defaults are drawn; a click reports the value.
  Place(&selector);
  selector.SetValue(130, true);
  selector.Update(false, true);
  Mouse(NativeEventType::LButtonDown, 15, 25);
  Mouse(NativeEventType::LButtonUp, 15, 25);
  EXPECT_EQ(page.Take(), (Strings{"value 130"}));
  // Unless the page takes the click (to open its browser).
  page.takeAction = true;
  Mouse(NativeEventType::LButtonDown, 15, 25);
  // The action stands alone: once the page takes the press, no value follows.
  EXPECT_EQ(page.Take(), (Strings{"action"}));
}

TEST_F(SelectorTest, TheSoundSelectorShowsItsTextAndReportsNothing) {
  QESoundSelector selector;
  QESoundSelectorParams p;
  p.x = 5;
  p.y = 5;
  EXPECT_FALSE(selector.Create(&p, 1, 0));  // no LCD skin
  p.lcd = Skin("SoundSelector_LCD_139X25");
  p.browserKind = 3;
  p.textInset = 8;
  p.textColour = 0xFFFFFFFF;
  // The selector that was just refused is created here, so a failed Create has to leave it usable.
  ASSERT_TRUE(selector.Create(&p, 1, 0));
  EXPECT_EQ(selector.GetBrowserKind(), 3);
  EXPECT_EQ(selector.GetRect().right, 5 + 139);
  Place(&selector);
  // Paint what is pending before the snapshot, so that the difference found below comes from the
  // text and not from the selector first appearing.
  editor->Update();
  const auto before = native->ScreenPixels();
  selector.SetText("Piano", true);
  selector.Update(false, true);
  EXPECT_NE(native->ScreenPixels(), before);
  Mouse(NativeEventType::LButtonDown, 20, 17);
  Mouse(NativeEventType::LButtonUp, 20, 17);
  EXPECT_TRUE(page.Take().empty());
}

// A font whose every glyph is a solid block 4 wide, with a text height of 9 in cells of 13.
struct BlockFont {
  CUfwBmp strip;
  // The font points at the strip beside it, so a BlockFont has to stay in place while its font is
  // in use; a copy's font would still point at the original's strip.
  BitmapFont font{};
  BlockFont() {
    strip.Create(4, 13 * 128);
    // Four bytes for each pixel of 128 stacked cells, all 255, so every pixel of a drawn cell
    // counts as lit.
    std::fill_n(strip.Pixels(), 4 * 13 * 128 * 4, uint8_t{255});
    font.strip = &strip;
    // Drawn width and advance are equal, so glyphs join without gaps and a text is 4 pixels per
    // character: "ab" takes 8.
    for (int c = 0; c < 128; ++c) font.drawWidth[c] = font.advance[c] = 4;
    font.cellHeight = 13;
    font.textHeight = 9;
  }
};

// Rows and columns of the bitmap's lit pixels: {left, top, right, bottom}, or all 0.
CUfwRect LitArea(CUfwBmp* bmp) {
  // Starts inside out, so the first lit pixel sets all four edges through min and max.
  CUfwRect r{bmp->GetWidth(), bmp->GetHeight(), 0, 0};
  for (int y = 0; y < bmp->GetHeight(); ++y)
    for (int x = 0; x < bmp->GetWidth(); ++x)
      if (bmp->Pixels()[(static_cast<size_t>(y) * bmp->GetWidth() + x) * 4 + 3] != 0) {
        r.left = std::min(r.left, x), r.top = std::min(r.top, y);
        // Right and bottom are exclusive, hence the + 1. Any lit pixel makes right at least 1, so
        // a right of 0 below means that none was found.
        r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
      }
  return r.right == 0 ? CUfwRect{0, 0, 0, 0} : r;
}

TEST_F(SelectorTest, StaticTextAlignsItsTextInItsBox) {
  BlockFont block;
  // Across, "ab" is 8 wide: centred (40 - 8) / 2 = 16, right-aligned with margin 2 it starts at 40
  // - 8 - 2 = 30. Down, the text height of 9 places it, not the cell's 13: centred (13 - 9) / 2 =
  // 2, at the bottom 13 - 9 = 4. The whole cell is drawn from there, so it ends at 15 or 17.
  // Thirteen characters need 52 pixels and are cut at 40.
  struct Case {
    int hAlign, hMargin, vAlign, vMargin;
    const char* text;
    CUfwRect lit;  // relative to the control at (0, 0), 40 x 13
  } cases[] = {
      {1, 0, 1, 0, "ab", {16, 2, 24, 15}},   // centred: 2 pixels down, the cell reaches below
      {0, 3, 0, 1, "ab", {3, 1, 11, 14}},
      {2, 2, 2, 0, "ab", {30, 4, 38, 17}},
      {1, 0, 1, 0, "abcdefghijklm", {0, 2, 40, 15}},  // too wide to centre: from the left edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QEStaticText label;
    QEStaticTextParams p;
    p.width = 40;
    p.font = &block.font;
    p.text = c.text;
    p.textColour = 0xFFFFFFFF;
    p.hAlign = c.hAlign;
    p.hMargin = c.hMargin;
    p.vAlign = c.vAlign;
    p.vMargin = c.vMargin;
    ASSERT_TRUE(label.Create(&p, 1, 0));
    EXPECT_EQ(label.GetRect().bottom, 13);  // the font's cell height
    // Draw is called directly below and has to paint the text even for a disabled, hidden label.
    label.Enable(false);
    label.Show(false);
    // Larger than the 40 x 13 box, so that cells reaching below it are seen and a right edge of 40
    // proves a cut at the box, not at the bitmap's edge.
    CUfwOffscreenContext ctx(60, 30);
    label.Draw(&ctx);
    const CUfwRect lit = LitArea(ctx.GetBitmap());
    EXPECT_EQ(lit.left, c.lit.left);
    EXPECT_EQ(lit.top, c.lit.top);
    EXPECT_EQ(lit.right, c.lit.right);
    EXPECT_EQ(lit.bottom, c.lit.bottom);
  }
  QEStaticText label;
  QEStaticTextParams p;
  p.width = 40;
  p.height = 13;
  p.font = &block.font;
  p.vAlign = 1;
  ASSERT_TRUE(label.Create(&p, 1, 0));
  // The centring offset of 2 plus the cell height of 13: erasing only the box would leave the
  // lowest two rows behind.
  EXPECT_EQ(label.EraseHeight(), 15);
  EXPECT_FALSE(label.IsEnabled());  // the factory enables labels
  label.SetText(nullptr, false);
  EXPECT_STREQ(static_cast<const char*>(label.GetText()), "");
  p.font = nullptr;
  EXPECT_FALSE(label.Create(&p, 1, 0));
}

// A lamp at (10, 10) with five levels and 50 ms steps, created and placed before each test.
class FlashTest : public SkinnedControlTest {
 protected:
  void SetUp() override {
    SkinnedControlTest::SetUp();
    TlkCtrlFlashParams p;
    p.x = 10;
    p.y = 10;
    p.frames = Skin("MidiIndicatorNum01");
    p.background = Skin("Background_Base");
    p.levels = 5;
    p.tableSize = 5;
    p.stepMs = 50;
    const int table[5] = {0, 1, 2, 3, 4};
    p.levelTable = table;
    // A failure here ends SetUp, and GoogleTest then skips the test body, so no test runs on a
    // lamp that was not created.
    ASSERT_TRUE(flash.Create(&p, 2, 0));
    Place(&flash);
  }
  CTlkCtrlFlash flash;
};

TEST_F(FlashTest, ItFadesOneFrameEveryStep) {
  // Six frames share the strip: 0 to 4 for the levels and 5 for the disabled look.
  EXPECT_EQ(flash.GetRect().bottom - flash.GetRect().top, Skin("MidiIndicatorNum01")->GetHeight() / 6);
  flash.SetValue(5, true);
  std::string frames;
  // The 16 ms ticks pass 50 ms at the fifth tick (64), then 100, 150 and 200 at the eighth,
  // eleventh and fourteenth (112, 160, 208). So frame 4 shows for four ticks and the others for
  // three.
  for (int tick = 0; tick < 16; ++tick) {
    flash.Refresh(16);
    frames += static_cast<char>('0' + flash.GetFrame());
  }
  // Elapsed before each tick: 0, 16, 32, 48, 64 ... the frame drops as 50 ms pass.
  EXPECT_EQ(frames, "4444333222111000");
  flash.SetValue(0, true);
  flash.Refresh(16);
  EXPECT_EQ(flash.GetFrame(), 0);
  flash.SetValue(3, true);
  // Disabling covers the glow without ending it: Enable brings back frame 2, from 149 / 50, with
  // no new SetValue.
  flash.Disable(true);
  EXPECT_EQ(flash.GetFrame(), 5);  // the disabled look
  flash.Refresh(16);
  EXPECT_EQ(flash.GetFrame(), 5);
  flash.Enable(true);
  EXPECT_EQ(flash.GetFrame(), 2);  // 149 ms of glow left
}

TEST_F(FlashTest, CreateRefusesARecordItCannotDraw) {
  CTlkCtrlFlash other;
  TlkCtrlFlashParams p;
  p.frames = Skin("MidiIndicatorNum01");
  p.background = Skin("Background_Base");
  p.levels = 5;
  p.stepMs = 0;
  EXPECT_FALSE(other.Create(&p, 1, 0));
  // The field spoiled before is restored before the next one is spoiled, so each refusal tests a
  // different field.
  p.stepMs = 50;
  p.levels = 0;
  EXPECT_FALSE(other.Create(&p, 1, 0));
  p.levels = 5;
  p.background = nullptr;
  EXPECT_FALSE(other.Create(&p, 1, 0));
  EXPECT_FALSE(other.IsCreated());
}

TEST_F(FlashTest, AClickGoesToThePage) {
  Mouse(NativeEventType::LButtonDown, 12, 12);
  EXPECT_TRUE(page.Take().empty());
  // The first press left no entry because the page did not take it; the same press is logged once
  // it does.
  page.takeAction = true;
  Mouse(NativeEventType::LButtonDown, 12, 12);
  EXPECT_EQ(page.Take(), (Strings{"action"}));
}

}  // namespace
}  // namespace UfwTest
