#include "ui/core/CUfwVstEditor.h"

#include <algorithm>

#include "base/dialogs/MessageBox.h"
#include "base/MessageLoop.h"
#include "base/Trace.h"
#include "ui/core/CUfwControl.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/CUfwKey.h"
#include "ui/core/CUfwMouse.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/core/CUfwWindowLayer.h"
#include "ui/dialogs/UfwFileDialogWindow.h"
#include "ui/dialogs/UfwMessageBoxWindow.h"
#include "ui/dialogs/UfwModal.h"
#include "ui/core/UfwNativeSurface.h"
#include "ui/dialogs/UfwProgressWindow.h"

using Ufw::NativeEvent;
using Ufw::NativeEventType;

int UfwKnobMode = 2;

namespace {
std::atomic<int> instanceCount{0};
}

CUfwVstEditor::CUfwVstEditor(AudioEffect* effect) : AEffEditor(effect) { ++instanceCount; }

CUfwVstEditor::~CUfwVstEditor() {
  if (m_native != nullptr || m_singletonsHeld) close();
  StopRepaintThread();
  if (m_preparedSystem != nullptr && m_preparedSystem == &Ufw::NativeWindowSystem()) m_preparedSystem->Release();
  --instanceCount;
}

int CUfwVstEditor::GetInstanceCount() { return instanceCount.load(); }

// ---------------------------------------------------------------------------------
// Plug-in interface

void CUfwVstEditor::PrepareWindowSystem() {
  if (m_preparedSystem != nullptr) return;
  m_preparedSystem = &Ufw::NativeWindowSystem();
  m_preparedSystem->Prepare();
}

bool CUfwVstEditor::getRect(ERect** rect) {
  // A host asks for the size just before it opens the window.
  PrepareWindowSystem();
  m_hostRect.top = static_cast<VstInt16>(m_editorRect.top);
  m_hostRect.left = static_cast<VstInt16>(m_editorRect.left);
  m_hostRect.bottom = static_cast<VstInt16>(m_editorRect.bottom);
  m_hostRect.right = static_cast<VstInt16>(m_editorRect.right);
  *rect = &m_hostRect;
  return true;
}

bool CUfwVstEditor::open(void* parent) {
  PrepareWindowSystem();
  systemWindow_ = parent;
  if (!m_singletonsHeld) {
    UfwMouseAcquire();
    UfwKeyAcquire();
    m_singletonsHeld = true;
  }
  {
    CUfwUiAutoLock hold(m_uiLock);
    m_frameWanted = 0;
    m_framePresented = 0;
    if (CreateLayers()) m_repaint = true;
  }
  // The repaint thread builds and paints the first picture while the window is made (the
  // display's connection may still be on its way); it shows it once the window is there.
  // Not at the host's first idle, which may come a long while later.
  if (m_threadOption) StartRepaintThread();
  std::unique_ptr<Ufw::INativeWindow> native = Ufw::NativeWindowSystem().CreateChild(
      reinterpret_cast<uintptr_t>(parent), m_editorRect.left, m_editorRect.top, m_editorRect.right - m_editorRect.left,
      m_editorRect.bottom - m_editorRect.top, this);
  if (!native) {
    StopRepaintThread();
    DestroyLayers();
    m_repaint = false;
    return true;
  }
  // From now on questions, errors and progress can be shown in windows of their own, and
  // files chosen in dialogs of their own.
  Ufw::InstallDrawnMessageBoxes();
  Ufw::InstallDrawnProgressDialog();
  Ufw::InstallDrawnFileDialogs();
  m_native = native.release();
  UfwAddThreadWindow(this);
  RegisterDropTarget();
  // A first picture painted before the window was there waits for the next step.
  m_pacer.Poke();
  return true;
}

