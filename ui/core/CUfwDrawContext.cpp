#include "ui/core/CUfwDrawContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "ui/resources/BitmapFont.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/UfwScreenSurface.h"

namespace {

constexpr float kRadToDeg = 57.295776f;
constexpr double kPi = 3.14159265358979323846;

// Non-premultiplied "over" of colour c with effective alpha sa onto pixel d.
inline void BlendOver(uint8_t* d, const uint8_t c[3], uint32_t sa) {
  if (sa == 0) return;
  if (sa == 255) {
    d[0] = c[0], d[1] = c[1], d[2] = c[2], d[3] = 255;
    return;
  }
  const uint32_t daw = d[3] * (255 - sa);
  const uint32_t outA = sa * 255 + daw;  // out alpha x 255
  for (int i = 0; i < 3; ++i) d[i] = uint8_t((c[i] * sa * 255 + d[i] * daw + outA / 2) / outA);
  d[3] = uint8_t((outA + 127) / 255);
}

// Source copy weighted by coverage: fully covered pixels take the colour as it is.
inline void CopyCovered(uint8_t* d, const uint8_t c[4], uint32_t cov) {
  for (int i = 0; i < 4; ++i) d[i] = uint8_t(d[i] + ((int(c[i]) - int(d[i])) * int(cov)) / 255);
}

}  // namespace

CUfwDrawContext::CUfwDrawContext(IUfwScreenSurface* surface) : m_surface(surface) {
  if (surface) {
    m_hasGraphics = true;
    m_compositingMode = kCompositeSourceCopy;
  }
}

CUfwDrawContext::~CUfwDrawContext() = default;

void CUfwDrawContext::SetPenColor(uint32_t argb) { m_penColour = argb; }
void CUfwDrawContext::SetPenWidth(float width) { m_penWidth = width; }
void CUfwDrawContext::SetBrushColor(uint32_t argb) { m_brushColour = argb; }

void CUfwDrawContext::MoveTo(int x, int y) { MoveToF(float(x), float(y)); }
void CUfwDrawContext::MoveToF(float x, float y) {
  m_currentX = x;
  m_currentY = y;
}
void CUfwDrawContext::LineTo(int x, int y) { LineToF(float(x), float(y)); }
void CUfwDrawContext::LineToF(float x, float y) {
  const double x0 = m_currentX, y0 = m_currentY;
  PaintShape([&](cairo_t* cr) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x, y);
  }, ShapeMode::Stroke, m_penColour);
  MoveToF(x, y);
}

void CUfwDrawContext::EraseRect(const CUfwRect* rect) {
  if (rect) EraseRectF(float(rect->left), float(rect->top), float(rect->right - rect->left), float(rect->bottom - rect->top));
}
void CUfwDrawContext::EraseRectI(int x, int y, int w, int h) { EraseRectF(float(x), float(y), float(w), float(h)); }
void CUfwDrawContext::EraseRectF(float x, float y, float w, float h) { Win32EraseRect(x, y, w, h); }

void CUfwDrawContext::FillRect(const CUfwRect* rect) {
  if (rect) FillRectF(float(rect->left), float(rect->top), float(rect->right - rect->left), float(rect->bottom - rect->top));
}
void CUfwDrawContext::FillRectI(int x, int y, int w, int h) { Win32FillRect(float(x), float(y), float(w), float(h)); }
void CUfwDrawContext::FillRectF(float x, float y, float w, float h) { FillRectangle(x - 0.5f, y - 0.5f, w, h, m_brushColour); }
void CUfwDrawContext::Win32FillRect(float x, float y, float w, float h) { FillRectangle(x - 0.5f, y - 0.5f, w, h, m_brushColour); }

