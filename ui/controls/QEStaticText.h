#pragma once
// The label of every page: a text in a bitmap font, aligned in its box over a piece of
// the page background.
#include <cstdint>
#include <string>

#include "ui/CUfwControl.h"

struct BitmapFont;

struct QEStaticTextParams {
  int x = 0, y = 0, width = 0;
  int height = 0;  // 0: the font's cell height
  CUfwBmp* background = nullptr;
  int backgroundX = 0, backgroundY = 0;
  const BitmapFont* font = nullptr;  // required
  const char* text = nullptr;        // copied
  uint32_t textColour = 0;
  int hAlign = 1, hMargin = 0;  // 0 left, 1 centre, 2 right
  int vAlign = 1, vMargin = 0;  // 0 top, 1 centre, 2 bottom
};

class QEStaticText : public CUfwControl {
 public:
  // False without a record or a font. The control stays disabled until its maker
  // enables it.
  bool Create(const QEStaticTextParams* params, int id, int userValue);
  // A null text is ignored; any other marks the label for redrawing.
  void SetText(const void* text, bool redraw) override;
  const void* GetText() override { return m_text.c_str(); }
  virtual void SetTextColor(uint32_t colour) { m_textColour = colour; }
  virtual uint32_t GetTextColor() { return m_textColour; }
  const BitmapFont* GetFont() const { return m_font; }

  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  void Draw(CUfwDrawContext* ctx) override;

  // The rows cleared under the text: a centred label reaches the bottom of its glyph
  // cells, which may lie below its rectangle.
  int EraseHeight() const;
  // Where the glyph cells of the whole text fall, aligned in the box as drawn; wider than
  // the box when the text does not fit.
  CUfwRect TextBox() const;

 private:
  const BitmapFont* m_font = nullptr;
  std::string m_text;
  uint32_t m_textColour = 0;
  int m_hAlign = 1, m_hMargin = 0, m_vAlign = 1, m_vMargin = 0;
  CUfwBmp* m_background = nullptr;
  int m_backgroundX = 0, m_backgroundY = 0;
};
