// Writes one PNG showing every skin of the catalogue and every bitmap font, decoded and
// drawn through the editor's own bitmap and drawing code, so a person can look at the art.
//
//   q27_contact_sheet OUTPUT.png [X Y WIDTH HEIGHT]   (the optional area crops the sheet)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/FontMetrics.h"
#include "resources/SkinCatalog.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/resources/UfwPng.h"

namespace {

constexpr int kSheetWidth = 1720;
constexpr int kMargin = 12;
constexpr int kLabelHeight = 14;
constexpr int kMaxFramesShown = 8;

struct Item {
  const Q27Skins::SkinRow* plan;
  CUfwBmp* bmp;
  int shownFrames;
  int x, y, w, h;  // the box, label included
};

// The frames shown side by side: all of a short strip, an even sample of a long one.
std::vector<int> FramesShown(const Q27Skins::SkinRow& plan) {
  std::vector<int> frames;
  const int n = std::min(plan.frames, kMaxFramesShown);
  for (int i = 0; i < n; ++i) frames.push_back(n == 1 ? 0 : i * (plan.frames - 1) / (n - 1));
  return frames;
}

void Checker(CUfwDrawContext& ctx, int x, int y, int w, int h) {
  for (int cy = 0; cy < h; cy += 8)
    for (int cx = 0; cx < w; cx += 8) {
      ctx.SetBrushColor(((cx + cy) / 8) % 2 ? 0xFF4A4D52 : 0xFF3C3F44);
      ctx.FillRectI(x + cx, y + cy, std::min(8, w - cx), std::min(8, h - cy));
    }
}

// The main window put together as the editor shows it in program play, so the skins can
// be judged side by side at their places.
void DrawMainWindow(CUfwOffscreenContext& sheet, int left, int top, CBitmapCache* cache, CFontTable* fonts) {
  auto skin = [&](const char* name, int x, int y, int frame = 0) {
    CUfwBmp* bmp = cache->GetBitmap(name);
    const auto* plan = Q27Skins::FindSkin(name);
    if (bmp && plan) sheet.DrawBitmap(left + x, top + y, plan->width, plan->frameHeight, bmp, 0, frame * plan->frameHeight);
  };
  auto text = [&](const char* font, int x, int y, const char* s, uint32_t colour, int maxWidth = 400) {
    sheet.DrawText(left + x, top + y, s, maxWidth, fonts->FindFont(font), colour, false);
  };
  skin("Background_Base", 0, 0);
  skin("Switch_ModeSelect_COMBI", 17, 10);
  skin("Switch_ModeSelect_MULTI", 17, 41);
  skin("Switch_ModeSelect_PROG", 66, 10, 1);
  skin("Switch_ModeSelect_GLOBAL", 66, 41);
  text("FontHelvB18", 128, 18, "000", 0xFFFFFFFF, 36);
  text("FontHelvB18", 172, 18, "Stage Grand Piano", 0xFFFFFFFF, 198);
  skin("Switch_Arrow_Up", 373, 18);
  skin("Switch_Arrow_Down", 373, 28);
  skin("Switch_CategoryDisplay", 397, 17);
  skin("Switch_BankDisplay", 397 + 72, 17);
  text("FontHelvB11", 403, 22, "Keyboard", 0xFF6178C2);
  text("FontHelvB11", 475, 22, "Bank A", 0xFF6178C2);
  text("FontGeneva9_Shadow", 127, 45, "SW1", 0xFFFFFFFF);
  text("FontGeneva9_Shadow", 150, 45, "Octave Down", 0xFFFFFFFF, 78);
  text("FontGeneva9_Shadow", 127, 57, "SW2", 0xFFFFFFFF);
  text("FontGeneva9_Shadow", 150, 57, "Portamento", 0xFFFFFFFF, 78);
  text("FontGeneva9ForControls", 234, 44, "Knob1B", 0xFFFFFFFF);
  text("FontGeneva9ForControls", 271, 44, "Cutoff", 0xFFFFFFFF, 34);
  text("FontGeneva9ForControls", 234, 56, "Knob2B", 0xFFFFFFFF);
  text("FontGeneva9ForControls", 271, 56, "Reso", 0xFFFFFFFF, 34);
  text("FontGeneva9_Shadow", 387, 44, "Tempo:", 0xFFFFFFFF);
  text("FontGeneva9_Shadow", 392, 56, "120", 0xFFFFFFFF);
  skin("Switch_RTKnob_Select_Filter", 516, 11, 1);
  skin("Switch_RTKnob_Select_User", 516, 27);
  skin("Switch_RTKnob_Select_Arp", 516, 43);
  skin("Switch_Oval", 527, 58);
  const char* captions[4] = {"Cutoff", "Resonance", "EG Int", "Release"};
  const int knobX[4] = {577, 637, 696, 754}, knobFrame[4] = {80, 20, 63, 126};
  for (int k = 0; k < 4; ++k) {
    const BitmapFont* g9 = fonts->FindFont("FontGeneva9");
    const int w = UfwTextWidth(g9, captions[k]);
    text("FontGeneva9", 571 + 59 * k + (53 - w) / 2, 12, captions[k], 0xFFFFFFFF, 53);
    skin("Knob_RealTimeKnob", knobX[k], 29, knobFrame[k]);
  }
  // Tabs: the first selected, the rest not.
  const auto* progTabs = Q27Skins::FindSkin("Tab_Prog_Main");
  CUfwBmp* tabs = cache->GetBitmap("Tab_Prog_Main");
  sheet.DrawBitmap(left + 244, top + 82, progTabs->width, 32, tabs, 0, 32);
  sheet.DrawBitmap(left + 244, top + 82, 2 + 54 + 3, 32, tabs, 0, 0);
  const auto* blueTabs = Q27Skins::FindSkin("Tab_BlueBrowser_Browser");
  CUfwBmp* blue = cache->GetBitmap("Tab_BlueBrowser_Browser");
  sheet.DrawBitmap(left + 4, top + 83, blueTabs->width, 31, blue, 0, 31);
  sheet.DrawBitmap(left + 4 + 80, top + 83, 81, 31, blue, 80, 0);
  skin("Switch_Utility", 165, 83);
  skin("Background_BlueBrowser_Small", 4, 114);
  text("FontGeneva10", 17, 133, "CATEGORY", 0xFF6178C2);
  text("FontGeneva10", 127, 133, "BANK", 0xFF6178C2);
  skin("Switch_Blue_OK", 140, 385 + 114);
  skin("Switch_Blue_Cancel", 49, 385 + 114);
  skin("Background_MainTab_Small", 244, 114);
  // The overview panes below the program play page.
  skin("Container_ProgPlay_Overview_Basic", 261, 343);
  skin("Container_ProgPlay_Overview_EG", 279, 389);
  for (int k = 0; k < 2; ++k) {
    skin("Container_ProgPlay_Overview_OSC", 397, 293 + 114 * k);
    skin("Container_ProgPlay_Overview_LFO", 397, 312 + 114 * k);
    skin("Container_ProgPlay_Overview_LFO", 397, 356 + 114 * k);
    skin("Container_ProgPlay_Overview_FG", 477, 312 + 114 * k);
    skin("Container_ProgPlay_Overview_FG", 567, 312 + 114 * k);
  }
  skin("Container_ProgPlay_Overview_Basic", 673, 343);
  skin("Container_ProgPlay_Overview_MasterFX", 673, 389);
  skin("Container_ProgPlay_Overview_MasterEQ", 673, 447);
  text("FontGeneva9", 267, 347, "Program", 0xFF000000);
  text("FontGeneva9", 679, 347, "Insert FX", 0xFF000000);
  text("FontGeneva9", 679, 393, "Master FX", 0xFF000000);
  text("FontGeneva9", 679, 451, "Master EQ", 0xFF000000);
  skin("Image_Logo_QEditor", 8, 547);
  skin("Image_Logo_ZOLT", 28, 570);
  skin("ControllerWheel", 91, 539, 64);
  skin("ControllerWheel", 112, 539, 20);
  skin("ControllerKeyboard", 131, 529, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: q27_contact_sheet OUTPUT.png [X Y WIDTH HEIGHT]\n");
    return 2;
  }
  CBitmapCache::Acquire();
  CFontTable::Acquire();
  CBitmapCache* cache = CBitmapCache::Instance();
  const BitmapFont* label = CFontTable::Instance()->FindFont("FontGeneva9");

  // Lay the pictures out on shelves in catalogue order.
  std::vector<Item> items;
  const int mockTop = kMargin + 30;
  int x = kMargin, y = mockTop + 600 + 40, shelf = 0;
  for (const auto& plan : Q27Skins::kSkins) {
    if (plan.family == Q27Skins::Family::Font || plan.family == Q27Skins::Family::FixedFont) continue;
    CUfwBmp* bmp = cache->GetBitmap(plan.name);
    if (!bmp) {
      std::fprintf(stderr, "q27_contact_sheet: %s is missing\n", plan.name);
      return 1;
    }
    const int frames = int(FramesShown(plan).size());
    const int w = std::max(frames * (plan.width + 4) - 4, UfwTextWidth(label, plan.name));
    const int h = plan.frameHeight + kLabelHeight + 4;
    if (x + w > kSheetWidth - kMargin) {
      x = kMargin;
      y += shelf + 10;
      shelf = 0;
    }
    items.push_back({&plan, bmp, frames, x, y, w, h});
    x += w + 14;
    shelf = std::max(shelf, h);
  }
  const int fontsTop = y + shelf + 24;
  const int height = fontsTop + 30 + int(Q27Skins::kFontCount + 1) * 34 + kMargin;

  CUfwOffscreenContext sheet(kSheetWidth, height);
  sheet.SetBrushColor(0xFF2A2C30);
  sheet.FillRectI(0, 0, kSheetWidth, height);
  const BitmapFont* heading = CFontTable::Instance()->FindFont("FontHelvB11_Shadow");
  sheet.DrawText(kMargin, kMargin, "The main window in program play", 400, heading, 0xFFFFFFFF, false);
  DrawMainWindow(sheet, kMargin, mockTop, cache, CFontTable::Instance());
  sheet.DrawText(kMargin, mockTop + 600 + 14, "Skins", 400, heading, 0xFFFFFFFF, false);
  for (const Item& item : items) {
    const auto& plan = *item.plan;
    int fx = item.x;
    for (int f : FramesShown(plan)) {
      Checker(sheet, fx, item.y, plan.width, plan.frameHeight);
      sheet.DrawBitmap(fx, item.y, plan.width, plan.frameHeight, item.bmp, 0, f * plan.frameHeight);
      fx += plan.width + 4;
    }
    sheet.DrawText(item.x, item.y + plan.frameHeight + 3, plan.name, item.w + 40, label, 0xFFB0B0B0, false);
  }

  // Every font, in the colours the editor writes with.
  const BitmapFont* title = CFontTable::Instance()->FindFont("FontHelvB11_Shadow");
  sheet.DrawText(kMargin, fontsTop, "Fonts", 400, title, 0xFFFFFFFF, false);
  const char* sample = "The quick brown fox jumps over the lazy dog 0123456789 +-.,:;!?%&()[]/\\@#*<=>";
  int fy = fontsTop + 30;
  for (const auto& plan : Q27Skins::kFonts) {
    const BitmapFont* font = CFontTable::Instance()->FindFont(plan.name);
    sheet.DrawText(kMargin, fy + 4, plan.name, 200, label, 0xFFB0B0B0, false);
    sheet.DrawText(kMargin + 190, fy, sample, 900, font, 0xFFFFFFFF, false);
    sheet.SetBrushColor(0xFFB8BEC6);
    sheet.FillRectI(kMargin + 1110, fy - 2, 560, font->cellHeight + 4);
    sheet.DrawText(kMargin + 1112, fy, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz", 280, font, 0xFF000000, false);
    sheet.DrawText(kMargin + 1400, fy, "Category: Keyboard", 270, font, 0xFF6178C2, false);
    fy += 34;
  }
  CUfwBmp* fixed = cache->GetBitmap(Q27Skins::kFixedStripName);
  sheet.DrawText(kMargin, fy + 4, Q27Skins::kFixedStripName, 200, label, 0xFFB0B0B0, false);
  const std::string digits = "+064 -127 0123456789 ABC xyz";
  sheet.DrawFixedText(kMargin + 190, fy, digits.c_str(), int(digits.size()), fixed, 0, 0);

  bool ok;
  if (argc == 6) {
    CUfwOffscreenContext crop(std::atoi(argv[4]), std::atoi(argv[5]));
    crop.DrawBitmap(0, 0, std::atoi(argv[4]), std::atoi(argv[5]), sheet.GetBitmap(), std::atoi(argv[2]),
                    std::atoi(argv[3]));
    ok = UfwWritePngFile(*crop.GetBitmap(), argv[1]);
  } else {
    ok = UfwWritePngFile(*sheet.GetBitmap(), argv[1]);
  }
  CFontTable::Release();
  CBitmapCache::Release();
  if (!ok) {
    std::fprintf(stderr, "q27_contact_sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