void CUfwDrawContext::FillRectangle(float x, float y, float w, float h, uint32_t colour) {
  // Reversed or empty rectangles draw nothing.
  if (!(w > 0) || !(h > 0)) return;
  // A rectangle on whole pixels covers each of its pixels fully: composite it directly.
  CUfwBmp* target = VectorTarget();
  const float left = x + 0.5f, top = y + 0.5f;
  if (target && left == std::floor(left) && top == std::floor(top) && w == std::floor(w) && h == std::floor(h) &&
      std::fabs(left) < 1e8f && std::fabs(top) < 1e8f && w < 1e8f && h < 1e8f) {
    const int x0 = std::max(0, int(left)), y0 = std::max(0, int(top));
    const int x1 = int(std::min<int64_t>(target->GetWidth(), int64_t(left) + int64_t(w)));
    const int y1 = int(std::min<int64_t>(target->GetHeight(), int64_t(top) + int64_t(h)));
    if (x1 <= x0 || y1 <= y0) return;
    uint8_t* pixels = target->LockBits();
    if (!pixels) return;
    const uint8_t c[4] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
    for (int row = y0; row < y1; ++row) {
      uint8_t* d = pixels + row * target->GetStride() + x0 * 4;
      for (int col = x0; col < x1; ++col, d += 4) {
        if (m_compositingMode == kCompositeSourceCopy)
          CopyCovered(d, c, 255);
        else
          BlendOver(d, c, c[3]);
      }
    }
    target->UnlockBits();
    return;
  }
  PaintShape([&](cairo_t* cr) { cairo_rectangle(cr, x, y, w, h); }, ShapeMode::Fill, colour);
}

void CUfwDrawContext::DrawRect(const CUfwRect* rect) {
  if (rect) DrawRectF(float(rect->left), float(rect->top), float(rect->right - rect->left), float(rect->bottom - rect->top));
}
void CUfwDrawContext::DrawRectI(int x, int y, int w, int h) { DrawRectF(float(x), float(y), float(w), float(h)); }
void CUfwDrawContext::DrawRectF(float x, float y, float w, float h) {
  const float ow = w - 1, oh = h - 1;
  if (ow < 0 || oh < 0) return;
  PaintShape([&](cairo_t* cr) { cairo_rectangle(cr, x, y, ow, oh); }, ShapeMode::Stroke, m_penColour);
}

void CUfwDrawContext::PieAngles(float start, float sweep, float* startDeg, float* sweepDeg) {
  float s = 360.0f - start * kRadToDeg;
  while (s >= 360.0f) s -= 360.0f;
  while (s < 0.0f) s += 360.0f;
  *startDeg = s;
  *sweepDeg = sweep * kRadToDeg;
}

void CUfwDrawContext::RangeAngles(float start, float end, bool clockwise, float* startDeg, float* sweepDeg) {
  *startDeg = start * kRadToDeg;
  const float sweep = end * kRadToDeg - start * kRadToDeg;
  *sweepDeg = clockwise ? sweep : -sweep;
}

void CUfwDrawContext::Pie(float cx, float cy, float r, float start, float sweep, ShapeMode mode, uint32_t colour) {
  float s, w;
  PieAngles(start, sweep, &s, &w);
  // Bounding square at (cx - r - 0.5, cy - r - 0.5) with side 2r + 1.
  PaintPie(cx, cy, r + 0.5, s, w, mode, colour);
}

void CUfwDrawContext::PieRange(float cx, float cy, float r, float start, float end, bool clockwise, ShapeMode mode,
                               uint32_t colour) {
  float s, w;
  RangeAngles(start, end, clockwise, &s, &w);
  // Bounding square at (cx - r, cy - r) with side 2r + 1: half a pixel right and down.
  PaintPie(cx + 0.5, cy + 0.5, r + 0.5, s, w, mode, colour);
}

