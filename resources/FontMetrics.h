#pragma once
// Metrics of the bitmap fonts. The generator draws the glyph strips to fit these tables
// and the font table hands them to the drawing code, so both always agree.
#include <array>
#include <cstddef>

namespace Q27Skins {

using GlyphTable = std::array<int, 128>;

// How far the pen moves for codes 32 (space) to 126 of each proportional face.
inline constexpr int kAdvanceG9[95] = {
    3, 2, 4, 6, 6, 9, 8, 2, 4, 4, 6, 6, 3, 6, 2, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 2, 3,
    4, 6, 4, 5, 8, 6, 6, 6, 6, 5, 5, 6, 6, 2, 6, 6, 5, 8, 6, 6, 6, 6, 6, 6, 6, 6, 6, 8,
    6, 6, 5, 3, 5, 3, 4, 7, 3, 5, 5, 5, 5, 5, 5, 5, 5, 3, 4, 5, 3, 8, 5, 5, 5, 5, 5, 5,
    4, 5, 6, 8, 6, 5, 5, 4, 2, 4, 6};
inline constexpr int kAdvanceG10[95] = {
    4, 2, 4, 6, 6, 8, 7, 2, 4, 4, 6, 6, 3, 6, 2, 5, 6, 6, 6, 6, 7, 6, 6, 6, 6, 6, 2, 2,
    4, 6, 4, 6, 7, 6, 6, 6, 6, 6, 6, 6, 6, 2, 6, 6, 4, 8, 6, 6, 6, 6, 6, 6, 6, 6, 6, 10,
    6, 6, 6, 3, 4, 3, 4, 8, 3, 5, 5, 5, 5, 5, 5, 5, 5, 3, 4, 5, 3, 8, 5, 5, 5, 5, 5, 5,
    4, 5, 6, 8, 6, 5, 5, 4, 2, 4, 7};
inline constexpr int kAdvanceH11[95] = {
    3, 3, 6, 7, 6, 9, 8, 3, 4, 4, 4, 6, 3, 4, 3, 3, 6, 6, 6, 6, 7, 6, 6, 6, 6, 6, 3, 3,
    7, 7, 7, 6, 10, 8, 8, 8, 8, 7, 7, 8, 7, 3, 6, 7, 7, 8, 7, 9, 7, 9, 8, 8, 7, 7, 8, 11,
    7, 9, 7, 4, 4, 4, 6, 7, 4, 6, 7, 6, 7, 7, 5, 7, 6, 3, 4, 6, 3, 9, 6, 7, 7, 7, 4, 6,
    5, 6, 8, 10, 6, 8, 6, 5, 2, 5, 8};
inline constexpr int kAdvanceH18[95] = {
    5, 4, 6, 12, 10, 14, 14, 3, 7, 7, 8, 10, 4, 6, 4, 6, 10, 10, 10, 10, 10, 10, 10, 10,
    10, 10, 4, 4, 10, 9, 10, 9, 17, 12, 12, 13, 13, 11, 11, 13, 12, 4, 10, 14, 10, 15, 13,
    15, 11, 15, 12, 11, 12, 12, 12, 16, 13, 12, 11, 6, 6, 6, 11, 11, 6, 9, 11, 10, 11, 10,
    8, 11, 10, 4, 5, 10, 4, 14, 10, 11, 11, 11, 7, 9, 7, 10, 10, 14, 10, 10, 9, 8, 3, 8, 10};

// A full table: controlCodes for 0-31, the row for 32-126, del for 127.
constexpr GlyphTable MakeAdvances(const int (&row)[95], int controlCodes, int del) {
  GlyphTable t{};
  for (int c = 0; c < 32; ++c) t[c] = controlCodes;
  for (int c = 32; c < 127; ++c) t[c] = row[c - 32];
  t[127] = del;
  return t;
}

constexpr GlyphTable Uniform(int value) {
  GlyphTable t{};
  for (int& v : t) v = value;
  return t;
}

constexpr GlyphTable MakeTextW4H9() {
  GlyphTable t = Uniform(5);
  t['+'] = 4;
  t['.'] = 2;
  t['1'] = 4;
  return t;
}

// One bitmap font: its strip (a vertical column of 128 cells, code c at row c x cellHeight)
// and its static tables.
struct FontRow {
  const char* name;
  int stripWidth;
  int cellHeight;
  int textHeight;   // height of the letters; controls centre text on it
  int baseline;     // row of the cell the letters stand on (generator only)
  bool shadow;      // drawn with a dark drop shadow (generator only)
  GlyphTable drawWidth;
  GlyphTable advance;
  constexpr int StripHeight() const { return cellHeight * 128; }
};

// The shadow faces and the control face share the tables of their plain face; their codes
// 0-31 and 127 move the pen as the plain face's do.
inline constexpr FontRow kFonts[] = {
    {"TextW4H9", 5, 10, 10, 7, false, MakeTextW4H9(), MakeTextW4H9()},
    {"FontGeneva9", 9, 10, 8, 7, false, MakeAdvances(kAdvanceG9, 10, 9),
     MakeAdvances(kAdvanceG9, 10, 9)},
    {"FontGeneva9_Shadow", 9, 10, 10, 7, true, Uniform(10), MakeAdvances(kAdvanceG9, 10, 9)},
    {"FontGeneva9ForControls", 9, 10, 10, 8, false, MakeAdvances(kAdvanceG9, 10, 9),
     MakeAdvances(kAdvanceG9, 10, 9)},
    {"FontGeneva10", 10, 11, 9, 8, false, MakeAdvances(kAdvanceG10, 10, 9),
     MakeAdvances(kAdvanceG10, 10, 9)},
    {"FontHelvB11", 11, 12, 9, 8, false, MakeAdvances(kAdvanceH11, 11, 8),
     MakeAdvances(kAdvanceH11, 11, 8)},
    {"FontHelvB11_Shadow", 11, 12, 12, 9, true, Uniform(11), MakeAdvances(kAdvanceH11, 11, 8)},
    {"FontHelvB18", 20, 21, 14, 13, false, Uniform(18), MakeAdvances(kAdvanceH18, 18, 10)},
};
inline constexpr std::size_t kFontCount = sizeof(kFonts) / sizeof(kFonts[0]);

// The fixed-pitch strip drawn cell by cell (cell width = strip width, cell height =
// strip height / 128); it is not one of the fonts above.
inline constexpr const char* kFixedStripName = "TextW6H9";
inline constexpr int kFixedStripWidth = 7;
inline constexpr int kFixedStripCellHeight = 10;

// Codes outside the 128 cells of a strip are shown as this cell (a box for a missing glyph).
inline constexpr int kMissingGlyph = 127;

}  // namespace Q27Skins
