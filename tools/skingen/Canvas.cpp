#include "tools/skingen/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>

namespace SkinGen {

namespace {

FT_Library g_library = nullptr;
std::map<Face, FT_Face> g_faces;
std::map<Face, cairo_font_face_t*> g_cairoFaces;
std::string g_fontDir;

const char* FaceFile(Face face) {
  switch (face) {
    case Face::Sans: return "DejaVuSans.ttf";
    case Face::SansBold: return "DejaVuSans-Bold.ttf";
    case Face::Condensed: return "DejaVuSansCondensed.ttf";
    case Face::CondensedBold: return "DejaVuSansCondensed-Bold.ttf";
    case Face::Mono: return "DejaVuSansMono.ttf";
  }
  return "DejaVuSans.ttf";
}

cairo_font_face_t* CairoFace(Face face) {
  auto it = g_cairoFaces.find(face);
  return it == g_cairoFaces.end() ? nullptr : it->second;
}

}  // namespace

std::string FacePath(Face face) { return g_fontDir + "/" + FaceFile(face); }

bool OpenFaces(const std::string& fontDir) {
  g_fontDir = fontDir;
  if (FT_Init_FreeType(&g_library) != 0) return false;
  for (Face f : {Face::Sans, Face::SansBold, Face::Condensed, Face::CondensedBold, Face::Mono}) {
    FT_Face face = nullptr;
    if (FT_New_Face(g_library, FacePath(f).c_str(), 0, &face) != 0) return false;
    g_faces[f] = face;
    g_cairoFaces[f] = cairo_ft_font_face_create_for_ft_face(face, 0);
  }
  return true;
}

void CloseFaces() {
  for (auto& [f, face] : g_cairoFaces) cairo_font_face_destroy(face);
  g_cairoFaces.clear();
  for (auto& [f, face] : g_faces) FT_Done_Face(face);
  g_faces.clear();
  if (g_library) FT_Done_FreeType(g_library);
  g_library = nullptr;
}

Canvas::Canvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface)) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(m_cr, options);
  cairo_font_options_destroy(options);
}

Canvas::~Canvas() {
  cairo_destroy(m_cr);
  cairo_surface_destroy(m_surface);
}

Image Canvas::Take() {
  cairo_surface_flush(m_surface);
  Image image;
  image.width = m_width;
  image.height = m_height;
  image.bgra.resize(size_t(m_width) * m_height * 4);
  const uint8_t* data = cairo_image_surface_get_data(m_surface);
  const int stride = cairo_image_surface_get_stride(m_surface);
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) {
      const uint8_t* s = data + y * stride + x * 4;
      uint8_t* d = &image.bgra[(size_t(y) * m_width + x) * 4];
      const int a = s[3];
      for (int i = 0; i < 3; ++i) d[i] = a ? uint8_t(std::min(255, (s[i] * 255 + a / 2) / a)) : 0;
      d[3] = uint8_t(a);
    }
  }
  return image;
}

void Canvas::Colour(const Rgb& c, double alpha) { cairo_set_source_rgba(m_cr, c.r, c.g, c.b, alpha); }

