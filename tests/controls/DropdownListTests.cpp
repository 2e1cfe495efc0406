// The drop-down list: its entries and value, where its text goes, and its menu: opened
// under the list on the current entry, checked there, and what a choice sets and reports.
#include <functional>

#include "tests/controls/ColourStripFixture.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/platform/InputTranslation.h"

namespace ControlTest {
namespace {

using UfwHeadless::HeadlessWindow;

// A one-frame list of width x 9 at (x, y) over no background, in the block font.
QEDropdownListParams ListParams(CUfwBmp* strip, const BitmapFont* font, int x, int y, int hAlign, int inset) {
  QEDropdownListParams params{};
  static_cast<UfwCtrlSwitchParams&>(params) = UfwCtrlSwitchParams{x, y, 0, 0, strip, nullptr, 0, 0, 1, true, false};
  params.font = font;
  params.text = "";
  params.textColour = 0xFF0000FF;
  params.hAlign = hAlign;
  params.hMargin = 3;
  params.vAlign = 1;
  params.textInset = inset;
  return params;
}

TEST(DropdownList, EntriesSetTheRangeAndAValueOutsideThemIsNoSelection) {
  QEDropdownList list;
  EXPECT_EQ(list.GetValue(), QEDropdownList::kNoSelection);
  EXPECT_EQ(list.GetMin(), -1);
  EXPECT_EQ(list.GetTextInset(), 10);
  list.AddItem("Sine wave", "Sin", false);
  list.AddItemText("Saw", false);
  list.AddItem("Square", nullptr, true);
  EXPECT_EQ(list.GetMin(), 0);
  EXPECT_EQ(list.GetMax(), 3);  // the count, not the last index
  std::string text;
  EXPECT_TRUE(list.GetItemText(&text, 0));
  EXPECT_EQ(text, "Sine wave");
  EXPECT_FALSE(list.GetItemText(&text, 3));
  EXPECT_EQ(text, "");

  struct Case {
    int min, value, stored;
  } cases[] = {{0, 2, 2}, {0, 3, QEDropdownList::kNoSelection}, {0, -1, QEDropdownList::kNoSelection},
               {-1, -1, -1},  // a list whose first entry stands for -1 ("ALL")
               {-1, 1, 1},  {-1, 2, QEDropdownList::kNoSelection},
               {5, QEDropdownList::kNoSelection, QEDropdownList::kNoSelection}};
  for (const Case& c : cases) {
    list.SetMin(c.min, false);
    list.SetValue(c.value, true);
    EXPECT_EQ(list.GetValue(), c.stored) << c.min << " " << c.value;
  }
  list.SetMin(0, false);
  list.SetValue(1, false);
  list.ClearItems();
  EXPECT_EQ(list.GetValue(), -1);
  EXPECT_EQ(list.GetCurrentIndex(), -1);
  EXPECT_EQ(list.GetMax(), 0);
}

TEST(DropdownList, TheDisplayTextStandsLeftOfTheArrowByItsAlignment) {
  BlockFont block;  // glyphs 4 wide advancing 10
  auto strip = MakeStrip(60, 9, 1);
  struct Case {
    int hAlign;
    const char* text;
    int firstInk;  // control-relative column of the first glyph, -1 for none
  } cases[] = {
      {0, "AB", 3},   // the margin
      {1, "AB", 15},  // 3 + (60 - 10 - 6 - 20) / 2
      {1, "ABCDE", 3},  // too wide to centre
      {2, "AB", 27},  // 60 - 10 - 3 - 20
      {2, "ABCDEFG", 3},  // would start left of the control
  };
  for (const Case& c : cases) {
    QEDropdownList list;
    const QEDropdownListParams params = ListParams(strip.get(), &block.font, 10, 0, c.hAlign, 10);
    ASSERT_TRUE(list.Create(&params, 1, 0));
    list.Show(false);
    list.AddItem("menu", c.text, false);
    list.SetValue(0, true);
    CUfwOffscreenContext ctx(80, 9);
    list.Draw(&ctx);
    int first = -1;
    for (int x = 0; x < 60 && first < 0; ++x)
      if (Near(PixelOf(*ctx.GetBitmap(), 10 + x, 4), 0xFF0000FF)) first = x;
    EXPECT_EQ(first, c.firstInk) << c.hAlign << " " << c.text;
    // Nothing is drawn over the arrow, and no selection shows no text.
    EXPECT_EQ(PixelOf(*ctx.GetBitmap(), 10 + 55, 4), FrameColour(0));
    list.SetValue(7, true);
    list.Draw(&ctx);
    EXPECT_EQ(PixelOf(*ctx.GetBitmap(), 10 + c.firstInk, 4), FrameColour(0));
  }
}

TEST(DropdownList, TheValueNeverPicksTheFrame) {
  auto strip = MakeStrip(30, 9, 2);
  QEDropdownList list;
  QEDropdownListParams params = ListParams(strip.get(), nullptr, 0, 0, 0, 10);
  params.height = 9;
  ASSERT_TRUE(list.Create(&params, 1, 0));
  list.Show(false);
  for (int i = 0; i < 3; ++i) list.AddItemText("x", false);
  list.SetValue(1, true);
  CUfwOffscreenContext ctx(30, 9);
  list.Draw(&ctx);
  EXPECT_EQ(PixelOf(*ctx.GetBitmap(), 5, 5), FrameColour(0));
}

// A list of three entries at (20, 30) of the layer, which stands at (10, 5) of the window.
class DropdownMenuTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    layer->Move(10, 5, false);
    strip = MakeStrip(50, 13, 1);
    const QEDropdownListParams params = ListParams(strip.get(), nullptr, 20, 30, 0, 10);
    ASSERT_TRUE(list.Create(&params, 4, 0));
    Place(list);
    for (const char* text : {"One", "Two", "Three"}) list.AddItemText(text, false);
    list.SetValue(2, false);
  }
  // Clicks the list with these events posted to its menu as it opens.
  void ClickWith(std::function<void(HeadlessWindow&)> script) {
    system.SetPopupHook([&, script](HeadlessWindow& popup) {
      ++menus;
      menuX = popup.ScreenX();
      menuY = popup.ScreenY();
      popup.PostAction([&](HeadlessWindow& open) {
        for (int i = 0; i < 3; ++i) ticked[i] = HasTick(open, i);
      });
      script(popup);
    });
    Press(35, 40);
    Release(35, 40);
    system.SetPopupHook(nullptr);
  }
  // Menu items are 18 pixels high from y 2; a tick is drawn from x 6 of a checked one.
  static bool HasTick(HeadlessWindow& menu, int item) {
    const int y = 2 + 18 * item + 8;
    return menu.PixelAt(6, y) != menu.PixelAt(3, y);
  }
  static void Key(HeadlessWindow& w, int code) { w.Post(w.KeyEvent(NativeEventType::KeyDown, code)); }

