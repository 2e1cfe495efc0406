#include "ui/controls/QEKnob.h"

#include <algorithm>
#include <cstring>

#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwOffscreenContext.h"

bool QEKnob::Create(const QEKnobParams* p, int id, int userValue) {
  if (p == nullptr) return false;
  m_background = p->background;
  m_backgroundX = p->backgroundX;
  m_backgroundY = p->backgroundY;
  m_centre = p->centre;
  m_meterCentreX = p->meterCentreX;
  m_meterCentreY = p->meterCentreY;
  m_meterRadius = p->meterRadius;
  m_startAngle = p->startAngle;
  m_endAngle = p->endAngle;
  m_minHalfSpan = p->minHalfSpan;
  m_backColour = p->backColour;
  m_arcColour = p->arcColour;
  m_changeColour = p->changeColour;
  m_originalColour = p->originalColour;
  m_meter = p->meter;
  m_meterBack = p->meterBack;
  m_meterX = p->meterX;
  m_meterY = p->meterY;
  m_meterWidth = m_meter != nullptr ? m_meter->GetWidth() : 0;
  m_meterHeight = m_meter != nullptr ? m_meter->GetHeight() : 0;
  m_fontStrip = p->fontStrip;
  m_cellWidth = p->cellWidth;
  m_cellHeight = p->cellHeight;
  m_labelX = p->labelX;
  m_labelY = p->labelY;
  m_labelChars = p->labelChars;
  m_label.clear();
  if (m_fontStrip != nullptr && p->labelChars > 0) {
    AllocateLabel(p->labelChars);
    if (m_cellWidth == 0) m_cellWidth = m_fontStrip->GetWidth();
    if (m_cellHeight == 0) m_cellHeight = m_fontStrip->GetHeight() / 128;
  }
  m_dragStep = p->dragStep;
  m_fineDragStep = p->fineDragStep;
  m_keyStep = p->keyStep;
  m_proportional = p->proportional != 0;
  m_hasFont = p->font != nullptr;
  m_fontSource = p->font;
  if (m_hasFont) {
    m_font = *p->font;
    m_font.strip = m_fontStrip;
  }
  m_labelColour = p->labelColour;

  CUfwControl::Create(p->x, p->y, p->width, p->height, id);
  SetMin(p->min, false);
  SetMax(p->max, false);
  m_value = std::clamp(m_value, m_min, std::max(m_min, m_max));
  m_angleOfCentre = p->max != p->min ? float(p->centre - p->min) * (m_endAngle - m_startAngle) / float(p->max - p->min) +
                                           m_startAngle
                                     : m_startAngle;
  CUfwEditTextEngine& engine = GetEngine();
  engine.SetFont(m_fontStrip, kEngineSelection, kEngineText, m_cellWidth, m_cellHeight, m_labelChars);
  engine.SetProportional(m_proportional, m_hasFont ? &m_font : nullptr, m_labelColour);
  if (m_proportional) engine.SetAlignment(CUfwEditTextEngine::kAlignCentre);
  m_userValue = userValue;
  m_clickToType = true;
  m_accelerated = true;
  m_fullRing = false;
  m_enabled = true;
  m_needsRedraw = true;
  return true;
}

void QEKnob::SetLabelLayout(int x, int y, int maxChars) {
  m_labelX = x;
  m_labelY = y;
  AllocateLabel(maxChars);
  GetEngine().SetFont(m_fontStrip, kEngineSelection, kEngineText, m_cellWidth, m_cellHeight, m_labelChars);
  m_needsRedraw = true;
}

void QEKnob::SetLabelFont(bool proportional, const BitmapFont* font, CUfwBmp* strip) {
  if (proportional == m_proportional && font == m_fontSource && strip == m_fontStrip && m_fontStrip != nullptr)
    return;
  m_proportional = proportional;
  m_fontStrip = strip;
  m_fontSource = font;
  m_hasFont = font != nullptr;
  if (m_hasFont) {
    m_font = *font;
    m_font.strip = strip;
  }
  if (strip != nullptr) {
    m_cellWidth = strip->GetWidth();
    m_cellHeight = strip->GetHeight() / 128;
  }
  CUfwEditTextEngine& engine = GetEngine();
  engine.SetFont(m_fontStrip, kEngineSelection, kEngineText, m_cellWidth, m_cellHeight, m_labelChars);
  engine.SetProportional(m_proportional, m_hasFont ? &m_font : nullptr, m_labelColour);
  m_needsRedraw = true;
}

