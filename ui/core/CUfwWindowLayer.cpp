/*
 * Implements the life of a layer, its list of controls and the conversion of coordinates between
 * screen, window and layer. A layer is created hidden, becomes part of the picture at Show, and
 * hands its area to the window's Compose whenever its place, size or visibility changes. Input
 * comes in as screen points, is shifted by the layer's origin and offered to the controls in list
 * order, with the layer's own handler as the fallback. Handlers may change the control list while
 * it is being walked, so the walks use copies. Teardown runs under the window's UI lock and must
 * finish with the window before the pointer to it is cleared.
 */
#include "ui/core/CUfwWindowLayer.h"

#include <algorithm>
#include <new>

#include "ui/core/CUfwControl.h"
#include "ui/core/CUfwKey.h"
#include "ui/core/CUfwMouse.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/core/CUfwUiLock.h"
#include "ui/core/CUfwWindow.h"

namespace {
// Left and top belong to the rectangle, right and bottom do not: with left 10 and right 20, x = 10
// is inside and x = 20 is outside. Two controls that share an edge therefore never both claim a
// point, and an empty rectangle contains none.
bool Inside(const CUfwRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
}  // namespace

CUfwWindowLayer::CUfwWindowLayer() = default;

namespace {
// Teardown holds the window's UI lock itself, so that no caller can take a layer away
// while the repaint thread composes it.
class WindowLockHold {
 public:
  // The lock is fetched once and kept, so the destructor leaves the same lock even after Destroy
  // has cleared m_window. Without a window or without a UI lock the guard does nothing.
  explicit WindowLockHold(CUfwWindow* window) : m_lock(window != nullptr ? window->GetUiLock() : nullptr) {
    if (m_lock != nullptr) m_lock->Enter();
  }
  ~WindowLockHold() {
    if (m_lock != nullptr) m_lock->Leave();
  }
  // A copied guard would leave the lock a second time.
  WindowLockHold(const WindowLockHold&) = delete;
  WindowLockHold& operator=(const WindowLockHold&) = delete;

