#include "ui/controls/CRWCtrlValueBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/Clock.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/controls/UfwControlSupport.h"

namespace {

// Focus marks: margins around the text box and the bar box, what they add to the box,
// and the length of each corner stroke.
constexpr int kTextMarkMargin = 2, kTextMarkExtra = 2;
constexpr int kBarMarkMargin = 3, kBarMarkExtra = 5;
constexpr int kMarkArm = 3;

// a / b rounded up, for any signs.
int64_t CeilDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if (a % b != 0 && ((a > 0) == (b > 0))) ++q;
  return q;
}

}  // namespace

ValueBarSpan ValueBarFill(int value, int min, int max, int centre, int length) {
  const int64_t v = value, c = centre, lo = min, hi = max, L = length;
  const int64_t hc = hi != lo ? (c - lo) * L / (hi - lo) : 0;
  const bool unipolar = lo >= c;
  int64_t start = hc, lit = 0;
  if (v == c) {
    lit = unipolar ? 0 : 1;
  } else if (v > c) {
    if (hi > c) lit = unipolar ? CeilDiv((v - c) * (L - hc), hi - c) : 1 + CeilDiv((v - c) * (L - hc - 1), hi - c);
  } else if (c > lo) {
    const int64_t q = CeilDiv((c - v) * hc, c - lo);
    start = hc - q;
    lit = q + 1;
  }
  // A centre outside the range or a value outside it never draws outside the bar.
  if (start < 0) lit += start, start = 0;
  start = std::min(start, L);
  lit = std::clamp<int64_t>(lit, 0, L - start);
  return ValueBarSpan{static_cast<int>(start), static_cast<int>(lit)};
}

CRWCtrlValueBar::CRWCtrlValueBar(bool vertical) : m_vertical(vertical) {}

CRWCtrlValueBar::~CRWCtrlValueBar() {
  if (m_created) Destroy();
}

bool CRWCtrlValueBar::CreateBar(const RWCtrlValueBarParams& params, int id, int userValue) {
  if (params.back == nullptr || params.bar == nullptr) return false;
  m_params = params;
  RWCtrlValueBarParams& p = m_params;
  if (p.width == 0) p.width = p.back->GetWidth();
  if (p.height == 0) p.height = p.back->GetHeight();
  if (p.barWidth == 0) p.barWidth = p.bar->GetWidth();
  if (p.barHeight == 0) p.barHeight = p.bar->GetHeight();
  if (p.fontStrip != nullptr) {
    if (p.cellWidth == 0) p.cellWidth = p.fontStrip->GetWidth();
    if (p.cellHeight == 0) p.cellHeight = p.fontStrip->GetHeight() / 128;
  }
  if (p.textWidth == 0) p.textWidth = p.textChars * p.cellWidth;
  if (p.textHeight == 0) p.textHeight = p.cellHeight;
  if (p.dragScale == 0) p.dragScale = 10.0f;
  if (p.textDragFactor == 0) p.textDragFactor = 1.0f;
  CUfwControl::Create(p.x, p.y, p.width, p.height, id);
  SetMin(p.min, false);
  SetMax(p.max, false);
  m_value = std::clamp(m_value, m_min, std::max(m_min, m_max));
  m_engine.SetFont(p.fontStrip, kEngineSelection, kEngineText, p.cellWidth, p.cellHeight, p.textChars);
  m_userValue = userValue;
  m_gesture = kNoGesture;
  m_editing = false;
  m_enabled = true;
  m_needsRedraw = true;
  return true;
}

bool CRWCtrlValueBar::Destroy() {
  m_gesture = kNoGesture;
  if (m_editing) EndTyping();
  m_enabled = false;
  // The base gives up the key focus and the capture while the bar still counts as created.
  return CUfwControl::Destroy();
}

void CRWCtrlValueBar::SetValue(int value, bool redraw) { UfwStoreClamped(*this, value, redraw); }

