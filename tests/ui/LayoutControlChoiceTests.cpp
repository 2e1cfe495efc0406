// Keyword map and the factory call each layout child asks for.
#include <gtest/gtest.h>

#include <map>

#include "ui/resources/CLayoutTable.h"
#include "ui/resources/LayoutControlChoice.h"

namespace {

TEST(LayoutKeywords, MapEachKeywordAndNothingElse) {
  const std::pair<const char*, int> cases[] = {
      {"text", 0},   {"checkbox", 11}, {"edittext", 12}, {"popupmenu", 13}, {"valuebar", 14},
      {"Layer", -1}, {"Text", -1},     {"", -1},         {"valuebar ", -1}, {nullptr, -1},
  };
  for (const auto& [keyword, kind] : cases)
    EXPECT_EQ(LayoutKeywordKind(keyword), kind) << (keyword ? keyword : "null");
}

TEST(LayoutControlChoice, EachElementAsksForItsFactoryCall) {
  using Call = LayoutControlCall;
  struct Case {
    LayoutElement element;
    Call call;
    int style, max, id;
  };
  const Case cases[] = {
      {{"text", "Scale", "FontHelvB11_Shadow", 1025, -1, 205, 10, 100, 13, 0, nullptr},
       Call::Title,
       -1,
       0,
       -1},
      {{"text", "Mode", "FontGeneva10", 1026, -1, 15, 35, 70, 13, 0, nullptr},
       Call::Label,
       -1,
       0,
       -1},
      {{"text", "Mode", "FontGeneva9", 1026, -1, 15, 35, 70, 13, 0, nullptr},
       Call::None,
       -1,
       0,
       -1},
      {{"text", "Mode", nullptr, 1026, -1, 15, 35, 70, 13, 0, nullptr}, Call::None, -1, 0, -1},
      {{"checkbox", "", "", 1028, 0x06, 15, 57, 13, 13, 0, nullptr}, Call::CheckBox, -1, 0, 0x06},
      {{"edittext", "", "", 1033, 0x100, 80, 35, 37, 13, 0, nullptr},
       Call::EditTextAuto,
       -1,
       0,
       0x100},
      {{"popupmenu", "", "", 1027, 0x09, 272, 35, 154, 13, 0, nullptr},
       Call::DropdownList,
       0,
       0,
       0x09},
      {{"popupmenu", "", "", 1027, 0x02, 80, 35, 96, 13, 0, nullptr},
       Call::DropdownList,
       2,
       0,
       0x02},
      {{"popupmenu", "", "", 1027, 0x917, 80, 35, 31, 13, 0, nullptr},
       Call::DropdownList,
       6,
       0,
       0x917},
      {{"popupmenu", "", "", 1027, 0x02, 80, 35, 97, 13, 0, nullptr}, Call::None, -1, 0, 0x02},
      {{"valuebar", "", "", 1030, 0x502, 80, 35, 103, 13, 0, nullptr},
       Call::HorizontalValueBar,
       -1,
       100,
       0x502},
      {{"knob", "", "", 1031, 0x10, 80, 35, 96, 13, 0, nullptr}, Call::None, -1, 0, 0x10},
      {{"Layer", "", "", 0x0400, -1, 0, 0, 559, 230, 0, nullptr}, Call::None, -1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.element.kind << " " << c.element.w);
    const LayoutControlChoice choice = ChooseLayoutControl(c.element);
    EXPECT_EQ(choice.call, c.call);
    if (c.call == Call::None) continue;
    EXPECT_EQ(choice.x, c.element.x);
    EXPECT_EQ(choice.y, c.element.y);
    EXPECT_EQ(choice.w, c.element.w);
    EXPECT_EQ(choice.h, c.element.h);
    EXPECT_EQ(choice.dropdownStyle, c.style);
    EXPECT_EQ(choice.min, 0);
    EXPECT_EQ(choice.max, c.max);
    EXPECT_EQ(choice.centre, 0);
    EXPECT_EQ(choice.id, c.id);
    if (c.call == Call::Title || c.call == Call::Label) {
      EXPECT_STREQ(choice.text, c.element.text);
    }
  }
}

TEST(LayoutControlChoice, EveryChildOfTheTableGivesAControl) {
  std::map<LayoutControlCall, int> calls;
  for (const LayoutElement& page : CLayoutTable::Pages())
    for (int i = 0; i < page.childCount; ++i) ++calls[ChooseLayoutControl(page.children[i]).call];
  using Call = LayoutControlCall;
  const std::map<Call, int> expected = {
      {Call::Title, 106},        {Call::Label, 518},       {Call::HorizontalValueBar, 201},
      {Call::DropdownList, 182}, {Call::EditTextAuto, 92}, {Call::CheckBox, 43}};
  EXPECT_EQ(calls, expected);
}

}  // namespace
