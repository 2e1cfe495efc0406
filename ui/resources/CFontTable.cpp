#include "ui/resources/CFontTable.h"

#include <new>

#include "resources/FontMetrics.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/core/UfwSharedInstance.h"

namespace {

constexpr BitmapFont MakeFont(const Q27Skins::FontRow& plan) {
  BitmapFont font{};
  font.strip = nullptr;
  for (int c = 0; c < 128; ++c) {
    font.drawWidth[c] = plan.drawWidth[c];
    font.advance[c] = plan.advance[c];
  }
  font.cellHeight = plan.cellHeight;
  font.textHeight = plan.textHeight;
  return font;
}

BitmapFont g_fonts[] = {
    MakeFont(Q27Skins::kFonts[0]), MakeFont(Q27Skins::kFonts[1]), MakeFont(Q27Skins::kFonts[2]),
    MakeFont(Q27Skins::kFonts[3]), MakeFont(Q27Skins::kFonts[4]), MakeFont(Q27Skins::kFonts[5]),
    MakeFont(Q27Skins::kFonts[6]), MakeFont(Q27Skins::kFonts[7]),
};
static_assert(sizeof(g_fonts) / sizeof(g_fonts[0]) == Q27Skins::kFontCount);

UfwSharedInstance<CFontTable> g_instance;

}  // namespace

CFontTable::CFontTable() {
  CBitmapCache* cache = CBitmapCache::Instance();
  for (size_t i = 0; i < Q27Skins::kFontCount; ++i) {
    const char* name = Q27Skins::kFonts[i].name;
    g_fonts[i].strip = cache ? cache->GetBitmap(name) : nullptr;
    m_fonts[name] = &g_fonts[i];
  }
}

CFontTable::~CFontTable() {
  // The strips belong to the bitmap cache, which may go first.
  for (BitmapFont& font : g_fonts) font.strip = nullptr;
}

bool CFontTable::Acquire() {
  return g_instance.Acquire([] { return new (std::nothrow) CFontTable; });
}

void CFontTable::Release() {
  g_instance.Release([](CFontTable* instance) { delete instance; });
}

CFontTable* CFontTable::Instance() { return g_instance.Get(); }

const BitmapFont* CFontTable::FindFont(const std::string& name) const {
  auto it = m_fonts.find(name);
  return it == m_fonts.end() ? nullptr : it->second;
}