 private:
  CUfwUiLock* m_lock;
};
}  // namespace

CUfwWindowLayer::~CUfwWindowLayer() {
  // A layer already destroyed has no m_window but may still be listed, so the listing window
  // supplies the lock then. Destroy enters the same lock again inside this hold, so the lock must
  // allow nested entry by one thread.
  WindowLockHold hold(m_window != nullptr ? m_window : m_listedIn);
  // Virtual calls made from here reach this class's versions, not those of a derived page. A page
  // whose TearDownLayers has work to do must be destroyed before its destructor gets this far.
  if (m_created) Destroy();
  if (m_listedIn != nullptr) m_listedIn->RemoveLayer(this, false);
  // A layer deleted without Destroy must not stay the window's capture holder.
  if (CUfwMouse* mouse = CUfwMouse::Instance(); mouse != nullptr && mouse->GetCaptureHolder() == this)
    mouse->CancelCapture();
}

// ---------------------------------------------------------------------------------
// Life

bool CUfwWindowLayer::Create(int x, int y, int width, int height, CUfwWindow* window) {
  // A bitmap that cannot be made is reported by the offscreen itself; the layer stands.
  auto* offscreen = new (std::nothrow) CUfwOffscreenContext(width, height);
  // Nothing has been changed yet, so a failed allocation leaves the layer as it was.
  if (offscreen == nullptr) return false;
  delete m_offscreen;
  m_offscreen = offscreen;
  // Edges are stored, not sizes: Create(10, 20, 100, 50) gives left 10, top 20, right 110, bottom
  // 70.
  m_rect = CUfwRect{x, y, x + width, y + height};
  m_window = window;
  // Set before BuildLayers runs, because Show, Move, ComposeRect and others refuse to work on a
  // layer that is not created.
  m_created = true;
  m_visible = false;
  if (window != nullptr) window->AddLayer(this, false);
  m_buildPending = m_buildAtShow;
  // A postponed build counts as success. When BuildLayers fails, Create answers false but the
  // layer stays created, with its offscreen and window, until Destroy.
  return m_buildPending || BuildLayers();
}

void CUfwWindowLayer::BuildIfPending() {
  if (!m_created || !m_buildPending) return;
  // Cleared before the build, so that a Show called from within BuildLayers does not start a
  // second one.
  m_buildPending = false;
  // The layer stands without its controls, as when Create's build fails.
  BuildLayers();
}

bool CUfwWindowLayer::Destroy() {
  if (!m_created) return false;
  WindowLockHold hold(m_window);
  // Keyboard focus can be held in two places, the window and the global CUfwKey, and is given up
  // in both along with the mouse capture, so that none of them keeps pointing at this layer.
  if (m_window != nullptr && m_window->HasKeyFocus(this)) m_window->ReleaseKeyFocus(this);
  if (CUfwKey* key = CUfwKey::Instance(); key != nullptr && key->GetFocus() == this) key->DropFocus();
  if (CUfwMouse* mouse = CUfwMouse::Instance(); mouse != nullptr && mouse->GetCaptureHolder() == this)
    mouse->ReleaseCapture();
  // A refusal ends here: the layer stays created and keeps its controls and offscreen.
  if (!TearDownLayers()) return false;
  m_buildPending = false;
  // Must come while m_created and m_window are still set, since Hide does nothing without the
  // first and needs the second to record the area the layer uncovers.
  Hide(false);
  RemoveAllControls();
  delete m_offscreen;
  m_offscreen = nullptr;
  m_window = nullptr;
  m_rect = CUfwRect{0, 0, 0, 0};
  m_created = false;
  return true;
}

bool CUfwWindowLayer::Resize(int width, int height, bool redraw) {
  if (m_offscreen == nullptr) return false;
  // The hook gets pointers and may adjust the size before it is applied.
  OnResizing(&width, &height);
  const int oldWidth = m_rect.right - m_rect.left, oldHeight = m_rect.bottom - m_rect.top;
  // The offscreen goes first: if it cannot take the new size, m_rect keeps the old one and the two
  // still agree.
  if (!m_offscreen->Resize(width, height)) return false;
  m_rect.right = m_rect.left + width;
  m_rect.bottom = m_rect.top + height;
  OnResize(width, height);
  if (redraw && m_window != nullptr) {
    // Covers the larger of old and new in each direction. Shrinking from 200 to 150 wide still
    // composes 200, so the strip of 50 that the layer gave up shows what lies beneath.
    const CUfwRect area{m_rect.left, m_rect.top, m_rect.left + std::max(oldWidth, width),
                        m_rect.top + std::max(oldHeight, height)};
    m_window->Compose(&area, true);
  }
  return true;
}

bool CUfwWindowLayer::Move(int x, int y, bool redraw) {
  if (!m_created) return false;
  OnMoving(&x, &y);
  const CUfwRect old = m_rect;
  m_rect = CUfwRect{x, y, x + (old.right - old.left), y + (old.bottom - old.top)};
  OnMove(x, y);
  if (m_window != nullptr && m_visible) {
    // The bounding box of both places: a layer moved from 10..110 to 60..160 composes 10..160,
    // which clears the old picture and draws the new. Unlike in Resize, a false redraw still
    // records the area for later.
    const CUfwRect area{std::min(old.left, m_rect.left), std::min(old.top, m_rect.top),
                        std::max(old.right, m_rect.right), std::max(old.bottom, m_rect.bottom)};
    m_window->Compose(&area, redraw);
  }
  return true;
}

bool CUfwWindowLayer::Show(bool now) {
  if (!m_created) return false;
  BuildIfPending();
  // Set before the missed draws, because controls put off their drawing while the layer is hidden,
  // and before Compose, which blends visible layers.
  m_visible = true;
  if (m_drawMissed) {
    // Cleared first, so that a draw noted as missed during DrawMissed is kept for the next Show.
    m_drawMissed = false;
    DrawMissed();
  }
  if (m_window != nullptr) m_window->Compose(&m_rect, now);
  return true;
}

bool CUfwWindowLayer::Hide(bool now) {
  if (!m_created) return false;
  // Cleared before Compose, so that the area is rebuilt without this layer.
  m_visible = false;
  if (m_window != nullptr) m_window->Compose(&m_rect, now);
  return true;
}

void CUfwWindowLayer::DrawMissed() {
  // A control may remove controls while it draws: walk a copy.
  const std::vector<CUfwControl*> controls = m_controls;
  for (CUfwControl* control : controls)
    if (control->NeedsRedraw() || control->NeedsErase()) control->Update(false, false);
}

// ---------------------------------------------------------------------------------
// Controls

bool CUfwWindowLayer::AddControl(CUfwControl* control, bool redraw) {
  if (control == nullptr) return false;
  // The owner is set before the control is marked or drawn, so Update can already reach its layer.
  control->SetOwner(this);
  m_controls.push_back(control);
  control->SetNeedsRedraw();
  if (redraw) control->Update(true, true);
  return true;
}

void CUfwWindowLayer::DetachControl(CUfwControl* control) {
  // The owner is cleared last, so both calls before it still find the control attached. The
  // control itself is not deleted.
  control->LeaveKeyFocusOrder();
  control->DetachFromLayer(this);
  control->SetOwner(nullptr);
}

bool CUfwWindowLayer::RemoveControl(CUfwControl* control) {
  const auto it = std::find(m_controls.begin(), m_controls.end(), control);
  if (it == m_controls.end()) return false;
  DetachControl(control);
  // Erased by value rather than through the iterator, which would be invalid if detaching the
  // control changed the list.
  std::erase(m_controls, control);
  return true;
}

void CUfwWindowLayer::RemoveAllControls() {
  // The list is read afresh on each pass, so a control that removes others while being detached
  // does no harm.
  while (!m_controls.empty()) {
    CUfwControl* control = m_controls.back();
    DetachControl(control);
    std::erase(m_controls, control);
  }
}

CUfwControl* CUfwWindowLayer::GetControl(int index) const {
  if (index < 0 || index >= static_cast<int>(m_controls.size())) return nullptr;
  return m_controls[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------
// Output

void CUfwWindowLayer::PresentAll() {
  if (m_created && m_window != nullptr) m_window->Present(&m_rect);
}

void CUfwWindowLayer::PresentRect(const CUfwRect* rect) {
  if (!m_created || m_window == nullptr || rect == nullptr) return;
  const CUfwRect moved{rect->left + m_rect.left, rect->top + m_rect.top, rect->right + m_rect.left,
                       rect->bottom + m_rect.top};
  m_window->Present(&moved);
}

void CUfwWindowLayer::ComposeRect(const CUfwRect* rect, bool now) {
  if (!m_created || m_window == nullptr || rect == nullptr) return;
  const CUfwRect moved{rect->left + m_rect.left, rect->top + m_rect.top, rect->right + m_rect.left,
                       rect->bottom + m_rect.top};
  m_window->Compose(&moved, now);
}

void CUfwWindowLayer::ComposeArea(int x, int y, int width, int height, bool now) {
  const CUfwRect rect{x, y, x + width, y + height};
  ComposeRect(&rect, now);
}

void CUfwWindowLayer::Redraw(bool now) {
  if (m_created && m_window != nullptr) m_window->Compose(&m_rect, now);
}

void CUfwWindowLayer::Detach(CUfwWindow* window) {
  // Whoever holds the window's key focus loses it with the layer.
  if (window != nullptr) window->ReleaseKeyFocus(nullptr);
  // The layer stays created and keeps its controls; without a window its compose and present calls
  // do nothing.
  m_window = nullptr;
}

bool CUfwWindowLayer::ScreenToLayer(CUfwPoint* point) {
  if (!m_created || point == nullptr) return false;
  // Screen to client first, then client to layer: client x = 100 in a layer at left 30 becomes 70.
  // Without a window the point is taken as client coordinates. LayerToScreen undoes the steps in
  // reverse order.
  if (m_window != nullptr) m_window->ScreenToClient(point);
  point->x -= m_rect.left;
  point->y -= m_rect.top;
  return true;
}

bool CUfwWindowLayer::LayerToScreen(CUfwPoint* point) {
  if (!m_created || point == nullptr) return false;
  point->x += m_rect.left;
  point->y += m_rect.top;
  if (m_window != nullptr) m_window->ClientToScreen(point);
  return true;
}

int CUfwWindowLayer::GetWidth() const { return m_offscreen != nullptr ? m_rect.right - m_rect.left : 0; }
int CUfwWindowLayer::GetHeight() const { return m_offscreen != nullptr ? m_rect.bottom - m_rect.top : 0; }

bool CUfwWindowLayer::SetKeyFocus(CUfwKeyFocusListener* listener) {
  return m_window != nullptr && m_window->SetKeyFocus(listener);
}

void CUfwWindowLayer::ReleaseKeyFocus(CUfwKeyFocusListener* listener) {
  if (m_window != nullptr) m_window->ReleaseKeyFocus(listener);
}

bool CUfwWindowLayer::HasKeyFocus(const CUfwKeyFocusListener* listener) const {
  return m_window != nullptr && m_window->HasKeyFocus(listener);
}

// ---------------------------------------------------------------------------------
// Mouse

template <typename Local, typename OnControl>
bool CUfwWindowLayer::Dispatch(int x, int y, Local local, OnControl onControl) {
  CUfwMouse* mouse = CUfwMouse::Instance();
  if (mouse == nullptr || mouse->GetCaptureHolder() != this) {
    // A control may remove controls while it handles the event: walk a copy.
    const std::vector<CUfwControl*> controls = m_controls;
    for (CUfwControl* control : controls) {
      // A control removed by an earlier handler is skipped. Just the pointer is compared, so this
      // holds even if the control has been deleted.
      if (std::find(m_controls.begin(), m_controls.end(), control) == m_controls.end()) continue;
      if (!control->IsVisible() || !control->IsEnabled() || !Inside(control->GetRect(), x, y)) continue;
      // The control gets coordinates from its own corner: point (25, 18) on a control at (20, 10)
      // arrives as (5, 8). A control that answers false lets the next one under the point try.
      if (onControl(control, x - control->GetRect().left, y - control->GetRect().top)) return true;
    }
  }
  return local(x, y);
}

// For LButtonDown this makes DispatchLButtonDown, which offers the event to the controls'
// OnLButtonDown and then to the layer's own.
#define UFW_DISPATCH(Name)                                                                               \
  bool CUfwWindowLayer::Dispatch##Name(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {          \
    return Dispatch(                                                                                     \
        x, y, [&](int lx, int ly) { return On##Name(mouse, lx, ly, mods); },                             \
        [&](CUfwControl* c, int cx, int cy) { return c->On##Name(mouse, cx, cy, mods); });               \
  }
UFW_DISPATCH(LButtonDown)
UFW_DISPATCH(LButtonDblClk)
UFW_DISPATCH(LButtonUp)
UFW_DISPATCH(RButtonDown)
UFW_DISPATCH(RButtonDblClk)
UFW_DISPATCH(RButtonUp)
UFW_DISPATCH(MButtonDown)
UFW_DISPATCH(MButtonDblClk)
UFW_DISPATCH(MButtonUp)
UFW_DISPATCH(MouseMove)
#undef UFW_DISPATCH

bool CUfwWindowLayer::DispatchMouseWheel(CUfwMouse* mouse, int x, int y, int zero, int delta, UfwKeyModifiers mods) {
  return Dispatch(
      x, y, [&](int lx, int ly) { return OnMouseWheel(mouse, lx, ly, zero, delta, mods); },
      [&](CUfwControl* c, int cx, int cy) { return c->OnMouseWheel(mouse, cx, cy, zero, delta, mods); });
}

template <typename Dispatcher>
bool CUfwWindowLayer::FromScreen(int x, int y, Dispatcher dispatch) {
  CUfwPoint point{x, y};
  // A layer that is not created passes the point on unconverted.
  if (m_created) ScreenToLayer(&point);
  return dispatch(point.x, point.y);
}

// Goes through the virtual Dispatch operation, so a derived layer's override also sees events that
// arrive in screen form.
#define UFW_LAYER_SCREEN(Name)                                                                           \
  bool CUfwWindowLayer::OnScreen##Name(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {          \
    return FromScreen(x, y, [&](int lx, int ly) { return Dispatch##Name(mouse, lx, ly, mods); });        \
  }
UFW_LAYER_SCREEN(LButtonDown)
UFW_LAYER_SCREEN(LButtonDblClk)
UFW_LAYER_SCREEN(LButtonUp)
UFW_LAYER_SCREEN(RButtonDown)
UFW_LAYER_SCREEN(RButtonDblClk)
UFW_LAYER_SCREEN(RButtonUp)
UFW_LAYER_SCREEN(MButtonDown)
UFW_LAYER_SCREEN(MButtonDblClk)
UFW_LAYER_SCREEN(MButtonUp)
UFW_LAYER_SCREEN(MouseMove)
#undef UFW_LAYER_SCREEN

bool CUfwWindowLayer::OnScreenMouseWheel(CUfwMouse* mouse, int x, int y, int zero, int delta, UfwKeyModifiers mods) {
  return FromScreen(x, y, [&](int lx, int ly) { return DispatchMouseWheel(mouse, lx, ly, zero, delta, mods); });
}

// ---------------------------------------------------------------------------------
// Drags

template <typename Visit>
void CUfwWindowLayer::ForEachVisibleControl(Visit visit) {
  // A control may remove controls while it handles the drag: walk a copy.
  const std::vector<CUfwControl*> controls = m_controls;
  for (CUfwControl* control : controls) {
    if (std::find(m_controls.begin(), m_controls.end(), control) == m_controls.end()) continue;
    // A visitor answers false to stop the walk. Disabled controls are visited too, unlike in
    // Dispatch.
    if (control->IsVisible() && !visit(control)) return;
  }
}

bool CUfwWindowLayer::OnScreenDragEnter(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                                        UfwDragEffect* effect) {
  return FromScreen(x, y, [&](int lx, int ly) {
    bool taken = false;
    ForEachVisibleControl([&](CUfwControl* c) {
      const CUfwRect& r = c->GetRect();
      if (!Inside(r, lx, ly)) return true;
      // Marked even if the control then refuses the drag, so that it hears OnDragOver next rather
      // than a second enter, and a leave when the drag moves off.
      c->SetDragInside(true);
      taken = c->OnDragEnter(data, token, lx - r.left, ly - r.top, mods, effect);
      return !taken;
    });
    return taken || OnDragEnter(data, token, lx, ly, mods, effect);
  });
}

bool CUfwWindowLayer::OnScreenDragOver(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                                       UfwDragEffect* effect) {
  return FromScreen(x, y, [&](int lx, int ly) {
    bool taken = false;
    ForEachVisibleControl([&](CUfwControl* c) {
      const CUfwRect& r = c->GetRect();
      if (Inside(r, lx, ly)) {
        // The walk goes on after a control has taken the drag, because controls further down the
        // list may still have to hear that it left them.
        if (taken) return true;
        if (c->GetDragInside()) {
          taken = c->OnDragOver(data, token, lx - r.left, ly - r.top, mods, effect);
        } else {
          // A drag that moves onto a control arrives here as an over event, and the control hears
          // it as an enter. With controls at 0..50 and 50..100, moving from x = 40 to x = 60 gives
          // the first a leave and the second an enter.
          c->SetDragInside(true);
          taken = c->OnDragEnter(data, token, lx - r.left, ly - r.top, mods, effect);
        }
      } else if (c->GetDragInside()) {
        c->SetDragInside(false);
        c->OnDragLeave(token);
      }
      return true;
    });
    return taken || OnDragOver(data, token, lx, ly, mods, effect);
  });
}

void CUfwWindowLayer::EndControlDrags(void* token) {
  ForEachVisibleControl([&](CUfwControl* c) {
    if (c->GetDragInside()) {
      c->SetDragInside(false);
      c->OnDragLeave(token);
    }
    return true;
  });
  // Controls hidden since the drag entered them were not visited above; their mark is cleared
  // without a call, so it cannot carry over into the next drag.
  for (CUfwControl* c : m_controls) c->SetDragInside(false);
}

bool CUfwWindowLayer::OnScreenDragLeave(void* token) {
  EndControlDrags(token);
  return OnDragLeave(token);
}

bool CUfwWindowLayer::OnScreenDrop(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                                   UfwDragEffect* effect) {
  return FromScreen(x, y, [&](int lx, int ly) {
    bool taken = false;
    ForEachVisibleControl([&](CUfwControl* c) {
      const CUfwRect& r = c->GetRect();
      if (!Inside(r, lx, ly) || !c->OnDrop(data, token, lx - r.left, ly - r.top, mods, effect)) return true;
      // Unmarked before EndControlDrags, so the control that took the drop does not hear a leave
      // after it, while other marked visible controls do.
      c->SetDragInside(false);
      taken = true;
      return false;
    });
    EndControlDrags(token);
    return taken || OnDrop(data, token, lx, ly, mods, effect);
  });
}
