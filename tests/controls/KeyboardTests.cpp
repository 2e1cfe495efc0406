// The on-screen keyboard: its layout from the picture's geometry, playing it with the
// pointer, and showing pressed keys slice by slice.
#include <gtest/gtest.h>

#include "resources/KeyboardGeometry.h"
#include "resources/SkinCatalog.h"
#include "tests/ui/SkinnedControlFixture.h"
#include "ui/controls/CUfwCtrlKeyboard.h"
#include "ui/controls/KeyboardLayout.h"

namespace UfwTest {
namespace {

using Strings = std::vector<std::string>;

TEST(KeyboardLayout, SlicesKeysAndHitMapFollowThePicture) {
  const UfwKeyboardLayout layout = UfwMakeKeyboardLayout(71);
  ASSERT_EQ(layout.width, 676);
  ASSERT_EQ(layout.slices.size(), 52u);
  ASSERT_EQ(layout.notes.size(), 88u);
  // Contiguous from 0 to the width.
  EXPECT_EQ(layout.slices.front().left, 0);
  EXPECT_EQ(layout.slices.back().right, 676);
  for (size_t i = 1; i < layout.slices.size(); ++i) EXPECT_EQ(layout.slices[i].left, layout.slices[i - 1].right);
  const int first[4][3] = {{0, 1, 2}, {1, -1, 4}, {1, 2, 1}, {2, 3, 2}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(layout.notes[k].firstSlice, first[k][0]) << k;
    EXPECT_EQ(layout.notes[k].secondSlice, first[k][1]) << k;
    EXPECT_EQ(layout.notes[k].bits, first[k][2]) << k;
  }
  EXPECT_EQ(layout.notes[87].secondSlice, -1);  // the last white key covers one slice

  // A key under every pixel, each pixel of a key inside its slices, and each key's
  // pixels shown pressed exactly in the frames whose bit it carries.
  for (int y = 0; y < 71; ++y) {
    for (int x = 0; x < 676; ++x) {
      const int key = layout.hitMap[static_cast<size_t>(y * 676 + x)];
      ASSERT_LT(key, 88) << x << "," << y;
      const UfwKeyboardNoteSlices& n = layout.notes[static_cast<size_t>(key)];
      const CUfwRect& a = layout.slices[static_cast<size_t>(n.firstSlice)];
      const CUfwRect b = n.secondSlice >= 0 ? layout.slices[static_cast<size_t>(n.secondSlice)] : a;
      EXPECT_TRUE(x >= std::min(a.left, b.left) && x < std::max(a.right, b.right)) << key << " at " << x;
      for (int frame = 0; frame < 8; ++frame)
        EXPECT_EQ(Q27Skins::KeyPressedInFrame(21 + key, frame), (frame & n.bits) != 0);
    }
  }
  const Q27Skins::SkinRow* skin = Q27Skins::FindSkin("ControllerKeyboard");
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->width, layout.width);
}

class KeyboardTest : public SkinnedControlTest {
 protected:
  void SetUp() override {
    SkinnedControlTest::SetUp();
    // The editor is too small for the whole keyboard: a piece of it is enough.
    layout = UfwMakeKeyboardLayout(71);
    UfwCtrlKeyboardParams p = layout.Params(0, 10, Skin("ControllerKeyboard"));
    ASSERT_TRUE(keyboard.Create(&p, 9, 0));
    Place(&keyboard);
  }
  UfwKeyboardLayout layout;
  CUfwCtrlKeyboard keyboard;
};

TEST_F(KeyboardTest, GlidingPlaysLegatoAndTheEndStopsTheLastNote) {
  Mouse(NativeEventType::LButtonDown, 2, 70);   // A0
  Mouse(NativeEventType::MouseMove, 4, 72);     // still A0
  Mouse(NativeEventType::MouseMove, 15, 20);    // A#0
  Mouse(NativeEventType::MouseMove, 20, 70);    // B0
  Mouse(NativeEventType::LButtonUp, 20, 70);
  EXPECT_EQ(page.Take(), (Strings{"begin", "value 21 held", "value 22 held", "value 21", "value 23 held",
                                  "value 22", "value 23", "end"}));
  EXPECT_EQ(keyboard.GetSliceState(0) & 7u, 0u);  // playing does not show keys pressed

  // Leaving the keyboard stops the note; coming back starts a new one.
  Mouse(NativeEventType::LButtonDown, 2, 70);
  Mouse(NativeEventType::MouseMove, 2, 200);
  Mouse(NativeEventType::MouseMove, 2, 60);
  Mouse(NativeEventType::LButtonUp, 2, 200);
  EXPECT_EQ(page.Take(), (Strings{"begin", "value 21 held", "value 21", "value 21 held", "value 21", "end"}));
}

TEST_F(KeyboardTest, PressedKeysLightTheirSlicesAndRedrawOnlyThose) {
  editor->Update();
  editor->SetInvalidationMode(1);
  const uint32_t held = 0x80000000u;
  keyboard.SetValue(static_cast<int>(21 | held), true);
  keyboard.SetValue(static_cast<int>(22 | held), true);  // A#0 shares slice 1 with A0
  EXPECT_EQ(keyboard.GetSliceState(0), 0x80000002u);
  EXPECT_EQ(keyboard.GetSliceState(1), 0x80000006u);
  keyboard.Update(false, false);
  const auto areas = editor->GetDirtyAreas();
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].left, 0);
  EXPECT_EQ(areas[0].right, 20);  // slices 0 and 1: [0, 7) and [7, 20)
  EXPECT_EQ(areas[0].top, 10);
  EXPECT_EQ(areas[0].bottom, 81);

  keyboard.SetValue(21, true);  // A0 released, A#0 still down
  EXPECT_EQ(keyboard.GetSliceState(1) & 7u, 4u);
  keyboard.SetValue(20 | static_cast<int>(held), true);  // below the keyboard
  keyboard.SetValue(109 | static_cast<int>(held), true);  // above it
  EXPECT_EQ(keyboard.GetSliceState(51), 0u);

  // The picture of slice 1 comes from frame 4 (black key down).
  editor->Update();
  keyboard.Update(false, true);
  CUfwBmp* keys = Skin("ControllerKeyboard");
  const uint8_t* px = keys->Pixels() + (static_cast<size_t>(4 * 71 + 5) * 676 + 12) * 4;
  const uint32_t expected = 0xFF000000u | uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
  EXPECT_EQ(native->PixelAt(12, 15), expected);
}

TEST_F(KeyboardTest, CreateNeedsItsPicture) {
  CUfwCtrlKeyboard other;
  EXPECT_FALSE(other.Create(nullptr, 1, 0));
  UfwCtrlKeyboardParams p = layout.Params(0, 0, nullptr);
  EXPECT_FALSE(other.Create(&p, 1, 0));
  EXPECT_FALSE(other.IsCreated());
  // Sizes default to the picture: its width and an eighth of its height.
  p = layout.Params(0, 0, Skin("ControllerKeyboard"));
  p.width = p.height = 0;
  ASSERT_TRUE(other.Create(&p, 1, 0));
  EXPECT_EQ(other.GetRect().right, 676);
  EXPECT_EQ(other.GetRect().bottom, 71);
}

}  // namespace
}  // namespace UfwTest