void CUfwVstEditor::close() {
  m_repaint = false;
  // Not under the UI lock: the repaint thread may be waiting for it to finish its tick.
  StopRepaintThread();
  ReleaseKeyFocus(nullptr);
  DestroyLayers();
  if (CUfwKey* key = CUfwKey::Instance(); key != nullptr && key->GetFocus() == this) key->DropFocus();
  if (CUfwMouse* mouse = CUfwMouse::Instance()) {
    if (mouse->GetCaptureWindow() == this) mouse->ReleaseCapture();
    mouse->ForgetWindow(this);
  }
  UfwForgetFocusTarget(GetFocusTarget());
  UfwForgetFocusTarget(m_keyFocus);
  if (m_singletonsHeld) {
    m_singletonsHeld = false;
    UfwKeyRelease();
    UfwMouseRelease();
  }
  UfwRemoveThreadWindow(this);
  Destroy();
  systemWindow_ = nullptr;
}

void CUfwVstEditor::idle() {
  // The host's idle call is one of the moments the window thread serves its messages;
  // what they changed may need the idle work.
  if (Ufw::MessageLoop::Current().PumpPending() > 0) m_pacer.Poke();
  if (!m_threadOption) {
    IdleStep(false);
    return;
  }
  if (m_thread.Joinable()) {
    // The repaint thread sleeps: the backstop's idle work is done here rather than
    // waking it.
    if (m_pacer.TakeBackstop()) IdleStep(false);
    return;
  }
  StartRepaintThread();
}

void CUfwVstEditor::StartRepaintThread() {
  if (m_rootLayer == nullptr || m_thread.Joinable()) return;
  m_pacer.Start(m_tickPeriod, m_quietAfter, m_backstop);
  const bool started = m_thread.Start(
      [this] {
        while (m_pacer.WaitForTick()) {
          IdleStep(true);
          m_pacer.TickDone();
        }
      },
      Ufw::ThreadPriority::Normal, "UfwRepaint");
  if (!started) UfwMessageBoxNoOwner("Failed to create event", "Error", 0, 0);
}

void CUfwVstEditor::IdleStep(bool tick) {
  CUfwUiAutoLock hold(m_uiLock);
  // A frame asked for during the step may miss changes the step made before: it is the
  // next step's.
  const uint32_t wanted = m_frameWanted.load();
  if (tick)
    OnRepaintTick();
  else
    OnIdle();
  // While presents are held the screen lags the picture: a later step marks the frame.
  if (wanted <= m_framePresented.load() || PresentsHeld()) return;
  m_framePresented = wanted;
  if (m_native != nullptr) m_native.load()->MarkFrame(wanted);
}

uint32_t CUfwVstEditor::RequestFrame() {
  const uint32_t frame = m_frameWanted.fetch_add(1) + 1;
  m_pacer.Poke();
  return frame;
}

void CUfwVstEditor::WantFrame(uint32_t frame) {
  uint32_t wanted = m_frameWanted.load();
  while (wanted < frame && !m_frameWanted.compare_exchange_weak(wanted, frame)) {
  }
  m_pacer.Poke();
}

void CUfwVstEditor::StopRepaintThread() {
  if (!m_thread.Joinable()) return;
  m_pacer.Stop();
  m_thread.Join();
}

void CUfwVstEditor::Invalidate(const CUfwRect* rect) {
  CUfwWindow::Invalidate(rect);
  m_pacer.NoteChange();
}

bool CUfwVstEditor::setKnobMode(VstInt32 mode) {
  UfwKnobMode = mode;
  return false;
}

// ---------------------------------------------------------------------------------
// Window

bool CUfwVstEditor::CreateLayers() {
  if (m_rootLayer != nullptr) return false;
  auto* root = new CUfwWindowLayer();
  if (!root->Create(0, 0, m_editorRect.right - m_editorRect.left, m_editorRect.bottom - m_editorRect.top, nullptr)) {
    delete root;
    return false;
  }
  root->SetWindow(this);
  m_rootLayer = root;
  return true;
}

