#include "ui/core/CUfwKey.h"

#include "ui/core/CUfwWindow.h"
#include "ui/core/UfwNativeFocus.h"
#include "ui/core/UfwTrace.h"

namespace {
CUfwKey* instance = nullptr;
int useCount = 0;
}  // namespace

CUfwKey::~CUfwKey() = default;

CUfwKey* CUfwKey::Instance() { return instance; }

bool CUfwKey::KeyDown(int code, intptr_t data) { return m_listener != nullptr && m_listener->OnKeyDown(this, code, data); }
bool CUfwKey::KeyUp(int code, intptr_t data) { return m_listener != nullptr && m_listener->OnKeyUp(this, code, data); }
bool CUfwKey::KeyTyped(int code, intptr_t data) {
  return m_listener != nullptr && m_listener->OnKeyTyped(this, code, data);
}

void CUfwKey::SetFocus(CUfwKeyListener* listener, CUfwWindow* window) {
  if (listener == m_listener) {
    UfwTraceHook("CUfwKey::SetFocus() - already focused.");
    return;
  }
  UfwSetNativeFocus(nullptr);
  m_listener = listener;
  m_window = window;
  if (window != nullptr) UfwSetNativeFocus(window->GetFocusTarget());
  if (listener != nullptr) listener->OnKeyFocusGained(this);
}

void CUfwKey::ReleaseFocus() {
  CUfwKeyListener* listener = m_listener;
  if (listener != nullptr) listener->OnKeyFocusLost(this);
  m_listener = nullptr;
  m_window = nullptr;
}

void CUfwKey::DropFocus() {
  UfwSetNativeFocus(nullptr);
  m_listener = nullptr;
  m_window = nullptr;
}

void CUfwKey::ForgetWindow(CUfwWindow* window) {
  if (m_window != window) return;
  m_listener = nullptr;
  m_window = nullptr;
}

bool UfwKeyAcquire() {
  if (instance == nullptr) instance = new CUfwKey();
  ++useCount;
  return true;
}

void UfwKeyRelease() {
  if (useCount == 0) return;
  if (--useCount == 0) {
    delete instance;
    instance = nullptr;
  }
}
