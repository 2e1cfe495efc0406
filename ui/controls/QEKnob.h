#pragma once
// The editor's parameter knob: a ring lit from a centre value to the value over a meter
// skin, and the value's label under it that a double click opens for typing.
#include <cstdint>

#include "ui/controls/CTlkCtrlKnob.h"

struct QEKnobParams {
  int x = 0, y = 0, width = 0, height = 0;
  int backgroundX = 0, backgroundY = 0;
  CUfwBmp* background = nullptr;
  int min = 0, max = 0, centre = 0;
  int reserved = 0;
  // Ring geometry in meter pixels and radians (counter-clockwise; the ring runs clockwise
  // from startAngle to endAngle).
  float meterCentreX = 0, meterCentreY = 0, meterRadius = 0;
  float startAngle = 0, endAngle = 0, minHalfSpan = 0;
  uint32_t backColour = 0xFF000000, arcColour = 0xFFFFFFFF;
  uint32_t changeColour = 0x7FFF0000, originalColour = 0xFFFF0000;
  CUfwBmp* meter = nullptr;
  CUfwBmp* meterBack = nullptr;
  int meterX = 0, meterY = 0;
  int cellWidth = 0, cellHeight = 0;  // 0: from the strip
  CUfwBmp* fontStrip = nullptr;
  int labelX = 0, labelY = 0, labelChars = 0;
  float dragStep = 1.0f, fineDragStep = 0.1f;
  int keyStep = 1;
  int proportional = 0;
  const BitmapFont* font = nullptr;
  uint32_t labelColour = 0xFFFFFFFF;
};

class QEKnob : public CTlkCtrlKnob {
 public:
  static constexpr uint32_t kDisabledLabel = 0xFF808080;

  // False without a record.
  bool Create(const QEKnobParams* params, int id, int userValue);
  void Draw(CUfwDrawContext* ctx) override;
  virtual void DrawMeter(CUfwDrawContext* ctx);
  virtual void DrawLabel(CUfwDrawContext* ctx);

  // Moves the label box and gives it room for maxChars characters (the text is cleared).
  void SetLabelLayout(int x, int y, int maxChars);
  // Cells from the strip: its width, its height / 128.
  void SetLabelFont(bool proportional, const BitmapFont* font, CUfwBmp* strip);
  // While on and the value equals value the whole ring is lit.
  void SetFullRing(bool on, int value);
  bool IsFullRing() const { return m_fullRing; }

  // The ring's lit range [a, b] in radians (a <= b) for the current value.
  void LitAngles(float* a, float* b) const;

 private:
  float AngleOf(int value) const;

  CUfwBmp* m_background = nullptr;
  int m_backgroundX = 0, m_backgroundY = 0;
  CUfwBmp* m_meterBack = nullptr;
  bool m_fullRing = false;
  int m_fullRingValue = 0;
};
