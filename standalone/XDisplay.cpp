#include "standalone/XDisplay.h"

#include <poll.h>
#include <unistd.h>
// The xkb protocol header names a field "explicit", a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <typename Reply>
struct FreeReply {
  void operator()(Reply* reply) const { free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

}  // namespace

CXDisplay::~CXDisplay() {
  free(ahead_);
  if (connection_) {
    Ufw::MessageLoop::Current().UnregisterFd(fd_);
    xcb_disconnect(connection_);
  }
}

bool CXDisplay::Open(const char* name, std::string* why) {
  const char* display = name ? name : std::getenv("DISPLAY");
  if (!display || !*display) {
    *why = "no X display is set (DISPLAY is empty)";
    return false;
  }
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(display, &screenNumber);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    *why = std::string("the X display \"") + display + "\" cannot be opened";
    return false;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) {
    xcb_disconnect(connection);
    *why = std::string("the X display \"") + display + "\" has no such screen";
    return false;
  }
  connection_ = connection;
  screen_ = it.data;
  fd_ = xcb_get_file_descriptor(connection_);
  Ufw::MessageLoop::Current().RegisterFd(fd_, POLLIN, this);
  return true;
}

bool CXDisplay::HasError() const { return !connection_ || xcb_connection_has_error(connection_) != 0; }

xcb_visualtype_t* CXDisplay::RootVisual() const {
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen_); d.rem; xcb_depth_next(&d))
    for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen_->root_visual) return v.data;
  return nullptr;
}

xcb_atom_t CXDisplay::Atom(const char* name) {
  auto found = atoms_.find(name);
  if (found != atoms_.end()) return found->second;
  ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  if (atom != XCB_ATOM_NONE) atoms_[name] = atom;
  return atom;
}

void CXDisplay::SetProperty(xcb_window_t window, const char* property, xcb_atom_t type, int format,
                            const void* data, uint32_t count) {
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom(property), type,
                      static_cast<uint8_t>(format), count, data);
}

void CXDisplay::SetCardinals(xcb_window_t window, const char* property, const std::vector<uint32_t>& values) {
  SetProperty(window, property, XCB_ATOM_CARDINAL, 32, values.data(), static_cast<uint32_t>(values.size()));
}

void CXDisplay::SetTitle(xcb_window_t window, const std::string& title) {
  const auto size = static_cast<uint32_t>(title.size());
  SetProperty(window, "WM_NAME", XCB_ATOM_STRING, 8, title.data(), size);
  SetProperty(window, "WM_ICON_NAME", XCB_ATOM_STRING, 8, title.data(), size);
  SetProperty(window, "_NET_WM_NAME", Atom("UTF8_STRING"), 8, title.data(), size);
}

void CXDisplay::SetClass(xcb_window_t window, const std::string& instance, const std::string& className) {
  std::string value = instance;
  value.push_back('\0');
  value += className;
  value.push_back('\0');
  SetProperty(window, "WM_CLASS", XCB_ATOM_STRING, 8, value.data(), static_cast<uint32_t>(value.size()));
}

void CXDisplay::SetFixedSize(xcb_window_t window, int width, int height) {
  // WM_SIZE_HINTS: flags, x, y, width, height, min w/h, max w/h, increments, aspects,
  // base w/h, gravity. PMinSize (16) and PMaxSize (32) equal: no resizing.
  std::vector<uint32_t> hints(18, 0);
  hints[0] = 16 | 32;
  hints[5] = hints[7] = static_cast<uint32_t>(width);
  hints[6] = hints[8] = static_cast<uint32_t>(height);
  SetProperty(window, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS, 32, hints.data(), static_cast<uint32_t>(hints.size()));
}

void CXDisplay::SetClientProtocols(xcb_window_t window) {
  const xcb_atom_t protocols[] = {Atom("WM_DELETE_WINDOW")};
  SetProperty(window, "WM_PROTOCOLS", XCB_ATOM_ATOM, 32, protocols, 1);
  SetCardinals(window, "_NET_WM_PID", {static_cast<uint32_t>(getpid())});
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0)
    SetProperty(window, "WM_CLIENT_MACHINE", XCB_ATOM_STRING, 8, host, static_cast<uint32_t>(std::strlen(host)));
}