// ---------------------------------------------------------------------------------
// Drawing

void CRWCtrlValueBar::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_created || !m_visible) return;
  const int left = m_rect.left, top = m_rect.top;
  ctx->EraseRect(&m_rect);
  ctx->DrawBitmapRect(&m_rect, m_params.back, m_params.backX, m_params.backY);
  const ValueBarSpan span = ValueBarFill(m_value, m_min, m_max, m_params.centre, BarLength());
  if (span.length > 0) {
    if (m_vertical)
      ctx->DrawBitmap(left + m_params.barX, top + m_params.barY + m_params.barHeight - span.start - span.length,
                      m_params.barWidth, span.length, m_params.bar, 0, 0);
    else
      ctx->DrawBitmap(left + m_params.barX + span.start, top + m_params.barY, span.length, m_params.barHeight,
                      m_params.bar, span.start, 0);
  }
  if (m_editing)
    m_engine.Draw(ctx, left + m_params.textX, top + m_params.textY, TextBoxWidth() + 1, m_params.cellHeight);
  else if (m_params.textChars > 0)
    DrawValueText(ctx);
  if (HasKeyFocus()) DrawFocusMarks(ctx);
  if (!m_enabled) {
    ctx->SetBrushColor(kDisabledVeil);
    ctx->FillRectI(left, top, m_rect.right - left, m_rect.bottom - top);
  }
}

void CRWCtrlValueBar::DrawFocusMarks(CUfwDrawContext* ctx) {
  if (m_focusColour == 0) return;
  int x, y, w, h;
  if (m_keyFocusOrder == kTextOrder) {
    x = m_params.textX - kTextMarkMargin, y = m_params.textY - kTextMarkMargin;
    w = TextBoxWidth() + kTextMarkExtra, h = m_params.cellHeight + kTextMarkExtra;
  } else if (m_keyFocusOrder == kBarOrder) {
    x = m_params.barX - kBarMarkMargin, y = m_params.barY - kBarMarkMargin;
    w = m_params.barWidth + kBarMarkExtra, h = m_params.barHeight + kBarMarkExtra;
  } else {
    return;
  }
  x += m_rect.left, y += m_rect.top;
  UfwDrawCornerMarks(ctx, x, y, x + w, y + h, kMarkArm, m_focusColour);
}

// ---------------------------------------------------------------------------------
// Mouse

bool CRWCtrlValueBar::InBarBox(int x, int y) const {
  const RWCtrlValueBarParams& p = m_params;
  if (m_vertical)
    return x >= p.barX - 2 && x < p.barX + p.barWidth + 2 && y >= p.barY && y < p.barY + p.barHeight;
  return x >= p.barX && x < p.barX + p.barWidth && y >= p.barY - 2 && y < p.barY + p.barHeight + 4;
}

bool CRWCtrlValueBar::InTextBox(int x, int y) const {
  const RWCtrlValueBarParams& p = m_params;
  return x >= p.textX && x < p.textX + TextBoxWidth() && y >= p.textY && y < p.textY + p.cellHeight;
}

int CRWCtrlValueBar::ValueAtBar(int x, int y) const {
  const int64_t keys = int64_t(m_max) - m_min + 1;
  if (!m_vertical) {
    // The first pixel is the minimum and the last the maximum, the others evenly between.
    if (m_params.barWidth <= 1) return m_min;
    const int64_t last = m_params.barWidth - 1, span = int64_t(m_max) - m_min;
    const int64_t d = std::clamp<int64_t>(x - m_params.barX, 0, last);
    return int(m_min + (span * d + last / 2) / last);
  }
  if (m_params.barHeight <= 0) return m_max;
  // Rows counted down from the top; the top row is the maximum.
  const int g = int(m_min + keys * (y - m_params.barY) / m_params.barHeight);
  // A bipolar bar mirrors the row about zero, so its top row gives -min (one above the
  // maximum of a range like -64..63); the page and the setter clamp it.
  if (g >= 0 && m_min >= 0) return m_max - (g - m_min);
  return -g;
}

