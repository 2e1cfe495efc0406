#include "standalone/FrameIcon.h"

#include <cairo.h>

namespace {

// A keyboard on a dark panel: seven white keys with the five black ones.
void DrawIcon(cairo_t* cr, int size) {
  const double s = size;
  const double r = s * 0.16;
  cairo_new_sub_path(cr);
  cairo_arc(cr, s - r, r, r, -1.5708, 0);
  cairo_arc(cr, s - r, s - r, r, 0, 1.5708);
  cairo_arc(cr, r, s - r, r, 1.5708, 3.14159);
  cairo_arc(cr, r, r, r, 3.14159, 4.71239);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.16, 0.18, 0.22);
  cairo_fill(cr);

  const double left = s * 0.1;
  const double top = s * 0.3;
  const double width = s * 0.8;
  const double height = s * 0.58;
  const double key = width / 7.0;
  cairo_set_source_rgb(cr, 0.97, 0.97, 0.95);
  for (int i = 0; i < 7; ++i) cairo_rectangle(cr, left + i * key + s * 0.01, top, key - s * 0.02, height);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  for (int i : {1, 2, 4, 5, 6}) cairo_rectangle(cr, left + i * key - key * 0.3, top, key * 0.6, height * 0.6);
  cairo_fill(cr);
  // A red stripe above the keys, as on the instrument's panel.
  cairo_set_source_rgb(cr, 0.85, 0.12, 0.10);
  cairo_rectangle(cr, left, s * 0.14, width, s * 0.08);
  cairo_fill(cr);
}

}  // namespace

std::vector<uint32_t> MakeFrameIcons() {
  std::vector<uint32_t> icons;
  for (int size : {16, 32, 48}) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    DrawIcon(cr, size);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    icons.push_back(static_cast<uint32_t>(size));
    icons.push_back(static_cast<uint32_t>(size));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      for (int x = 0; x < size; ++x) {
        // Cairo keeps colour premultiplied by alpha; the property wants it straight.
        const uint32_t p = row[x];
        const uint32_t a = p >> 24;
        if (a == 0) {
          icons.push_back(0);
          continue;
        }
        const auto straight = [a](uint32_t c) { return (c * 255 + a / 2) / a; };
        icons.push_back((a << 24) | (straight((p >> 16) & 0xFF) << 16) | (straight((p >> 8) & 0xFF) << 8) |
                        straight(p & 0xFF));
      }
    }
    cairo_surface_destroy(surface);
  }
  return icons;
}
