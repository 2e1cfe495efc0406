#pragma once
// The framework's edit-text field: a value or a text in a bitmap font over a skin.
// Dragging it vertically changes its value like a knob, the arrow keys step it, and a
// double click opens in-place editing of its text, which Enter sends to the page and
// Escape (or losing the keyboard) discards.
#include <cstdint>
#include <vector>

#include "ui/resources/BitmapFont.h"
#include "ui/core/CUfwControl.h"
#include "ui/core/CUfwEditTextEngine.h"

struct UfwCtrlCharEditTextParams {
  int x = 0, y = 0;
  int width = 0;   // 0: from the cells
  int height = 0;  // 0: rows x cell height
  CUfwBmp* strip = nullptr;  // required
  CUfwBmp* background = nullptr;
  CUfwBmp* overlay = nullptr;
  int sourceX = 0, sourceY = 0;
  int cellWidth = 0;   // 0: the strip's width
  int cellHeight = 0;  // 0: the strip's height / 128
  int rows = 1, columns = 1;
  int min = 0, max = 0;
  int reserved = 0;
  int stored1 = 0;
  uint32_t selectionColour = 0;
  uint32_t fillColour = 0;  // 0: no fill
  uint32_t caretColour = 0xFFFFFFFF;
  double dragStep = 1.0;
  double fineDragStep = 0.1;
  int stored2 = 0;
  uint8_t proportional = 0;
  const BitmapFont* font = nullptr;
  uint32_t textColour = 0;
};

class CUfwCtrlCharEditText : public CUfwControl, public CUfwEditTextEngineListener {
 public:
  CUfwCtrlCharEditText();
  ~CUfwCtrlCharEditText() override;

  // False for a missing record or strip, or fewer than one row or column.
  bool Create(const UfwCtrlCharEditTextParams* params, int id, int userValue);

  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnRButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnCaptureLost(CUfwMouse* mouse) override;
  bool Destroy() override;
  void Draw(CUfwDrawContext* ctx) override;
  void Erase(CUfwDrawContext* ctx) override;
  // Steps the caret's blink while editing.
  void Redraw(int elapsedMs) override;
  bool Hide(bool redraw) override;
  const void* GetText() override { return m_text.data(); }
  // At most the field's columns are kept; while editing the typed text is replaced too.
  void SetText(const void* text, bool redraw) override;
  void HandleKeyFocusKilled() override;
  bool HandleKeyDown(UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override;
  bool HandleKeyRepeat(UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override {
    return HandleKeyDown(code, data, mods);
  }
  bool HandleChar(int character) override;
  void DisableAndRedraw(bool redraw);

  // CUfwEditTextEngineListener
  void OnRedrawNeeded(CUfwEditTextEngine*) override { m_needsRedraw = true; }
  void OnEnter(CUfwEditTextEngine*) override;
  void OnEscape(CUfwEditTextEngine*) override;

  // Opens in-place editing of text (null: the field's own text).
  bool StartEditing(const char* text);
  bool IsEditing() const { return m_editing; }
  CUfwEditTextEngine& GetEngine() { return m_engine; }
  void SetValueStep(int step) { m_valueStep = step; }
  void SetDoubleClickEdits(bool on) { m_doubleClickEdits = on; }
  void SetDiscardOnFocusLoss(bool on) { m_discardOnFocusLoss = on; }
  int GetCellWidth() const { return m_cellWidth; }
  int GetCellHeight() const { return m_cellHeight; }

 private:
  // Ends in-place editing; the typed text goes to the page when send.
  void EndEditing(bool send);
  void DrawBackground(CUfwDrawContext* ctx);
  bool HoldsCapture() const;
  void TakeCapture();

  CUfwEditTextEngine m_engine;
  CUfwBmp* m_strip = nullptr;
  CUfwBmp* m_background = nullptr;
  CUfwBmp* m_overlay = nullptr;
  int m_sourceX = 0, m_sourceY = 0;
  int m_cellWidth = 0, m_cellHeight = 0;
  int m_rows = 0, m_columns = 0;
  int m_valueStep = 1;
  uint32_t m_fillColour = 0;
  double m_dragStep = 1.0, m_fineDragStep = 0.1;
  bool m_proportional = false;
  // The font with the field's strip, so that a font record without its strip still draws.
  BitmapFont m_font{};
  bool m_hasFont = false;
  uint32_t m_textColour = 0;
  std::vector<char> m_text;  // (columns + 1) x rows, zeroed
  bool m_editable = false;
  bool m_editing = false;
  bool m_pressed = false;
  bool m_doubleClickEdits = true;
  bool m_discardOnFocusLoss = true;
  CUfwPoint m_lastPoint{0, 0};
  int m_lastValueSent = 0;
  double m_dragAccumulator = 0.0;
};