bool CUfwVstEditor::GetClientRect(CUfwRect* rect) { return CUfwWindow::GetClientRect(rect); }

void CUfwVstEditor::Present(const CUfwRect* rect) {
  // A present of the whole window answers what the window system asked for until now: the
  // next tick need not copy it again. (Cleared first: a request after it stays.)
  if (rect == nullptr && !PresentsHeld() && m_rootLayer != nullptr && m_native != nullptr && m_native.load()->IsAlive())
    m_repaint = false;
  CUfwWindow::Present(rect);
  m_pacer.NoteChange();
}

bool CUfwVstEditor::SetClientSize(int width, int height, bool redraw) {
  if (m_native == nullptr) return false;
  const int dw = width - (m_editorRect.right - m_editorRect.left);
  const int dh = height - (m_editorRect.bottom - m_editorRect.top);
  if (!m_native.load()->ResizeParentBy(dw, dh)) {
    UfwMessageBoxNoOwner("Failed to resize parent window.", "Error", 0, 0);
    return false;
  }
  if (!m_native.load()->Resize(width, height)) {
    UfwMessageBoxNoOwner("Failed to resize own window.", "Error", 0, 0);
    return false;
  }
  if (m_rootLayer != nullptr) m_rootLayer->Resize(width, height, true);
  m_editorRect.right = m_editorRect.left + width;
  m_editorRect.bottom = m_editorRect.top + height;
  OnSize(width, height);
  if (redraw) Present(nullptr);
  return true;
}

bool CUfwVstEditor::OnEditorPaint() {
  m_repaint = true;
  return true;
}

void CUfwVstEditor::OnRepaintTick() {
  // The idle work first: a whole-window copy never shows layers that have not painted.
  OnIdle();
  if (!PresentsHeld() && m_repaint.exchange(false)) {
    if (m_rootLayer != nullptr && m_rootLayer->GetOffscreen() != nullptr && m_native != nullptr &&
        m_native.load()->IsAlive()) {
      CUfwNativeSurface surface(m_native);
      CUfwDrawContext ctx(&surface);
      m_rootLayer->GetOffscreen()->CopyAllTo(&ctx);
    } else if (m_rootLayer == nullptr) {
      // Nothing to show yet: keep the request for when there is.
      m_repaint = true;
    }
  }
}

// ---------------------------------------------------------------------------------
// Events of the native window: the editor's window procedure

