#include "standalone/WarningBox.h"

#include <cairo-xcb.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPadding = 16;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kMinWidth = 260;
constexpr double kFontSize = 13.0;
constexpr const char* kFontFamily = "DejaVu Sans";

// Keysyms that close the box.
constexpr uint32_t kKeyReturn = 0xFF0D;
constexpr uint32_t kKeyPadEnter = 0xFF8D;
constexpr uint32_t kKeyEscape = 0xFF1B;
constexpr uint32_t kKeySpace = 0x0020;

struct Extent {
  double width = 0;
  double height = 0;
};

void SelectFont(cairo_t* cr, double size) {
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

Extent MeasureText(const std::string& text) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  SelectFont(cr, kFontSize);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return {extents.x_advance, font.height};
}

class CWarningBox final : private IXEventSink {
 public:
  CWarningBox(CXDisplay& display, const std::string& text) : display_(display), text_(text) {}
  ~CWarningBox();

  void Run(xcb_window_t owner, const std::string& caption);

 private:
  void OnXEvent(const xcb_generic_event_t& event) override;
  void Paint();
  void ReadKeyboard();
  uint32_t KeysymOf(xcb_keycode_t code) const;
  bool InButton(int x, int y) const {
    return x >= buttonX_ && x < buttonX_ + kButtonWidth && y >= buttonY_ && y < buttonY_ + kButtonHeight;
  }
  void End() {
    if (run_) run_->End();
  }

  CXDisplay& display_;
  std::string text_;
  xcb_window_t window_ = 0;
  int width_ = 0;
  int height_ = 0;
  int buttonX_ = 0;
  int buttonY_ = 0;
  bool pressed_ = false;
  cairo_surface_t* surface_ = nullptr;
  Ufw::ModalRun* run_ = nullptr;
  xcb_keycode_t minKeycode_ = 0;
  int keysymsPerKeycode_ = 0;
  std::vector<xcb_keysym_t> keysyms_;
};

CWarningBox::~CWarningBox() {
  if (surface_) cairo_surface_destroy(surface_);
  if (window_) {
    display_.Unwatch(window_);
    if (!display_.HasError()) {
      xcb_destroy_window(display_.Connection(), window_);
      xcb_flush(display_.Connection());
    }
  }
}

void CWarningBox::Run(xcb_window_t owner, const std::string& caption) {
  xcb_connection_t* c = display_.Connection();
  xcb_screen_t* screen = display_.Screen();
  xcb_visualtype_t* visual = display_.RootVisual();
  if (!visual) return;

  const Extent text = MeasureText(text_);
  const int textHeight = static_cast<int>(std::ceil(text.height));
  width_ = std::max(kMinWidth, kPadding * 3 + kIconSize + static_cast<int>(std::ceil(text.width)));
  const int top = kPadding + std::max(kIconSize, textHeight);
  height_ = top + kPadding + kButtonHeight + kPadding;
  buttonX_ = (width_ - kButtonWidth) / 2;
  buttonY_ = top + kPadding;

  window_ = xcb_generate_id(c);
  const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS |
                                                      XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                                      XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root,
                    static_cast<int16_t>(std::max(0, (screen->width_in_pixels - width_) / 2)),
                    static_cast<int16_t>(std::max(0, (screen->height_in_pixels - height_) / 2)),
                    static_cast<uint16_t>(width_), static_cast<uint16_t>(height_), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  display_.SetTitle(window_, caption);
  display_.SetClass(window_, caption, "MessageBox");
  display_.SetFixedSize(window_, width_, height_);
  display_.SetClientProtocols(window_);
  const xcb_atom_t dialog = display_.Atom("_NET_WM_WINDOW_TYPE_DIALOG");
  display_.SetProperty(window_, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, &dialog, 1);
  // WM_HINTS: the box takes keyboard input.
  const uint32_t hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
  display_.SetProperty(window_, "WM_HINTS", XCB_ATOM_WM_HINTS, 32, hints, 9);
  if (owner) display_.SetProperty(window_, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, 32, &owner, 1);
  ReadKeyboard();
  surface_ = cairo_xcb_surface_create(c, window_, visual, width_, height_);
  display_.Watch(window_, this);
  xcb_map_window(c, window_);
  xcb_flush(c);

  Ufw::ModalRun run(Ufw::MessageLoop::Current());
  run_ = &run;
  Ufw::MessageLoop::Current().RunModal(run);
  run_ = nullptr;
}

void CWarningBox::ReadKeyboard() {
  xcb_connection_t* c = display_.Connection();
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
  if (!reply) return;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
  keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
  keysymsPerKeycode_ = reply->keysyms_per_keycode;
  minKeycode_ = setup->min_keycode;
  free(reply);
}

