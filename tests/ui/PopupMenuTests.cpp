// Popup menus: the item model, and tracking with clicks and keys posted to the menu's
// window while its modal loop runs.
#include <gtest/gtest.h>

#include <functional>

#include "tests/ui/EditorFixture.h"
#include "ui/dialogs/CUfwPopupMenu.h"
#include "ui/platform/InputTranslation.h"

namespace UfwTest {
namespace {

using UfwHeadless::HeadlessWindow;

TEST(PopupMenu, ItemsKeepTheirPlaceAndState) {
  CUfwPopupMenu menu;
  EXPECT_FALSE(menu.InsertItem(0, 1, "x", 0));  // no menu yet
  EXPECT_EQ(menu.Track(0, 0, nullptr), 0);
  EXPECT_EQ(ShowPopupMenu(nullptr, 0, 0, nullptr), 0);
  ASSERT_TRUE(menu.Create());
  EXPECT_FALSE(menu.Create());
  menu.InsertItem(0, 10, "Ten", 0);
  menu.InsertItem(-1, 30, "Thirty", CUfwPopupMenu::kGreyed);
  menu.InsertItem(1, 0, nullptr, CUfwPopupMenu::kSeparator);
  menu.InsertItem(99, 40, "Forty", 0);
  ASSERT_EQ(menu.GetItemCount(), 4);
  EXPECT_EQ(menu.GetItem(0)->id, 10);
  EXPECT_TRUE(menu.GetItem(1)->separator);
  EXPECT_EQ(menu.GetItem(2)->id, 30);
  EXPECT_TRUE(menu.CheckItem(2, true));
  EXPECT_TRUE(menu.GetItem(2)->checked);
  EXPECT_TRUE(menu.GetItem(2)->greyed);  // checking keeps it greyed
  EXPECT_TRUE(menu.DeleteItem(0));
  EXPECT_FALSE(menu.DeleteItem(5));
  EXPECT_EQ(menu.GetItemCount(), 3);
  EXPECT_TRUE(menu.Destroy());
  EXPECT_FALSE(menu.Destroy());
  EXPECT_EQ(menu.GetItemCount(), 0);
}

class MenuTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    menu.Create();
    menu.InsertItem(-1, 101, "Load...", 0);
    menu.InsertItem(-1, 0, nullptr, CUfwPopupMenu::kSeparator);
    menu.InsertItem(-1, 102, "Save", CUfwPopupMenu::kGreyed);
    menu.InsertItem(-1, 103, "Save As...", 0);
    menu.CheckItem(3, true);
  }

  // Tracks at client (x, y) with these events posted to the menu window as it opens.
  int TrackWith(int x, int y, std::function<void(HeadlessWindow&)> script, int initial = -1) {
    system.SetPopupHook([&, script](HeadlessWindow& popup) {
      opened = &popup;
      popupX = popup.ScreenX();
      popupY = popup.ScreenY();
      script(popup);
    });
    const int id = initial < 0 ? ShowPopupMenu(&menu, x, y, editor.get()) : menu.Track(x, y, editor.get(), initial);
    system.SetPopupHook(nullptr);
    return id;
  }
  static void Post(HeadlessWindow& w, NativeEventType type, int x, int y) { w.Post(w.MouseEvent(type, x, y)); }
  static void PostKey(HeadlessWindow& w, int code) { w.Post(w.KeyEvent(NativeEventType::KeyDown, code)); }
  static void Key(HeadlessWindow& w, int code) { PostKey(w, code); }

  CUfwPopupMenu menu;
  HeadlessWindow* opened = nullptr;
  int popupX = 0, popupY = 0;
};

TEST_F(MenuTest, KeysChooseAmongTheItemsThatCanBeChosen) {
  struct Case {
    std::vector<int> keys;
    int id;
  } cases[] = {
      {{Ufw::kVkDown, Ufw::kVkReturn}, 101},
      {{Ufw::kVkDown, Ufw::kVkDown, Ufw::kVkReturn}, 103},  // over the separator and the greyed item
      {{Ufw::kVkUp, Ufw::kVkReturn}, 103},
      {{Ufw::kVkDown, Ufw::kVkDown, Ufw::kVkDown, Ufw::kVkReturn}, 101},  // round again
      {{Ufw::kVkReturn, Ufw::kVkEscape}, 0},                             // nothing chosen yet
      {{Ufw::kVkDown, Ufw::kVkEscape}, 0},
  };
  for (const Case& c : cases) {
    const int id = TrackWith(0, 0, [&](HeadlessWindow& w) {
      for (int key : c.keys) PostKey(w, key);
    });
    EXPECT_EQ(id, c.id);
  }
  EXPECT_EQ(system.GrabCount(), 6);
  // Opened on an item, Enter chooses it at once; an item that cannot be chosen is not taken.
  EXPECT_EQ(TrackWith(0, 0, [](HeadlessWindow& w) { Key(w, Ufw::kVkReturn); }, 3), 103);
  EXPECT_EQ(TrackWith(0, 0, [](HeadlessWindow& w) { Key(w, Ufw::kVkReturn), Key(w, Ufw::kVkEscape); }, 2), 0);
  EXPECT_EQ(TrackWith(0, 0, [](HeadlessWindow& w) { Key(w, Ufw::kVkDown), Key(w, Ufw::kVkReturn); }, 3), 101);
  EXPECT_TRUE(system.Popups().empty());
}

