#include "ui/core/CUfwKeyFocus.h"

#include "ui/core/CUfwWindow.h"

UfwFocusKeyCode UfwFocusKeyCodeOf(int virtualKey) {
  switch (virtualKey) {
    case 37: return kUfwKeyLeft;
    case 39: return kUfwKeyRight;
    case 38: return kUfwKeyUp;
    case 40: return kUfwKeyDown;
    case 46: return kUfwKeyDelete;
    default: return virtualKey;
  }
}

CUfwKeyFocus::~CUfwKeyFocus() { UfwForgetFocusTarget(this); }

Ufw::INativeWindow* CUfwKeyFocus::FocusWindow() { return m_window != nullptr ? m_window->GetNativeWindow() : nullptr; }

void CUfwKeyFocus::OnWin32SetFocus() {
  m_focused = true;
  if (m_listener != nullptr) m_listener->OnKeyFocusSet(this);
}

void CUfwKeyFocus::OnWin32KillFocus() {
  m_focused = false;
  if (m_listener != nullptr) m_listener->OnKeyFocusKilled(this);
}

bool CUfwKeyFocus::OnWin32KeyDown(int virtualKey, bool repeatBit, UfwKeyModifiers mods) {
  if (m_listener == nullptr) return false;
  const UfwFocusKeyCode code = UfwFocusKeyCodeOf(virtualKey);
  // Held keys arrive as further key-downs; only a message flagged as a repeat goes to
  // OnFocusKeyRepeat, and the window system never flags one.
  return repeatBit ? m_listener->OnFocusKeyRepeat(this, code, 0, mods) : m_listener->OnFocusKeyDown(this, code, 0, mods);
}

bool CUfwKeyFocus::OnWin32KeyUp(int virtualKey, UfwKeyModifiers mods) {
  if (m_listener == nullptr) return false;
  return m_listener->OnFocusKeyUp(this, UfwFocusKeyCodeOf(virtualKey), 0, mods);
}

bool CUfwKeyFocus::OnWin32Char(int character) {
  if (m_listener == nullptr || character < 32 || character >= 128) return false;
  return m_listener->OnFocusChar(this, character & 0x7F);
}

bool CUfwKeyFocus::CreateEditWindow() {
  if (m_hasEdit || FocusWindow() == nullptr) return false;
  m_hasEdit = true;
  return true;
}

void CUfwKeyFocus::DestroyEditWindow() {
  // Destroying a focused edit leaves nobody focused; whoever was told already knows.
  if (UfwNativeFocus() == this) UfwForgetFocusTarget(this);
  m_focused = false;
  m_hasEdit = false;
}

bool CUfwKeyFocus::SetFocus(CUfwKeyFocusListener* listener) {
  if (listener == nullptr || FocusWindow() == nullptr) return false;
  if (listener == m_listener && m_hasEdit) {
    UfwSetNativeFocus(this);
    return true;
  }
  // The old edit loses the focus first, so its listener hears OnKeyFocusKilled.
  if (UfwNativeFocus() == this) UfwSetNativeFocus(nullptr);
  m_listener = nullptr;
  DestroyEditWindow();
  m_listener = listener;
  if (!CreateEditWindow()) {
    m_listener = nullptr;
    return false;
  }
  UfwSetNativeFocus(this);
  return true;
}

void CUfwKeyFocus::ReleaseFocus(CUfwKeyFocusListener*) {
  CUfwKeyFocusListener* listener = m_listener;
  if (listener == nullptr) return;
  // Forgotten before it is told: a listener that gives up the focus again while it hears
  // of the loss (an edit ending) must not hear of it twice. One that already lost the
  // focus to another window has been told.
  const bool wasFocused = m_focused;
  m_listener = nullptr;
  DestroyEditWindow();
  if (wasFocused) listener->OnKeyFocusKilled(this);
}
