// The editor's child window that the hosts make inside their own window.
#include <xcb/xcb.h>

#include "vsthost/VstChildWindow.h"
#include "tests/standalone/StandaloneFixture.h"

namespace StandaloneTests {
namespace {

class ChildWindowTest : public StandaloneTest {};

TEST_F(ChildWindowTest, MadeVisibleInTheParentAtItsPlaceAndSize) {
  const xcb_window_t parent = x_.MakeHostWindow(0, 0, 300, 200);
  CVstChildWindow child(x_.Connection());
  ASSERT_TRUE(child.Create(parent, 10, 20, 120, 80));
  x_.Sync();
  EXPECT_EQ(x_.Children(parent), std::vector<xcb_window_t>{child.GetHwnd()});
  EXPECT_TRUE(x_.IsViewable(child.GetHwnd()));
  int width = 0, height = 0;
  ASSERT_TRUE(x_.Size(child.GetHwnd(), &width, &height));
  EXPECT_EQ(width, 120);
  EXPECT_EQ(height, 80);

  // Made again: the old window goes.
  const xcb_window_t first = child.GetHwnd();
  ASSERT_TRUE(child.Create(parent, 0, 0, 50, 50));
  x_.Sync();
  EXPECT_NE(child.GetHwnd(), first);
  EXPECT_EQ(x_.Children(parent), std::vector<xcb_window_t>{child.GetHwnd()});

  child.Destroy();
  x_.Sync();
  EXPECT_EQ(child.GetHwnd(), 0u);
  EXPECT_TRUE(x_.Children(parent).empty());
  child.Destroy();  // again: nothing happens
}

TEST_F(ChildWindowTest, RefusesWhatTheServerCannotMake) {
  const xcb_window_t parent = x_.MakeHostWindow(0, 0, 100, 100);
  CVstChildWindow child(x_.Connection());
  const struct {
    xcb_window_t parent;
    int width, height;
  } cases[] = {{0, 10, 10}, {parent, 0, 10}, {parent, 10, -1}, {parent, 70000, 10}, {0x7FFFFFF0, 10, 10}};
  for (const auto& c : cases) {
    EXPECT_FALSE(child.Create(c.parent, 0, 0, c.width, c.height)) << c.parent << " " << c.width << "x" << c.height;
    EXPECT_EQ(child.GetHwnd(), 0u);
  }
  CVstChildWindow unconnected(nullptr);
  EXPECT_FALSE(unconnected.Create(parent, 0, 0, 10, 10));
}

}  // namespace
}  // namespace StandaloneTests