  std::unique_ptr<CUfwBmp> strip;
  QEDropdownList list;
  int menus = 0, menuX = 0, menuY = 0;
  bool ticked[3] = {};
};

TEST_F(DropdownMenuTest, OpensUnderTheListOnTheCheckedCurrentEntry) {
  ClickWith([](HeadlessWindow& w) { Key(w, Ufw::kVkReturn); });
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(menuX, kHostX + 10 + 20);
  EXPECT_EQ(menuY, kHostY + 5 + 30 + 13);
  EXPECT_FALSE(ticked[0]);
  EXPECT_FALSE(ticked[1]);
  EXPECT_TRUE(ticked[2]);
  // Enter chose the entry it opened on: set again and reported.
  EXPECT_EQ(listener.Take(), (Log{"value 2"}));
  EXPECT_EQ(list.GetValue(), 2);
}

TEST_F(DropdownMenuTest, AChoiceSetsTheValueBeforeItIsReportedAndDismissingChangesNothing) {
  ClickWith([](HeadlessWindow& w) {
    Key(w, Ufw::kVkDown);  // round to the first
    Key(w, Ufw::kVkReturn);
  });
  EXPECT_EQ(list.GetValue(), 0);
  EXPECT_EQ(listener.Take(), (Log{"value 0"}));
  ClickWith([](HeadlessWindow& w) { Key(w, Ufw::kVkEscape); });
  EXPECT_EQ(list.GetValue(), 0);
  EXPECT_TRUE(listener.Take().empty());
  // With the first entry standing for -1, the second entry chosen is 0.
  list.SetMin(-1, false);
  list.SetValue(-1, false);
  ClickWith([](HeadlessWindow& w) {
    Key(w, Ufw::kVkDown);
    Key(w, Ufw::kVkReturn);
  });
  EXPECT_EQ(list.GetValue(), 0);
  EXPECT_EQ(listener.Take(), (Log{"value 0"}));
}