void CUfwVstEditor::OnNativeEvent(const NativeEvent& e) {
  // Input keeps the ticks going (a held scroll arrow, a drag); whatever the event changed
  // is seen by the tick it wakes, once the lock is free.
  struct ChangeWhenDone {
    CUfwRepaintPacer& pacer;
    ~ChangeWhenDone() { pacer.NoteChange(); }
  } change{m_pacer};
  // What only sets a flag for the repaint thread does not wait for the UI lock: the
  // window's first Expose comes while the repaint thread draws the first picture, and
  // the host's thread must not wait for that.
  switch (e.type) {
    case NativeEventType::Paint:
      OnEditorPaint();
      return;
    case NativeEventType::FrameRequest:
      WantFrame(e.frame);
      return;
    case NativeEventType::SetFocus:
    case NativeEventType::Close:
      return;
    default:
      break;
  }
  CUfwUiAutoLock hold(m_uiLock);
  switch (e.type) {
    case NativeEventType::CaptureChanged:
      OnEditorCaptureChanged();
      return;
    case NativeEventType::KillFocus:
      // The user went to another window: an in-place edit ends as it does on losing focus.
      UfwNativeFocusLeft(m_native);
      return;
    case NativeEventType::Destroyed:
      // The host destroyed its window before closing us: nothing reaches the screen now.
      m_repaint = false;
      if (CUfwMouse* mouse = CUfwMouse::Instance(); mouse != nullptr && mouse->GetCaptureWindow() == this)
        mouse->CancelCapture();
      return;
    default:
      break;
  }
  if (UfwEditorInputBlocked()) return;
  const CUfwControl::InputScope input(e.time);
  switch (e.type) {
    case NativeEventType::MouseMove: OnEditorMouseMove(e.screenX, e.screenY, e.modifiers); break;
    case NativeEventType::LButtonDown: OnEditorLButtonDown(e.screenX, e.screenY, e.modifiers); break;
    case NativeEventType::LButtonDblClk: OnEditorLButtonDblClk(e.screenX, e.screenY, e.modifiers); break;
    case NativeEventType::LButtonUp: OnEditorLButtonUp(e.screenX, e.screenY, e.modifiers); break;
    case NativeEventType::RButtonDown: OnEditorRButtonDown(e.screenX, e.screenY, e.modifiers); break;
    case NativeEventType::RButtonDblClk: OnEditorRButtonDblClk(e.screenX, e.screenY, e.modifiers); break;
    case NativeEventType::RButtonUp: OnEditorRButtonUp(e.screenX, e.screenY, e.modifiers); break;
    case NativeEventType::MButtonDown: OnEditorMButtonDown(e.screenX, e.screenY, e.modifiers); break;
    case NativeEventType::MButtonDblClk: OnEditorMButtonDblClk(e.screenX, e.screenY, e.modifiers); break;
    case NativeEventType::MButtonUp: OnEditorMButtonUp(e.screenX, e.screenY, e.modifiers); break;
    case NativeEventType::MouseWheel: OnEditorMouseWheel(e.screenX, e.screenY, e.wheelDelta, e.modifiers); break;
    case NativeEventType::KeyDown:
    case NativeEventType::KeyUp:
    case NativeEventType::Char: KeyEvent(e); break;
    case NativeEventType::DragEnter:
    case NativeEventType::DragOver:
    case NativeEventType::DragLeave:
    case NativeEventType::Drop: {
      const UfwDragEffect effect = OnNativeDrag(e);
      if (e.dropEffect != nullptr) *e.dropEffect = effect;
      break;
    }
    default: break;
  }
}

void CUfwVstEditor::KeyEvent(const NativeEvent& e) {
  // Keys reach the control holding this window's key focus; the editor window's own keys
  // are not passed on.
  if (UfwNativeFocus() != m_keyFocus) return;
  switch (e.type) {
    case NativeEventType::KeyDown: m_keyFocus->OnWin32KeyDown(e.keyCode, false, e.modifiers); break;
    case NativeEventType::KeyUp: m_keyFocus->OnWin32KeyUp(e.keyCode, e.modifiers); break;
    case NativeEventType::Char: m_keyFocus->OnWin32Char(e.character); break;
    default: break;
  }
}

void CUfwVstEditor::GiveKeyboardToEditor() {
  if (CUfwKey* key = CUfwKey::Instance(); key != nullptr && key->GetFocus() != this) key->SetFocus(this, this);
  // Every unhandled click takes the keyboard back to the editor window, also when the
  // editor's listener already had the key focus, so that each one ends in-place editing.
  UfwSetNativeFocus(GetFocusTarget());
}

void CUfwVstEditor::ButtonDown(int x, int y, UfwKeyModifiers mods, ScreenOp op) {
  CUfwMouse* mouse = CUfwMouse::Instance();
  if (mouse == nullptr) return;
  if (CUfwMouseListener* holder = mouse->GetCaptureHolder()) {
    (holder->*op)(mouse, x, y, mods);
    return;
  }
  CUfwMouseListener* window = static_cast<CUfwWindow*>(this);
  if (!(window->*op)(mouse, x, y, mods)) GiveKeyboardToEditor();
}

