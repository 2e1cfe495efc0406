#include "ui/core/UfwNativeFocus.h"

#include "ui/platform/NativeWindow.h"

namespace {
// Window thread only, like the focus it stands for.
IUfwFocusTarget* focused = nullptr;
}  // namespace

void UfwSetNativeFocus(IUfwFocusTarget* target) {
  if (target == focused) return;
  IUfwFocusTarget* old = focused;
  focused = nullptr;
  if (old != nullptr) old->OnNativeFocusKilled();
  focused = target;
  if (target == nullptr) return;
  if (Ufw::INativeWindow* window = target->FocusWindow()) window->TakeFocus();
  target->OnNativeFocusSet();
}

IUfwFocusTarget* UfwNativeFocus() { return focused; }

void UfwForgetFocusTarget(IUfwFocusTarget* target) {
  if (focused == target) focused = nullptr;
}

void UfwNativeFocusLeft(Ufw::INativeWindow* window) {
  if (focused != nullptr && window != nullptr && focused->FocusWindow() == window) UfwSetNativeFocus(nullptr);
}
