#include "ui/controls/QEGlobalControls.h"

#include <algorithm>
#include <cmath>

#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"

namespace {
constexpr uint32_t kRed = 0xFFFF0000;
}

// ---- Octave selector ------------------------------------------------------------------

bool QEOctaveSelector::Create(int x, int y, CUfwBmp* keyboard, CUfwBmp* background, int backgroundX,
                              int backgroundY, int id) {
  if (keyboard == nullptr) return false;
  m_keyboard = keyboard;
  if (!CreatePointer(x, y, keyboard->GetWidth() + 4, keyboard->GetHeight() + 4, background, backgroundX, backgroundY,
                     id))
    return false;
  m_min = 0;
  m_max = kLastGroup;
  m_value = 0;
  return true;
}

void QEOctaveSelector::SetValue(int value, bool redraw) {
  m_value = std::clamp(value, m_min, std::max(m_min, m_max));
  MarkForRedraw(redraw);
}

bool QEOctaveSelector::ValueAt(int x, int, int* value) {
  *value = std::clamp(x / kGroupWidth, m_min, std::max(m_min, m_max));
  return true;
}

void QEOctaveSelector::Draw(CUfwDrawContext* ctx) {
  if (!DrawBackground(ctx)) return;
  const int left = m_rect.left, top = m_rect.top;
  if (m_keyboard != nullptr)
    ctx->DrawBitmap(left + 2, top + 2, m_keyboard->GetWidth(), m_keyboard->GetHeight(), m_keyboard, 0, 0);
  // Two nested one-pixel frames; the last group holds eight keys.
  const int width = m_value == kLastGroup ? 37 : 51;
  ctx->SetPenColor(kRed);
  ctx->SetPenWidth(1.0f);
  for (int k = 0; k < 2; ++k)
    ctx->DrawRectI(left + kGroupWidth * m_value + k, top + k, width - 1 - 2 * k, 26 - 1 - 2 * k);
  m_needsRedraw = false;
}

// ---- Key display ----------------------------------------------------------------------

namespace {
// The arrow's tip over each semitone of an octave, from the octave's left edge.
int KeyArrowX(int key) {
  static constexpr int kOffsets[12] = {4, 8, 11, 15, 20, 25, 29, 32, 36, 39, 43, 48};
  key = std::clamp(key, 0, 127);
  return 49 * (key / 12) + kOffsets[key % 12] - 3;
}
}  // namespace

bool QEKeySelector::Create(int x, int y, CUfwBmp* keyboard, CUfwBmp* arrow, CUfwBmp* background, int backgroundX,
                           int backgroundY, int id) {
  if (keyboard == nullptr || arrow == nullptr) return false;
  m_keyboard = keyboard;
  m_arrow = arrow;
  if (!CreatePointer(x, y, keyboard->GetWidth() + 4, keyboard->GetHeight() + arrow->GetHeight() + 1, background,
                     backgroundX, backgroundY, id))
    return false;
  m_min = 0;
  m_max = 127;
  m_value = 0;
  return true;
}

void QEKeySelector::SetValue(int value, bool redraw) {
  m_value = std::clamp(value, 0, 127);
  MarkForRedraw(redraw);
}

void QEKeySelector::Draw(CUfwDrawContext* ctx) {
  if (!DrawBackground(ctx)) return;
  const int left = m_rect.left, top = m_rect.top;
  const int arrowHeight = m_arrow != nullptr ? m_arrow->GetHeight() : 0;
  if (m_keyboard != nullptr)
    ctx->DrawBitmap(left + 2, top + arrowHeight + 1, m_keyboard->GetWidth(), m_keyboard->GetHeight(), m_keyboard, 0,
                    0);
  if (m_arrow != nullptr)
    ctx->DrawBitmap(left + KeyArrowX(m_value), top, m_arrow->GetWidth(), arrowHeight, m_arrow, 0, 0);
  m_needsRedraw = false;
}

// ---- Step slider ----------------------------------------------------------------------

bool QESlider::Create(int x, int y, int width, int height, CUfwBmp* thumb, CUfwBmp* background, int backgroundX,
                      int backgroundY, int id) {
  m_thumb = thumb;
  if (!CreatePointer(x, y, width, height, background, backgroundX, backgroundY, id)) return false;
  m_min = 0;
  m_max = 100;
  m_value = 0;
  return true;
}

void QESlider::SetValue(int value, bool redraw) {
  m_value = value;
  MarkForRedraw(redraw);
}

int QESlider::ThumbOffset() const {
  const int span = std::max(1, m_max - m_min + 1);
  return Width() * m_value / span;
}

bool QESlider::ValueAt(int x, int, int* value) {
  const int width = Width();
  if (width <= 0) return false;
  *value = (m_max - m_min + 1) * x / width;
  return true;
}

void QESlider::Draw(CUfwDrawContext* ctx) {
  if (!DrawBackground(ctx)) return;
  if (m_thumb != nullptr) {
    const int x = m_rect.left + ThumbOffset();
    const int y = m_rect.top + (Height() - m_thumb->GetHeight()) / 2;
    if (m_enabled)
      ctx->DrawBitmap(x, y, m_thumb->GetWidth(), m_thumb->GetHeight(), m_thumb, 0, 0);
    else
      ctx->DrawBitmapAlpha(x, y, m_thumb->GetWidth(), m_thumb->GetHeight(), m_thumb, m_disabledAlpha, 0, 0);
  }
  m_needsRedraw = false;
}

// ---- Length bar -----------------------------------------------------------------------

bool QEArpLengthBar::Create(int x, int y, CUfwBmp* back, CUfwBmp* background, int backgroundX, int backgroundY,
                            int id) {
  if (back == nullptr) return false;
  m_back = back;
  if (!CreatePointer(x, y, back->GetWidth(), back->GetHeight(), background, backgroundX, backgroundY, id))
    return false;
  m_min = 0;
  m_max = 127;
  m_value = 0;
  return true;
}

void QEArpLengthBar::SetValue(int value, bool redraw) {
  m_value = value;
  MarkForRedraw(redraw);
}

int QEArpLengthBar::BarWidth() const {
  const int span = std::max(1, m_max - m_min + 1);
  const int inner = std::max(0, Width() - 2);
  return static_cast<int>(std::lround(double(inner) * std::clamp(m_value, 0, span) / span));
}

bool QEArpLengthBar::ValueAt(int x, int, int* value) {
  const int inner = Width() - 2;
  if (inner <= 0) return false;
  *value = std::clamp((m_max - m_min + 1) * x / inner, m_min, std::max(m_min, m_max));
  return true;
}

void QEArpLengthBar::Draw(CUfwDrawContext* ctx) {
  if (!DrawBackground(ctx)) return;
  const int left = m_rect.left, top = m_rect.top;
  if (m_back != nullptr) ctx->DrawBitmap(left, top, Width(), Height(), m_back, 0, 0);
  ctx->SetBrushColor(m_enabled ? kEnabledColour : kDisabledColour);
  const int width = BarWidth();
  if (width > 0 && Height() > 2) ctx->FillRectI(left + 1, top + 1, width, Height() - 2);
  m_needsRedraw = false;
}
