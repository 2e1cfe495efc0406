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
#include "ui/CBitmapCache.h"
#include "ui/CFontTable.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwOffscreenContext.h"
#include "ui/UfwPng.h"

namespace {

constexpr int kSheetWidth = 1720;
constexpr int kMargin = 12;
constexpr int kLabelHeight = 14;
constexpr int kMaxFramesShown = 8;

struct Item {
  const Q27Skins::SkinSpec* spec;
  CUfwBmp* bmp;
  int shownFrames;
  int x, y, w, h;  // the box, label included
};

// The frames shown side by side: all of a short strip, an even sample of a long one.
std::vector<int> FramesShown(const Q27Skins::SkinSpec& spec) {
  std::vector<int> frames;
  const int n = std::min(spec.frames, kMaxFramesShown);
  for (int i = 0; i < n; ++i) frames.push_back(n == 1 ? 0 : i * (spec.frames - 1) / (n - 1));
  return frames;
}

void Checker(CUfwDrawContext& ctx, int x, int y, int w, int h) {
  for (int cy = 0; cy < h; cy += 8)
    for (int cx = 0; cx < w; cx += 8) {
      ctx.SetBrushColor(((cx + cy) / 8) % 2 ? 0xFF4A4D52 : 0xFF3C3F44);
      ctx.FillRectI(x + cx, y + cy, std::min(8, w - cx), std::min(8, h - cy));
    }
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
  int x = kMargin, y = kMargin + 30, shelf = 0;
  for (const auto& spec : Q27Skins::kSkins) {
    if (spec.family == Q27Skins::Family::Font || spec.family == Q27Skins::Family::FixedFont) continue;
    CUfwBmp* bmp = cache->GetBitmap(spec.name);
    if (!bmp) {
      std::fprintf(stderr, "q27_contact_sheet: %s is missing\n", spec.name);
      return 1;
    }
    const int frames = int(FramesShown(spec).size());
    const int w = std::max(frames * (spec.width + 4) - 4, UfwTextWidth(label, spec.name));
    const int h = spec.frameHeight + kLabelHeight + 4;
    if (x + w > kSheetWidth - kMargin) {
      x = kMargin;
      y += shelf + 10;
      shelf = 0;
    }
    items.push_back({&spec, bmp, frames, x, y, w, h});
    x += w + 14;
    shelf = std::max(shelf, h);
  }
  const int fontsTop = y + shelf + 24;
  const int height = fontsTop + 30 + int(Q27Skins::kFontCount + 1) * 34 + kMargin;

  CUfwOffscreenContext sheet(kSheetWidth, height);
  sheet.SetBrushColor(0xFF2A2C30);
  sheet.FillRectI(0, 0, kSheetWidth, height);
  sheet.DrawText(kMargin, kMargin, "Skins", 400, CFontTable::Instance()->FindFont("FontHelvB11_Shadow"), 0xFFFFFFFF, false);
  for (const Item& item : items) {
    const auto& spec = *item.spec;
    int fx = item.x;
    for (int f : FramesShown(spec)) {
      Checker(sheet, fx, item.y, spec.width, spec.frameHeight);
      sheet.DrawBitmap(fx, item.y, spec.width, spec.frameHeight, item.bmp, 0, f * spec.frameHeight);
      fx += spec.width + 4;
    }
    sheet.DrawText(item.x, item.y + spec.frameHeight + 3, spec.name, item.w + 40, label, 0xFFB0B0B0, false);
  }

  // Every font, in the colours the editor writes with.
  const BitmapFont* title = CFontTable::Instance()->FindFont("FontHelvB11_Shadow");
  sheet.DrawText(kMargin, fontsTop, "Fonts", 400, title, 0xFFFFFFFF, false);
  const char* sample = "The quick brown fox jumps over the lazy dog 0123456789 +-.,:;!?%&()[]/\\@#*<=>";
  int fy = fontsTop + 30;
  for (const auto& spec : Q27Skins::kFonts) {
    const BitmapFont* font = CFontTable::Instance()->FindFont(spec.name);
    sheet.DrawText(kMargin, fy + 4, spec.name, 200, label, 0xFFB0B0B0, false);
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