void CUfwDrawContext::PaintPie(double centreX, double centreY, double radius, float startDeg, float sweepDeg,
                               ShapeMode mode, uint32_t colour) {
  if (!(radius > 0) || sweepDeg == 0.0f || !std::isfinite(startDeg) || !std::isfinite(sweepDeg)) return;
  const double sweep = std::clamp(double(sweepDeg), -360.0, 360.0);
  const double a0 = startDeg * kPi / 180.0, a1 = (startDeg + sweep) * kPi / 180.0;
  const bool full = std::fabs(sweep) >= 360.0;
  PaintShape([&](cairo_t* cr) {
    if (mode == ShapeMode::Stroke) {
      cairo_new_sub_path(cr);
      if (full) {
        cairo_arc(cr, centreX, centreY, radius, 0, 2 * kPi);
        cairo_close_path(cr);
      } else if (sweep > 0) {
        cairo_arc(cr, centreX, centreY, radius, a0, a1);
      } else {
        cairo_arc_negative(cr, centreX, centreY, radius, a0, a1);
      }
      return;
    }
    if (full) {
      cairo_arc(cr, centreX, centreY, radius, 0, 2 * kPi);
    } else {
      cairo_move_to(cr, centreX, centreY);
      if (sweep > 0)
        cairo_arc(cr, centreX, centreY, radius, a0, a1);
      else
        cairo_arc_negative(cr, centreX, centreY, radius, a0, a1);
    }
    cairo_close_path(cr);
  }, mode, colour);
}

void CUfwDrawContext::FillCircle(float cx, float cy, float r) { FillPieRange(cx, cy, r, 0.0f, 6.2831855f, false); }
void CUfwDrawContext::DrawCircle(float cx, float cy, float r) { DrawArcRange(cx, cy, r, 0.0f, 6.2831855f, false); }
void CUfwDrawContext::FillPie(float cx, float cy, float r, float start, float sweep) {
  Pie(cx, cy, r, start, sweep, ShapeMode::Fill, m_brushColour);
}
void CUfwDrawContext::FillPieRange(float cx, float cy, float r, float start, float end, bool clockwise) {
  PieRange(cx, cy, r, start, end, clockwise, ShapeMode::Fill, m_brushColour);
}
void CUfwDrawContext::DrawArc(float cx, float cy, float r, float start, float sweep) {
  Pie(cx, cy, r, start, sweep, ShapeMode::Stroke, m_penColour);
}
void CUfwDrawContext::DrawArcRange(float cx, float cy, float r, float start, float end, bool clockwise) {
  PieRange(cx, cy, r, start, end, clockwise, ShapeMode::Stroke, m_penColour);
}
void CUfwDrawContext::ClearPie(float cx, float cy, float r, float start, float sweep) {
  m_smoothingMode = kSmoothingHighQuality;
  Pie(cx, cy, r, start, sweep, ShapeMode::Clear, 0);
}
void CUfwDrawContext::ClearPieRange(float cx, float cy, float r, float start, float end, bool clockwise) {
  PieRange(cx, cy, r, start, end, clockwise, ShapeMode::Clear, 0);
}

