#include "ui/controls/CUfwCtrlKnob.h"

#include <algorithm>
#include <cmath>

#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/CUfwVstEditor.h"
#include "ui/controls/UfwControlSupport.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
// One full turn in relative mode is 1.2 times the range.
constexpr double kTurnToRange = 0.19098593;

// Knob and wheel alike: a strip of frames stacked vertically, sized from one frame unless
// the create record gives a size, and ranged by the record.
template <class Params>
void CreateFrameStrip(CUfwControl& control, const Params& params, int id, int userValue) {
  const int width = params.width != 0 ? params.width : params.frames->GetWidth();
  const int height = params.height != 0 ? params.height : params.frames->GetHeight() / params.frameCount;
  control.Create(params.x, params.y, width, height, id);
  control.SetMin(params.min, false);
  control.SetMax(params.max, false);
  control.SetUserValue(userValue);
  control.SetNeedsRedraw();
}

}  // namespace

bool CUfwCtrlKnob::Create(const UfwCtrlKnobParams* params, int id, int userValue) {
  if (params == nullptr || params->frames == nullptr || params->frameCount <= 0) return false;
  m_params = *params;
  m_pivotOffset = params->width / 2.0f;
  CreateFrameStrip(*this, *params, id, userValue);
  m_enabled = true;
  return true;
}

void CUfwCtrlKnob::SetValue(int value, bool redraw) { UfwStoreClamped(*this, value, redraw); }

void CUfwCtrlKnob::SetOverlayBitmap(CUfwBmp* bitmap, bool redraw) {
  m_params.background = bitmap;
  if (redraw) m_needsRedraw = true;
}

int CUfwCtrlKnob::FrameOf(int value) const {
  const int frames = m_params.frameCount;
  // With 127 frames over 0..127, values 0 and 1 both show frame 0 and v > 0 shows v - 1.
  if (m_max <= 0 || frames <= 1) return 0;
  const float frame = float(value) / float(m_max) * float(frames) - 1.0f / float(frames - 1);
  return std::clamp(static_cast<int>(frame), 0, frames - 1);
}

void CUfwCtrlKnob::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_created || !m_visible) return;
  const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
  ctx->EraseRectF(float(m_rect.left), float(m_rect.top), float(w), float(h));
  if (m_params.background != nullptr)
    ctx->DrawBitmap(m_rect.left, m_rect.top, w, h, m_params.background, m_params.backgroundX, m_params.backgroundY);
  ctx->DrawBitmapAlpha(m_rect.left, m_rect.top, w, h, m_params.frames, m_enabled ? 1.0f : m_disabledAlpha, 0,
                       FrameOf(m_value) * h);
}

float CUfwCtrlKnob::FractionAt(int x, int y) const {
  const float w = float(m_rect.right - m_rect.left), h = float(m_rect.bottom - m_rect.top);
  const float pivotX = w / 2 + m_pivotOffset, pivotY = h / 2 + m_pivotOffset;
  float theta = std::atan2(pivotY - float(y), float(x) - pivotX);
  if (theta < 0) theta += kTwoPi;
  // Clockwise from the start position.
  float d = std::fmod(kStartAngle - theta, kTwoPi);
  if (d < 0) d += kTwoPi;
  const float sweep = -kSweep;
  if (d <= sweep) return d / sweep;
  return d < sweep + kHalfDeadZone ? 1.0f : 0.0f;  // the nearer end of the dead zone
}

int CUfwCtrlKnob::ValueOfFraction(float fraction) const {
  return m_min + static_cast<int>(fraction * float(m_max - m_min));
}

bool CUfwCtrlKnob::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) return true;
  UfwApplyDefaultValue(*this, mods);
  m_drag.Begin(x, y, m_value);
  m_mode = UfwKnobMode;
  if ((mods & kUfwAlt) != 0) m_mode = m_mode == kLinear ? kCircular : kLinear;
  if (m_listener != nullptr) m_listener->OnGestureBegin(this);
  if (m_mode == kCircular) {
    m_lastFraction = FractionAt(x, y);
    m_drag.lastReported = ValueOfFraction(m_lastFraction);
    if (m_listener != nullptr) m_listener->OnControlValueChanged(this, m_drag.lastReported);
  } else if (m_mode == kLinear && m_listener != nullptr) {
    m_listener->OnControlValueChanged(this, m_value);
  }
  UfwTakeCapture(this);
  ApplyCursor();
  UfwDropKeyListenerFocus(this);
  return true;
}

bool CUfwCtrlKnob::OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlLButtonDblClk(this, x, y, mods)) return true;
  return OnLButtonDown(mouse, x, y, mods);
}

