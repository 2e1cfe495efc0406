// Input translation that needs no display: key symbols to virtual-key and focus codes,
// and double clicks.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "ui/core/UfwListeners.h"
#include "ui/platform/InputTranslation.h"

namespace {

TEST(KeyTranslation, KeySymbolsGiveVirtualKeysAndFocusCodes) {
  struct Case {
    uint32_t keysym;
    int virtualKey;
    int focusCode;
  } cases[] = {
      {XKB_KEY_Left, 37, 28},      {XKB_KEY_Right, 39, 29},  {XKB_KEY_Up, 38, 30},         {XKB_KEY_Down, 40, 31},
      {XKB_KEY_Delete, 46, 127},   {XKB_KEY_KP_Delete, 46, 127},
      {XKB_KEY_BackSpace, 8, 8},   {XKB_KEY_Return, 13, 13}, {XKB_KEY_KP_Enter, 13, 13}, {XKB_KEY_Escape, 27, 27},
      {XKB_KEY_Tab, 9, 9},         {XKB_KEY_a, 'A', 'A'},    {XKB_KEY_Z, 'Z', 'Z'},       {XKB_KEY_7, '7', '7'},
      {XKB_KEY_KP_3, 99, 99},      {XKB_KEY_F1, 112, 112},   {XKB_KEY_F12, 123, 123},     {XKB_KEY_Home, 36, 36},
      {XKB_KEY_minus, 189, 189},   {XKB_KEY_space, 32, 32},  {XKB_KEY_Shift_L, 16, 16},  {XKB_KEY_dead_acute, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ufw::VirtualKeyOfKeysym(c.keysym), c.virtualKey) << std::hex << c.keysym;
    EXPECT_EQ(UfwFocusKeyCodeOf(Ufw::VirtualKeyOfKeysym(c.keysym)), c.focusCode) << std::hex << c.keysym;
  }
}

TEST(KeyTranslation, APressedKeyIsNamedByItsUnshiftedSymbolExceptOnTheKeypad) {
  struct Case {
    uint32_t unshifted, typed;
    int virtualKey;
  } cases[] = {
      {XKB_KEY_1, XKB_KEY_exclam, '1'},            // Shift+1 is the key 1
      {XKB_KEY_a, XKB_KEY_A, 'A'},
      {XKB_KEY_dead_acute, XKB_KEY_apostrophe, 222},  // no code unshifted: the typed symbol's
      {XKB_KEY_KP_Left, XKB_KEY_KP_4, 100},        // NumLock on: the digit, not the arrow
      {XKB_KEY_KP_Left, XKB_KEY_KP_Left, 37},      // NumLock off
      {XKB_KEY_KP_Insert, XKB_KEY_KP_0, 96},
      {XKB_KEY_KP_Delete, XKB_KEY_KP_Decimal, 110},
  };
  for (const Case& c : cases) EXPECT_EQ(Ufw::VirtualKeyOfKeys(c.unshifted, c.typed), c.virtualKey) << std::hex << c.typed;
}

TEST(DoubleClick, TheSecondPressSoonAndNearIsADoubleClickAndTheThirdIsNot) {
  struct Press {
    int button, x, y;
    uint32_t time;
    bool isDouble;
  };
  struct Case {
    const char* name;
    std::vector<Press> presses;
  } cases[] = {
      {"quick pair", {{0, 10, 10, 1000, false}, {0, 11, 9, 1300, true}, {0, 11, 9, 1400, false}}},
      {"too slow", {{0, 10, 10, 1000, false}, {0, 10, 10, 1501, false}, {0, 10, 10, 1600, true}}},
      {"too far", {{0, 10, 10, 1000, false}, {0, 13, 10, 1100, false}}},
      {"other button", {{0, 10, 10, 1000, false}, {1, 10, 10, 1100, false}, {1, 10, 10, 1200, true}}},
      {"across the clock's wrap", {{2, 0, 0, 0xFFFFFF00u, false}, {2, 0, 0, 0x40, true}}},
  };
  for (const Case& c : cases) {
    Ufw::DoubleClickDetector detector;
    for (const Press& p : c.presses) EXPECT_EQ(detector.Press(p.button, p.x, p.y, p.time), p.isDouble) << c.name;
  }
  EXPECT_EQ(Ufw::ButtonDownEvent(1, true), Ufw::NativeEventType::RButtonDblClk);
  EXPECT_EQ(Ufw::ButtonUpEvent(2), Ufw::NativeEventType::MButtonUp);
}

}  // namespace
