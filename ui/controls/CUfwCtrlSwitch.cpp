#include "ui/controls/CUfwCtrlSwitch.h"

#include <algorithm>

#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/controls/UfwControlSupport.h"

bool CUfwCtrlSwitch::Create(const UfwCtrlSwitchParams* params, int id, int userValue) {
  if (params == nullptr || params->frames == nullptr || params->states <= 0) return false;
  m_frames = params->frames;
  m_background = params->background;
  m_backgroundX = params->backgroundX;
  m_backgroundY = params->backgroundY;
  m_states = params->states;
  m_noPressedFrames = params->noPressedFrames;
  m_hasDisabledFrame = params->hasDisabledFrame;
  m_frameCount = (m_states + (m_hasDisabledFrame ? 1 : 0)) << (m_noPressedFrames ? 0 : 1);
  const int width = params->width != 0 ? params->width : m_frames->GetWidth();
  const int height = params->height != 0 ? params->height : m_frames->GetHeight() / m_frameCount;
  CUfwControl::Create(params->x, params->y, width, height, id);
  SetMin(0, false);
  SetMax(m_states - 1, false);
  m_userValue = userValue;
  m_enabled = true;
  m_needsRedraw = true;
  return true;
}

void CUfwCtrlSwitch::Reset() {
  m_frames = m_background = nullptr;
  m_backgroundX = m_backgroundY = 0;
  m_states = 0;
  m_noPressedFrames = m_hasDisabledFrame = false;
  m_frameCount = 0;
  m_pressed = 0;
}

bool CUfwCtrlSwitch::Destroy() {
  const bool done = CUfwControl::Destroy();
  Reset();
  return done;
}

void CUfwCtrlSwitch::SetValue(int value, bool redraw) {
  const uint32_t pressed = value < 0 ? kPressed : 0;
  if (pressed != m_pressed) {
    m_pressed = pressed;
    if (redraw) m_needsRedraw = true;
  }
  const int clamped = std::clamp(value, m_min, std::max(m_min, m_max));
  if (clamped != m_value) {
    m_value = clamped;
    if (redraw) m_needsRedraw = true;
  }
}

void CUfwCtrlSwitch::DrawFace(CUfwDrawContext* ctx) {
  const int x = m_rect.left, y = m_rect.top;
  const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
  ctx->EraseRectI(x, y, w, h);
  if (m_background != nullptr) ctx->DrawBitmap(x, y, w, h, m_background, m_backgroundX, m_backgroundY);
  const int frame = FaceFrame();
  if (m_enabled) {
    ctx->DrawBitmap(x, y, w, h, m_frames, 0, frame * h);
  } else if (m_hasDisabledFrame) {
    const int disabledFrame = m_noPressedFrames ? m_states : 2 * m_states;
    ctx->DrawBitmapAlpha(x, y, w, h, m_frames, 1.0f, 0, disabledFrame * h);
  } else {
    ctx->DrawBitmapAlpha(x, y, w, h, m_frames, m_disabledAlpha, 0, frame * h);
  }
}

void CUfwCtrlSwitch::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_created || !m_visible) return;
  DrawFace(ctx);
  if (HasKeyFocus()) DrawFocusFrame(ctx);
}

bool CUfwCtrlSwitch::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (!m_enabled) return false;
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) return true;
  if (m_focusable)
    JoinKeyFocusOrder(0);
  else if (HasKeyFocus())
    LeaveKeyFocusOrder();
  UfwTakeCapture(this);
  ApplyCursor();
  m_pressed = kPressed;
  m_needsRedraw = true;
  if (m_listener != nullptr) {
    m_listener->OnGestureBegin(this);
    m_listener->OnControlValueChanged(this, static_cast<int>(static_cast<uint32_t>(m_value) | kUfwGestureBit));
  }
  return true;
}

bool CUfwCtrlSwitch::OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  return OnLButtonDown(mouse, x, y, mods);
}

bool CUfwCtrlSwitch::OnLButtonUp(CUfwMouse*, int, int, UfwKeyModifiers) {
  if (!UfwHoldsCapture(this)) return false;
  UfwReleaseCapture(this);
  return true;
}

bool CUfwCtrlSwitch::OnRButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr) m_listener->OnControlRButtonDown(this, x, y, mods);
  return true;
}

bool CUfwCtrlSwitch::OnMouseMove(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr) m_listener->OnControlMouseMove(this, x, y, mods);
  return true;
}

bool CUfwCtrlSwitch::OnCaptureLost(CUfwMouse*) {
  m_pressed = 0;
  m_needsRedraw = true;
  if (m_listener != nullptr) {
    m_listener->OnControlValueChanged(this, m_value);
    m_listener->OnGestureEnd(this);
  }
  return true;
}

bool CUfwCtrlSwitch::HandleChar(int character) {
  if (character == ' ' && m_enabled && !UfwHoldsCapture(this) && m_listener != nullptr)
    m_listener->OnControlValueChanged(this, static_cast<int>(static_cast<uint32_t>(m_value) | kUfwGestureBit));
  return false;
}

void CUfwCtrlSwitch::SetFrames(CUfwBmp* frames, bool redraw) {
  if (frames == nullptr || frames == m_frames) return;
  m_frames = frames;
  m_needsRedraw = true;
  if (redraw) Update(false, false);
}