void CUfwDrawContext::PaintShape(const PathBuilder& path, ShapeMode mode, uint32_t colour) {
  CUfwBmp* target = VectorTarget();
  int width = 0, height = 0;
  if (target) {
    width = target->GetWidth(), height = target->GetHeight();
  } else if (m_surface) {
    width = m_surface->GetWidth(), height = m_surface->GetHeight();
  }
  if (width <= 0 || height <= 0) return;
  const double lineWidth = m_penWidth > 0 ? m_penWidth : 1.0;

  // Extents of the shape in our pixel space; device pixel i covers [i - 0.5, i + 0.5).
  double x0, y0, x1, y1;
  {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    path(cr);
    if (mode == ShapeMode::Stroke) {
      cairo_set_line_width(cr, lineWidth);
      cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    } else {
      cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
  }
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  const int bx0 = int(std::max(0.0, std::floor(x0 + 0.5) - 1));
  const int by0 = int(std::max(0.0, std::floor(y0 + 0.5) - 1));
  const int bx1 = int(std::min(double(width), std::ceil(x1 + 0.5) + 1));
  const int by1 = int(std::min(double(height), std::ceil(y1 + 0.5) + 1));
  if (bx1 <= bx0 || by1 <= by0) return;
  const int bw = bx1 - bx0, bh = by1 - by0;

  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, bw, bh);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return;
  }
  cairo_t* cr = cairo_create(mask);
  cairo_translate(cr, 0.5 - bx0, 0.5 - by0);
  const bool smooth = mode != ShapeMode::Clear && m_smoothingMode != kSmoothingNone;
  cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  path(cr);
  if (mode == ShapeMode::Stroke) {
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  const uint8_t* coverage = cairo_image_surface_get_data(mask);
  const int maskStride = cairo_image_surface_get_stride(mask);

  const uint8_t c[4] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
  auto composite = [&](uint8_t* pixels, int stride, int originX, int originY) {
    for (int y = 0; y < bh; ++y) {
      const uint8_t* m = coverage + y * maskStride;
      uint8_t* d = pixels + (y + originY) * stride + originX * 4;
      for (int x = 0; x < bw; ++x, d += 4) {
        const uint32_t cov = m[x];
        if (cov == 0) continue;
        if (mode == ShapeMode::Clear)
          d[0] = d[1] = d[2] = d[3] = 0;
        else if (m_compositingMode == kCompositeSourceCopy)
          CopyCovered(d, c, cov);
        else
          BlendOver(d, c, (c[3] * cov + 127) / 255);
      }
    }
  };
  if (target) {
    if (uint8_t* pixels = target->LockBits()) {
      composite(pixels, target->GetStride(), bx0, by0);
      target->UnlockBits();
    }
  } else {
    std::vector<uint8_t> area(size_t(bw) * bh * 4);
    m_surface->GetPixels(bx0, by0, bw, bh, area.data(), bw * 4);
    composite(area.data(), bw * 4, 0, 0);
    m_surface->PutPixels(bx0, by0, bw, bh, area.data(), bw * 4);
  }
  cairo_surface_destroy(mask);
}

void CUfwDrawContext::DrawBitmapRect(const CUfwRect* rect, CUfwBmp* bmp, int srcX, int srcY) {
  if (rect) DrawBitmap(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, bmp, srcX, srcY);
}
void CUfwDrawContext::DrawBitmap(int x, int y, int w, int h, CUfwBmp* bmp, int srcX, int srcY) {
  Win32CopyBmp(x, y, w, h, bmp, srcX, srcY);
}
void CUfwDrawContext::DrawBitmapAlphaRect(const CUfwRect* rect, CUfwBmp* bmp, float alpha, int srcX, int srcY) {
  if (rect) DrawBitmapAlpha(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, bmp, alpha, srcX, srcY);
}
void CUfwDrawContext::DrawBitmapAlpha(int x, int y, int w, int h, CUfwBmp* bmp, float alpha, int srcX, int srcY) {
  Win32CopyBmpAlpha(x, y, w, h, bmp, alpha, srcX, srcY);
}
void CUfwDrawContext::DrawBitmapLighten(int, int, int, int, CUfwBmp*, int, int) {}
void CUfwDrawContext::DrawBackdrop(int x, int y, CUfwBmp* bmp) {
  if (bmp) DrawBitmap(x, y, bmp->GetWidth(), bmp->GetHeight(), bmp, 0, 0);
}

void CUfwDrawContext::Win32EraseRect(float x, float y, float w, float h) {
  // On the screen, erasing paints opaque white.
  FillRectangle(x, y, w, h, 0xFFFFFFFF);
}

