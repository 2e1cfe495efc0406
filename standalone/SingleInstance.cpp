#include "standalone/SingleInstance.h"

#include <cstdlib>

namespace {

// WM_STATE of a window the window manager has minimised.
constexpr uint32_t kIconicState = 3;

}  // namespace

CServerGrab::CServerGrab(CXDisplay& display) : display_(display) { xcb_grab_server(display_.Connection()); }

CServerGrab::~CServerGrab() {
  xcb_ungrab_server(display_.Connection());
  xcb_flush(display_.Connection());
}

xcb_window_t FindInstanceWindow(CXDisplay& display, const std::string& name) {
  xcb_connection_t* c = display.Connection();
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, display.Atom(name.c_str())), nullptr);
  if (!reply) return 0;
  const xcb_window_t owner = reply->owner;
  free(reply);
  return owner;
}

bool ClaimInstanceName(CXDisplay& display, const std::string& name, xcb_window_t window) {
  xcb_set_selection_owner(display.Connection(), window, display.Atom(name.c_str()), XCB_CURRENT_TIME);
  return FindInstanceWindow(display, name) == window;
}

void BringWindowToFront(CXDisplay& display, xcb_window_t window) {
  xcb_connection_t* c = display.Connection();
  const xcb_atom_t wmState = display.Atom("WM_STATE");
  const std::vector<uint32_t> state = display.GetCardinals(window, "WM_STATE", wmState);
  // Mapping a minimised window is how a client restores it.
  if (!state.empty() && state[0] == kIconicState) xcb_map_window(c, window);
  const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
  xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, above);

  xcb_client_message_event_t activate{};
  activate.response_type = XCB_CLIENT_MESSAGE;
  activate.format = 32;
  activate.window = window;
  activate.type = display.Atom("_NET_ACTIVE_WINDOW");
  activate.data.data32[0] = 1;  // asked by an application
  activate.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, display.Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&activate));
  display.Sync();
}