bool CXDisplay::IsDeleteRequest(const xcb_generic_event_t& event) {
  if ((event.response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
  const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
  return message.format == 32 && message.type == Atom("WM_PROTOCOLS") &&
         message.data.data32[0] == Atom("WM_DELETE_WINDOW");
}

std::vector<uint32_t> CXDisplay::GetCardinals(xcb_window_t window, const char* property, xcb_atom_t type) {
  ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, Atom(property), type, 0, 1024), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

void CXDisplay::Watch(xcb_window_t window, IXEventSink* sink) { sinks_[window] = sink; }
void CXDisplay::Unwatch(xcb_window_t window) { sinks_.erase(window); }

void CXDisplay::Sync() {
  if (HasError()) return;
  free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

bool CXDisplay::WatchPointerButtons(IXEventSink* sink) {
  if (!connection_ || HasError()) return false;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_xkb_id);
  if (!extension || !extension->present) return false;
  ReplyPtr<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(
      connection_, xcb_xkb_use_extension(connection_, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
  if (!use || !use->supported) return false;
  xcb_xkb_select_events_details_t details{};
  details.affectState = details.stateDetails = XCB_XKB_STATE_PART_POINTER_BUTTONS;
  ReplyPtr<xcb_generic_error_t> error(xcb_request_check(
      connection_, xcb_xkb_select_events_aux_checked(connection_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY,
                                                     0, 0, 0, 0, &details)));
  if (error) return false;
  keyboardFirstEvent_ = extension->first_event;
  buttonSink_ = sink;
  return true;
}

bool CXDisplay::IsButtonNotice(const xcb_generic_event_t& event) const {
  return keyboardFirstEvent_ != 0 && (event.response_type & 0x7F) == keyboardFirstEvent_ &&
         reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event).xkbType == XCB_XKB_STATE_NOTIFY;
}

bool CXDisplay::AnyButtonIn(uint16_t mask) {
  constexpr uint16_t kButtons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3 |
                                XCB_KEY_BUT_MASK_BUTTON_4 | XCB_KEY_BUT_MASK_BUTTON_5;
  return (mask & kButtons) != 0;
}

bool CXDisplay::ButtonHeldAfter(const xcb_generic_event_t& notice) {
  return AnyButtonIn(reinterpret_cast<const xcb_xkb_state_notify_event_t&>(notice).ptrBtnState);
}

void CXDisplay::Deliver(xcb_generic_event_t* event) {
  if (buttonSink_ && IsButtonNotice(*event)) {
    buttonSink_->OnXEvent(*event);
  } else {
    auto sink = sinks_.find(WindowOfEvent(*event));
    if (sink != sinks_.end()) sink->second->OnXEvent(*event);
  }
  free(event);
}

void CXDisplay::DispatchPending() {
  if (!connection_) return;
  if (xcb_generic_event_t* event = ahead_) {
    ahead_ = nullptr;
    Deliver(event);
  }
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) Deliver(event);
  if (HasError() && !lostReported_) {
    // Nothing more will come: the descriptor would stay readable for ever.
    lostReported_ = true;
    Ufw::MessageLoop::Current().UnregisterFd(fd_);
    if (onLost_) onLost_();
  }
}

void CXDisplay::OnFdReady(int, short) { DispatchPending(); }

bool CXDisplay::HasBufferedInput() {
  if (!ahead_ && connection_) ahead_ = xcb_poll_for_queued_event(connection_);
  return ahead_ != nullptr;
}

xcb_window_t WindowOfEvent(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7F) {
    case XCB_EXPOSE:
      return reinterpret_cast<const xcb_expose_event_t&>(event).window;
    case XCB_CLIENT_MESSAGE:
      return reinterpret_cast<const xcb_client_message_event_t&>(event).window;
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      return reinterpret_cast<const xcb_key_press_event_t&>(event).event;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
      return reinterpret_cast<const xcb_button_press_event_t&>(event).event;
    case XCB_MOTION_NOTIFY:
      return reinterpret_cast<const xcb_motion_notify_event_t&>(event).event;
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
      return reinterpret_cast<const xcb_enter_notify_event_t&>(event).event;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
      return reinterpret_cast<const xcb_focus_in_event_t&>(event).event;
    case XCB_MAP_NOTIFY:
      return reinterpret_cast<const xcb_map_notify_event_t&>(event).event;
    case XCB_UNMAP_NOTIFY:
      return reinterpret_cast<const xcb_unmap_notify_event_t&>(event).event;
    case XCB_CONFIGURE_NOTIFY:
      return reinterpret_cast<const xcb_configure_notify_event_t&>(event).event;
    case XCB_DESTROY_NOTIFY:
      return reinterpret_cast<const xcb_destroy_notify_event_t&>(event).event;
    case XCB_SELECTION_REQUEST:
      return reinterpret_cast<const xcb_selection_request_event_t&>(event).owner;
    case XCB_SELECTION_CLEAR:
      return reinterpret_cast<const xcb_selection_clear_event_t&>(event).owner;
    case XCB_PROPERTY_NOTIFY:
      return reinterpret_cast<const xcb_property_notify_event_t&>(event).window;
    default:
      return 0;
  }
}
