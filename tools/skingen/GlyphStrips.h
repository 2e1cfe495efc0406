#pragma once
// Glyph strips of the bitmap fonts, rendered with FreeType: white pixels whose alpha is the
// coverage, each glyph inside its cell and its advance.
#include "resources/FontMetrics.h"
#include "tools/skingen/Canvas.h"

namespace SkinGen {

Image RenderFontStrip(const Q27Skins::FontRow& font);
Image RenderFixedStrip();

}  // namespace SkinGen
