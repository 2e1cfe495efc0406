// The page-layout table: complete, the telling record exact, every element on the page grid,
// no text running into a control, every control with the one label of its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/FontMetrics.h"
#include "resources/SkinCatalog.h"
#include "ui/resources/CLayoutTable.h"

namespace {

constexpr int kTitle = 1025, kLabel = 1026, kPopup = 1027, kCheckBox = 1028, kValueBar = 1030,
              kEditText = 1033;

bool IsText(const LayoutElement& e) { return e.code == kTitle || e.code == kLabel; }

std::vector<const LayoutElement*> Children(const LayoutElement& page) {
  std::vector<const LayoutElement*> out;
  for (int i = 0; i < page.childCount; ++i) out.push_back(&page.children[i]);
  return out;
}

int TextWidth(const char* text, const char* fontName) {
  for (const auto& font : Q27Skins::kFonts) {
    if (std::strcmp(font.name, fontName) != 0) continue;
    int width = 0;
    for (const char* p = text; *p; ++p) width += font.advance[static_cast<unsigned char>(*p) & 127];
    return width;
  }
  ADD_FAILURE() << "no font " << fontName;
  return 0;
}

// What an element covers on the page: a control its box, a text only the width of its letters
// (a label box may reach under the control it names, as in the telling record).
struct Span {
  int left, right, top, bottom;
};

Span Covered(const LayoutElement& e) {
  const int w = IsText(e) ? TextWidth(e.text, e.fontName) : e.w;
  return {e.x, e.x + w, e.y, e.y + e.h};
}

bool Overlap(const Span& a, const Span& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(LayoutTable, HoldsEveryPageWithItsStatedComposition) {
  const auto pages = CLayoutTable::Pages();
  ASSERT_EQ(pages.size(), 53u);
  std::set<int> codes;
  std::map<int, int> byCode;
  size_t children = 0;
  for (const LayoutElement& page : pages) {
    SCOPED_TRACE(page.code);
    EXPECT_STREQ(page.kind, "Layer");
    EXPECT_TRUE(codes.insert(page.code).second) << "code listed twice";
    EXPECT_GE(page.code, 0x0400);
    EXPECT_LE(page.code, 0x043A);
    EXPECT_EQ(page.paramId, -1);
    EXPECT_EQ(page.w, 559);
    EXPECT_EQ(page.h, 230);
    ASSERT_GT(page.childCount, 0);
    ASSERT_NE(page.children, nullptr);
    for (const LayoutElement* c : Children(page)) {
      ++byCode[c->code];
      ++children;
      EXPECT_EQ(c->childCount, 0);
      EXPECT_EQ(c->children, nullptr);
    }
  }
  EXPECT_EQ(children, 1142u);
  const std::map<int, int> expected = {{kTitle, 106}, {kLabel, 518},   {kValueBar, 201},
                                       {kPopup, 182}, {kEditText, 92}, {kCheckBox, 43}};
  EXPECT_EQ(byCode, expected);
}

TEST(LayoutTable, EveryChildNamesItsKindFontAndBindingConsistently) {
  struct Rule {
    int code;
    const char* kind;
    const char* font;  // null for controls
  };
  const Rule rules[] = {{kTitle, "text", "FontHelvB11_Shadow"}, {kLabel, "text", "FontGeneva10"},
                        {kPopup, "popupmenu", nullptr},         {kCheckBox, "checkbox", nullptr},
                        {kValueBar, "valuebar", nullptr},       {kEditText, "edittext", nullptr}};
  for (const LayoutElement& page : CLayoutTable::Pages()) {
    std::set<int> bound;
    for (const LayoutElement* c : Children(page)) {
      SCOPED_TRACE(testing::Message()
                   << std::hex << page.code << " " << c->code << " " << c->paramId);
      const Rule* rule = std::find_if(std::begin(rules), std::end(rules),
                                      [&](const Rule& r) { return r.code == c->code; });
      ASSERT_NE(rule, std::end(rules));
      ASSERT_NE(c->kind, nullptr);
      ASSERT_NE(c->text, nullptr);
      ASSERT_NE(c->fontName, nullptr);
      EXPECT_STREQ(c->kind, rule->kind);
      if (rule->font) {
        EXPECT_STREQ(c->fontName, rule->font);
        EXPECT_GT(std::strlen(c->text), 0u);
        EXPECT_EQ(c->paramId, -1);
      } else {
        EXPECT_STREQ(c->fontName, "");
        EXPECT_STREQ(c->text, "");
        EXPECT_GE(c->paramId, 0);
        EXPECT_TRUE(bound.insert(c->paramId).second) << "parameter bound twice on one page";
      }
    }
  }
}

TEST(LayoutTable, VoiceAssignPageIsExact) {
  struct Row {
    const char* kind;
    const char* text;
    const char* font;
    int code, paramId, x, y, w, h;
  };
  const char* b = "FontHelvB11_Shadow";
  const char* g = "FontGeneva10";
  const Row rows[] = {
      {"text", "Voice Assign", b, 1025, -1, 10, 10, 100, 13},
      {"text", "Scale", b, 1025, -1, 205, 10, 100, 13},
      {"text", "Mode", g, 1026, -1, 15, 35, 70, 13},
      {"text", "Hold", g, 1026, -1, 34, 57, 80, 13},
      {"text", "Single Trigger", g, 1026, -1, 34, 79, 80, 13},
      {"text", "Legato", g, 1026, -1, 34, 101, 80, 13},
      {"text", "Priority", g, 1026, -1, 15, 123, 70, 13},
      {"popupmenu", "", "", 1027, 0x02, 80, 35, 96, 13},
      {"checkbox", "", "", 1028, 0x06, 15, 57, 13, 13},
      {"checkbox", "", "", 1028, 0x05, 15, 79, 13, 13},
      {"checkbox", "", "", 1028, 0x03, 15, 101, 13, 13},
      {"popupmenu", "", "", 1027, 0x04, 80, 123, 96, 13},
      {"text", "Type", g, 1026, -1, 207, 35, 70, 13},
      {"text", "Key", g, 1026, -1, 207, 57, 70, 13},
      {"text", "Random", g, 1026, -1, 207, 79, 70, 13},
      {"popupmenu", "", "", 1027, 0x09, 272, 35, 154, 13},
      {"popupmenu", "", "", 1027, 0x0A, 272, 58, 96, 13},
      {"popupmenu", "", "", 1027, 0x0B, 272, 80, 96, 13},
  };
  ASSERT_TRUE(CLayoutTable::Acquire());
  const LayoutElement* page = CLayoutTable::Instance()->FindLayer(0x0400);
  CLayoutTable::Release();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(&CLayoutTable::Pages()[0], page);
  ASSERT_EQ(page->childCount, static_cast<int>(std::size(rows)));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const LayoutElement& c = page->children[i];
    const Row& r = rows[i];
    EXPECT_STREQ(c.kind, r.kind);
    EXPECT_STREQ(c.text, r.text);
    EXPECT_STREQ(c.fontName, r.font);
    EXPECT_EQ(c.code, r.code);
    EXPECT_EQ(c.paramId, r.paramId);
    EXPECT_EQ(c.x, r.x);
    EXPECT_EQ(c.y, r.y);
    EXPECT_EQ(c.w, r.w);
    EXPECT_EQ(c.h, r.h);
  }
}

// Rows of the grid: titles at 10, labels and controls at 35 + 22k; a control may sit one
// pixel below its row.
int RowOf(int y) {
  for (int k = 0; k < 9; ++k)
    if (y == 35 + 22 * k || y == 36 + 22 * k) return k;
  return -1;
}

TEST(LayoutTable, EveryElementStandsOnTheGridWithAGridWidth) {
  const std::map<int, std::set<int>> widths = {{kCheckBox, {13}},
                                               {kEditText, {37, 40, 96}},
                                               {kPopup, {31, 96, 154}},
                                               {kValueBar, {96, 103}}};
  for (const LayoutElement& page : CLayoutTable::Pages()) {
    std::set<int> titleColumns;
    for (const LayoutElement* c : Children(page)) {
      SCOPED_TRACE(testing::Message()
                   << std::hex << page.code << " " << c->text << " " << c->paramId);
      EXPECT_EQ(c->h, 13);
      EXPECT_GE(c->x, 0);
      EXPECT_LE(c->x + c->w, 559);
      EXPECT_LE(c->y + c->h, 230);
      if (c->code == kTitle) {
        // A title heads its column at the top; a second group stacked in the same column
        // takes its title in a row of the grid.
        if (c->y == 10) {
          titleColumns.insert(c->x);
        } else {
          EXPECT_NE(RowOf(c->y), -1);
        }
        EXPECT_GE(c->w, TextWidth(c->text, c->fontName));
      } else if (c->code == kLabel) {
        EXPECT_EQ(RowOf(c->y) * 22 + 35, c->y);
        EXPECT_GE(c->w, 60);
        EXPECT_LE(c->w, 120);
        EXPECT_GE(c->w, TextWidth(c->text, c->fontName)) << "label cut short";
      } else {
        EXPECT_NE(RowOf(c->y), -1);
        EXPECT_TRUE(widths.at(c->code).count(c->w));
      }
    }
    for (const LayoutElement* c : Children(page)) {
      if (c->code == kTitle && c->y != 10) {
        EXPECT_TRUE(titleColumns.count(c->x)) << "stacked title outside a titled column";
      }
    }
  }
}

TEST(LayoutTable, ArpeggiatorAndControllerPagesFitTheShortBackground) {
  const Q27Skins::SkinRow* shortBackground = Q27Skins::FindSkin("Background_SubTab_Small");
  ASSERT_NE(shortBackground, nullptr);
  ASSERT_TRUE(CLayoutTable::Acquire());
  for (int code : {0x042B, 0x042C, 0x042D, 0x042F, 0x0433, 0x0434, 0x0435, 0x0437}) {
    const LayoutElement* page = CLayoutTable::Instance()->FindLayer(code);
    ASSERT_NE(page, nullptr);
    for (const LayoutElement* c : Children(*page))
      EXPECT_LE(c->y + c->h, shortBackground->Height()) << std::hex << code << " " << c->paramId;
  }
  CLayoutTable::Release();
}

TEST(LayoutTable, NoTextRunsIntoAControlAndNoTwoElementsOverlap) {
  for (const LayoutElement& page : CLayoutTable::Pages()) {
    const auto children = Children(page);
    for (size_t i = 0; i < children.size(); ++i)
      for (size_t j = i + 1; j < children.size(); ++j)
        EXPECT_FALSE(Overlap(Covered(*children[i]), Covered(*children[j])))
            << std::hex << page.code << ": " << children[i]->text << "/" << children[i]->paramId
            << " and " << children[j]->text << "/" << children[j]->paramId;
  }
}

// The label that names a control: the nearest one left of it in its row, or right of a
// checkbox.
const LayoutElement* LabelOf(const LayoutElement& control,
                             const std::vector<const LayoutElement*>& children) {
  const LayoutElement* best = nullptr;
  for (const LayoutElement* l : children) {
    if (l->code != kLabel || RowOf(l->y) != RowOf(control.y)) continue;
    const bool beside = control.code == kCheckBox ? l->x > control.x : l->x < control.x;
    if (!beside) continue;
    if (!best || (control.code == kCheckBox ? l->x < best->x : l->x > best->x)) best = l;
  }
  return best;
}

TEST(LayoutTable, EveryControlHasTheOneLabelOfItsRow) {
  for (const LayoutElement& page : CLayoutTable::Pages()) {
    const auto children = Children(page);
    std::set<const LayoutElement*> claimed;
    for (const LayoutElement* c : children) {
      if (IsText(*c)) continue;
      const LayoutElement* label = LabelOf(*c, children);
      ASSERT_NE(label, nullptr) << std::hex << page.code << " " << c->paramId;
      EXPECT_TRUE(claimed.insert(label).second)
          << std::hex << page.code << ": label " << label->text << " names two controls";
    }
    const auto labels = std::count_if(children.begin(), children.end(),
                                      [](const LayoutElement* c) { return c->code == kLabel; });
    EXPECT_EQ(static_cast<size_t>(labels), claimed.size()) << std::hex << page.code;
  }
}

}  // namespace