void Canvas::RoundRect(double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(m_cr);
  if (r <= 0) {
    cairo_rectangle(m_cr, x, y, w, h);
    return;
  }
  constexpr double kPi = 3.14159265358979;
  cairo_arc(m_cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(m_cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(m_cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(m_cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(m_cr);
}

void Canvas::VerticalGradient(double x, double y, double w, double h, const Rgb& top, const Rgb& bottom,
                              double radius, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
  RoundRect(x, y, w, h, radius);
  cairo_set_source(m_cr, p);
  cairo_fill(m_cr);
  cairo_pattern_destroy(p);
}

void Canvas::Plate(double x, double y, double w, double h, double radius, const Rgb& top, const Rgb& bottom) {
  RoundRect(x, y, w, h, radius);
  Colour(Palette::kEdgeDark);
  cairo_fill(m_cr);
  VerticalGradient(x + 1, y + 1, w - 2, h - 2, top, bottom, std::max(0.0, radius - 1));
  // Light catches the top edge.
  cairo_save(m_cr);
  RoundRect(x + 1, y + 1, w - 2, h - 2, std::max(0.0, radius - 1));
  cairo_clip(m_cr);
  Line(x + 1, y + 1.5, x + w - 1, y + 1.5, {1, 1, 1}, 1.0, 0.16);
  cairo_restore(m_cr);
}

void Canvas::Outlined(double x, double y, double w, double h, double radius, const Rgb& face) {
  RoundRect(x, y, w, h, radius);
  Colour(Palette::kEdgeDark);
  cairo_fill(m_cr);
  RoundRect(x + 1, y + 1, w - 2, h - 2, std::max(0.0, radius - 1));
  Colour(face);
  cairo_fill(m_cr);
}

void Canvas::Recess(double x, double y, double w, double h, double radius, const Rgb& face) {
  RoundRect(x, y, w, h, radius);
  Colour({1, 1, 1}, 0.07);
  cairo_fill(m_cr);
  RoundRect(x, y, w, h - 1, radius);
  Colour(Palette::kEdgeDark);
  cairo_fill(m_cr);
  RoundRect(x + 1, y + 1, w - 2, h - 3, std::max(0.0, radius - 1));
  Colour(face);
  cairo_fill(m_cr);
  cairo_save(m_cr);
  RoundRect(x + 1, y + 1, w - 2, h - 3, std::max(0.0, radius - 1));
  cairo_clip(m_cr);
  Line(x + 1, y + 1.5, x + w - 1, y + 1.5, {0, 0, 0}, 1.0, 0.45);
  cairo_restore(m_cr);
}

void Canvas::Lcd(double x, double y, double w, double h, double radius) {
  RoundRect(x, y, w, h, radius);
  Colour(Palette::kEdgeDark);
  cairo_fill(m_cr);
  VerticalGradient(x + 1, y + 1, w - 2, h - 2, Palette::kLcdTop, Palette::kLcdBottom, std::max(0.0, radius - 1));
  cairo_save(m_cr);
  RoundRect(x + 0.5, y + 0.5, w - 1, h - 1, radius);
  Colour(Palette::kLcdEdge, 0.55);
  cairo_set_line_width(m_cr, 1);
  cairo_stroke(m_cr);
  // A faint glare on the glass.
  cairo_pattern_t* glare = cairo_pattern_create_linear(0, y, 0, y + h / 2);
  cairo_pattern_add_color_stop_rgba(glare, 0, 1, 1, 1, 0.07);
  cairo_pattern_add_color_stop_rgba(glare, 1, 1, 1, 1, 0.0);
  cairo_rectangle(m_cr, x + 1, y + 1, w - 2, h / 2);
  cairo_set_source(m_cr, glare);
  cairo_fill(m_cr);
  cairo_pattern_destroy(glare);
  cairo_restore(m_cr);
}

void Canvas::Lamp(double cx, double cy, double r, bool lit, const Rgb& c) {
  if (lit) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 2.4);
    cairo_pattern_add_color_stop_rgba(glow, 0, c.r, c.g, c.b, 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 1, c.r, c.g, c.b, 0.0);
    cairo_arc(m_cr, cx, cy, r * 2.4, 0, 2 * 3.14159265358979);
    cairo_set_source(m_cr, glow);
    cairo_fill(m_cr);
    cairo_pattern_destroy(glow);
  }
  cairo_arc(m_cr, cx, cy, r + 0.6, 0, 2 * 3.14159265358979);
  Colour(Palette::kEdgeDark);
  cairo_fill(m_cr);
  cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, 0, cx, cy, r);
  if (lit) {
    cairo_pattern_add_color_stop_rgb(body, 0, 1, 0.95, 0.8);
    cairo_pattern_add_color_stop_rgb(body, 0.5, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(body, 1, c.r * 0.75, c.g * 0.75, c.b * 0.75);
  } else {
    cairo_pattern_add_color_stop_rgb(body, 0, c.r * 0.35, c.g * 0.35, c.b * 0.35);
    cairo_pattern_add_color_stop_rgb(body, 1, c.r * 0.16, c.g * 0.16, c.b * 0.16);
  }
  cairo_arc(m_cr, cx, cy, r, 0, 2 * 3.14159265358979);
  cairo_set_source(m_cr, body);
  cairo_fill(m_cr);
  cairo_pattern_destroy(body);
}

double Canvas::TextWidth(const std::string& text, Face face, double pixelSize) {
  cairo_set_font_face(m_cr, CairoFace(face));
  cairo_set_font_size(m_cr, pixelSize);
  cairo_text_extents_t ext;
  cairo_text_extents(m_cr, text.c_str(), &ext);
  return ext.x_advance;
}

void Canvas::Text(const std::string& text, Face face, double pixelSize, double x, double y, double w, double h,
                  const Rgb& c, Align align, double alpha) {
  cairo_save(m_cr);
  cairo_set_font_face(m_cr, CairoFace(face));
  cairo_set_font_size(m_cr, pixelSize);
  cairo_font_extents_t fe;
  cairo_font_extents(m_cr, &fe);
  cairo_text_extents_t te;
  cairo_text_extents(m_cr, text.c_str(), &te);
  double scale = 1.0;
  if (te.x_advance > w && te.x_advance > 0) scale = w / te.x_advance;
  const double textW = te.x_advance * scale;
  double tx = x;
  if (align == Align::Centre) tx = x + (w - textW) / 2;
  if (align == Align::Right) tx = x + w - textW;
  // Centre the capitals: cap height is about 0.73 of the size for these faces.
  const double capHeight = pixelSize * 0.73;
  const double baseline = std::round(y + (h + capHeight) / 2);
  cairo_translate(m_cr, std::round(tx), baseline);
  cairo_scale(m_cr, scale, 1.0);
  cairo_move_to(m_cr, 0, 0);
  Colour(c, alpha);
  cairo_show_text(m_cr, text.c_str());
  cairo_restore(m_cr);
}

void Canvas::Triangle(double cx, double cy, double s, int direction, const Rgb& c, double alpha) {
  const double h = s / 2;
  switch (direction) {
    case 0: cairo_move_to(m_cr, cx - h, cy + h * 0.6); cairo_line_to(m_cr, cx + h, cy + h * 0.6); cairo_line_to(m_cr, cx, cy - h * 0.6); break;
    case 1: cairo_move_to(m_cr, cx - h, cy - h * 0.6); cairo_line_to(m_cr, cx + h, cy - h * 0.6); cairo_line_to(m_cr, cx, cy + h * 0.6); break;
    case 2: cairo_move_to(m_cr, cx + h * 0.6, cy - h); cairo_line_to(m_cr, cx + h * 0.6, cy + h); cairo_line_to(m_cr, cx - h * 0.6, cy); break;
    default: cairo_move_to(m_cr, cx - h * 0.6, cy - h); cairo_line_to(m_cr, cx - h * 0.6, cy + h); cairo_line_to(m_cr, cx + h * 0.6, cy); break;
  }
  cairo_close_path(m_cr);
  Colour(c, alpha);
  cairo_fill(m_cr);
}

void Canvas::Line(double x0, double y0, double x1, double y1, const Rgb& c, double width, double alpha) {
  cairo_move_to(m_cr, x0, y0);
  cairo_line_to(m_cr, x1, y1);
  cairo_set_line_width(m_cr, width);
  Colour(c, alpha);
  cairo_stroke(m_cr);
}

void Canvas::Screw(double cx, double cy) {
  cairo_arc(m_cr, cx, cy, 3.2, 0, 2 * 3.14159265358979);
  Colour(Palette::kEdgeDark);
  cairo_fill(m_cr);
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - 1, cy - 1, 0, cx, cy, 2.6);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.56, 0.58);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.22, 0.23, 0.24);
  cairo_arc(m_cr, cx, cy, 2.6, 0, 2 * 3.14159265358979);
  cairo_set_source(m_cr, p);
  cairo_fill(m_cr);
  cairo_pattern_destroy(p);
  Line(cx - 1.8, cy + 1.8, cx + 1.8, cy - 1.8, {0.08, 0.08, 0.09}, 1.0);
}

}  // namespace SkinGen
