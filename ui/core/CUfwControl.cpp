#include "ui/core/CUfwControl.h"

#include <algorithm>

#include "base/Clock.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/CUfwKey.h"
#include "ui/core/CUfwMouse.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/core/CUfwWindow.h"
#include "ui/core/CUfwWindowLayer.h"

namespace {
thread_local bool t_inInput = false;
thread_local uint32_t t_inputTime = 0;
}  // namespace

CUfwControl::InputScope::InputScope(uint32_t time) : m_outer(t_inInput), m_outerTime(t_inputTime) {
  t_inInput = true;
  t_inputTime = time;
}

CUfwControl::InputScope::~InputScope() {
  t_inInput = m_outer;
  t_inputTime = m_outerTime;
}

uint32_t CUfwControl::InputTime() { return t_inInput ? t_inputTime : Ufw::TimeGetTime(); }

CUfwControl::CUfwControl() : m_lastStepTime(InputTime()) {}

CUfwControl::~CUfwControl() {
  if (m_created) Destroy();
  if (CUfwMouse* mouse = CUfwMouse::Instance(); mouse != nullptr && mouse->GetCaptureHolder() == this)
    mouse->CancelCapture();
}

bool CUfwControl::Create(int x, int y, int width, int height, int id) {
  m_rect = m_invalidateRect = CUfwRect{x, y, x + width, y + height};
  m_id = id;
  m_visible = false;
  m_needsRedraw = true;
  m_created = true;
  GrowInvalidateRect();
  return true;
}

bool CUfwControl::Destroy() {
  // Also when a derived Destroy has already marked the control not created: a window must
  // never keep the key focus on a control that is gone.
  LeaveKeyFocusOrder();
  if (CUfwKey* key = CUfwKey::Instance(); key != nullptr && key->GetFocus() == this) key->DropFocus();
  if (CUfwMouse* mouse = CUfwMouse::Instance(); mouse != nullptr && mouse->GetCaptureHolder() == this)
    mouse->ReleaseCapture();
  if (m_owner != nullptr) m_owner->RemoveControl(this);
  m_rect = m_invalidateRect = CUfwRect{0, 0, 0, 0};
  m_created = false;
  return true;
}

void CUfwControl::GrowInvalidateRect() {
  m_invalidateRect = CUfwRect{m_rect.left - m_focusFrameWidth, m_rect.top - m_focusFrameWidth,
                              m_rect.right + m_focusFrameWidth, m_rect.bottom + m_focusFrameWidth};
}

bool CUfwControl::Move(int x, int y, bool redraw) {
  if (!m_created) return false;
  const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
  m_rect = CUfwRect{x, y, x + w, y + h};
  GrowInvalidateRect();
  if (m_owner == nullptr) return false;
  if (redraw) m_needsRedraw = true;
  return true;
}

bool CUfwControl::Resize(int width, int height, bool redraw) {
  if (!m_created) return false;
  m_rect.right = m_rect.left + width;
  m_rect.bottom = m_rect.top + height;
  GrowInvalidateRect();
  if (m_owner == nullptr) return false;
  if (redraw) m_needsRedraw = true;
  return true;
}

bool CUfwControl::Show(bool redraw) {
  if (!m_created) return false;
  m_visible = true;
  if (redraw) m_needsRedraw = true;
  return true;
}

bool CUfwControl::Hide(bool redraw) {
  if (!m_created) return false;
  if (m_visible) {
    m_visible = false;
    m_needsErase = true;
  }
  if (redraw) m_needsRedraw = true;
  return true;
}

bool CUfwControl::Enable(bool redraw) {
  if (!m_created || m_enabled) return m_created;
  m_enabled = true;
  OnEnable();
  if (redraw) m_needsRedraw = true;
  return redraw;
}

bool CUfwControl::Disable(bool redraw) {
  if (!m_created || !m_enabled) return false;
  m_enabled = false;
  OnDisable();
  if (redraw) m_needsRedraw = true;
  return redraw;
}

void CUfwControl::SetFocusFrameWidth(int width) {
  m_focusFrameWidth = std::max(width, 0);
  GrowInvalidateRect();
}

// ---------------------------------------------------------------------------------
// Drawing

void CUfwControl::Draw(CUfwDrawContext* ctx) {
  if (ctx != nullptr && m_visible)
    ctx->EraseRectF(static_cast<float>(m_rect.left), static_cast<float>(m_rect.top),
                    static_cast<float>(m_rect.right - m_rect.left), static_cast<float>(m_rect.bottom - m_rect.top));
}

void CUfwControl::Update(bool force, bool now) {
  const CUfwRect area = m_focusFrameWidth != 0 ? m_invalidateRect : m_rect;
  if (m_owner == nullptr) return;
  if (!m_owner->IsVisible()) {
    // Nobody sees a hidden layer: it draws what it missed when it is shown.
    if (force) m_needsRedraw = true;
    if (m_needsRedraw || m_needsErase) m_owner->NoteDrawMissed();
    return;
  }
  if (m_visible) {
    if (!m_needsRedraw && !force) return;
    // Left to the layer's coming repaint, which draws every control (unless asked on
    // the screen now).
    if (!force && !now && m_owner->RepaintsWhole()) return;
    m_needsRedraw = false;
    Draw(m_owner->GetOffscreen());
    m_owner->ComposeRect(&area, now);
  } else if (m_needsErase) {
    m_needsErase = false;
    Erase(m_owner->GetOffscreen());
    m_owner->ComposeRect(&area, now);
  }
}

