// The generated art: every catalogue entry is in the module as an image of its size and
// frame count, and every glyph of every font lies inside its cell and its advance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include "resources/FontMetrics.h"
#include "resources/ResourceTable.h"
#include "resources/SkinCatalog.h"
#include "ui/core/CUfwBmp.h"

namespace {

using Q27Skins::kSkins;

TEST(SkinCatalog, EveryEntryDecodesAtItsSizeAndFrameCount) {
  std::set<std::string> names;
  for (const auto& plan : kSkins) {
    SCOPED_TRACE(plan.name);
    EXPECT_TRUE(names.insert(plan.name).second) << "listed twice";
    CUfwBmp bmp;
    ASSERT_TRUE(bmp.LoadPngResource(plan.name));
    EXPECT_EQ(bmp.GetWidth(), plan.width);
    EXPECT_EQ(bmp.GetHeight(), plan.frameHeight * plan.frames);
  }
  EXPECT_EQ(Ufw::ModuleResources().size(), Q27Skins::kSkinCount);
}

// Their controls erase the rectangle and draw the art with nothing of the page beneath,
// so a pixel that is not opaque is a hole down to the layers under the page.
TEST(SkinCatalog, ArtDrawnOverAnErasedRectangleIsOpaque) {
  using Q27Skins::Family;
  int checked = 0;
  for (const auto& plan : kSkins) {
    if (plan.family != Family::EditText && plan.family != Family::ValueBarBack) continue;
    SCOPED_TRACE(plan.name);
    CUfwBmp bmp;
    ASSERT_TRUE(bmp.LoadPngResource(plan.name));
    int holes = 0;
    for (int i = 0; i < bmp.GetWidth() * bmp.GetHeight(); ++i) holes += bmp.Pixels()[i * 4 + 3] != 255 ? 1 : 0;
    EXPECT_EQ(holes, 0);
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

// The master effects' routing picture: its IN caption, at the left end of the input,
// stands clear of the lines, none of which runs through it.
TEST(SkinCatalog, TheRoutingCaptionInStandsClearOfItsLines) {
  CUfwBmp bmp;
  ASSERT_TRUE(bmp.LoadPngResource("Container_MasterFX_Routing"));
  auto lit = [&](int x, int y) {
    const uint8_t* p = bmp.Pixels() + (static_cast<size_t>(y) * bmp.GetWidth() + x) * 4;
    return p[0] + p[1] + p[2] > 3 * 70;
  };
  // The ink at the panel's left end, where the caption stands.
  int left = 99, right = -1, top = 99, bottom = -1;
  for (int y = 24; y < 45; ++y)
    for (int x = 0; x < 14; ++x)
      if (lit(x, y)) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  ASSERT_GE(right, left);
  EXPECT_LE(bottom - top, 9) << "a line runs down through the caption";
  // Nothing lit right above or below it.
  for (int x = left; x <= right; ++x)
    for (int d = 1; d <= 3; ++d) {
      EXPECT_FALSE(lit(x, top - d)) << x << "," << top - d;
      EXPECT_FALSE(lit(x, bottom + d)) << x << "," << bottom + d;
    }
}

TEST(SkinCatalog, SizesWrittenInNamesAndFixedByTheLayoutHold) {
  const std::regex sized(".*_(\\d+)[Xx](\\d+)(_.*)?");
  for (const auto& plan : kSkins) {
    std::cmatch m;
    if (!std::regex_match(plan.name, m, sized)) continue;
    SCOPED_TRACE(plan.name);
    EXPECT_EQ(plan.width, std::atoi(m[1].str().c_str()));
    EXPECT_EQ(plan.frameHeight, std::atoi(m[2].str().c_str()));
  }
  struct Fixed {
    const char* name;
    int width, frameHeight, frames;
  };
  const Fixed fixed[] = {
      {"Background_Base", 822, 600, 1},           {"Background_MainTab_Large", 577, 415, 1},
      {"Background_MainTab_Small", 577, 170, 1},  {"Background_BlueBrowser_Large", 816, 417, 1},
      {"Background_BlueBrowser_Small", 240, 417, 1}, {"Background_RedBrowser", 240, 417, 1},
      {"Background_SubTab", 559, 230, 1},         {"Image_About", 500, 375, 1},
      {"Switch_CheckBox", 13, 13, 2},              {"Knob_RealTimeKnob", 41, 41, 127},
      {"ControllerWheel", 19, 61, 128},            {"ControllerKeyboard", 676, 71, 8},
      {"Container_CombiPlay_Timbre", 71, 253, 1}, {"Container_MultiPlay_Track", 71, 202, 1},
      {"Container_ToneAdj_Timbre", 71, 403, 1},   {"Container_ArpControls", 71, 91, 1},
      {"Container_Graph_Large", 212, 109, 1},     {"Container_Graph_Small", 161, 85, 1},
      {"Image_Keyboard", 525, 22, 1},              {"Switch_OscillatorMode", 60, 66, 3},
  };
  for (const auto& f : fixed) {
    SCOPED_TRACE(f.name);
    const auto* plan = Q27Skins::FindSkin(f.name);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->width, f.width);
    EXPECT_EQ(plan->frameHeight, f.frameHeight);
    EXPECT_EQ(plan->frames, f.frames);
  }
  // Pictures swapped for one another or laid over one another share their size.
  const char* sameSize[][2] = {{"Switch_CheckBox_Small", "Switch_Arp_FrameCircle"},
                               {"Switch_CheckBox_Small", "Switch_Arp_SolidSquare"},
                               {"Knob_Meter", "Knob_MeterBack"},
                               {"ZoneBar", "SlopeBar"},
                               {"Switch_Multi_TrackShift", "Switch_Multi_TrackShift_Disable"}};
  for (const auto& pair : sameSize) {
    EXPECT_EQ(Q27Skins::FindSkin(pair[0])->width, Q27Skins::FindSkin(pair[1])->width) << pair[1];
    EXPECT_EQ(Q27Skins::FindSkin(pair[0])->frameHeight, Q27Skins::FindSkin(pair[1])->frameHeight) << pair[1];
  }
  EXPECT_EQ(Q27Skins::FindSkin("ZoneBar")->width, Q27Skins::FindSkin("Image_Keyboard")->width);
}

TEST(SkinCatalog, TabStripsAreAsWideAsTheirTabs) {
  for (const auto& tabs : Q27Skins::kTabStrips) {
    SCOPED_TRACE(tabs.name);
    const auto* plan = Q27Skins::FindSkin(tabs.name);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->width, tabs.Width());
  }
  // The program strip ends at the right edge of the window.
  EXPECT_EQ(244 + Q27Skins::FindSkin("Tab_Prog_Main")->width, 822);
}

TEST(SkinCatalog, ResourcesAreFoundIgnoringCase) {
  EXPECT_NE(Ufw::FindModuleResource("ART", "knob_meter"), nullptr);
  EXPECT_EQ(Ufw::FindModuleResource("art", "KNOB_METER"), Ufw::FindModuleResource("ART", "Knob_Meter"));
  EXPECT_EQ(Ufw::FindModuleResource("BITMAP", "Knob_Meter"), nullptr);
  EXPECT_EQ(Ufw::FindModuleResource("ART", "Knob_Mete"), nullptr);
  EXPECT_EQ(Ufw::FindModuleResource("ART", nullptr), nullptr);
}

// Ink of one glyph cell: the columns and rows holding pixels with alpha.
struct Ink {
  int right = 0;   // one past the last inked column
  int bottom = 0;  // one past the last inked row
  int pixels = 0;
  bool pureWhite = true;
  bool grey = true;
};

Ink InkOf(const CUfwBmp& strip, int code, int cellHeight) {
  Ink ink;
  for (int y = 0; y < cellHeight; ++y)
    for (int x = 0; x < strip.GetWidth(); ++x) {
      const uint8_t* p = strip.Pixels() + ((size_t(code) * cellHeight + y) * strip.GetWidth() + x) * 4;
      if (p[3] == 0) continue;
      ++ink.pixels;
      ink.right = std::max(ink.right, x + 1);
      ink.bottom = std::max(ink.bottom, y + 1);
      if (p[0] != 255 || p[1] != 255 || p[2] != 255) ink.pureWhite = false;
      if (p[0] != p[1] || p[1] != p[2]) ink.grey = false;
    }
  return ink;
}

TEST(GlyphStrips, EveryGlyphLiesInsideItsAdvanceAndCell) {
  for (const auto& font : Q27Skins::kFonts) {
    SCOPED_TRACE(font.name);
    CUfwBmp strip;
    ASSERT_TRUE(strip.LoadPngResource(font.name));
    ASSERT_EQ(strip.GetWidth(), font.stripWidth);
    ASSERT_EQ(strip.GetHeight(), font.StripHeight());
    for (int c = 0; c < 128; ++c) {
      const Ink ink = InkOf(strip, c, font.cellHeight);
      SCOPED_TRACE(c);
      if (c <= 32) {
        EXPECT_EQ(ink.pixels, 0);
        continue;
      }
      EXPECT_GT(ink.pixels, 0);
      EXPECT_LE(ink.right, font.advance[c]);
      EXPECT_LE(ink.right, font.drawWidth[c]);
      // Text is coloured by tinting, so letters are white; shadows are black.
      if (font.shadow)
        EXPECT_TRUE(ink.grey);
      else
        EXPECT_TRUE(ink.pureWhite);
    }
  }
}

TEST(GlyphStrips, TheFixedStripHasOneCellPerCode) {
  CUfwBmp strip;
  ASSERT_TRUE(strip.LoadPngResource(Q27Skins::kFixedStripName));
  ASSERT_EQ(strip.GetWidth(), Q27Skins::kFixedStripWidth);
  ASSERT_EQ(strip.GetHeight() % 128, 0);
  const int cell = strip.GetHeight() / 128;
  for (int c = 0; c < 128; ++c) {
    const Ink ink = InkOf(strip, c, cell);
    EXPECT_EQ(ink.pixels > 0, c > 32) << c;
    EXPECT_TRUE(ink.pureWhite) << c;
    EXPECT_LT(ink.right, strip.GetWidth()) << c;  // a free column between characters
  }
}

}  // namespace
