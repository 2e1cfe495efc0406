#include "ui/controls/CTlkCtrlScrollBar.h"

#include <algorithm>

#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/CUfwMouse.h"
#include "ui/core/CUfwWindowLayer.h"

CTlkCtrlScrollBar::~CTlkCtrlScrollBar() {
  if (m_created) Destroy();
}

bool CTlkCtrlScrollBar::Create(const TlkCtrlScrollBarParams* params, int id, int userValue) {
  if (params == nullptr) return false;
  m_params = *params;
  m_params.pageSize = std::max(m_params.pageSize, 1);
  CUfwControl::Create(params->x, params->y, params->width, params->height, id);
  m_userValue = userValue;
  m_min = params->min;
  m_max = params->max;
  m_value = m_min;
  m_gesture = kNone;
  m_enabled = true;
  m_needsRedraw = true;
  Layout(false);
  return true;
}

bool CTlkCtrlScrollBar::Destroy() {
  m_gesture = kNone;
  m_enabled = false;
  m_needsRedraw = false;
  m_created = false;
  return CUfwControl::Destroy();
}

int CTlkCtrlScrollBar::AxisLength() const {
  return m_params.vertical ? m_rect.bottom - m_rect.top : m_rect.right - m_rect.left;
}

void CTlkCtrlScrollBar::Layout(bool redraw) {
  const int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
  const CUfwBmp* strip = m_params.buttons;
  const int button = strip == nullptr ? 0 : (m_params.vertical ? strip->GetHeight() / 4 : strip->GetWidth());
  const int range = m_max - m_min + 1;
  int track, thickness;
  if (m_params.vertical) {
    track = height - 2 * button - m_params.marginTop - m_params.marginBottom;
    thickness = width - m_params.marginLeft - m_params.marginRight;
  } else {
    track = width - 2 * button - m_params.marginLeft - m_params.marginRight;
    thickness = height - m_params.marginTop - m_params.marginBottom;
  }
  track = std::max(track, 0);
  int thumb = track;
  const int64_t divisor = int64_t{m_params.pageSize} + range - 1;
  if (range != 0 && divisor > 0) thumb = static_cast<int>(int64_t{track} * m_params.pageSize / divisor);
  thumb = std::min(std::max(thumb, kMinThumb), track);
  const bool changed = button != m_button || range != m_range || track != m_track || thumb != m_thumb ||
                       thickness != m_thickness;
  m_button = button;
  m_range = range;
  m_track = track;
  m_thumb = thumb;
  m_thickness = thickness;
  m_travel = track - thumb;
  if (changed && redraw) m_needsRedraw = true;
}

void CTlkCtrlScrollBar::SetMin(int value, bool redraw) {
  m_min = value;
  Layout(redraw);
}

void CTlkCtrlScrollBar::SetMax(int value, bool redraw) {
  m_max = value;
  Layout(redraw);
}

void CTlkCtrlScrollBar::SetPageSize(int rows, bool redraw) {
  rows = std::max(rows, 1);
  if (rows == m_params.pageSize) return;
  m_params.pageSize = rows;
  Layout(redraw);
}

void CTlkCtrlScrollBar::SetValue(int value, bool) {
  value = std::clamp(value, m_min, std::max(m_min, m_max));
  if (value == m_value) return;
  m_value = value;
  m_needsRedraw = true;
}

int CTlkCtrlScrollBar::ThumbPositionOf(int value) const {
  if (m_range < 2) return 0;
  value = std::clamp(value, m_min, m_max);
  return static_cast<int>(int64_t{value - m_min} * m_travel / (m_range - 1)) + m_button + AxisMargin();
}

int CTlkCtrlScrollBar::ValueOfPosition(int position) const {
  if (m_travel <= 0) return 0;
  const int p = std::max(0, position - m_button - AxisMargin());
  return m_min + static_cast<int>(int64_t{std::min(m_travel, p)} * (m_range - 1) / m_travel);
}

int CTlkCtrlScrollBar::HitTest(int c) const {
  const int length = AxisLength();
  if (c >= 0 && c < m_button) return kDecrement;
  if (c >= length - m_button && c < length) return kIncrement;
  const int thumb = ThumbPositionOf(m_value);
  if (c < thumb) return kPageBefore;
  if (c < thumb + m_thumb) return kThumb;
  return kPageAfter;
}

void CTlkCtrlScrollBar::Request(int value) {
  value = std::clamp(value, m_min, std::max(m_min, m_max));
  if (value != m_value && m_listener != nullptr) m_listener->OnControlValueChanged(this, value);
}