TEST_F(MenuTest, ClicksChooseEnabledItemsAndOutsideDismisses) {
  // Items are 18 pixels high from y 2; the separator is 8.
  EXPECT_EQ(TrackWith(0, 0, [](HeadlessWindow& w) {
              Post(w, NativeEventType::LButtonDown, 30, 10);
              Post(w, NativeEventType::LButtonUp, 30, 10);
            }),
            101);
  EXPECT_EQ(TrackWith(0, 0, [](HeadlessWindow& w) {
              Post(w, NativeEventType::LButtonDown, 30, 35);  // greyed: nothing happens
              Post(w, NativeEventType::LButtonUp, 30, 35);
              Post(w, NativeEventType::LButtonDown, 30, 21);  // separator: nothing either
              Post(w, NativeEventType::LButtonUp, 30, 21);
              Post(w, NativeEventType::LButtonDown, 30, 50);
              Post(w, NativeEventType::LButtonUp, 30, 50);
            }),
            103);
  EXPECT_EQ(TrackWith(0, 0, [](HeadlessWindow& w) { Post(w, NativeEventType::LButtonDown, -5, 10); }), 0);
}

TEST_F(MenuTest, TheReleaseOfTheOpeningClickChoosesOnlyAfterAMove) {
  EXPECT_EQ(TrackWith(0, 0, [](HeadlessWindow& w) {
              Post(w, NativeEventType::MouseMove, 30, 10);
              Post(w, NativeEventType::LButtonUp, 30, 10);  // still where it opened
              Post(w, NativeEventType::MouseMove, 30, 50);
              Post(w, NativeEventType::LButtonUp, 30, 50);
            }),
            103);
}

TEST_F(MenuTest, OpensAtTheClientPointOnTheScreenAndEndsAGestureFirst) {
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  CUfwMouse::Instance()->SetCapture(layer.get(), editor.get());
  EXPECT_EQ(TrackWith(0, 0, [](HeadlessWindow& w) { PostKey(w, Ufw::kVkEscape); }), 0);
  EXPECT_EQ(log, (Log{"layer lost"}));
  EXPECT_EQ(CUfwMouse::Instance()->GetCaptureHolder(), nullptr);
  EXPECT_EQ(popupX, kHostX);
  EXPECT_EQ(popupY, kHostY);
  // Near the screen's corner the menu moves to stay on it.
  TrackWith(UfwHeadless::HeadlessWindowSystem::kScreenWidth - kHostX - 5,
            UfwHeadless::HeadlessWindowSystem::kScreenHeight - kHostY - 5,
            [](HeadlessWindow& w) { PostKey(w, Ufw::kVkEscape); });
  EXPECT_LT(popupX, UfwHeadless::HeadlessWindowSystem::kScreenWidth - 5);
  EXPECT_LT(popupY, UfwHeadless::HeadlessWindowSystem::kScreenHeight - 5);
}

TEST_F(MenuTest, TheMenuIsDrawnWithItsHighlight) {
  uint32_t plain = 0, highlighted = 0, frame = 0, greyedText = 0;
  TrackWith(0, 0, [&](HeadlessWindow& w) {
    w.PostAction([&](HeadlessWindow& open) {
      plain = open.PixelAt(10, 48);
      frame = open.PixelAt(0, 0);
    });
    PostKey(w, Ufw::kVkUp);  // highlights "Save As..."
    w.PostAction([&](HeadlessWindow& open) {
      highlighted = open.PixelAt(10, 48);
      for (int x = 20; x < 60; ++x)
        for (int y = 30; y < 44; ++y)
          if (open.PixelAt(x, y) == 0xFF9A9A9Au) greyedText = open.PixelAt(x, y);
    });
    PostKey(w, Ufw::kVkEscape);
  });
  EXPECT_EQ(frame, 0xFF707070u);
  EXPECT_EQ(plain, 0xFFF0F0F0u);
  EXPECT_EQ(highlighted, 0xFF3D64A8u);
  EXPECT_EQ(greyedText, 0xFF9A9A9Au) << "the greyed item's text is drawn in grey";
}

