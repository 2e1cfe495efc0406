#pragma once
// The process-wide key listener focus. In this system only the editor window's key
// listener takes it, when a mouse-down is not handled; that moves the keyboard to the
// editor window and so away from any control that was editing. Window thread only.
#include "ui/core/UfwListeners.h"

class CUfwWindow;

class CUfwKey {
 public:
  virtual ~CUfwKey();
  virtual bool KeyDown(int code, intptr_t data);
  virtual bool KeyUp(int code, intptr_t data);
  virtual bool KeyTyped(int code, intptr_t data);
  // The listener hears OnKeyFocusLost and is forgotten.
  virtual void ReleaseFocus();

  static CUfwKey* Instance();

  // The same listener again does nothing. Otherwise the previous listener is dropped
  // without notice, the window takes the keyboard and the listener hears OnKeyFocusGained.
  void SetFocus(CUfwKeyListener* listener, CUfwWindow* window);
  // Forgets the listener without notice and leaves nobody with the keyboard.
  void DropFocus();
  CUfwKeyListener* GetFocus() const { return m_listener; }
  CUfwWindow* GetFocusWindow() const { return m_window; }
  // A window that goes away must not stay the focus window.
  void ForgetWindow(CUfwWindow* window);

 private:
  friend bool UfwKeyAcquire();
  CUfwKey() = default;

  CUfwKeyListener* m_listener = nullptr;
  CUfwWindow* m_window = nullptr;
};

bool UfwKeyAcquire();
void UfwKeyRelease();
