// The process-wide registries: bitmap cache, font table and layout table.
#include <gtest/gtest.h>

#include "resources/FontMetrics.h"
#include "resources/ResourceTable.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/resources/CLayoutTable.h"
#include "ui/core/CUfwBmp.h"

namespace {

class Registries : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CBitmapCache::Acquire());
    ASSERT_TRUE(CLayoutTable::Acquire());
    ASSERT_TRUE(CFontTable::Acquire());
  }
  void TearDown() override {
    CFontTable::Release();
    CLayoutTable::Release();
    CBitmapCache::Release();
    EXPECT_EQ(CBitmapCache::Instance(), nullptr);
    EXPECT_EQ(CFontTable::Instance(), nullptr);
    EXPECT_EQ(CLayoutTable::Instance(), nullptr);
  }
  CBitmapCache& Cache() { return *CBitmapCache::Instance(); }
};

TEST_F(Registries, EmptyAndMissingNamesAnswerNullAndAreTriedAgain) {
  const size_t before = Cache().CachedCount();
  EXPECT_EQ(Cache().GetBitmap(""), nullptr);
  EXPECT_EQ(Cache().GetBitmap("Skin_That_Arrives_Later"), nullptr);
  EXPECT_EQ(Cache().CachedCount(), before);
  // A later call finds what has become available.
  CUfwBmp source;
  ASSERT_TRUE(source.LoadPngResource("Switch_CheckBox"));
  const auto* real = Ufw::FindModuleResource("ART", "Switch_CheckBox");
  const Ufw::ResourceEntry overlay[] = {{"ART", "SKIN_THAT_ARRIVES_LATER", real->data, real->size}};
  Ufw::SetResourceOverlay(overlay);
  CUfwBmp* later = Cache().GetBitmap("Skin_That_Arrives_Later");
  Ufw::SetResourceOverlay({});
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->GetWidth(), 13);
}

TEST_F(Registries, KeysAreExactWhileTheLookupIgnoresCase) {
  CUfwBmp* mixed = Cache().GetBitmap("Knob_Meter");
  CUfwBmp* upper = Cache().GetBitmap("KNOB_METER");
  ASSERT_NE(mixed, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(mixed, upper);
  EXPECT_EQ(Cache().GetBitmap("Knob_Meter"), mixed);
  const size_t count = Cache().CachedCount();
  Cache().RemoveBitmap("KNOB_METER");
  EXPECT_EQ(Cache().CachedCount(), count - 1);
  Cache().RemoveBitmap("KNOB_METER");  // absent: nothing happens
  EXPECT_EQ(Cache().CachedCount(), count - 1);
  EXPECT_EQ(Cache().GetBitmap("Knob_Meter"), mixed);
}

TEST_F(Registries, AcquisitionsAreCounted) {
  ASSERT_TRUE(CBitmapCache::Acquire());
  CBitmapCache* cache = CBitmapCache::Instance();
  CBitmapCache::Release();
  EXPECT_EQ(CBitmapCache::Instance(), cache);
}

TEST_F(Registries, FontsComeWithTheirCachedStripsAndStaticTables) {
  const BitmapFont* geneva = CFontTable::Instance()->FindFont("FontGeneva9");
  ASSERT_NE(geneva, nullptr);
  EXPECT_EQ(geneva->strip, Cache().GetBitmap("FontGeneva9"));
  EXPECT_EQ(CFontTable::Instance()->FindFont("TextW6H9"), nullptr);
  EXPECT_EQ(CFontTable::Instance()->FindFont("fontgeneva9"), nullptr);

  struct Expect {
    const char* font;
    int cellHeight, textHeight;
    char code;
    int advance, drawWidth;
  };
  const Expect expects[] = {
      {"TextW4H9", 10, 10, '+', 4, 4},          {"TextW4H9", 10, 10, 'A', 5, 5},
      {"TextW4H9", 10, 10, '.', 2, 2},          {"TextW4H9", 10, 10, '1', 4, 4},
      {"FontGeneva9", 10, 8, ' ', 3, 3},        {"FontGeneva9", 10, 8, '%', 9, 9},
      {"FontGeneva9", 10, 8, 'W', 8, 8},        {"FontGeneva9", 10, 8, '~', 6, 6},
      {"FontGeneva9", 10, 8, '\x05', 10, 10},   {"FontGeneva9", 10, 8, '\x7f', 9, 9},
      {"FontGeneva9_Shadow", 10, 10, 'i', 3, 10}, {"FontGeneva9ForControls", 10, 10, 'm', 8, 8},
      {"FontGeneva10", 11, 9, 'W', 10, 10},     {"FontGeneva10", 11, 9, '4', 7, 7},
      {"FontHelvB11", 12, 9, 'W', 11, 11},      {"FontHelvB11", 12, 9, '\x7f', 8, 8},
      {"FontHelvB11_Shadow", 12, 12, '@', 10, 11}, {"FontHelvB18", 21, 14, '@', 17, 18},
      {"FontHelvB18", 21, 14, '|', 3, 18},      {"FontHelvB18", 21, 14, '\x00', 18, 18},
  };
  for (const auto& e : expects) {
    SCOPED_TRACE(std::string(e.font) + " " + std::to_string(int(e.code)));
    const BitmapFont* font = CFontTable::Instance()->FindFont(e.font);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->strip, nullptr);
    EXPECT_EQ(font->strip->GetHeight(), font->cellHeight * 128);
    EXPECT_EQ(font->cellHeight, e.cellHeight);
    EXPECT_EQ(font->textHeight, e.textHeight);
    EXPECT_EQ(font->advance[int(e.code)], e.advance);
    EXPECT_EQ(font->drawWidth[int(e.code)], e.drawWidth);
  }
  // The rows of every face, summed, as a check on the transcription.
  int g9 = 0, g10 = 0, h11 = 0, h18 = 0;
  for (int i = 0; i < 95; ++i)
    g9 += Q27Skins::kAdvanceG9[i], g10 += Q27Skins::kAdvanceG10[i], h11 += Q27Skins::kAdvanceH11[i],
        h18 += Q27Skins::kAdvanceH18[i];
  EXPECT_EQ(g9, 493);
  EXPECT_EQ(g10, 497);
  EXPECT_EQ(h11, 587);
  EXPECT_EQ(h18, 919);
}

TEST_F(Registries, AFontWithoutItsStripKeepsANullStrip) {
  // Fonts made while the cache is gone get no strips; callers check.
  CFontTable::Release();
  CBitmapCache::Release();
  ASSERT_TRUE(CFontTable::Acquire());
  EXPECT_EQ(CFontTable::Instance()->FindFont("FontGeneva9")->strip, nullptr);
  CFontTable::Release();
  ASSERT_TRUE(CBitmapCache::Acquire());
  ASSERT_TRUE(CFontTable::Acquire());
}

TEST_F(Registries, LayoutPagesAreFoundOnlyByCodeAndKind) {
  EXPECT_EQ(CLayoutTable::Instance()->FindLayer(0x0400 + 5000), nullptr);
  for (const LayoutElement& page : CLayoutTable::Pages()) {
    const LayoutElement* found = CLayoutTable::Instance()->FindLayer(page.code);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->kind, "Layer");
    EXPECT_EQ(found->code, page.code);
  }
}

}  // namespace
