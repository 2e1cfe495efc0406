#include "tools/skingen/GlyphStrips.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace SkinGen {

namespace {

struct StripStyle {
  Face face;
  double pixelSize;   // em size
  int baseline;       // row the letters stand on
  int capRows;        // rows of a capital, for the missing-glyph box
  double gamma;       // < 1 thickens small text a little
};

StripStyle StyleFor(const std::string& name) {
  if (name == "TextW4H9") return {Face::Condensed, 8.0, 7, 6, 0.75};
  if (name == "FontGeneva9") return {Face::Condensed, 9.6, 7, 7, 0.8};
  if (name == "FontGeneva9_Shadow") return {Face::Condensed, 9.6, 7, 7, 0.8};
  if (name == "FontGeneva9ForControls") return {Face::Condensed, 9.6, 8, 7, 0.8};
  if (name == "FontGeneva10") return {Face::Condensed, 10.8, 8, 8, 0.85};
  if (name == "FontHelvB11") return {Face::CondensedBold, 11.0, 8, 8, 0.9};
  if (name == "FontHelvB11_Shadow") return {Face::CondensedBold, 11.0, 9, 8, 0.9};
  if (name == "FontHelvB18") return {Face::SansBold, 17.5, 13, 13, 1.0};
  return {Face::Mono, 9.0, 7, 7, 0.8};  // the fixed strip
}

// Straight-alpha "over" of a grey level with alpha onto a pixel.
void Over(uint8_t* d, int grey, int alpha) {
  if (alpha <= 0) return;
  const int da = d[3];
  const int outA = alpha * 255 + da * (255 - alpha);  // x255
  if (outA == 0) return;
  const int value = (grey * alpha * 255 + d[0] * da * (255 - alpha) + outA / 2) / outA;
  d[0] = d[1] = d[2] = uint8_t(value);
  d[3] = uint8_t((outA + 127) / 255);
}

class StripRenderer {
 public:
  StripRenderer(int cellWidth, int cellHeight, const StripStyle& style)
      : m_cellW(cellWidth), m_cellH(cellHeight), m_style(style) {
    if (FT_Init_FreeType(&m_lib) != 0) throw std::runtime_error("FreeType");
    if (FT_New_Face(m_lib, FacePath(style.face).c_str(), 0, &m_face) != 0)
      throw std::runtime_error("cannot open " + FacePath(style.face));
    m_image.width = cellWidth;
    m_image.height = cellHeight * 128;
    m_image.bgra.assign(size_t(m_image.width) * m_image.height * 4, 0);
  }
  ~StripRenderer() {
    FT_Done_Face(m_face);
    FT_Done_FreeType(m_lib);
  }

  // Draws code c with its ink in columns [0, inkWidth); a shadow one pixel right and down
  // when asked (the shadow stays inside inkWidth + 1).
  void Glyph(int c, int inkWidth, bool shadow) {
    if (inkWidth <= 0) return;
    FT_Bitmap* bmp = Load(c, 1.0);
    if (!bmp) return;
    // Too wide for its advance: narrow the em step by step until it fits.
    for (double scale = 0.95; bmp && int(bmp->width) > inkWidth && scale > 0.3; scale -= 0.05) bmp = Load(c, scale);
    if (!bmp || bmp->width == 0) return;
    const int w = std::min<int>(bmp->width, inkWidth);
    int left = std::clamp(m_face->glyph->bitmap_left, 0, inkWidth - w);
    // Descenders are cut at the bottom of the cell; a glyph lying wholly below the baseline
    // (the underscore) is lifted into it instead.
    int top = m_style.baseline + 1 - m_face->glyph->bitmap_top;
    if (m_face->glyph->bitmap_top <= 0) top = std::min(top, m_cellH - int(bmp->rows) - (shadow ? 1 : 0));
    top = std::max(top, 0);
    if (shadow) Blit(c, bmp, left + 1, top + 1, w, 0, 200);
    Blit(c, bmp, left, top, w, 255, 255);
  }

  // A hollow box standing on the baseline: the look of a character we have no glyph for.
  void MissingBox(int c, int inkWidth) {
    const int w = std::min(inkWidth, m_cellW), top = std::max(0, m_style.baseline + 1 - m_style.capRows);
    for (int y = top; y <= m_style.baseline && y < m_cellH; ++y)
      for (int x = 0; x < w; ++x)
        if (y == top || y == m_style.baseline || x == 0 || x == w - 1) Over(Pixel(c, x, y), 255, 255);
  }

  Image Take() { return std::move(m_image); }

 private:
  // Renders c with its em narrowed by xScale: a narrower em is hinted as such, which keeps
  // stems crisp where squeezing the picture would blur them.
  FT_Bitmap* Load(int c, double xScale) {
    const FT_F26Dot6 height = FT_F26Dot6(std::lround(m_style.pixelSize * 64));
    FT_Set_Char_Size(m_face, FT_F26Dot6(std::lround(m_style.pixelSize * xScale * 64)), height, 72, 72);
    // The auto-hinter snaps stems to whole pixels in both directions: crisp letters at
    // these small sizes.
    const FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL | FT_LOAD_FORCE_AUTOHINT;
    if (FT_Load_Char(m_face, FT_ULong(c), flags) != 0) return nullptr;
    if (m_face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return nullptr;
    return &m_face->glyph->bitmap;
  }

  uint8_t* Pixel(int c, int x, int y) { return &m_image.bgra[(size_t(c * m_cellH + y) * m_cellW + x) * 4]; }

  void Blit(int c, const FT_Bitmap* bmp, int left, int top, int w, int grey, int strength) {
    for (unsigned row = 0; row < bmp->rows; ++row) {
      const int y = top + int(row);
      if (y < 0 || y >= m_cellH) continue;
      for (int col = 0; col < w; ++col) {
        const int x = left + col;
        if (x < 0 || x >= m_cellW) continue;
        const int cov = bmp->buffer[row * bmp->pitch + col];
        if (cov == 0) continue;
        // A little extra weight: hinted stems rarely reach full coverage.
        const int weighted = std::min(255L, std::lround(1.12 * 255.0 * std::pow(cov / 255.0, m_style.gamma)));
        const int alpha = weighted * strength / 255;
        Over(Pixel(c, x, y), grey, alpha);
      }
    }
  }

  int m_cellW, m_cellH;
  StripStyle m_style;
  FT_Library m_lib = nullptr;
  FT_Face m_face = nullptr;
  Image m_image;
};

}  // namespace

Image RenderFontStrip(const Q27Skins::FontRow& font) {
  StripRenderer r(font.stripWidth, font.cellHeight, StyleFor(font.name));
  for (int c = 33; c < 127; ++c) {
    // The letter gap is the advance's last column; a shadow takes that column instead.
    const int room = std::min(font.advance[c], font.stripWidth) - 1;
    r.Glyph(c, room, font.shadow);
  }
  r.MissingBox(Q27Skins::kMissingGlyph, std::min(font.advance[127], font.stripWidth) - 1);
  return r.Take();
}

Image RenderFixedStrip() {
  StripRenderer r(Q27Skins::kFixedStripWidth, Q27Skins::kFixedStripCellHeight, StyleFor(Q27Skins::kFixedStripName));
  for (int c = 33; c < 127; ++c) r.Glyph(c, Q27Skins::kFixedStripWidth - 1, false);
  r.MissingBox(Q27Skins::kMissingGlyph, Q27Skins::kFixedStripWidth - 1);
  return r.Take();
}

}  // namespace SkinGen
