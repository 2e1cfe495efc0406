#pragma once
// The mouse capture and the keyboard as the controls use them. The capture is taken for
// the window of the control's layer, so that the whole gesture reaches the control even
// outside its rectangle.
#include "ui/CUfwControl.h"
#include "ui/CUfwKey.h"
#include "ui/CUfwMouse.h"
#include "ui/CUfwWindowLayer.h"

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