bool CTlkCtrlScrollBar::Press(int x, int y) {
  if (CUfwMouse* mouse = CUfwMouse::Instance(); mouse != nullptr)
    mouse->SetCapture(this, m_owner != nullptr ? m_owner->GetWindow() : nullptr);
  m_gesture = kNone;
  if (!m_enabled || !IsScrollable()) return true;
  const int c = m_params.vertical ? y : x;
  m_gesture = HitTest(c);
  m_last = c;
  switch (m_gesture) {
    case kThumb:
      m_countdown = 0;
      m_thumbPos = ThumbPositionOf(m_value);
      break;
    case kIncrement:
    case kDecrement:
      m_countdown = kFirstRepeatMs;
      Request(m_value + (m_gesture == kIncrement ? 1 : -1));
      m_needsRedraw = true;
      break;
    default:
      m_countdown = kFirstRepeatMs;
      Request(m_value + (m_gesture == kPageAfter ? m_params.pageSize : -m_params.pageSize));
      break;
  }
  return true;
}

bool CTlkCtrlScrollBar::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) return true;
  return Press(x, y);
}

bool CTlkCtrlScrollBar::OnLButtonDblClk(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlLButtonDblClk(this, x, y, mods)) return true;
  return Press(x, y);
}

bool CTlkCtrlScrollBar::OnMouseMove(CUfwMouse*, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlMouseMove(this, x, y, mods)) return true;
  const int c = m_params.vertical ? y : x;
  if (m_gesture == kThumb) {
    m_thumbPos += c - m_last;
    m_last = c;
    Request(ValueOfPosition(m_thumbPos));
  } else if (m_gesture == kPageBefore || m_gesture == kPageAfter) {
    m_last = c;
  }
  return m_gesture != kNone;
}

bool CTlkCtrlScrollBar::OnCaptureLost(CUfwMouse*) {
  if (m_listener != nullptr && m_listener->OnControlCaptureLost(this)) return true;
  m_gesture = kNone;
  m_needsRedraw = true;
  return true;
}

void CTlkCtrlScrollBar::Redraw(int elapsedMs) {
  if (m_gesture != kNone && m_countdown > 0) {
    m_countdown -= elapsedMs;
    if (m_countdown <= 0) {
      m_countdown += kRepeatMs;
      if (m_countdown <= 0) m_countdown = kRepeatMs;
      switch (m_gesture) {
        case kIncrement:
          Request(m_value + 1);
          break;
        case kDecrement:
          Request(m_value - 1);
          break;
        case kPageBefore:
          // Paging stops once the thumb has passed the pointer.
          if (HitTest(m_last) == kPageBefore) Request(m_value - m_params.pageSize);
          break;
        case kPageAfter:
          if (HitTest(m_last) == kPageAfter) Request(m_value + m_params.pageSize);
          break;
        default:
          break;
      }
    }
  }
  Update(false, false);
}

void CTlkCtrlScrollBar::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_visible) return;
  const int left = m_rect.left, top = m_rect.top;
  const int width = m_rect.right - left, height = m_rect.bottom - top;
  ctx->EraseRectI(left, top, width, height);
  if (m_params.background != nullptr)
    ctx->DrawBitmap(left, top, width, height, m_params.background, m_params.backgroundX, m_params.backgroundY);

  const bool scrollable = IsScrollable();
  const bool full = m_enabled && scrollable;
  const int margin = AxisMargin();
  if ((m_params.trackColour >> 24) != 0) {
    ctx->SetBrushColor(m_params.trackColour);
    if (m_params.vertical)
      ctx->FillRectI(left + m_params.marginLeft, top + m_button + margin, width - m_params.marginLeft - m_params.marginRight,
                     m_track);
    else
      ctx->FillRectI(left + m_button + margin, top + m_params.marginTop, m_track,
                     height - m_params.marginTop - m_params.marginBottom);
  }

  uint32_t thumbColour = m_params.thumbColour;
  if (!full) thumbColour = ((thumbColour >> 24) / 2) << 24 | (thumbColour & 0x00FFFFFF);
  const int position = scrollable ? ThumbPositionOf(m_value) : m_button + margin;
  ctx->SetBrushColor(thumbColour);
  if (m_params.vertical)
    ctx->FillRectI(left + m_params.marginLeft, top + position, m_thickness, m_thumb);
  else
    ctx->FillRectI(left + position, top + m_params.marginTop, m_thumb, m_thickness);

  if (CUfwBmp* strip = m_params.buttons) {
    const int fw = strip->GetWidth(), fh = strip->GetHeight() / 4;
    const float alpha = full ? 1.0f : 0.5f;
    const int decFrame = m_gesture == kDecrement ? 1 : 0;
    const int incFrame = m_gesture == kIncrement ? 3 : 2;
    ctx->DrawBitmapAlpha(left, top, fw, fh, strip, alpha, 0, decFrame * fh);
    if (m_params.vertical)
      ctx->DrawBitmapAlpha(left, top + height - m_button, fw, fh, strip, alpha, 0, incFrame * fh);
    else
      ctx->DrawBitmapAlpha(left + width - m_button, top, fw, fh, strip, alpha, 0, incFrame * fh);
  }
  if (HasKeyFocus()) DrawFocusFrame(ctx);
}
