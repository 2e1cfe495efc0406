#include "ui/core/CUfwMouse.h"

#include "ui/core/CUfwWindow.h"
#include "ui/platform/NativeWindow.h"

namespace {
CUfwMouse* instance = nullptr;
int useCount = 0;

using Ufw::CursorShape;
constexpr CursorShape kCursorTable[CUfwMouse::kCursorCount] = {
    CursorShape::Arrow, CursorShape::Arrow, CursorShape::Arrow, CursorShape::Arrow, CursorShape::IBeam,
    CursorShape::Cross, CursorShape::Arrow, CursorShape::Wait,  CursorShape::Arrow, CursorShape::Arrow,
    CursorShape::Hand,  CursorShape::Wait,  CursorShape::Wait,  CursorShape::Wait,  CursorShape::Wait,
    CursorShape::SizeWE, CursorShape::SizeWE, CursorShape::SizeWE,
};
}  // namespace

CUfwMouse::~CUfwMouse() { CancelCapture(); }

CUfwMouse* CUfwMouse::Instance() { return instance; }

void CUfwMouse::CancelCapture() {
  CUfwMouseListener* holder = m_holder;
  m_holder = nullptr;
  m_captureWindow = nullptr;
  if (holder != nullptr) holder->OnCaptureLost(this);
}

void CUfwMouse::SetCapture(CUfwMouseListener* listener, CUfwWindow* window) {
  if (window != nullptr) {
    Ufw::INativeWindow* native = window->GetNativeWindow();
    if (native != nullptr && !native->HasCapture()) {
      // Taking the pointer from another of our windows tells that one first.
      native->SetCapture();
    }
    m_captureWindow = window;
  }
  CUfwMouseListener* previous = m_holder;
  m_holder = listener;
  if (previous != nullptr) previous->OnCaptureLost(this);
}

void CUfwMouse::ReleaseCapture() {
  CUfwWindow* window = m_captureWindow;
  m_captureWindow = nullptr;
  if (window != nullptr) {
    // The native window reports CaptureChanged at once; the editor cancels the capture.
    if (Ufw::INativeWindow* native = window->GetNativeWindow()) native->ReleaseCapture();
  }
  CUfwMouseListener* holder = m_holder;
  m_holder = nullptr;
  if (holder != nullptr) holder->OnCaptureLost(this);
}

void CUfwMouse::Record(CUfwWindow* window, int screenX, int screenY, int clientX, int clientY,
                       UfwKeyModifiers mods) {
  m_window = window;
  m_screenX = screenX;
  m_screenY = screenY;
  m_clientX = clientX;
  m_clientY = clientY;
  m_modifiers = mods;
}

void CUfwMouse::ForgetWindow(CUfwWindow* window) {
  if (m_window == window) m_window = nullptr;
  if (m_captureWindow == window) m_captureWindow = nullptr;
}

bool UfwMouseAcquire() {
  if (instance == nullptr) instance = new CUfwMouse();
  ++useCount;
  return true;
}

void UfwMouseRelease() {
  if (useCount == 0) return;
  if (--useCount == 0) {
    delete instance;
    instance = nullptr;
  }
}

void UfwSetCursorByIndex(int index) {
  if (instance == nullptr || index < 0 || index >= CUfwMouse::kCursorCount) return;
  CUfwWindow* window = instance->GetLastWindow();
  if (window == nullptr) return;
  if (Ufw::INativeWindow* native = window->GetNativeWindow()) native->SetCursor(kCursorTable[index]);
}
