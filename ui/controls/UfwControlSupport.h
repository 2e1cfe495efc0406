#pragma once
// What the controls share: the mouse capture and the keyboard as they use them, and the
// value setter of the controls that clamp. The capture is taken for the window of the
// control's layer, so that the whole gesture reaches the control even outside it.
#include <algorithm>

#include "ui/core/CUfwControl.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/CUfwKey.h"
#include "ui/core/CUfwMouse.h"
#include "ui/core/CUfwWindowLayer.h"

inline bool UfwHoldsCapture(const CUfwControl* control) {
  const CUfwMouse* mouse = CUfwMouse::Instance();
  return mouse != nullptr && mouse->GetCaptureHolder() == control;
}

inline void UfwTakeCapture(CUfwControl* control) {
  if (CUfwMouse* mouse = CUfwMouse::Instance()) {
    CUfwWindowLayer* layer = control->GetOwner();
    mouse->SetCapture(control, layer != nullptr ? layer->GetWindow() : nullptr);
  }
}

inline void UfwReleaseCapture(const CUfwControl* control) {
  if (CUfwMouse* mouse = CUfwMouse::Instance(); mouse != nullptr && mouse->GetCaptureHolder() == control)
    mouse->ReleaseCapture();
}

// The control stops being the process's key listener (it never hears about it).
inline void UfwDropKeyListenerFocus(const CUfwControl* control) {
  if (CUfwKey* key = CUfwKey::Instance(); key != nullptr && key->GetFocus() == control) key->DropFocus();
}

// A pressed control takes the keyboard when it is focusable; otherwise the press ends
// whatever typing held the keyboard.
inline void UfwFocusOnPress(CUfwControl* control, int order) {
  if (control->IsFocusable())
    control->JoinKeyFocusOrder(order);
  else
    control->ReleaseAnyKeyFocus();
}

// Stores value clamped to the control's range when it differs; needs redraw when redraw.
// Answers whether it changed.
inline bool UfwStoreClamped(CUfwControl& control, int value, bool redraw) {
  const int min = control.GetMin();
  const int clamped = std::clamp(value, min, std::max(min, control.GetMax()));
  if (clamped == control.CUfwControl::GetValue()) return false;
  control.CUfwControl::SetValue(clamped, redraw);
  if (redraw) control.SetNeedsRedraw();
  return true;
}

// A Ctrl-press sets the value the page gives as its default, when it gives one.
inline void UfwApplyDefaultValue(CUfwControl& control, UfwKeyModifiers mods) {
  int value = 0;
  CUfwControlListener* listener = control.GetListener();
  if ((mods & kUfwCtrl) != 0 && listener != nullptr && listener->GetDefaultValue(&control, &value))
    control.SetValue(value, true);
}

// Focus marks: at each corner of the box from (left, top) to (right, bottom) inclusive,
// one stroke along each edge, length pixels on from the corner.
inline void UfwDrawCornerMarks(CUfwDrawContext* ctx, int left, int top, int right, int bottom, int length,
                               uint32_t colour) {
  ctx->SetPenColor(colour);
  const int l = left, t = top, r = right, b = bottom, n = length;
  const int strokes[8][4] = {
      {l, t, l + n, t}, {l, t, l, t + n}, {r, t, r - n, t}, {r, t, r, t + n},
      {l, b, l + n, b}, {l, b, l, b - n}, {r, b, r - n, b}, {r, b, r, b - n},
  };
  for (const auto& s : strokes) {
    ctx->MoveTo(s[0], s[1]);
    ctx->LineTo(s[2], s[3]);
  }
}