void QEKnob::SetFullRing(bool on, int value) {
  m_fullRing = on;
  m_fullRingValue = value;
  m_needsRedraw = true;
}

float QEKnob::AngleOf(int value) const {
  return m_startAngle + (m_endAngle - m_startAngle) * float(value - m_min) / float(m_max - m_min);
}

void QEKnob::LitAngles(float* a, float* b) const {
  *a = AngleOf(std::max(m_value, m_centre));
  *b = AngleOf(std::min(m_value, m_centre));
  if (*b - *a < 2 * m_minHalfSpan) {
    const float mid = (*a + *b) / 2;
    *a = mid - m_minHalfSpan;
    *b = mid + m_minHalfSpan;
  }
}

// ---------------------------------------------------------------------------------
// Drawing

void QEKnob::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_created || !m_visible) return;
  const int left = m_rect.left, top = m_rect.top;
  const int width = m_rect.right - left, height = m_rect.bottom - top;
  ctx->EraseRectF(float(left), float(top), float(width), float(height));
  if (m_background != nullptr) ctx->DrawBitmap(left, top, width, height, m_background, m_backgroundX, m_backgroundY);
  if (m_meterBack != nullptr) {
    const int x = left + m_meterX, y = top + m_meterY;
    const int w = m_meterBack->GetWidth(), h = m_meterBack->GetHeight();
    if (m_enabled)
      ctx->DrawBitmap(x, y, w, h, m_meterBack, 0, 0);
    else
      ctx->DrawBitmapAlpha(x, y, w, h, m_meterBack, m_disabledAlpha, 0, 0);
  }
  DrawMeter(ctx);
  DrawLabel(ctx);
  if (HasKeyFocus()) DrawFocusFrame(ctx);
}

void QEKnob::DrawMeter(CUfwDrawContext* ctx) {
  if (m_meter == nullptr || m_meterWidth <= 0 || m_meterHeight <= 0) return;
  CUfwOffscreenContext ring(m_meterWidth, m_meterHeight);
  if (ring.GetBitmap() == nullptr) return;
  ring.Win32CopyBmp(0, 0, m_meterWidth, m_meterHeight, m_meter, 0, 0);
  const bool whole = m_fullRing && m_value == m_fullRingValue;
  if (!whole && m_max != m_min) {
    float a, b;
    LitAngles(&a, &b);
    // Clockwise from the start down to b, and from a down to the end: all but [a, b].
    ring.ClearPie(m_meterCentreX, m_meterCentreY, m_meterRadius, m_startAngle, m_startAngle - b);
    ring.ClearPie(m_meterCentreX, m_meterCentreY, m_meterRadius, a, a - m_endAngle);
  }
  const int x = m_rect.left + m_meterX, y = m_rect.top + m_meterY;
  if (m_enabled)
    ctx->DrawBitmap(x, y, m_meterWidth, m_meterHeight, ring.GetBitmap(), 0, 0);
  else
    ctx->DrawBitmapAlpha(x, y, m_meterWidth, m_meterHeight, ring.GetBitmap(), m_disabledAlpha, 0, 0);
}

void QEKnob::DrawLabel(CUfwDrawContext* ctx) {
  if (m_fontStrip == nullptr || m_labelChars <= 0 || m_label.empty()) return;
  const int left = m_rect.left, width = m_rect.right - left;
  const int y = m_rect.top + m_labelY;
  if (m_editing) {
    // The engine draws its own caret.
    GetEngine().Draw(ctx, left + kTypingInset, y, width - 2 * kTypingInset, m_cellHeight);
    return;
  }
  if (m_proportional && m_hasFont) {
    const int textWidth = UfwTextWidth(&m_font, m_label.data());
    ctx->DrawText(left + (width - textWidth) / 2 + 1, y, m_label.data(), m_labelChars * m_cellWidth, &m_font,
                  m_enabled ? m_labelColour : kDisabledLabel, false);
  } else {
    const int length = int(strnlen(m_label.data(), m_label.size()));
    ctx->DrawFixedText(left + (width - length * m_cellWidth) / 2 + 1, y, m_label.data(), length, m_fontStrip,
                       m_cellWidth, m_cellHeight);
  }
}