TEST_F(DropdownMenuTest, ASpaceOpensTheMenuAndTheWheelLeavesTheListAlone) {
  list.SetFocusable(true);
  ClickWith([](HeadlessWindow& w) { Key(w, Ufw::kVkEscape); });
  ASSERT_TRUE(list.HasKeyFocus());  // a focusable list takes the keys when clicked
  system.SetPopupHook([](HeadlessWindow& w) { Key(w, Ufw::kVkReturn); });
  Char(' ');
  system.SetPopupHook(nullptr);
  EXPECT_EQ(listener.Take(), (Log{"value 2"}));
  Mouse(NativeEventType::MouseWheel, 35, 40);
  EXPECT_EQ(list.GetValue(), 2);
  EXPECT_TRUE(listener.Take().empty());
  // An empty list opens no menu.
  list.ClearItems();
  ClickWith([](HeadlessWindow&) {});
  EXPECT_EQ(menus, 1);
}

// ---------------------------------------------------------------------------------
// The factory

TEST(DropdownFactory, EveryStyleTakesItsSkinFontAndLayout) {
  ASSERT_TRUE(CBitmapCache::Acquire());
  ASSERT_TRUE(CFontTable::Acquire());
  auto page = MakeStrip(400, 300, 1);
  QEControlCreater factory(page.get(), 100, 50);
  for (int style = 0; style < QEControlCreater::kDropdownStyles; ++style) {
    const DropdownStyleRow* plan = QEControlCreater::DropdownStyle(style);
    std::unique_ptr<QEDropdownList> list(factory.CreateDropdownList(10, 20, style, 9));
    ASSERT_TRUE(list->IsCreated()) << style;
    CUfwBmp* skin = CBitmapCache::Instance()->GetBitmap(plan->skin);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(list->GetRect().left, 110);
    EXPECT_EQ(list->GetRect().top, 70);
    EXPECT_EQ(list->GetRect().right - list->GetRect().left, skin->GetWidth());
    EXPECT_EQ(list->GetRect().bottom - list->GetRect().top, skin->GetHeight() / (plan->halfHeight ? 2 : 1)) << style;
    EXPECT_EQ(list->GetFont(), CFontTable::Instance()->FindFont(plan->font));
    EXPECT_EQ(list->GetTextInset(), plan->textInset);
    EXPECT_EQ(list->GetFocusColour(), 0u);
    EXPECT_EQ(list->GetId(), 9);
    EXPECT_STREQ(static_cast<const char*>(list->GetText()), "");
    EXPECT_EQ(list->GetValue(), QEDropdownList::kNoSelection);
  }
  for (int style : {-1, QEControlCreater::kDropdownStyles}) {
    std::unique_ptr<QEDropdownList> list(factory.CreateDropdownList(0, 0, style, 1));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->IsCreated());
  }
  CFontTable::Release();
  CBitmapCache::Release();
}

}  // namespace
}  // namespace ControlTest
