// The browsers' list: lines and cells, selection by mouse and keys through the page,
// drag starts and context clicks, and drawing of dirty rows only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/SkinnedControlFixture.h"
#include "ui/core/CUfwDragData.h"
#include "ui/controls/CTlkCtrlList.h"
#include "ui/platform/InputTranslation.h"

namespace UfwTest {
namespace {

using Strings = std::vector<std::string>;

class ListTest : public SkinnedControlTest {
 protected:
  // A grid of 4 columns and 3 rows of 20 x 10 cells at (10, 10).
  bool Make(CTlkCtrlList& list, int items, bool columnMajor = false, bool multi = false) {
    TlkCtrlListParams p;
    p.x = 10;
    p.y = 10;
    p.width = 80;
    p.height = 30;
    p.fontStrip = Skin("FontGeneva9ForControls");
    p.columns = 4;
    p.rows = 3;
    p.textX = 1;
    p.columnMajor = columnMajor;
    p.multiSelect = multi;
    p.dragOut = true;
    p.selectedColour = 0xFF6178C2;
    p.highlightColour = 0xFFFFFFFF;
    p.proportional = 1;
    p.font = Font("FontGeneva9ForControls");
    p.textColour = 0xFFFFFFFF;
    if (!list.Create(&p, 3, 0)) return false;
    for (int i = 0; i < items; ++i) list.AddItem()->SetText(("r" + std::to_string(i)).c_str());
    Place(&list);
    return true;
  }
  // A point inside the cell of a grid position.
  void ClickCell(int column, int row, int mods = 0) {
    Mouse(NativeEventType::LButtonDown, 15 + 20 * column, 15 + 10 * row, mods);
    Mouse(NativeEventType::LButtonUp, 15 + 20 * column, 15 + 10 * row, mods);
  }
  static std::vector<int> Selected(const CTlkCtrlList& list) {
    std::vector<int> selected;
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.IsItemSelected(i)) selected.push_back(i);
    return selected;
  }
};

TEST_F(ListTest, CreateNeedsAStripAndASize) {
  CTlkCtrlList list;
  EXPECT_FALSE(list.Create(nullptr, 1, 0));
  TlkCtrlListParams p;
  p.width = 10;
  p.height = 10;
  EXPECT_FALSE(list.Create(&p, 1, 0));  // no strip
  p.fontStrip = Skin("FontGeneva9ForControls");
  p.height = 0;
  EXPECT_FALSE(list.Create(&p, 1, 0));
  p.height = 30;
  p.rows = 3;
  ASSERT_TRUE(list.Create(&p, 1, 0));
  // The text is centred in the 10-pixel cells: 5 - 10 / 2.
  EXPECT_TRUE(list.IsCreated());
}

TEST_F(ListTest, LinesRoundToTheNearestWholeLine) {
  CTlkCtrlList list;
  ASSERT_TRUE(Make(list, 5));
  EXPECT_EQ(list.GetLineCount(), 1);  // 5 / 4 + 0.5
  list.SetTopLine(1);
  EXPECT_EQ(list.GetTopLine(), 0);
  for (int i = 5; i < 22; ++i) list.AddItem();
  EXPECT_EQ(list.GetLineCount(), 6);  // 22 / 4 + 0.5
  list.SetTopLine(9);
  EXPECT_EQ(list.GetTopLine(), 5);
  list.SetTopLine(-3);
  EXPECT_EQ(list.GetTopLine(), 0);

  list.SetTopLine(1);
  EXPECT_EQ(list.CellToIndex(0), 4);
  EXPECT_EQ(list.CellToIndex(11), 15);
  EXPECT_EQ(list.IndexToCell(3), -1);
  EXPECT_EQ(list.IndexToCell(16), -1);
  EXPECT_EQ(list.IndexToCell(9), 5);

  struct Case {
    int index, mode, top;
  } cases[] = {{10, 0, 1}, {21, 0, 3}, {2, 0, 0}, {21, 1, 3}, {13, 1, 3}, {11, 1, 0}};
  for (const auto& c : cases) {
    list.SetTopLine(1);
    list.EnsureItemVisible(c.index, c.mode);
    EXPECT_EQ(list.GetTopLine(), c.top) << c.index << " mode " << c.mode;
  }

  list.SetRowLimit(22);
  EXPECT_EQ(list.AddItem(), nullptr);
  EXPECT_TRUE(list.RemoveItem(0));
  EXPECT_EQ(list.GetItem(0)->GetIndex(), 0);
  EXPECT_STREQ(list.GetItem(0)->GetText(), "r1");
  EXPECT_FALSE(list.RemoveItem(21));
  EXPECT_NE(list.AddItem(), nullptr);
}

TEST_F(ListTest, ColumnMajorGridsFillColumnsFirst) {
  CTlkCtrlList list;
  ASSERT_TRUE(Make(list, 20, true));
  int dx = 0, dy = 0;
  EXPECT_EQ(list.PointToCell(25, 12, &dx, &dy), 4);  // column 1, row 1
  EXPECT_EQ(dx, -5);
  EXPECT_EQ(dy, -2);
  list.SetTopLine(2);  // a line is a column of 3
  EXPECT_EQ(list.CellToIndex(4), 10);
  int column = 0, row = 0;
  list.CellToColumnRow(&column, &row, 7);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(row, 1);
}

TEST_F(ListTest, ClicksSelectThroughThePage) {
  CTlkCtrlList list;
  ASSERT_TRUE(Make(list, 12, false, true));
  ClickCell(1, 1);
  EXPECT_EQ(Selected(list), (std::vector<int>{5}));
  EXPECT_TRUE(list.HasKeyFocus());
  ClickCell(2, 2);
  EXPECT_EQ(Selected(list), (std::vector<int>{10}));
  // Ctrl toggles on release: on, then off again.
  ClickCell(0, 0, kUfwCtrl);
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 10}));
  ClickCell(0, 0, kUfwCtrl);
  EXPECT_EQ(Selected(list), (std::vector<int>{10}));
  // Shift selects from the first selected row to the clicked one.
  ClickCell(0, 0);
  ClickCell(2, 1, kUfwShift);
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  // With none selected, Shift starts at row 0; disabled rows stay out.
  for (int i : Selected(list)) list.GetItem(i)->SetSelected(false);
  list.GetItem(1)->SetEnabled(false);
  ClickCell(3, 0, kUfwShift);
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 2, 3}));
  // A click on a disabled row or beside the rows changes nothing.
  ClickCell(1, 0);
  Mouse(NativeEventType::LButtonDown, 95, 15);
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 2, 3}));
}

