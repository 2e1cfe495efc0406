#pragma once
// A bitmap font: a vertical strip of 128 glyph cells and its static tables.
class CUfwBmp;

struct BitmapFont {
  CUfwBmp* strip;       // filled by the font table; null when the strip failed to load
  int drawWidth[128];   // columns of the cell that are drawn
  int advance[128];     // how far the pen moves
  int cellHeight;       // the glyph of code c starts at row c x cellHeight
  int textHeight;       // visible height of the letters, for vertical centring
};

// Index of a character's cell and table entries. Codes 128 to 255 have no cells: they are
// drawn and measured as the missing-glyph cell (127).
inline int UfwGlyphIndex(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 128 ? u : 127;
}
