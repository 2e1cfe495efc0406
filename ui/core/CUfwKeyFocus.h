#pragma once
// The key focus of one window: hands the keyboard to one listener (normally a control),
// maps the navigation keys to the framework's codes and passes keys and characters on.
// It stands in for a hidden edit window of its own: "having the edit" means that a
// listener is set, and the edit is focused when this object is the native focus target.
#include "ui/core/UfwListeners.h"
#include "ui/core/UfwNativeFocus.h"

class CUfwWindow;

class CUfwKeyFocus : public IUfwFocusTarget {
 public:
  explicit CUfwKeyFocus(CUfwWindow* window) : m_window(window) {}
  virtual ~CUfwKeyFocus();

  // What the edit window's procedure did with each message.
  virtual void OnWin32SetFocus();
  virtual void OnWin32KillFocus();
  // false when nobody handled it.
  virtual bool OnWin32KeyDown(int virtualKey, bool repeatBit, UfwKeyModifiers mods);
  virtual bool OnWin32KeyUp(int virtualKey, UfwKeyModifiers mods);
  virtual bool OnWin32Char(int character);

  // False for a null listener or without a native window. The same listener again
  // focuses the edit once more; another one first loses the focus (OnKeyFocusKilled),
  // then the new one gets it (OnKeyFocusSet).
  bool SetFocus(CUfwKeyFocusListener* listener);
  // The listener is forgotten, then hears OnKeyFocusKilled unless it had already lost
  // the focus.
  void ReleaseFocus(CUfwKeyFocusListener* listener);
  bool HasKeyFocus(const CUfwKeyFocusListener* listener) const {
    return m_focused && listener != nullptr && listener == m_listener;
  }
  CUfwKeyFocusListener* GetListener() const { return m_listener; }
  bool IsFocused() const { return m_focused; }

  // IUfwFocusTarget
  Ufw::INativeWindow* FocusWindow() override;
  void OnNativeFocusSet() override { OnWin32SetFocus(); }
  void OnNativeFocusKilled() override { OnWin32KillFocus(); }

 private:
  bool CreateEditWindow();
  void DestroyEditWindow();

  CUfwWindow* m_window;
  CUfwKeyFocusListener* m_listener = nullptr;
  bool m_focused = false;
  bool m_hasEdit = false;
};
