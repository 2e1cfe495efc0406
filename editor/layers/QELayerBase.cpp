#include "editor/layers/QELayerBase.h"

#include <algorithm>

#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwControl.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/core/CUfwWindow.h"
#include "ui/core/UfwOwned.h"

ControlKey ControlKeyOf(const CUfwControl* control) {
  return MakeControlKey(control->GetId(), control->GetUserValue());
}

bool QELayerBase::HasControl(const CUfwControl* control) const {
  CUfwAutoLock hold(m_layerLock);
  return std::find(m_controls.begin(), m_controls.end(), control) != m_controls.end();
}

bool QELayerBase::AddControl(CUfwControl* control, bool redraw) {
  if (control == nullptr) return false;
  CUfwAutoLock hold(m_layerLock);
  // Twice in the list would draw it twice and hand it every event twice.
  if (HasControl(control)) return false;
  if (control->GetId() != -1) m_controlMap[ControlKeyOf(control)] = control;
  return CUfwWindowLayer::AddControl(control, redraw);
}

bool QELayerBase::RemoveControl(CUfwControl* control) {
  if (control == nullptr) return false;
  CUfwAutoLock hold(m_layerLock);
  // A control that lost its key to a newer one leaves the newer entry alone.
  const auto it = m_controlMap.find(ControlKeyOf(control));
  if (it != m_controlMap.end() && it->second == control) m_controlMap.erase(it);
  return CUfwWindowLayer::RemoveControl(control);
}

void QELayerBase::DestroyControls() {
  std::vector<CUfwControl*> controls;
  {
    CUfwAutoLock hold(m_layerLock);
    controls = m_controls;
  }
  for (CUfwControl* control : controls) {
    RemoveControl(control);
    UfwDestroyAndDelete{}(control);
  }
}

void QELayerBase::RemoveAllControls() {
  CUfwAutoLock hold(m_layerLock);
  m_controlMap.clear();
  CUfwWindowLayer::RemoveAllControls();
}

CUfwControl* QELayerBase::FindControl(int id, int userValue) {
  CUfwAutoLock hold(m_layerLock);
  const auto it = m_controlMap.find(MakeControlKey(id, userValue));
  return it != m_controlMap.end() ? it->second : nullptr;
}

void QELayerBase::SetDirty() {
  m_dirty = true;
  if (m_window != nullptr) m_window->RequestIdle();
}

void QELayerBase::Idle(int elapsedMs) {
  OnIdle(elapsedMs);
  if (m_dirty.exchange(false)) Paint();
}

void QELayerBase::Paint() {
  if (!m_visible || m_offscreen == nullptr) return;
  // A page's first paint would otherwise fault in its offscreen a page at a time.
  if (CUfwBmp* bitmap = m_offscreen->GetBitmap()) bitmap->MapInPixels();
  PaintBackground(m_offscreen);
  PaintDecorations(m_offscreen);
  UpdateAllControls();
  Redraw(false);
}

void QELayerBase::DrawMissed() {
  if (!m_dirty) CUfwWindowLayer::DrawMissed();
}

void QELayerBase::PaintBackground(CUfwDrawContext* ctx) {
  if (ctx != nullptr) ctx->EraseRectI(0, 0, GetWidth(), GetHeight());
}

void QELayerBase::UpdateAllControls() {
  CUfwAutoLock hold(m_layerLock);
  const std::vector<CUfwControl*> controls = m_controls;
  for (CUfwControl* control : controls) control->Update(true, false);
}

bool QELayerBase::OnLButtonDown(CUfwMouse*, int, int, UfwKeyModifiers) {
  if (m_window != nullptr) m_window->ReleaseKeyFocus(nullptr);
  return true;
}