void CUfwControl::DrawFocusFrame(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_created || !m_visible || m_focusColour == 0) return;
  const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
  const uint32_t rgb = m_focusColour & 0x00FFFFFF;
  const double alpha = (m_focusColour >> 24) / 255.0;
  const int width = m_focusFrameWidth;
  if (width > 0) {
    // The innermost ring is the faintest; the outermost has the colour's own alpha.
    for (int i = 1; i <= width; ++i) {
      const auto a = static_cast<uint32_t>(static_cast<double>(i) * alpha * (1.0 / width) * 255.0);
      ctx->SetPenColor(a << 24 | rgb);
      ctx->DrawRectI(m_rect.left - i, m_rect.top - i, w + 2 * i, h + (m_shortFrame ? i : 2 * i));
    }
    return;
  }
  ctx->SetPenWidth(ctx->GetPenWidth());
  ctx->SetPenColor(m_focusColour);
  const int l = m_rect.left, t = m_rect.top, r = m_rect.right - 1, b = m_rect.bottom - 1;
  const int corners[8][4] = {
      {l, t, l + 3, t}, {l, t, l, t + 3}, {r, t, r - 3, t}, {r, t, r, t + 3},
      {l, b, l + 3, b}, {l, b, l, b - 3}, {r, b, r - 3, b}, {r, b, r, b - 3},
  };
  for (const auto& line : corners) {
    ctx->MoveTo(line[0], line[1]);
    ctx->LineTo(line[2], line[3]);
  }
}

// ---------------------------------------------------------------------------------
// Key focus

void CUfwControl::JoinKeyFocusOrder(int order) {
  if (!m_created || m_owner == nullptr) return;
  CUfwWindow* window = m_owner->GetWindow();
  if (window != nullptr) {
    if (order != -1)
      window->SetKeyFocus(this);
    else
      window->ReleaseKeyFocus(this);
  }
  m_keyFocusOrder = order;
  m_needsRedraw = true;
}

void CUfwControl::LeaveKeyFocusOrder() {
  if (m_owner == nullptr) return;
  if (CUfwWindow* window = m_owner->GetWindow()) window->ReleaseKeyFocus(this);
  m_keyFocusOrder = -1;
  m_needsRedraw = true;
}

void CUfwControl::ReleaseAnyKeyFocus() {
  if (!m_created || m_owner == nullptr) return;
  if (CUfwWindow* window = m_owner->GetWindow()) window->ReleaseKeyFocus(nullptr);
  m_keyFocusOrder = -1;
  m_needsRedraw = true;
}

bool CUfwControl::HasKeyFocus() const {
  if (m_owner == nullptr || m_owner->GetWindow() == nullptr) return false;
  return m_owner->GetWindow()->HasKeyFocus(this);
}

void CUfwControl::OnKeyFocusSet(CUfwKeyFocus*) {
  m_needsRedraw = true;
  if (m_listener != nullptr) m_listener->OnControlKeyFocusSet(this);
  HandleKeyFocusSet();
}

void CUfwControl::OnKeyFocusKilled(CUfwKeyFocus*) {
  m_keyFocusOrder = -1;
  m_needsRedraw = true;
  if (m_listener != nullptr) m_listener->OnControlKeyFocusKilled(this);
  HandleKeyFocusKilled();
}

bool CUfwControl::OnFocusKeyDown(CUfwKeyFocus*, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlKeyDown(this, code, data, mods)) return true;
  return HandleKeyDown(code, data, mods);
}

bool CUfwControl::OnFocusKeyRepeat(CUfwKeyFocus*, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlKeyRepeat(this, code, data, mods)) return true;
  return HandleKeyRepeat(code, data, mods);
}

bool CUfwControl::OnFocusKeyUp(CUfwKeyFocus*, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlKeyUp(this, code, data, mods)) return true;
  return HandleKeyUp(code, data, mods);
}

bool CUfwControl::OnFocusChar(CUfwKeyFocus*, int character) {
  if (m_listener != nullptr && m_listener->OnControlChar(this, character)) return true;
  return HandleChar(character);
}

bool CUfwControl::ContainsScreenPoint(int x, int y) {
  CUfwPoint point{x, y};
  if (m_owner != nullptr) m_owner->ScreenToLayer(&point);
  return point.x >= m_rect.left && point.x < m_rect.right && point.y >= m_rect.top && point.y < m_rect.bottom;
}

// ---------------------------------------------------------------------------------
// Mouse

template <typename Local>
bool CUfwControl::FromScreen(int x, int y, Local local) {
  CUfwPoint point{x, y};
  if (m_owner != nullptr) m_owner->ScreenToLayer(&point);
  return local(point.x - m_rect.left, point.y - m_rect.top);
}

bool CUfwControl::OnScreenLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  if (!m_enabled) return false;
  return FromScreen(x, y, [&](int cx, int cy) { return OnLButtonDown(mouse, cx, cy, mods); });
}

bool CUfwControl::OnScreenLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  if (!m_enabled) return false;
  return FromScreen(x, y, [&](int cx, int cy) { return OnLButtonDblClk(mouse, cx, cy, mods); });
}

bool CUfwControl::OnScreenLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  if (!m_enabled) return false;
  return FromScreen(x, y, [&](int cx, int cy) { return OnLButtonUp(mouse, cx, cy, mods); });
}

bool CUfwControl::OnScreenMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  return FromScreen(x, y, [&](int cx, int cy) { return OnMouseMove(mouse, cx, cy, mods); });
}

void CUfwControl::ApplyCursor() {
  if (m_cursorIndex >= 0) UfwSetCursorByIndex(m_cursorIndex);
}

float CUfwControl::GetStepFactor() {
  const uint32_t now = InputTime();
  const uint32_t last = m_lastStepTime;
  m_lastStepTime = now;
  if (last >= now || now - last <= 100) return 1.0f;
  const uint32_t elapsed = std::min<uint32_t>(now - last, 1600);
  return 50.0f / static_cast<float>(elapsed);
}
