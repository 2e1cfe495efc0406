#pragma once
// Which of our receivers the keyboard belongs to. The other window system gave each
// focusable thing a window of its own and moved the focus between them, telling the loser
// and then the winner at once; here a focus target stands for such a window. A target is
// either a framework window itself or the key focus of a window (which hands keys to one
// control).
namespace Ufw {
class INativeWindow;
}

class IUfwFocusTarget {
 public:
  // The native window whose keyboard input this target reads.
  virtual Ufw::INativeWindow* FocusWindow() = 0;
  virtual void OnNativeFocusSet() = 0;
  virtual void OnNativeFocusKilled() = 0;

 protected:
  ~IUfwFocusTarget() = default;
};

// Moves the focus: the old target is told it lost it, then the new one that it has it;
// the new target's native window takes the keyboard. Null leaves nobody focused. Setting
// the current target again does nothing.
void UfwSetNativeFocus(IUfwFocusTarget* target);
IUfwFocusTarget* UfwNativeFocus();
// The target goes away: when it has the focus, nobody has it now and nobody is told.
void UfwForgetFocusTarget(IUfwFocusTarget* target);
// The window system took the keyboard away from window (the user went to another
// program): the target reading that window loses the focus.
void UfwNativeFocusLeft(Ufw::INativeWindow* window);
