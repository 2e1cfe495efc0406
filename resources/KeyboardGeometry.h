#pragma once
// Geometry of the on-screen keyboard picture ("ControllerKeyboard"): 88 keys from A0, white
// keys 13 pixels wide, black keys centred on the gap between their white neighbours. The
// keyboard control's slices and hit map come from the same numbers as the picture.
namespace Q27Skins {

inline constexpr int kKeyboardLowestNote = 21;
inline constexpr int kKeyboardKeys = 88;
inline constexpr int kWhiteKeyWidth = 13;
inline constexpr int kWhiteKeyCount = 52;
inline constexpr int kBlackKeyWidth = 8;
inline constexpr int kBlackKeyHeight = 44;

constexpr bool IsBlackKey(int note) {
  const int n = note % 12;
  return n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
}

// Index among the white keys of the white key at or just below note.
constexpr int WhiteKeyIndex(int note) {
  int index = -1;
  for (int n = kKeyboardLowestNote; n <= note; ++n)
    if (!IsBlackKey(n)) ++index;
  return index;
}

// Left and right (exclusive) pixel columns of a key; black keys reach kBlackKeyHeight down.
struct KeySpan {
  int left;
  int right;
};

constexpr KeySpan KeyColumns(int note) {
  const int w = WhiteKeyIndex(note);
  if (IsBlackKey(note)) {
    const int gap = (w + 1) * kWhiteKeyWidth;
    return {gap - kBlackKeyWidth / 2, gap + kBlackKeyWidth / 2};
  }
  return {w * kWhiteKeyWidth, (w + 1) * kWhiteKeyWidth};
}

// Frames of the picture: frame s shows even white keys pressed when s & 2, odd white keys
// when s & 1, black keys when s & 4.
constexpr bool KeyPressedInFrame(int note, int frame) {
  if (IsBlackKey(note)) return (frame & 4) != 0;
  return (WhiteKeyIndex(note) % 2 == 0) ? (frame & 2) != 0 : (frame & 1) != 0;
}

}  // namespace Q27Skins
