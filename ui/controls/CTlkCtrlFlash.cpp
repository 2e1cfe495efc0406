#include "ui/controls/CTlkCtrlFlash.h"

#include <algorithm>

#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"

CTlkCtrlFlash::~CTlkCtrlFlash() {
  if (m_created) Destroy();
}

bool CTlkCtrlFlash::Create(const TlkCtrlFlashParams* p, int id, int userValue) {
  if (p == nullptr || p->frames == nullptr || p->background == nullptr || p->levels < 1 || p->stepMs < 1) return false;
  m_params = *p;
  m_levelTable.assign(static_cast<size_t>(p->levels), 0);
  if (p->levelTable != nullptr) std::copy_n(p->levelTable, p->levels, m_levelTable.begin());
  m_params.levelTable = m_levelTable.data();
  m_remaining = 0;
  m_frame = 0;
  const int width = p->width != 0 ? p->width : p->frames->GetWidth();
  const int height = p->height != 0 ? p->height : p->frames->GetHeight() / (p->levels + 1);
  m_params.width = width;
  m_params.height = height;
  CUfwControl::Create(p->x, p->y, width, height, id);
  m_min = 0;
  m_max = p->levels;
  m_userValue = userValue;
  Enable(false);
  m_needsRedraw = true;
  return true;
}

bool CTlkCtrlFlash::Destroy() {
  m_levelTable.clear();
  m_params.levelTable = nullptr;
  m_created = false;
  return CUfwControl::Destroy();
}

void CTlkCtrlFlash::SetValue(int value, bool redraw) {
  value = std::clamp(value, 0, m_params.levels);
  m_remaining = value * m_params.stepMs - 1;
  if (redraw && m_enabled) m_needsRedraw = true;
}

void CTlkCtrlFlash::Redraw(int elapsedMs) {
  if (m_enabled && m_params.stepMs > 0) {
    const int frame = m_remaining / m_params.stepMs;
    if (frame != m_frame) {
      m_frame = frame;
      m_needsRedraw = true;
    }
    if (m_remaining > 0) m_remaining = std::max(m_remaining - std::max(elapsedMs, 0), 0);
  }
  Update(false, false);
}

void CTlkCtrlFlash::OnEnable() {
  if (m_params.stepMs > 0) m_frame = std::max(m_remaining, 0) / m_params.stepMs;
}

void CTlkCtrlFlash::OnDisable() { m_frame = m_params.levels; }

void CTlkCtrlFlash::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_visible || m_params.frames == nullptr) return;
  const int left = m_rect.left, top = m_rect.top;
  const int width = m_rect.right - left, height = m_rect.bottom - top;
  ctx->EraseRectF(static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                  static_cast<float>(height));
  if (m_params.background != nullptr)
    ctx->DrawBitmap(left, top, width, height, m_params.background, m_params.backgroundX, m_params.backgroundY);
  ctx->DrawBitmap(left, top, width, height, m_params.frames, 0, m_frame * height);
}

bool CTlkCtrlFlash::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  return m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods);
}
