#pragma once
// Vertical dragging in whole steps, as the frame-strip knob's linear mode and the wheel
// do it: moving up raises the value by the step per pixel, and a value between steps is
// first brought onto the step grid in the direction of the movement.
#include <algorithm>

struct UfwLinearDrag {
  int accumulated = 0;  // not clamped
  int lastReported = 0;
  int lastX = 0, lastY = 0;

  void Begin(int x, int y, int value) {
    lastX = x, lastY = y;
    accumulated = lastReported = value;
  }

  // Answers true with the value to report when the clamped value changed. A purely
  // horizontal movement changes nothing.
  bool Move(int x, int y, int step, int min, int max, int* report) {
    lastX = x;
    if (y == lastY || step <= 0) return false;
    if (accumulated % step != 0) {
      accumulated -= ((accumulated % step) + step) % step;  // down to the grid
      if (y > lastY) accumulated += step;
    }
    accumulated += (lastY - y) * step;
    lastY = y;
    const int value = std::clamp(accumulated, min, std::max(min, max));
    if (value == lastReported) return false;
    lastReported = value;
    *report = value;
    return true;
  }
};
