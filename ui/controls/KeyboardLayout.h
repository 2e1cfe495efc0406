#pragma once
// The slices, key table and hit map of the main window's keyboard, made from the same
// geometry as its picture ("ControllerKeyboard"): slice k runs from the middle of white
// key k - 1 to the middle of white key k, so that every black key lies in one slice and
// every white key but the last covers two; white keys take bits 2 and 1 in turn and
// black keys bit 4, so that keys sharing a slice never share a bit.
#include <cstdint>
#include <vector>

#include "ui/controls/CUfwCtrlKeyboard.h"

struct UfwKeyboardLayout {
  int width = 0;
  int height = 0;
  int lowestNote = 0;
  std::vector<CUfwRect> slices;
  std::vector<UfwKeyboardNoteSlices> notes;
  std::vector<uint8_t> hitMap;

  // A create record at (x, y) pointing into this layout, which must outlive the control.
  UfwCtrlKeyboardParams Params(int x, int y, CUfwBmp* keys) const;
};

// The 88-key layout for a picture of the given height.
UfwKeyboardLayout UfwMakeKeyboardLayout(int height);