void CRWCtrlValueBar::Report(int value) {
  if (m_listener != nullptr) m_listener->OnControlValueChanged(this, value);
}

void CRWCtrlValueBar::PressBar(int x, int y) {
  m_gesture = kBarGesture;
  if (m_editing) EndTyping();
  if (m_focusable) {
    if (m_keyFocusOrder != kBarOrder) JoinKeyFocusOrder(kBarOrder);
  } else if (m_keyFocusOrder != kBarOrder) {
    ReleaseAnyKeyFocus();
  }
  UfwTakeCapture(this);
  const int v = ValueAtBar(x, y);
  if (v != m_value) Report(v);
  m_lastX = x, m_lastY = y;
  m_lastValue = v;
  m_accumulator = (v + 0.5) * m_params.dragScale;
}

void CRWCtrlValueBar::PressText(int x, int y) {
  m_gesture = kTextGesture;
  if (m_focusable) {
    if (m_keyFocusOrder != kTextOrder) JoinKeyFocusOrder(kTextOrder);
  } else if (m_keyFocusOrder != kTextOrder) {
    ReleaseAnyKeyFocus();
  }
  UfwTakeCapture(this);
  if (m_editing) {
    m_engine.MouseDown(x - m_params.textX);
    return;
  }
  m_lastX = x, m_lastY = y;
  m_lastValue = m_value;
  m_accumulator = (m_value * double(m_params.textDragFactor) + 0.5) * m_params.dragScale;
}

bool CRWCtrlValueBar::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  m_pressTime = Ufw::TimeGetTime();
  m_lastStepTime = InputTime();
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) return true;
  if (InBarBox(x, y)) {
    PressBar(x, y);
    return true;
  }
  if (InTextBox(x, y)) {
    PressText(x, y);
    return true;
  }
  return false;
}

bool CRWCtrlValueBar::OnLButtonDblClk(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (InBarBox(x, y)) {
    m_pressTime = Ufw::TimeGetTime();
    m_lastStepTime = InputTime();
    PressBar(x, y);
    return true;
  }
  if (!InTextBox(x, y)) return false;
  if (m_listener != nullptr) m_listener->OnControlLButtonDblClk(this, x, y, mods);
  if (m_typingAllowed) StartTyping(TypingText(), kTextOrder);
  return true;
}

bool CRWCtrlValueBar::OnLButtonUp(CUfwMouse*, int, int, UfwKeyModifiers) {
  m_engine.EndDrag();
  if (!UfwHoldsCapture(this)) return false;
  UfwReleaseCapture(this);
  return true;
}

bool CRWCtrlValueBar::OnMouseMove(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && (InBarBox(x, y) || InTextBox(x, y)) &&
      m_listener->OnControlMouseMove(this, x, y, mods))
    return true;
  if (!UfwHoldsCapture(this) || m_gesture == kNoGesture) return false;
  const bool fine = (mods & kUfwShift) != 0;
  int value = 0;
  if (m_gesture == kBarGesture) {
    const int d = m_vertical ? m_lastY - y : x - m_lastX;  // up or right raises
    if (d == 0) return true;
    const int length = std::max(1, BarLength());
    m_accumulator +=
        fine ? d : d * (double(m_max) - m_min + 1) * m_params.dragScale / length * GetStepFactor();
    value = static_cast<int>(std::floor(m_accumulator / m_params.dragScale));
  } else if (m_editing) {
    m_engine.MouseMove(x - m_params.textX);
    return true;
  } else {
    const int d = m_lastY - y;
    if (d == 0) return true;
    m_accumulator += fine ? d * double(m_params.fineTextDragFactor) : d * double(m_params.dragScale) * GetStepFactor();
    value = static_cast<int>(std::floor(m_accumulator / (double(m_params.dragScale) * m_params.textDragFactor)));
  }
  value = std::clamp(value, m_min, std::max(m_min, m_max));
  if (value != m_lastValue) Report(value);
  m_lastValue = value;
  m_lastX = x, m_lastY = y;
  return true;
}