void CUfwVstEditor::ButtonUp(int x, int y, UfwKeyModifiers mods, ScreenOp op) {
  CUfwMouse* mouse = CUfwMouse::Instance();
  if (mouse == nullptr) return;
  CUfwMouseListener* holder = mouse->GetCaptureHolder();
  CUfwMouseListener* target = holder != nullptr ? holder : static_cast<CUfwWindow*>(this);
  if (!(target->*op)(mouse, x, y, mods)) mouse->ReleaseCapture();
  // A pointer grab must never outlive the gesture that took it, or the host's other
  // windows would get no clicks.
  if (mouse->GetCaptureHolder() == nullptr && m_native != nullptr && m_native.load()->HasCapture())
    m_native.load()->ReleaseCapture();
}

void CUfwVstEditor::OnEditorLButtonDown(int x, int y, UfwKeyModifiers mods) {
  ButtonDown(x, y, mods, &CUfwMouseListener::OnScreenLButtonDown);
}
void CUfwVstEditor::OnEditorLButtonDblClk(int x, int y, UfwKeyModifiers mods) {
  ButtonDown(x, y, mods, &CUfwMouseListener::OnScreenLButtonDblClk);
}
void CUfwVstEditor::OnEditorLButtonUp(int x, int y, UfwKeyModifiers mods) {
  ButtonUp(x, y, mods, &CUfwMouseListener::OnScreenLButtonUp);
}
void CUfwVstEditor::OnEditorRButtonDown(int x, int y, UfwKeyModifiers mods) {
  ButtonDown(x, y, mods, &CUfwMouseListener::OnScreenRButtonDown);
}
void CUfwVstEditor::OnEditorRButtonDblClk(int x, int y, UfwKeyModifiers mods) {
  ButtonDown(x, y, mods, &CUfwMouseListener::OnScreenRButtonDblClk);
}
void CUfwVstEditor::OnEditorRButtonUp(int x, int y, UfwKeyModifiers mods) {
  ButtonUp(x, y, mods, &CUfwMouseListener::OnScreenRButtonUp);
}
void CUfwVstEditor::OnEditorMButtonDown(int x, int y, UfwKeyModifiers mods) {
  ButtonDown(x, y, mods, &CUfwMouseListener::OnScreenMButtonDown);
}
void CUfwVstEditor::OnEditorMButtonDblClk(int x, int y, UfwKeyModifiers mods) {
  ButtonDown(x, y, mods, &CUfwMouseListener::OnScreenMButtonDblClk);
}
void CUfwVstEditor::OnEditorMButtonUp(int x, int y, UfwKeyModifiers mods) {
  ButtonUp(x, y, mods, &CUfwMouseListener::OnScreenMButtonUp);
}

void CUfwVstEditor::OnEditorMouseMove(int x, int y, UfwKeyModifiers mods) {
  CUfwMouse* mouse = CUfwMouse::Instance();
  if (mouse == nullptr) return;
  CUfwMouseListener* holder = mouse->GetCaptureHolder();
  // The window's own cursor comes back on every move that nobody captures; a control
  // under the pointer sets its own again.
  if (holder == nullptr && m_native != nullptr) m_native.load()->SetCursor(Ufw::CursorShape::Arrow);
  CUfwMouseListener* target = holder != nullptr ? holder : static_cast<CUfwWindow*>(this);
  target->OnScreenMouseMove(mouse, x, y, mods);
}

void CUfwVstEditor::OnEditorMouseWheel(int x, int y, int delta, UfwKeyModifiers mods) {
  CUfwMouse* mouse = CUfwMouse::Instance();
  if (mouse == nullptr) return;
  CUfwMouseListener* holder = mouse->GetCaptureHolder();
  CUfwMouseListener* target = holder != nullptr ? holder : static_cast<CUfwWindow*>(this);
  target->OnScreenMouseWheel(mouse, x, y, 0, delta, mods);
}

void CUfwVstEditor::OnEditorCaptureChanged() {
  if (CUfwMouse* mouse = CUfwMouse::Instance()) mouse->CancelCapture();
}
