#include "vsthost/VstChildWindow.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <limits>

namespace {

// The workspace grey behind an editor that has not drawn yet.
constexpr uint16_t kWorkspaceGrey = 0xABAB;

xcb_screen_t* ScreenOfWindow(xcb_connection_t* connection, uint32_t window) {
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  if (!geometry) return nullptr;
  const xcb_window_t root = geometry->root;
  free(geometry);
  for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
    if (it.data->root == root) return it.data;
  return nullptr;
}

uint32_t GreyPixel(xcb_connection_t* connection, xcb_screen_t* screen) {
  xcb_alloc_color_reply_t* color = xcb_alloc_color_reply(
      connection, xcb_alloc_color(connection, screen->default_colormap, kWorkspaceGrey, kWorkspaceGrey, kWorkspaceGrey),
      nullptr);
  if (!color) return screen->white_pixel;
  const uint32_t pixel = color->pixel;
  free(color);
  return pixel;
}

bool FitsWindowSize(int value) { return value > 0 && value <= std::numeric_limits<uint16_t>::max(); }
bool FitsPosition(int value) {
  return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

}  // namespace

bool CVstChildWindow::Create(uint32_t parent, int x, int y, int width, int height) {
  Destroy();
  if (!connection_ || xcb_connection_has_error(connection_) || parent == 0) return false;
  if (!FitsWindowSize(width) || !FitsWindowSize(height) || !FitsPosition(x) || !FitsPosition(y)) return false;
  xcb_screen_t* screen = ScreenOfWindow(connection_, parent);
  if (!screen) return false;
  const xcb_window_t window = xcb_generate_id(connection_);
  const uint32_t values[] = {GreyPixel(connection_, screen)};
  xcb_void_cookie_t made = xcb_create_window_checked(
      connection_, XCB_COPY_FROM_PARENT, window, parent, static_cast<int16_t>(x), static_cast<int16_t>(y),
      static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
  if (xcb_generic_error_t* error = xcb_request_check(connection_, made)) {
    free(error);
    return false;
  }
  xcb_map_window(connection_, window);
  xcb_flush(connection_);
  window_ = window;
  return true;
}

void CVstChildWindow::Destroy() {
  if (window_ == 0) return;
  if (connection_ && !xcb_connection_has_error(connection_)) {
    xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
  }
  window_ = 0;
}