bool CUfwCtrlKnob::OnMouseMove(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlMouseMove(this, x, y, mods)) return true;
  if (!UfwHoldsCapture(this)) return false;
  int report = 0;
  bool changed = false;
  if (m_mode == kCircular) {
    float fraction = FractionAt(x, y);
    // A jump of more than half the sweep crossed the dead zone: stay at the end left.
    if (fraction < m_lastFraction - 0.5f)
      fraction = 1.0f;
    else if (fraction > m_lastFraction + 0.5f)
      fraction = 0.0f;
    else
      m_lastFraction = fraction;
    report = ValueOfFraction(fraction);
    changed = report != m_drag.lastReported;
  } else if (m_mode == kRelativeCircular) {
    const double cx = (m_rect.right - m_rect.left) / 2.0, cy = (m_rect.bottom - m_rect.top) / 2.0;
    const double ax = m_drag.lastX - cx, ay = m_drag.lastY - cy, bx = x - cx, by = y - cy;
    // Screen y runs down, so a clockwise turn has a positive cross product.
    const double angle = std::atan2(ax * by - ay * bx, ax * bx + ay * by);
    const int steps = static_cast<int>(double(m_max - m_min) * angle * kTurnToRange);
    if (steps != 0) {
      m_drag.accumulated += steps;
      m_drag.lastX = x, m_drag.lastY = y;
      report = std::clamp(m_drag.accumulated, m_min, std::max(m_min, m_max));
      changed = true;
    }
  } else {
    changed = m_drag.Move(x, y, (mods & kUfwShift) != 0 ? 1 : m_params.step, m_min, m_max, &report);
  }
  if (changed) {
    m_drag.lastReported = report;
    if (m_listener != nullptr) m_listener->OnControlValueChanged(this, report);
  }
  return true;
}

bool CUfwCtrlKnob::OnCaptureLost(CUfwMouse*) {
  UfwSetCursorByIndex(0);
  if (m_listener != nullptr) m_listener->OnGestureEnd(this);
  return true;
}

// ---------------------------------------------------------------------------------
// Wheel

bool CUfwCtrlWheel::Create(const UfwCtrlWheelParams* params, int id, int userValue) {
  if (params == nullptr || params->frames == nullptr || params->frameCount <= 0) return false;
  m_params = *params;
  CreateFrameStrip(*this, *params, id, userValue);
  m_enabled = true;
  return true;
}

void CUfwCtrlWheel::SetValue(int value, bool redraw) { UfwStoreClamped(*this, value, redraw); }

int CUfwCtrlWheel::FrameOf(int value) const {
  const int span = m_max - m_min + 1;
  if (span <= 0) return 0;
  return std::clamp((value - m_min) * m_params.frameCount / span, 0, m_params.frameCount - 1);
}

void CUfwCtrlWheel::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_created || !m_visible) return;
  const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
  ctx->EraseRectF(float(m_rect.left), float(m_rect.top), float(w), float(h));
  if (m_params.background != nullptr) {
    ctx->DrawBitmap(m_rect.left, m_rect.top, w, h, m_params.background, m_params.backgroundX, m_params.backgroundY);
  } else {
    ctx->SetBrushColor(0xFF000000);
    ctx->FillRectI(m_rect.left, m_rect.top, w, h);
  }
  ctx->DrawBitmap(m_rect.left, m_rect.top, w, h, m_params.frames, 0, FrameOf(m_value) * h);
}

bool CUfwCtrlWheel::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) return true;
  UfwDropKeyListenerFocus(this);
  if (m_listener != nullptr) m_listener->OnGestureBegin(this);
  UfwApplyDefaultValue(*this, mods);
  m_drag.Begin(x, y, m_value);
  UfwTakeCapture(this);
  ApplyCursor();
  return true;
}

bool CUfwCtrlWheel::OnMouseMove(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlMouseMove(this, x, y, mods)) return true;
  if (!UfwHoldsCapture(this)) return false;
  int report = 0;
  if (m_drag.Move(x, y, (mods & kUfwShift) != 0 ? 1 : m_params.step, m_min, m_max, &report) && m_listener != nullptr)
    m_listener->OnControlValueChanged(this, report);
  return true;
}

bool CUfwCtrlWheel::OnCaptureLost(CUfwMouse*) {
  if (m_listener != nullptr) {
    if (m_params.springBack != 0) m_listener->OnControlValueChanged(this, m_params.springValue);
    m_listener->OnGestureEnd(this);
  }
  return true;
}