void CUfwDrawContext::Win32CopyBmp(int x, int y, int w, int h, CUfwBmp* bmp, int srcX, int srcY) {
  if (!m_surface || !bmp || w <= 0 || h <= 0) return;
  int cw = std::min(w, bmp->GetWidth() - srcX), ch = std::min(h, bmp->GetHeight() - srcY);
  // The screen takes only what lies on it.
  int ox = 0, oy = 0;
  if (x < 0) ox = -x, cw += x, x = 0;
  if (y < 0) oy = -y, ch += y, y = 0;
  cw = std::min(cw, m_surface->GetWidth() - x);
  ch = std::min(ch, m_surface->GetHeight() - y);
  // A region inside the bitmap goes to the screen straight from its pixels: a copy of a
  // whole frame would stay in the allocator's keeping for good. Only reads, like the
  // copy, so the lock count (not shared safely) stays untouched.
  const uint8_t* pixels = srcX >= 0 && srcY >= 0 && cw > 0 && ch > 0 ? bmp->PixelsOfRows(srcY + oy, srcY + oy + ch) : nullptr;
  if (pixels) {
    m_surface->PutPixels(x, y, cw, ch, pixels + ((size_t(srcY) + oy) * bmp->GetWidth() + srcX + ox) * 4,
                         bmp->GetWidth() * 4);
    return;
  }
  UfwDibSection* copy = bmp->Win32GetHandle(srcX, srcY, w, h);
  if (!copy) {
    std::fputs("Throw at CUfwDrawContext::Win32CopyBmp()\n", stdout);
    return;
  }
  if (cw > 0 && ch > 0)
    m_surface->PutPixels(x, y, cw, ch, copy->pixels.get() + (size_t(oy) * copy->width + ox) * 4, copy->width * 4);
  bmp->Win32ReleaseHandle();
}

void CUfwDrawContext::Win32CopyBmpAlpha(int x, int y, int w, int h, CUfwBmp* bmp, float, int srcX, int srcY) {
  Win32CopyBmp(x, y, w, h, bmp, srcX, srcY);
}

void CUfwDrawContext::DrawFixedText(int x, int y, const char* text, int length, CUfwBmp* strip, int cellWidth,
                                    int cellHeight) {
  if (!text || !strip) return;
  if (cellWidth == 0) cellWidth = strip->GetWidth();
  if (cellHeight == 0) cellHeight = strip->GetHeight() / 128;
  for (int i = 0; i < length && text[i] != 0; ++i) {
    DrawBitmap(x, y, cellWidth, cellHeight, strip, 0, UfwGlyphIndex(text[i]) * cellHeight);
    x += cellWidth;
  }
}

void CUfwDrawContext::DrawText(int x, int y, const char* text, int maxWidth, const BitmapFont* font, uint32_t colour,
                               bool tabs) {
  if (!text || !font || !font->strip) return;
  CUfwBmp glyph;
  glyph.Create(font->strip->GetWidth(), font->cellHeight);
  for (const char* p = text; *p; ++p) {
    if (*p == 13) {
      if (tabs) {
        const int step = 40 - ((x % 40) + 40) % 40;
        x += step;
        maxWidth -= step;
      }
      continue;
    }
    const int c = UfwGlyphIndex(*p);
    // Only the columns drawn are tinted: a cell is mostly wider than its letter.
    const int drawn = std::min(maxWidth, font->drawWidth[c]);
    if (drawn > 0) {
      glyph.CopyTinted(colour, font->strip, 0, c * font->cellHeight, drawn);
      DrawBitmap(x, y, drawn, font->cellHeight, &glyph, 0, 0);
    }
    maxWidth -= font->advance[c];
    if (maxWidth <= 0) break;
    x += font->advance[c];
  }
}

std::string UfwFitText(const BitmapFont* font, const char* text, int maxWidth) {
  if (!font || !text) return {};
  const char* p = text;
  for (int x = 0; *p; ++p) {
    x += font->advance[UfwGlyphIndex(*p)];
    if (x - 1 > maxWidth) break;
  }
  return std::string(text, p);
}

int UfwTextWidth(const BitmapFont* font, const char* text) {
  if (!font || !text) return 0;
  int width = 0;
  for (const char* p = text; *p; ++p) width += font->advance[UfwGlyphIndex(*p)];
  return width;
}
