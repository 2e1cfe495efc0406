#include "tests/standalone/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "ui/CUfwBmp.h"

extern char** environ;

namespace StandaloneTests {

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&free)>;

template <typename Reply>
ReplyPtr<Reply> Own(Reply* reply) {
  return ReplyPtr<Reply>(reply, &free);
}

std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string full = (dir.empty() ? "." : dir) + "/" + name;
    if (access(full.c_str(), X_OK) == 0) return full;
    if (end == std::string::npos) return {};
    start = end + 1;
  }
}

}  // namespace

bool XvfbServer::Start(std::string* why) {
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) {
    *why = "Xvfb is not installed";
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *why = "no pipe";
    return false;
  }
  // The server names the display it chose on this descriptor: parallel tests never meet.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    *why = "Xvfb did not start";
    return false;
  }
  pid_ = pid;
  std::string number;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    *why = "Xvfb named no display";
    return false;
  }
  display_ = ":" + number;
  conn_ = xcb_connect(display_.c_str(), nullptr);
  if (xcb_connection_has_error(conn_)) {
    *why = "no connection to " + display_;
    return false;
  }
  root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
  return true;
}

XvfbServer::~XvfbServer() {
  if (conn_) xcb_disconnect(conn_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

xcb_atom_t XvfbServer::Atom(const char* name) {
  auto reply =
      Own(xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(strlen(name)), name), nullptr));
  return reply ? reply->atom : 0;
}

xcb_window_t XvfbServer::SelectionOwner(const char* name) {
  auto reply = Own(xcb_get_selection_owner_reply(conn_, xcb_get_selection_owner(conn_, Atom(name)), nullptr));
  return reply ? reply->owner : 0;
}

std::vector<xcb_window_t> XvfbServer::Children(xcb_window_t window) {
  auto reply = Own(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, window), nullptr));
  if (!reply) return {};
  const xcb_window_t* children = xcb_query_tree_children(reply.get());
  return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(reply.get()));
}

bool XvfbServer::IsViewable(xcb_window_t window) {
  auto reply = Own(xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr));
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool XvfbServer::Size(xcb_window_t window, int* width, int* height) {
  auto reply = Own(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, window), nullptr));
  if (!reply) return false;
  *width = reply->width;
  *height = reply->height;
  return true;
}

std::string XvfbServer::Text(xcb_window_t window, const char* property) {
  auto reply = Own(xcb_get_property_reply(
      conn_, xcb_get_property(conn_, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr));
  if (!reply || reply->format != 8) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

std::vector<uint32_t> XvfbServer::Cardinals(xcb_window_t window, const char* property) {
  auto reply = Own(xcb_get_property_reply(
      conn_, xcb_get_property(conn_, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

std::vector<xcb_window_t> XvfbServer::TopLevelsOfClass(const std::string& className) {
  std::vector<xcb_window_t> found;
  for (xcb_window_t window : Children(root_)) {
    const std::string wmClass = Text(window, "WM_CLASS");
    const size_t split = wmClass.find('\0');
    if (split == std::string::npos) continue;
    const std::string name = wmClass.substr(split + 1, wmClass.find('\0', split + 1) - split - 1);
    if (name == className && IsViewable(window)) found.push_back(window);
  }
  return found;
}

bool XvfbServer::Capture(xcb_window_t window, CUfwBmp* bmp) {
  int width = 0, height = 0;
  if (!Size(window, &width, &height)) return false;
  auto reply = Own(xcb_get_image_reply(
      conn_,
      xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(width),
                    static_cast<uint16_t>(height), ~0u),
      nullptr));
  if (!reply || (reply->depth != 24 && reply->depth != 32)) return false;
  const uint8_t* data = xcb_get_image_data(reply.get());
  if (xcb_get_image_data_length(reply.get()) < width * height * 4) return false;
  bmp->Create(width, height);
  uint8_t* out = bmp->LockBits();
  if (!out) return false;
  for (int i = 0; i < width * height; ++i) {
    std::memcpy(out + i * 4, data + i * 4, 3);
    out[i * 4 + 3] = 0xFF;
  }
  bmp->UnlockBits();
  return true;
}

void XvfbServer::SendDeleteRequest(xcb_window_t window) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom("WM_PROTOCOLS");
  message.data.data32[0] = Atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(conn_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(conn_);
}

bool XvfbServer::TypeKey(uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(conn_);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  auto reply = Own(xcb_get_keyboard_mapping_reply(
      conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr));
  if (!reply) return false;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
  for (int i = 0; i < count; ++i) {
    if (syms[i * reply->keysyms_per_keycode] != keysym) continue;
    const auto code = static_cast<uint8_t>(setup->min_keycode + i);
    xcb_test_fake_input(conn_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(conn_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
    return true;
  }
  return false;
}

xcb_window_t XvfbServer::MakeWindow(int x, int y, int width, int height) {
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
  const xcb_window_t id = xcb_generate_id(conn_);
  const uint32_t values[] = {screen->white_pixel};
  xcb_create_window(conn_, XCB_COPY_FROM_PARENT, id, root_, static_cast<int16_t>(x), static_cast<int16_t>(y),
                    static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL, values);
  xcb_map_window(conn_, id);
  Sync();
  return id;
}

void XvfbServer::Sync() { free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

bool WaitUntil(const std::function<bool()>& ready, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

uint32_t PixelRgb(CUfwBmp& bmp, int x, int y) {
  const uint8_t* p = bmp.LockBits() + static_cast<ptrdiff_t>(y) * bmp.GetStride() + x * 4;
  const uint32_t rgb = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  bmp.UnlockBits();
  return rgb;
}

}  // namespace StandaloneTests
