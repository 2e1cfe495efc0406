#pragma once
// Bar-shaped value editors: the value as a bar grown from a centre value (so that a
// bipolar parameter grows either way from its zero), plus a small value text. Dragging the
// bar or the text changes the value, the arrow keys step it, and a double click on the
// text opens typed entry that Enter reports. All of it is reported; the page writes back.
#include <cstdint>
#include <string>

#include "ui/resources/BitmapFont.h"
#include "ui/controls/CUfwTypedEntryControl.h"

// The fields both bars share, in this order.
struct RWCtrlValueBarParams {
  int x = 0, y = 0;
  int width = 0, height = 0;  // 0: the back bitmap's size
  int backX = 0, backY = 0;   // source in the back bitmap
  CUfwBmp* back = nullptr;    // required
  int barX = 0, barY = 0;
  int barWidth = 0, barHeight = 0;  // 0: the bar bitmap's size
  CUfwBmp* bar = nullptr;           // required
  int textX = 0, textY = 0;
  int textWidth = 0;   // 0: textChars x cellWidth
  int textHeight = 0;  // 0: cellHeight
  int textChars = 0;
  // Horizontal: the range is symmetric about zero (kept, not read). Vertical: the value
  // text carries a sign.
  int signedRange = 0;
  int cellWidth = 0;   // 0: the strip's width
  int cellHeight = 0;  // 0: the strip's height / 128
  CUfwBmp* fontStrip = nullptr;
  int min = 0, max = 0, centre = 0;
  float textDragFactor = 1.0f;
  float dragScale = 10.0f;
  float fineTextDragFactor = 1.0f;
};

struct RWCtrlHorizontalValueBarParams : RWCtrlValueBarParams {
  int reserved = 0;
  int proportional = 0;
  const BitmapFont* font = nullptr;
  uint32_t textColour = 0xFFFFFFFF;
};

// Always draws its text with the fixed strip.
struct RWCtrlVerticalValueBarParams : RWCtrlValueBarParams {
  int reserved = 0;
};

// The lit part of a bar of length pixels: length pixels from start, counted from the
// bar's low end.
struct ValueBarSpan {
  int start;
  int length;
};
// Unipolar bars (min >= centre) grow from the centre and show nothing at it; bipolar ones
// keep a 1-pixel line at the centre and grow either way from it.
ValueBarSpan ValueBarFill(int value, int min, int max, int centre, int length);

class CRWCtrlValueBar : public CUfwTypedEntryControl {
 public:
  enum Gesture { kNoGesture = 0, kBarGesture = 1, kTextGesture = 2 };
  // Key-focus orders: the text while typing, the bar after a press on it.
  static constexpr int kTextOrder = 1;
  static constexpr int kBarOrder = 1024;
  static constexpr uint32_t kDisabledVeil = 0x7F000000;

  ~CRWCtrlValueBar() override;

  bool Destroy() override;
  void SetValue(int value, bool redraw) override;
  void Draw(CUfwDrawContext* ctx) override;

  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnCaptureLost(CUfwMouse* mouse) override;

  bool HandleKeyDown(UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override;
  bool HandleKeyRepeat(UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override {
    return HandleKeyDown(code, data, mods);
  }
  int GetGesture() const { return m_gesture; }
  void SetTypingAllowed(bool on) { m_typingAllowed = on; }
  int GetCentre() const { return m_params.centre; }
  // The value the bar grows from, as the bound parameter's default says.
  void SetCentre(int centre) {
    m_params.centre = centre;
    m_needsRedraw = true;
  }
  const RWCtrlValueBarParams& GetParams() const { return m_params; }

 protected:
  explicit CRWCtrlValueBar(bool vertical);

  // The shared part of Create: fields with their defaults, range, engine, rectangle.
  bool CreateBar(const RWCtrlValueBarParams& params, int id, int userValue);
  // The value text when not typing.
  virtual void DrawValueText(CUfwDrawContext* ctx) = 0;
  // What typing starts from.
  virtual std::string TypingText() = 0;

  RWCtrlValueBarParams m_params{};

 private:
  bool InBarBox(int x, int y) const;
  bool InTextBox(int x, int y) const;
  int TextBoxWidth() const { return m_params.textChars * m_params.cellWidth; }
  int BarLength() const { return m_vertical ? m_params.barHeight : m_params.barWidth; }
  // The value under a press on the bar (not clamped).
  int ValueAtBar(int x, int y) const;
  void PressBar(int x, int y);
  void PressText(int x, int y);
  void Report(int value);
  void DrawFocusMarks(CUfwDrawContext* ctx);

  bool m_vertical;
  int m_gesture = kNoGesture;
  int m_lastX = 0, m_lastY = 0;
  double m_accumulator = 0;
  int m_lastValue = 0;
  uint32_t m_pressTime = 0;
  bool m_typingAllowed = true;
};

class CRWCtrlHorizontalValueBar : public CRWCtrlValueBar {
 public:
  static constexpr int kMaxTextChars = 30;

  CRWCtrlHorizontalValueBar() : CRWCtrlValueBar(false) {}
  // False without record, back or bar.
  bool Create(const RWCtrlHorizontalValueBarParams* params, int id, int userValue);
  // The page's display text of the value; null is ignored.
  void SetText(const void* text, bool redraw) override;
  const void* GetText() override { return m_text.c_str(); }
  bool IsSymmetric() const { return m_params.signedRange != 0; }
  void SetSymmetric(bool on) { m_params.signedRange = on ? 1 : 0; }

 protected:
  void DrawValueText(CUfwDrawContext* ctx) override;
  std::string TypingText() override { return m_text; }

 private:
  bool m_proportional = false;
  // The font with the bar's strip, so that a font record without its strip still draws.
  BitmapFont m_font{};
  bool m_hasFont = false;
  uint32_t m_textColour = 0xFFFFFFFF;
  std::string m_text;
};

class CRWCtrlVerticalValueBar : public CRWCtrlValueBar {
 public:
  CRWCtrlVerticalValueBar() : CRWCtrlValueBar(true) {}
  // False without record, back or bar.
  bool Create(const RWCtrlVerticalValueBarParams* params, int id, int userValue);
  // The value as the bar writes it: textChars digits with leading zeros, the first of
  // them a sign when the bar is signed.
  std::string ValueText() const;

 protected:
  void DrawValueText(CUfwDrawContext* ctx) override;
  std::string TypingText() override { return std::to_string(m_value); }
};