bool CRWCtrlValueBar::OnCaptureLost(CUfwMouse*) {
  m_engine.EndDrag();
  if (m_listener != nullptr && m_listener->OnControlCaptureLost(this)) return true;
  m_gesture = kNoGesture;
  return true;
}

// ---------------------------------------------------------------------------------
// Keys and typing

bool CRWCtrlValueBar::HandleKeyDown(UfwFocusKeyCode code, int, UfwKeyModifiers mods) {
  if (UfwHoldsCapture(this) || TypingKey(code, mods)) return false;
  int step = 0;
  if (code == kUfwKeyLeft || code == kUfwKeyDown) step = -1;
  if (code == kUfwKeyRight || code == kUfwKeyUp) step = 1;
  if (step == 0) return false;
  const int value = std::clamp(m_value + step, m_min, std::max(m_min, m_max));
  if (value != m_value) Report(value);
  return true;
}

// ---------------------------------------------------------------------------------
// The two bars

bool CRWCtrlHorizontalValueBar::Create(const RWCtrlHorizontalValueBarParams* params, int id, int userValue) {
  if (params == nullptr || !CreateBar(*params, id, userValue)) return false;
  m_proportional = params->proportional != 0;
  m_hasFont = params->font != nullptr;
  if (m_hasFont) {
    m_font = *params->font;
    m_font.strip = m_params.fontStrip;
  }
  m_textColour = params->textColour;
  GetEngine().SetProportional(m_proportional, m_hasFont ? &m_font : nullptr, m_textColour);
  return true;
}

void CRWCtrlHorizontalValueBar::SetText(const void* text, bool redraw) {
  if (text == nullptr) return;
  m_text = static_cast<const char*>(text);
  if (redraw) m_needsRedraw = true;
}

void CRWCtrlHorizontalValueBar::DrawValueText(CUfwDrawContext* ctx) {
  if (m_params.fontStrip == nullptr) return;
  const std::string shown = m_text.substr(0, kMaxTextChars);
  const int x = m_rect.left + m_params.textX, y = m_rect.top + m_params.textY;
  if (m_proportional && m_hasFont)
    ctx->DrawText(x, y, shown.c_str(), m_params.textWidth, &m_font, m_textColour, false);
  else
    ctx->DrawFixedText(x, y, shown.c_str(), std::min<int>(int(shown.size()), m_params.textChars), m_params.fontStrip,
                       m_params.cellWidth, m_params.cellHeight);
}

bool CRWCtrlVerticalValueBar::Create(const RWCtrlVerticalValueBarParams* params, int id, int userValue) {
  return params != nullptr && CreateBar(*params, id, userValue);
}

std::string CRWCtrlVerticalValueBar::ValueText() const {
  const int chars = m_params.textChars;
  if (chars <= 0) return {};
  const bool isSigned = m_params.signedRange != 0;
  const int digits = isSigned ? chars - 1 : chars;
  std::string number = std::to_string(isSigned ? std::abs(static_cast<long long>(m_value)) : m_value);
  if (int(number.size()) < digits) number.insert(0, size_t(digits - int(number.size())), '0');
  if (isSigned) number.insert(0, 1, m_value < 0 ? '-' : '+');
  return number;
}

void CRWCtrlVerticalValueBar::DrawValueText(CUfwDrawContext* ctx) {
  if (m_params.fontStrip == nullptr) return;
  const std::string text = ValueText();
  ctx->DrawFixedText(m_rect.left + m_params.textX, m_rect.top + m_params.textY, text.c_str(), int(text.size()),
                     m_params.fontStrip, m_params.cellWidth, m_params.cellHeight);
}
