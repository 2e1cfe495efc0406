#include "vsthost/VstChildWindow.h"

#include <xcb/xcb.h>

#include <algorithm>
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

void CVstChildWindow::SetConnection(xcb_connection_t* connection) {
  if (connection == connection_) return;
  Destroy();
  connection_ = connection;
}

void CVstChildWindow::Move(int x, int y, int width, int height) {
  if (window_ == 0 || !connection_ || xcb_connection_has_error(connection_)) return;
  if (!FitsWindowSize(width) || !FitsWindowSize(height) || !FitsPosition(x) || !FitsPosition(y)) return;
  // Configure requests take signed positions in unsigned words.
  const uint32_t values[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(width),
                             static_cast<uint32_t>(height)};
  xcb_configure_window(connection_, window_,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  xcb_flush(connection_);
}

namespace {

// Clears the area of window and of every window inside it, each in its own coordinates,
// with exposures, so that whoever draws them hears of it.
void ClearTree(xcb_connection_t* connection, xcb_window_t window, int x, int y, int width, int height, int depth) {
  // An area of 0 would mean "to the edge" to the server.
  if (width <= 0 || height <= 0 || !FitsPosition(x) || !FitsPosition(y)) return;
  xcb_clear_area(connection, 1, window, static_cast<int16_t>(x), static_cast<int16_t>(y),
                 static_cast<uint16_t>(std::min(width, 0xFFFF)), static_cast<uint16_t>(std::min(height, 0xFFFF)));
  // Editors nest a few windows at most; the bound keeps a hostile tree from recursing away.
  constexpr int kMaxDepth = 16;
  if (depth >= kMaxDepth) return;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
  if (!tree) return;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  const std::vector<xcb_window_t> list(children, children + xcb_query_tree_children_length(tree));
  free(tree);
  for (xcb_window_t child : list) {
    xcb_get_geometry_reply_t* place = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, child), nullptr);
    if (!place) continue;  // gone meanwhile
    const int cx = place->x + place->border_width, cy = place->y + place->border_width;
    free(place);
    ClearTree(connection, child, x - cx, y - cy, width, height, depth + 1);
  }
}

}  // namespace

void CVstChildWindow::Redraw(int x, int y, int width, int height) {
  if (window_ == 0 || !connection_ || xcb_connection_has_error(connection_)) return;
  ClearTree(connection_, window_, x, y, width, height, 0);
  xcb_flush(connection_);
}

void CVstChildWindow::Destroy() {
  if (window_ == 0) return;
  if (connection_ && !xcb_connection_has_error(connection_)) {
    xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
  }
  window_ = 0;
}
