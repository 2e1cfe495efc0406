#include "ui/controls/KeyboardLayout.h"

#include <cstddef>

#include "resources/KeyboardGeometry.h"

using namespace Q27Skins;

UfwCtrlKeyboardParams UfwKeyboardLayout::Params(int x, int y, CUfwBmp* keys) const {
  UfwCtrlKeyboardParams p;
  p.x = x;
  p.y = y;
  p.width = width;
  p.height = height;
  p.keys = keys;
  p.keyCount = static_cast<int>(notes.size());
  p.sliceCount = static_cast<int>(slices.size());
  p.sliceRanges = slices.data();
  p.noteSlices = notes.data();
  p.hitMap = hitMap.data();
  p.lowestNote = lowestNote;
  return p;
}

UfwKeyboardLayout UfwMakeKeyboardLayout(int height) {
  UfwKeyboardLayout layout;
  layout.width = kWhiteKeyCount * kWhiteKeyWidth;
  layout.height = height;
  layout.lowestNote = kKeyboardLowestNote;

  // Boundaries in the middle of each white key.
  const int middle = (kWhiteKeyWidth + 1) / 2;
  for (int k = 0; k < kWhiteKeyCount; ++k) {
    const int left = k == 0 ? 0 : (k - 1) * kWhiteKeyWidth + middle;
    const int right = k == kWhiteKeyCount - 1 ? layout.width : k * kWhiteKeyWidth + middle;
    layout.slices.push_back(CUfwRect{left, 0, right, height});
  }

  for (int key = 0; key < kKeyboardKeys; ++key) {
    const int note = kKeyboardLowestNote + key;
    const int white = WhiteKeyIndex(note);
    if (IsBlackKey(note)) {
      layout.notes.push_back({white + 1, -1, 4, 0});  // in the slice of the gap to its right
    } else {
      const int second = white + 1 < kWhiteKeyCount ? white + 1 : -1;
      layout.notes.push_back({white, second, white % 2 == 0 ? 2 : 1, 0});
    }
  }

  layout.hitMap.assign(static_cast<size_t>(layout.width) * static_cast<size_t>(height), CUfwCtrlKeyboard::kNoKey);
  for (int key = 0; key < kKeyboardKeys; ++key) {
    const int note = kKeyboardLowestNote + key;
    const KeySpan span = KeyColumns(note);
    const bool black = IsBlackKey(note);
    for (int y = 0; y < height; ++y) {
      for (int x = span.left; x < span.right; ++x) {
        uint8_t& cell = layout.hitMap[static_cast<size_t>(y) * static_cast<size_t>(layout.width) + static_cast<size_t>(x)];
        // Black keys lie over the white ones down to their length.
        if (black ? y < kBlackKeyHeight : !(cell != CUfwCtrlKeyboard::kNoKey && y < kBlackKeyHeight))
          cell = static_cast<uint8_t>(key);
      }
    }
  }
  return layout;
}