TEST_F(ListTest, DoubleClicksActivateAndRightClicksReportTheRowOnRelease) {
  CTlkCtrlList list;
  ASSERT_TRUE(Make(list, 6));
  Mouse(NativeEventType::LButtonDown, 35, 15);
  Mouse(NativeEventType::LButtonUp, 35, 15);
  Mouse(NativeEventType::LButtonDblClk, 35, 15);
  Mouse(NativeEventType::LButtonUp, 35, 15);
  EXPECT_EQ(Selected(list), (std::vector<int>{1}));
  // Right button down on the selected row is left to the page; its release is reported
  // with the row and the screen point.
  page.Take();
  Mouse(NativeEventType::RButtonDown, 35, 15);
  Mouse(NativeEventType::RButtonUp, 35, 16);
  EXPECT_EQ(page.Take(), (Strings{"notify 6 1"}));
  EXPECT_EQ(page.lastPoint.x, kHostX + 35);
  EXPECT_EQ(page.lastPoint.y, kHostY + 16);
  // On another row it selects that row first; beside the rows it reports -1.
  Mouse(NativeEventType::RButtonDown, 75, 15);
  EXPECT_EQ(Selected(list), (std::vector<int>{3}));
  Mouse(NativeEventType::RButtonUp, 75, 35);
  EXPECT_EQ(page.Take(), (Strings{"notify 1 0", "notify 6 -1"}));
  page.Take();
  Mouse(NativeEventType::LButtonDblClk, 15, 15);
  EXPECT_EQ(page.Take(), (Strings{"notify 2 0"}));
}

TEST_F(ListTest, ADragStartsAfterFourPixels) {
  CTlkCtrlList list;
  ASSERT_TRUE(Make(list, 6));
  Mouse(NativeEventType::LButtonDown, 33, 14);
  page.Take();
  Mouse(NativeEventType::MouseMove, 35, 15);  // 3 pixels
  EXPECT_TRUE(page.Take().empty());
  Mouse(NativeEventType::MouseMove, 36, 15);  // 4 pixels
  EXPECT_EQ(page.Take(), (Strings{"notify 5 1"}));
  EXPECT_EQ(page.lastDrag.index, 1);
  EXPECT_EQ(page.lastDrag.screenX, kHostX + 36);
  EXPECT_EQ(page.lastDrag.screenY, kHostY + 15);
  EXPECT_EQ(page.lastDrag.offsetX, -6);  // the cell starts at x 30
  EXPECT_EQ(page.lastDrag.offsetY, -5);
  Mouse(NativeEventType::MouseMove, 50, 15);
  EXPECT_TRUE(page.Take().empty());  // once per press
}

TEST_F(ListTest, ArrowKeysMoveTheSelectionOverTheGrid) {
  struct Case {
    bool columnMajor;
    int vk;
    int target;
  } cases[] = {
      {false, Ufw::kVkLeft, 4}, {false, Ufw::kVkRight, 6}, {false, Ufw::kVkUp, 1}, {false, Ufw::kVkDown, 9},
      {true, Ufw::kVkLeft, 2},  {true, Ufw::kVkRight, 8},  {true, Ufw::kVkUp, 4},  {true, Ufw::kVkDown, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columnMajor << " " << c.vk);
    CTlkCtrlList list;
    ASSERT_TRUE(Make(list, 12, c.columnMajor));
    list.SelectItem(5, 0);
    list.JoinKeyFocusOrder(0);
    Key(NativeEventType::KeyDown, c.vk);
    EXPECT_EQ(Selected(list), (std::vector<int>{c.target}));
  }
}