// Eighty items of 18 pixels do not fit the 1024-pixel screen: the menu fills its height
// and shows them between two arrows, rows from y 18 (border and arrow) on.
class LongMenuTest : public MenuTest {
 protected:
  static constexpr int kItems = 80, kFirstRow = 18, kRow = 18;
  void SetUp() override {
    MenuTest::SetUp();
    menu.Destroy();
    menu.Create();
    for (int i = 1; i <= kItems; ++i) menu.InsertItem(-1, i, ("Item " + std::to_string(i)).c_str(), 0);
  }
  static int RowsInView(HeadlessWindow& w) { return (w.Height() - 2 * kFirstRow) / kRow; }
  static int RowY(int row) { return kFirstRow + row * kRow + kRow / 2; }
  static void Wheel(HeadlessWindow& w, int delta) {
    Ufw::NativeEvent e = w.MouseEvent(NativeEventType::MouseWheel, 30, 300);
    e.wheelDelta = delta;
    w.Post(e);
  }
  static void ClickAt(HeadlessWindow& w, int y) {
    Post(w, NativeEventType::LButtonDown, 30, y);
    Post(w, NativeEventType::LButtonUp, 30, y);
  }
};

TEST_F(LongMenuTest, FitsTheScreenAndTheKeysReachEveryItem) {
  struct Case {
    std::vector<int> keys;
    int id;
  } cases[] = {
      {{Ufw::kVkEnd, Ufw::kVkReturn}, kItems},
      {{Ufw::kVkUp, Ufw::kVkReturn}, kItems},  // round from the top
      {{Ufw::kVkEnd, Ufw::kVkHome, Ufw::kVkReturn}, 1},
      {{Ufw::kVkNext, Ufw::kVkNext, Ufw::kVkNext, Ufw::kVkReturn}, kItems},
      {{Ufw::kVkEnd, Ufw::kVkPrior, Ufw::kVkPrior, Ufw::kVkReturn}, 1},
  };
  for (const Case& c : cases) {
    int height = 0;
    EXPECT_EQ(TrackWith(0, 600, [&](HeadlessWindow& w) {
                height = w.Height();
                for (int key : c.keys) PostKey(w, key);
              }),
              c.id);
    EXPECT_GE(popupY, 0);
    EXPECT_LE(popupY + height, UfwHeadless::HeadlessWindowSystem::kScreenHeight);
  }
  std::vector<int> downs(kItems, Ufw::kVkDown);
  downs.push_back(Ufw::kVkReturn);
  EXPECT_EQ(TrackWith(0, 600, [&](HeadlessWindow& w) {
              for (int key : downs) PostKey(w, key);
            }),
            kItems);
}

TEST_F(LongMenuTest, TheWheelAndTheArrowsScrollTheRowsUnderThePointer) {
  int rows = 0;
  // The last row in view, before and after wheeling to the end.
  EXPECT_EQ(TrackWith(0, 0, [&](HeadlessWindow& w) {
              rows = RowsInView(w);
              ClickAt(w, RowY(rows - 1));
            }),
            rows);
  EXPECT_EQ(TrackWith(0, 0, [&](HeadlessWindow& w) {
              for (int n = 0; n < 10; ++n) Wheel(w, -120);
              ClickAt(w, RowY(RowsInView(w) - 1));
            }),
            kItems);
  // Resting on the lower arrow scrolls a row; a press on the upper one scrolls back.
  EXPECT_EQ(TrackWith(0, 0, [&](HeadlessWindow& w) {
              Post(w, NativeEventType::MouseMove, 30, w.Height() - 6);
              ClickAt(w, RowY(0));
            }),
            2);
  EXPECT_EQ(TrackWith(0, 0, [&](HeadlessWindow& w) {
              Post(w, NativeEventType::MouseMove, 30, w.Height() - 6);
              Post(w, NativeEventType::MouseMove, 30, 300);
              ClickAt(w, 6);  // the upper arrow chooses nothing
              ClickAt(w, RowY(0));
            }),
            1);
  // The wheel of a menu that fits does nothing.
  menu.Destroy();
  menu.Create();
  menu.InsertItem(-1, 7, "Seven", 0);
  EXPECT_EQ(TrackWith(0, 0, [&](HeadlessWindow& w) {
              Wheel(w, -120);
              ClickAt(w, 10);
            }),
            7);
}

TEST_F(LongMenuTest, OpensWithTheInitialItemInView) {
  int highlightedRow = -1;
  EXPECT_EQ(TrackWith(
                0, 0,
                [&](HeadlessWindow& w) {
                  w.PostAction([&](HeadlessWindow& open) {
                    for (int row = 0; row < RowsInView(open) && highlightedRow < 0; ++row)
                      if (open.PixelAt(10, RowY(row)) == 0xFF3D64A8u) highlightedRow = row;
                  });
                  PostKey(w, Ufw::kVkReturn);
                },
                69),
            70);
  EXPECT_GE(highlightedRow, 0) << "item 70 is not in view";
}

}  // namespace
}  // namespace UfwTest
