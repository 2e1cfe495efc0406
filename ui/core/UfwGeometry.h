#pragma once
// Rectangles and points in pixels; right and bottom are exclusive.

struct CUfwRect {
  int left;
  int top;
  int right;
  int bottom;
};

struct CUfwPoint {
  int x;
  int y;
};
