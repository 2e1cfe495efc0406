#include "editor/layers/ModalLayer.h"

#include "ui/CUfwControl.h"
#include "ui/CUfwDrawContext.h"

void ModalLayer::PaintBackground(CUfwDrawContext* ctx) {
  if (ctx == nullptr) return;
  ctx->EraseRectI(0, 0, GetWidth(), GetHeight());
  ctx->SetBrushColor(kDimColour);
  ctx->FillRectI(0, 0, GetWidth(), GetHeight());
}

bool ModalLayer::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers) {
  std::vector<CUfwControl*> controls;
  {
    CUfwAutoLock hold(m_layerLock);
    controls = m_controls;
  }
  for (CUfwControl* control : controls) {
    const CUfwRect& r = control->GetRect();
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return false;
  }
  if (!m_closesOnClickBeside) return true;
  for (CUfwControl* control : controls) control->Hide(true);
  RequestClose();
  return true;
}

bool ModalLayer::OnFocusKeyDown(CUfwKeyFocus*, UfwFocusKeyCode code, int, UfwKeyModifiers) {
  constexpr int kEnter = 13, kEscape = 27;
  if (code != kEnter && code != kEscape) return false;
  RequestClose();
  return true;
}