uint32_t CWarningBox::KeysymOf(xcb_keycode_t code) const {
  if (keysymsPerKeycode_ <= 0 || code < minKeycode_) return 0;
  const size_t index = static_cast<size_t>(code - minKeycode_) * static_cast<size_t>(keysymsPerKeycode_);
  return index < keysyms_.size() ? keysyms_[index] : 0;
}

void CWarningBox::OnXEvent(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7F) {
    case XCB_EXPOSE:
      if (reinterpret_cast<const xcb_expose_event_t&>(event).count == 0) Paint();
      break;
    case XCB_MAP_NOTIFY:
      // Without a window manager nobody else gives the box the keyboard.
      xcb_set_input_focus(display_.Connection(), XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
      xcb_flush(display_.Connection());
      break;
    case XCB_KEY_PRESS: {
      const uint32_t sym = KeysymOf(reinterpret_cast<const xcb_key_press_event_t&>(event).detail);
      if (sym == kKeyReturn || sym == kKeyPadEnter || sym == kKeyEscape || sym == kKeySpace) End();
      break;
    }
    case XCB_BUTTON_PRESS: {
      const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
      pressed_ = press.detail == 1 && InButton(press.event_x, press.event_y);
      Paint();
      break;
    }
    case XCB_BUTTON_RELEASE: {
      const auto& release = reinterpret_cast<const xcb_button_release_event_t&>(event);
      const bool clicked = pressed_ && release.detail == 1 && InButton(release.event_x, release.event_y);
      pressed_ = false;
      Paint();
      if (clicked) End();
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
      if (display_.IsDeleteRequest(event)) {
        End();
      } else if (message.format == 32 && message.type == display_.Atom("_UFW_FRAME_REQUEST")) {
        // Painted at once on this thread: what was painted before the request is on the
        // screen (a test waits for it, as for an editor's frame).
        display_.SetCardinals(window_, "_UFW_FRAME_PRESENTED", {message.data.data32[0]});
        xcb_flush(display_.Connection());
      }
      break;
    }
    default:
      break;
  }
}

void CWarningBox::Paint() {
  if (!surface_) return;
  cairo_t* cr = cairo_create(surface_);
  cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
  cairo_paint(cr);

  // The warning sign: a yellow triangle with an exclamation mark.
  const double ix = kPadding;
  const double iy = kPadding;
  cairo_move_to(cr, ix + kIconSize / 2.0, iy + 1);
  cairo_line_to(cr, ix + kIconSize - 1, iy + kIconSize - 2);
  cairo_line_to(cr, ix + 1, iy + kIconSize - 2);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.98, 0.78, 0.10);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.45, 0.33, 0.0);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_rectangle(cr, ix + kIconSize / 2.0 - 1.5, iy + 10, 3, 11);
  cairo_rectangle(cr, ix + kIconSize / 2.0 - 1.5, iy + 24, 3, 3);
  cairo_fill(cr);

  // The message, centred on the sign.
  SelectFont(cr, kFontSize);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
  cairo_move_to(cr, kPadding * 2 + kIconSize, iy + kIconSize / 2.0 + (font.ascent - font.descent) / 2.0);
  cairo_show_text(cr, text_.c_str());

  // The OK button.
  const double bx = buttonX_ + 0.5;
  const double by = buttonY_ + 0.5;
  cairo_rectangle(cr, bx, by, kButtonWidth - 1, kButtonHeight - 1);
  if (pressed_)
    cairo_set_source_rgb(cr, 0.80, 0.80, 0.80);
  else
    cairo_set_source_rgb(cr, 0.99, 0.99, 0.99);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.20, 0.40, 0.75);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_text_extents_t ok;
  cairo_text_extents(cr, "OK", &ok);
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
  cairo_move_to(cr, buttonX_ + (kButtonWidth - ok.x_advance) / 2.0,
                buttonY_ + kButtonHeight / 2.0 + (font.ascent - font.descent) / 2.0);
  cairo_show_text(cr, "OK");

  cairo_destroy(cr);
  cairo_surface_flush(surface_);
  xcb_flush(display_.Connection());
}

}  // namespace

void ShowWarningBox(CXDisplay& display, xcb_window_t owner, const std::string& text, const std::string& caption) {
  if (!display.IsOpen() || display.HasError()) return;
  CWarningBox box(display, text);
  box.Run(owner, caption);
}

void ReleaseWarningBoxFonts() {
  cairo_debug_reset_static_data();
  FcFini();
}
