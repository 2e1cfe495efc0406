#pragma once
// A single-line text editor without a window of its own: the text with its caret and
// selection, key and mouse handling, and drawing in a bitmap font. Controls that offer
// typed entry host one and hear every change through its listener.
#include <cstdint>
#include <optional>
#include <string>

class CUfwBmp;
class CUfwDrawContext;
class CUfwEditTextEngine;
struct BitmapFont;

class CUfwEditTextEngineListener {
 public:
  virtual ~CUfwEditTextEngineListener() = default;
  virtual void OnTextChanged(CUfwEditTextEngine*) {}
  virtual void OnCaretMoved(CUfwEditTextEngine*, int) {}
  virtual void OnSelectionChanged(CUfwEditTextEngine*, int, int) {}
  virtual void OnRedrawNeeded(CUfwEditTextEngine*) {}
  virtual void OnEnter(CUfwEditTextEngine*) {}
  virtual void OnEscape(CUfwEditTextEngine*) {}
};

class CUfwEditTextEngine {
 public:
  static constexpr int kMinCapacity = 1024;
  static constexpr int kBlinkPeriod = 500;
  static constexpr int kBlinkStep = 20;
  enum Alignment { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

  CUfwEditTextEngine(CUfwEditTextEngineListener* listener, int capacity);
  virtual ~CUfwEditTextEngine() = default;
  CUfwEditTextEngine(const CUfwEditTextEngine&) = delete;
  CUfwEditTextEngine& operator=(const CUfwEditTextEngine&) = delete;

  // A typed character: below 32, or outside the accepted set, it is ignored; otherwise it
  // replaces the selection or goes in at the caret.
  virtual void HandleChar(int character);

  // Null or empty accepts every character from 32 up.
  void SetAcceptedChars(const char* set);
  // Typing stops at this many characters; 0 for no limit.
  void SetMaxLength(int length) { m_maxLength = length; }
  // Cell sizes of 0 or less come from the strip (its width, its height / 128).
  void SetFont(CUfwBmp* strip, uint32_t selectionColour, uint32_t caretColour, int cellWidth, int cellHeight,
               int fieldWidth);
  // With a font the advances of the font are used and the text is tinted in textColour.
  void SetProportional(bool on, const BitmapFont* font, uint32_t textColour);
  void SetAlignment(int alignment) { m_alignment = alignment; }
  void SetSelectionInset(bool on) { m_selectionInset = on; }
  void SetSelectionColour(uint32_t argb) { m_selectionColour = argb; }

  // Replaces the text; caret and selection go to its end.
  void SetText(const char* text);
  // Only positions within the text.
  void SetCaret(int position);
  // Only 0 <= start < end <= length.
  void SetSelection(int start, int end);
  // Codes of the key focus: 8 Backspace, 13 Enter, 27 Escape, 28-31 the arrows (up is
  // Home, down is End), 127 Delete. Shift (bit 0) selects.
  void HandleKey(int code, int modifiers);
  // One step of the caret's blink; the caret shows during the second half of the cycle.
  void BlinkStep();
  // Mouse selection, x relative to the drawing origin.
  void MouseDown(int x);
  void MouseMove(int x);
  void EndDrag() { m_anchor = -1; }
  // The character index a click at x falls on.
  int HitTest(int x) const;
  void Draw(CUfwDrawContext* ctx, int x, int y, int width, int height);

  const char* GetText() const { return m_text.c_str(); }
  int GetLength() const { return static_cast<int>(m_text.size()); }
  int GetCapacity() const { return m_capacity; }
  int GetCaret() const { return m_caret; }
  int GetSelectionStart() const { return m_selStart; }
  int GetSelectionEnd() const { return m_selEnd; }
  bool HasSelection() const { return m_selEnd - m_selStart > 0; }
  bool IsCaretShown() const { return m_blinkPhase >= kBlinkPeriod / 2; }
  int GetAlignment() const { return m_alignment; }
  int GetCellWidth() const { return m_cellWidth; }
  int GetCellHeight() const { return m_cellHeight; }

 private:
  void CaretLeft(bool shift);
  void CaretRight(bool shift);
  void CaretHome(bool shift);
  void CaretEnd(bool shift);
  void Backspace();
  void Delete();
  void DeleteSelection();
  // Pixel offset of the start of character index within the text.
  int OffsetOf(int index) const;
  int TextWidth() const;
  // Where the text starts inside a field of the given width (proportional alignment).
  int AlignOffset(int width) const;
  // Scrolls a left-aligned text that is wider than the field so that the caret shows.
  void KeepCaretInView(int width);
  void Collapse(int position);
  void Select(int start, int end, int caret);
  void Redraw();

  CUfwEditTextEngineListener* m_listener;
  std::string m_text;
  int m_capacity;
  int m_maxLength = 0;
  std::optional<std::string> m_accepted;
  int m_caret = 0;
  int m_selStart = 0;
  int m_selEnd = 0;
  int m_fieldWidth = 0;
  int m_blinkPhase = 0;
  CUfwBmp* m_strip = nullptr;
  int m_cellWidth = 0;
  int m_cellHeight = 0;
  uint32_t m_selectionColour = 0xFF3F3F7F;
  uint32_t m_caretColour = 0xFFFFFFFF;
  uint32_t m_textColour = 0xFFFFFFFF;
  int m_anchor = -1;
  bool m_proportional = false;
  const BitmapFont* m_font = nullptr;
  bool m_selectionInset = false;
  int m_alignment = kAlignLeft;
  // Width of the field the text was last drawn in; clicks are placed against the same
  // layout. Until the first drawing, the field's width in cells.
  int m_drawnWidth = -1;
  // The first character drawn: more than 0 while a long text is scrolled.
  int m_first = 0;
};
