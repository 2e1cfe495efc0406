#include "ui/controls/CTlkCtrlList.h"

#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/CUfwMouse.h"
#include "ui/core/CUfwWindowLayer.h"

bool CTlkCtrlList::Create(const TlkCtrlListParams* p, int id, int userValue) {
  if (p == nullptr || p->fontStrip == nullptr || p->width <= 0 || p->height <= 0) return false;
  ApplyParams(*p);
  m_showIcons = false;  // the editor's lists show no icons
  m_proportional = p->proportional != 0;
  m_font = p->font;
  m_textColour = p->textColour;
  CUfwControl::Create(p->x, p->y, p->width, p->height, id);
  m_userValue = userValue;
  m_min = 0;
  m_max = p->maxValue;
  if (m_textY == 0)
    m_textY = static_cast<int>(m_cellHeight / 2) - m_glyphHeight / 2 - m_padY;
  m_cellDrawn.assign(m_cellDrawn.size(), 1);
  m_enabled = true;
  m_needsRedraw = true;
  m_composeNow = true;
  return true;
}

CUfwCtrlListItem* CTlkCtrlList::GetSelectedItem() const { return GetItem(GetFirstSelected()); }

bool CTlkCtrlList::OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  const bool handled = CUfwCtrlList::OnLButtonDown(mouse, x, y, mods);
  if (m_keyFocusOrder != 0) JoinKeyFocusOrder(0);
  return handled;
}

bool CTlkCtrlList::OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  if (mouse != nullptr && mouse->GetCaptureHolder() == this) mouse->ReleaseCapture();
  if (m_listener != nullptr && m_listener->OnControlLButtonUp(this, x, y, mods)) return true;
  if (m_pressState == kPressToggle) {
    CUfwCtrlListItem* item = GetItem(ItemAtPoint(x, y));
    if (MaySelect(item)) {
      Notify(kNotifySetSelected, item->IsSelected() ? 0 : 1, item);
      NotifySelectionDone();
    }
  }
  m_pressState = kPressNone;
  m_pressedIndex = -1;
  m_dragCandidate = false;
  return true;
}

bool CTlkCtrlList::HandleKeyDown(UfwFocusKeyCode code, int data, UfwKeyModifiers) {
  return NavigateKey(code, code, data);
}

void CTlkCtrlList::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_visible || !m_created) return;
  if (DrawDirtyRows(ctx)) return;
  const int fw = m_focusFrameWidth;
  const int x = m_rect.left - fw, y = m_rect.top - fw;
  const int width = m_rect.right - m_rect.left + 2 * fw, height = m_rect.bottom - m_rect.top + 2 * fw;
  DrawBackground(ctx, x, y, width, height);
  DrawItems(ctx, true);
  if (HasKeyFocus()) DrawFocusFrame(ctx);
  m_drawnOnce = true;
  if (m_owner != nullptr) m_owner->ComposeArea(x, y, width, height, m_composeNow);
}

void CTlkCtrlList::DrawItemText(CUfwDrawContext* ctx, CUfwCtrlListItem* item, int x, int y, int chars,
                                CUfwBmp* strip) {
  if (m_proportional && m_font != nullptr)
    ctx->DrawText(x, y, item->GetText(), m_glyphWidth * chars, m_font, m_textColour, false);
  else
    CUfwCtrlList::DrawItemText(ctx, item, x, y, chars, strip);
}
