#pragma once
// The behaviour of the editor's parameter knob: dragged up and down (faster moves take
// bigger steps), stepped by the arrow keys, and typed into after a double click on its
// value label. It reports; the page writes the parameter and its echo sets the knob.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/resources/BitmapFont.h"
#include "ui/controls/CUfwTypedEntryControl.h"

class CTlkCtrlKnob : public CUfwTypedEntryControl {
 public:
  enum DragArea { kNoDrag = 0, kMeterDrag = 1, kLabelDrag = 2 };
  static constexpr int kLabelOrder = 1;
  static constexpr uint32_t kDisabledOverlay = 0x7F000000;
  // Typed text runs across the knob, inside this margin.
  static constexpr int kTypingInset = 5;

  ~CTlkCtrlKnob() override;

  bool Destroy() override;
  void SetValue(int value, bool redraw) override;
  // The page's display text of the value, cut to the label's length; while typing the
  // typed text is replaced too.
  void SetText(const void* text, bool redraw) override;
  const void* GetText() override { return m_label.data(); }
  void SetOverlayBitmap(CUfwBmp* bitmap, bool redraw) override;

  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnCaptureLost(CUfwMouse* mouse) override;

  bool HandleKeyDown(UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override;
  bool HandleKeyRepeat(UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override {
    return HandleKeyDown(code, data, mods);
  }
  // Corner marks around the label box while typing, else around the knob.
  void DrawFocusFrame(CUfwDrawContext* ctx) override;

  int GetDragArea() const { return m_dragArea; }
  int GetCentre() const { return m_centre; }
  // The parameter's default, marked by the knob.
  int GetOriginalValue() const { return m_originalValue; }
  void SetOriginalValue(int value) { m_originalValue = value; }
  void SetAccelerated(bool on) { m_accelerated = on; }
  void SetClickToType(bool on) { m_clickToType = on; }
  void SetLabelOnly(bool on) { m_labelOnly = on; }
  void SetPixelsPerStep(int pixels) { m_pixelsPerStep = pixels > 0 ? pixels : 1; }
  int GetLabelX() const { return m_labelX; }
  int GetLabelY() const { return m_labelY; }
  int GetLabelChars() const { return m_labelChars; }
  const BitmapFont* GetLabelFont() const { return m_fontSource; }

 protected:
  bool InMeter(int x, int y) const;
  bool InLabel(int x, int y) const;
  // Display texts carry their plus and minus glyphs as codes 2 and 4; the page parses
  // plain signs.
  std::string TypedText() override;
  // A label buffer of chars + 1 zeroed bytes.
  void AllocateLabel(int chars);

  bool m_accelerated = false;
  int m_centre = 0;
  int m_pixelsPerStep = 10;
  float m_dragStep = 1.0f, m_fineDragStep = 0.1f;
  int m_keyStep = 10;
  bool m_proportional = false;
  // The label font with the knob's strip, so that a font record without its strip draws.
  BitmapFont m_font{};
  const BitmapFont* m_fontSource = nullptr;
  bool m_hasFont = false;
  uint32_t m_labelColour = 0xFFFFFFFF;
  float m_meterCentreX = 0, m_meterCentreY = 0, m_meterRadius = 0;
  float m_startAngle = 0, m_endAngle = 0, m_minHalfSpan = 0;
  uint32_t m_backColour = 0xFF000000, m_arcColour = 0xFFFFFFFF;
  uint32_t m_changeColour = 0x7FFF0000, m_originalColour = 0xFFFF0000;
  CUfwBmp* m_meter = nullptr;
  int m_meterX = 0, m_meterY = 0, m_meterWidth = 0, m_meterHeight = 0;
  int m_cellWidth = 1, m_cellHeight = 1;
  CUfwBmp* m_fontStrip = nullptr;
  int m_labelX = 0, m_labelY = 0, m_labelChars = 0;
  CUfwBmp* m_overlay = nullptr;
  float m_angleOfCentre = 0;
  int m_originalValue = 0;
  std::vector<char> m_label;
  bool m_clickToType = true;
  bool m_labelOnly = false;

 private:
  void Report(int value);

  int m_intAccumulator = 0;
  int m_lastValue = 0;
  double m_accumulator = 0;
  CUfwPoint m_lastPoint{0, 0};
  uint32_t m_lastMoveTime = 0;
  int m_dragArea = kNoDrag;
};
