#include "ui/controls/CTlkCtrlKnob.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/Clock.h"
#include "ui/controls/UfwControlSupport.h"

namespace {
// Moves closer together than this take the whole step; slower ones a part of it.
constexpr uint32_t kFastMoveMs = 100;
constexpr uint32_t kSlowestMoveMs = 1600;
constexpr double kSlowMoveScale = 50.0;

// a / b rounded down (b > 0), also below zero.
int FloorDiv(int a, int b) { return a / b - (a % b < 0 ? 1 : 0); }
}  // namespace

CTlkCtrlKnob::~CTlkCtrlKnob() {
  if (m_created) Destroy();
}

bool CTlkCtrlKnob::Destroy() {
  if (m_editing) EndTyping();
  m_dragArea = kNoDrag;
  m_label.clear();
  // The base gives up the key focus and the capture while the knob still counts as created.
  return CUfwControl::Destroy();
}

void CTlkCtrlKnob::AllocateLabel(int chars) {
  m_labelChars = std::max(0, chars);
  m_label.assign(static_cast<size_t>(m_labelChars) + 1, 0);
}

void CTlkCtrlKnob::SetValue(int value, bool redraw) { UfwStoreClamped(*this, value, redraw); }

void CTlkCtrlKnob::SetText(const void* text, bool redraw) {
  if (m_label.empty()) return;
  const char* value = text != nullptr ? static_cast<const char*>(text) : "";
  const size_t n = strnlen(value, static_cast<size_t>(m_labelChars));
  std::memcpy(m_label.data(), value, n);
  m_label[n] = 0;
  if (m_editing) m_engine.SetText(m_label.data());
  if (redraw) m_needsRedraw = true;
}

void CTlkCtrlKnob::SetOverlayBitmap(CUfwBmp* bitmap, bool redraw) {
  m_overlay = bitmap;
  m_needsRedraw = redraw;
}

void CTlkCtrlKnob::Report(int value) {
  if (m_listener != nullptr) m_listener->OnControlValueChanged(this, value);
}

// ---------------------------------------------------------------------------------
// Mouse

bool CTlkCtrlKnob::InMeter(int x, int y) const {
  return x >= m_meterX && x < m_meterX + m_meterWidth && y >= m_meterY && y < m_meterY + m_meterHeight;
}

bool CTlkCtrlKnob::InLabel(int x, int y) const {
  return x >= m_labelX && x < m_labelX + m_labelChars * m_cellWidth && y >= m_labelY && y < m_labelY + m_cellHeight;
}

bool CTlkCtrlKnob::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  const bool inMeter = InMeter(x, y), inLabel = InLabel(x, y);
  if (!inMeter && !inLabel) return false;
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) return true;
  m_dragArea = inMeter ? kMeterDrag : kLabelDrag;
  if (m_editing) {
    if (inLabel) {
      m_engine.MouseDown(x - kTypingInset);
      UfwTakeCapture(this);
      return true;
    }
    EndTyping();
  }
  // Both start half a step above the value, so that the first pixels move it neither way
  // and a fine drag needs as far to go up as down.
  m_accumulator = m_value + 0.5;
  m_intAccumulator = m_value * m_pixelsPerStep + m_pixelsPerStep / 2;
  m_lastValue = m_value;
  m_lastPoint = CUfwPoint{x, y};
  m_lastMoveTime = InputTime();
  UfwTakeCapture(this);
  UfwFocusOnPress(this, 0);
  return true;
}

bool CTlkCtrlKnob::OnLButtonUp(CUfwMouse*, int, int, UfwKeyModifiers) {
  m_engine.EndDrag();
  if (!UfwHoldsCapture(this)) return false;
  UfwReleaseCapture(this);
  return true;
}

bool CTlkCtrlKnob::OnMouseMove(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && (InMeter(x, y) || InLabel(x, y)) && m_listener->OnControlMouseMove(this, x, y, mods))
    return true;
  if (!UfwHoldsCapture(this) || m_dragArea == kNoDrag) return false;
  if (m_editing) {
    m_engine.MouseMove(x - kTypingInset);
    return true;
  }
  if (y == m_lastPoint.y) return true;
  const int dy = m_lastPoint.y - y;  // moving up raises
  const bool fine = (mods & kUfwShift) != 0;
  int value;
  if (m_accelerated) {
    const double step = fine ? m_fineDragStep : m_dragStep;
    const uint32_t now = InputTime();
    const uint32_t elapsed = now - m_lastMoveTime;
    m_lastMoveTime = now;
    const double factor = elapsed <= kFastMoveMs ? step : step * kSlowMoveScale / std::min(elapsed, kSlowestMoveMs);
    m_accumulator += factor * dy;
    // Ten fine steps of 0.1 make exactly one, whatever the rounding of the step (a float)
    // and of their sum.
    value = static_cast<int>(std::floor(m_accumulator + 1e-6));
  } else {
    m_intAccumulator += dy * (fine ? 1 : m_pixelsPerStep);
    value = FloorDiv(m_intAccumulator, m_pixelsPerStep);
  }
  value = std::clamp(value, m_min, std::max(m_min, m_max));
  if (value != m_lastValue) {
    m_lastValue = value;
    Report(value);
  }
  m_lastPoint = CUfwPoint{x, y};
  return true;
}

bool CTlkCtrlKnob::OnCaptureLost(CUfwMouse*) {
  if (m_editing) m_engine.EndDrag();
  m_dragArea = kNoDrag;
  if (m_listener != nullptr) m_listener->OnControlCaptureLost(this);
  return true;
}

bool CTlkCtrlKnob::OnLButtonDblClk(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlLButtonDblClk(this, x, y, mods)) return true;
  if (!m_clickToType || (m_labelOnly && !InLabel(x, y)) || m_label.empty()) return false;
  StartTyping(m_label.data(), kLabelOrder);
  return true;
}

// ---------------------------------------------------------------------------------
// Keys and typing

bool CTlkCtrlKnob::HandleKeyDown(UfwFocusKeyCode code, int, UfwKeyModifiers mods) {
  if (UfwHoldsCapture(this) || TypingKey(code, mods)) return false;
  const int step = m_accelerated ? m_keyStep : 1;
  int delta = 0;
  if (code == kUfwKeyLeft || code == kUfwKeyDown) delta = -step;
  if (code == kUfwKeyRight || code == kUfwKeyUp) delta = step;
  if (delta == 0) return false;
  const int value = std::clamp(m_value + delta, m_min, std::max(m_min, m_max));
  if (value != m_value) Report(value);
  return true;
}

std::string CTlkCtrlKnob::TypedText() {
  std::string typed = m_engine.GetText();
  if (!typed.empty() && typed[0] == 2) typed[0] = '+';
  if (!typed.empty() && typed[0] == 4) typed[0] = '-';
  return typed;
}

void CTlkCtrlKnob::DrawFocusFrame(CUfwDrawContext* ctx) {
  if (ctx == nullptr || m_focusColour == 0) return;
  if (m_keyFocusOrder == kLabelOrder) {
    const int x = m_rect.left + m_labelX - 2, y = m_rect.top + m_labelY - 2;
    UfwDrawCornerMarks(ctx, x, y, x + m_labelChars * m_cellWidth + 3, y + m_cellHeight + 3, 3, m_focusColour);
  } else {
    UfwDrawCornerMarks(ctx, m_rect.left, m_rect.top, m_rect.right - 1, m_rect.bottom - 1, 3, m_focusColour);
  }
}