TEST_F(ListTest, KeysAtTheEdgesScrollingAndOtherKeys) {
  CTlkCtrlList list;
  ASSERT_TRUE(Make(list, 20));
  list.JoinKeyFocusOrder(0);
  Key(NativeEventType::KeyDown, Ufw::kVkDown);  // nothing selected: row 0
  EXPECT_EQ(Selected(list), (std::vector<int>{0}));
  Key(NativeEventType::KeyDown, Ufw::kVkLeft);  // stays
  Key(NativeEventType::KeyDown, Ufw::kVkUp);
  EXPECT_EQ(Selected(list), (std::vector<int>{0}));
  page.Take();
  list.SelectItem(10, 0);
  Key(NativeEventType::KeyDown, Ufw::kVkDown);  // row 14 lies below the three lines shown
  EXPECT_EQ(page.Take(), (Strings{"notify 4 14", "notify 1 0"}));
  Key(NativeEventType::KeyDown, Ufw::kVkReturn);
  EXPECT_EQ(page.Take(), (Strings{"notify 2 14"}));
  Key(NativeEventType::KeyDown, Ufw::kVkHome);
  EXPECT_EQ(page.Take(), (Strings{"notify 7 14"}));

  // Highlighted rows only: up and down jump between them.
  list.SetHighlightedOnly(true);
  for (int i : {3, 9, 17}) list.GetItem(i)->SetHighlighted(true);
  list.SelectItem(9, 0);
  Key(NativeEventType::KeyDown, Ufw::kVkDown);
  EXPECT_EQ(Selected(list), (std::vector<int>{17}));
  Key(NativeEventType::KeyDown, Ufw::kVkDown);  // none further: consumed, unchanged
  Key(NativeEventType::KeyDown, Ufw::kVkUp);
  Key(NativeEventType::KeyDown, Ufw::kVkUp);
  EXPECT_EQ(Selected(list), (std::vector<int>{3}));
}

TEST_F(ListTest, DrawsTheSelectionAndRedrawsOnlyDirtyRows) {
  CTlkCtrlList list;
  ASSERT_TRUE(Make(list, 12));
  list.SelectItem(5, 0);
  list.Update(false, true);
  // Cell 5 spans (30, 20)-(50, 30): filled with the selection colour beside its text.
  EXPECT_EQ(native->PixelAt(48, 21), 0xFF6178C2u);
  EXPECT_NE(native->PixelAt(48, 11), 0xFF6178C2u);

  // Two dirty rows: each composes its own cell.
  editor->SetInvalidationMode(1);
  editor->Update();
  list.GetItem(2)->SetText("changed");
  list.GetItem(11)->SetText("again");
  list.SetNeedsRedraw();
  list.Update(false, false);
  const auto areas = editor->GetDirtyAreas();
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].left, 50);
  EXPECT_EQ(areas[0].top, 10);
  EXPECT_EQ(areas[0].right, 70);
  EXPECT_EQ(areas[0].bottom, 20);
  EXPECT_EQ(areas[1].left, 70);
  EXPECT_EQ(areas[1].top, 30);

  // Scrolling dirties every row: the whole list is composed at once.
  editor->Update();
  list.SetTopLine(1);
  list.Update(false, false);
  ASSERT_EQ(editor->GetDirtyAreas().size(), 1u);
  EXPECT_EQ(editor->GetDirtyAreas()[0].right, 90);
  editor->Update();
  EXPECT_NE(native->PixelAt(48, 21), 0xFF6178C2u);  // row 5 moved up a line
  EXPECT_EQ(native->PixelAt(48, 11), 0xFF6178C2u);
}

TEST_F(ListTest, DragsOverTheListGoToItsPage) {
  ASSERT_TRUE(UfwOleAcquire());
  ASSERT_TRUE(editor->RegisterDropTarget());
  CTlkCtrlList list;
  ASSERT_TRUE(Make(list, 5));
  const std::vector<std::string> files = {"/tmp/a.q70"};
  EXPECT_EQ(native->InjectDrag(NativeEventType::DragEnter, 15, 12, files, 2), 2);
  EXPECT_EQ(native->InjectDrag(NativeEventType::DragOver, 16, 12, files, 0), 2);
  EXPECT_EQ(native->InjectDrag(NativeEventType::DragOver, 150, 100, files, 0), 0);
  EXPECT_EQ(native->InjectDrag(NativeEventType::Drop, 20, 14, files, 1), 2);
  EXPECT_EQ(page.Take(), (Strings{"drag enter 5,2 mods 2", "drag over 6,2 mods 0", "drag leave",
                                  "drop 10,4 mods 1"}));
  list.Destroy();
  UfwOleRelease();
}

}  // namespace
}  // namespace UfwTest
