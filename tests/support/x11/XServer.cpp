#include "tests/support/x11/XServer.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

extern char** environ;

namespace UfwX11Test {

namespace {

std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string full = (dir.empty() ? "." : dir) + "/" + name;
    if (access(full.c_str(), X_OK) == 0) return full;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

}  // namespace

bool XServer::Start(std::string* why, int screenWidth, int screenHeight, const std::vector<std::string>& serverArgs) {
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) {
    *why = "Xvfb is not installed";
    return false;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    *why = "no pipe";
    return false;
  }
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  // The server writes the display number it chose to the descriptor: no fixed display
  // that parallel tests could fight over.
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
  // -terminate: the server ends with its last client, so a test process that dies (a
  // sanitizer's report, a crash) leaves no server behind holding the test's output open.
  std::vector<std::string> args = {"Xvfb",      "-displayfd", fd,    "-screen",   "0",
                                   screen,      "-nolisten",  "tcp", "-terminate"};
  args.insert(args.end(), serverArgs.begin(), serverArgs.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Quiet: the server's start-up chatter is not the test's output, and the test's output
  // stream ends when the test does.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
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
    if (poll(&p, 1, 20000) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    *why = "Xvfb gave no display";
    return false;
  }
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
  conn_ = xcb_connect(display_.c_str(), nullptr);
  if (xcb_connection_has_error(conn_)) {
    *why = "no connection to " + display_;
    return false;
  }
  root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
  return true;
}

XServer::~XServer() {
  if (conn_ != nullptr) xcb_disconnect(conn_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

xcb_window_t XServer::MakeHostWindow(int x, int y, int width, int height) {
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
  const xcb_window_t id = xcb_generate_id(conn_);
  const uint32_t values[] = {screen->white_pixel};
  xcb_create_window(conn_, XCB_COPY_FROM_PARENT, id, root_, static_cast<int16_t>(x), static_cast<int16_t>(y),
                    static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL, values);
  xcb_map_window(conn_, id);
  free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));  // a round trip: mapped now
  return id;
}

void XServer::MovePointer(int x, int y) {
  xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 0);
  xcb_flush(conn_);
}

void XServer::Button(int button, bool press) {
  xcb_test_fake_input(conn_, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<uint8_t>(button),
                      XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(conn_);
}

void XServer::PressAndMove(int button, const std::vector<std::pair<int, int>>& points) {
  for (size_t i = 0; i < points.size(); ++i) {
    xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(points[i].first),
                        static_cast<int16_t>(points[i].second), 0);
    if (i == 0)
      xcb_test_fake_input(conn_, XCB_BUTTON_PRESS, static_cast<uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }
  xcb_flush(conn_);
}

void XServer::Key(uint8_t keycode, bool press) {
  xcb_test_fake_input(conn_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(conn_);
}

uint8_t XServer::KeycodeOf(uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(conn_);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> reply(
      xcb_get_keyboard_mapping_reply(
          conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr),
      &free);
  if (!reply) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
  const int per = reply->keysyms_per_keycode;
  for (int i = 0; i < count; ++i)
    if (syms[i * per] == keysym) return static_cast<uint8_t>(setup->min_keycode + i);
  return 0;
}

bool XServer::ReadScreen(int x, int y, int width, int height, std::string* bgra) {
  std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> reply(
      xcb_get_image_reply(conn_,
                          xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(x),
                                        static_cast<int16_t>(y), static_cast<uint16_t>(width),
                                        static_cast<uint16_t>(height), ~0u),
                          nullptr),
      &free);
  if (!reply) return false;
  const uint8_t* data = xcb_get_image_data(reply.get());
  bgra->assign(reinterpret_cast<const char*>(data), static_cast<size_t>(width) * height * 4);
  for (size_t i = 3; i < bgra->size(); i += 4) (*bgra)[i] = static_cast<char>(0xFF);
  return true;
}

bool WritePng(const std::string& path, const uint8_t* bgra, int width, int height, int stride) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = bgra + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      row[x * 3 + 0] = src[x * 4 + 2];
      row[x * 3 + 1] = src[x * 4 + 1];
      row[x * 3 + 2] = src[x * 4 + 0];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

namespace {

template <typename Reply>
std::unique_ptr<Reply, decltype(&free)> Own(Reply* reply) {
  return std::unique_ptr<Reply, decltype(&free)>(reply, &free);
}

}  // namespace

bool XServer::ReadWindow(xcb_window_t window, std::string* bgra, int* width, int* height) {
  if (!Size(window, width, height)) return false;
  auto reply = Own(xcb_get_image_reply(conn_,
                                       xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                                     static_cast<uint16_t>(*width), static_cast<uint16_t>(*height), ~0u),
                                       nullptr));
  if (!reply || xcb_get_image_data_length(reply.get()) < *width * *height * 4) return false;
  bgra->assign(reinterpret_cast<const char*>(xcb_get_image_data(reply.get())), static_cast<size_t>(*width) * *height * 4);
  for (size_t i = 3; i < bgra->size(); i += 4) (*bgra)[i] = static_cast<char>(0xFF);
  return true;
}

xcb_atom_t XServer::Atom(const char* name) {
  auto reply = Own(
      xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : 0;
}

xcb_window_t XServer::SelectionOwner(const char* name) {
  auto reply = Own(xcb_get_selection_owner_reply(conn_, xcb_get_selection_owner(conn_, Atom(name)), nullptr));
  return reply ? reply->owner : 0;
}

std::vector<xcb_window_t> XServer::Children(xcb_window_t window) {
  auto reply = Own(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, window), nullptr));
  if (!reply) return {};
  const xcb_window_t* children = xcb_query_tree_children(reply.get());
  return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(reply.get()));
}

bool XServer::IsViewable(xcb_window_t window) {
  auto reply = Own(xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr));
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool XServer::Size(xcb_window_t window, int* width, int* height) {
  auto reply = Own(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, window), nullptr));
  if (!reply) return false;
  *width = reply->width;
  *height = reply->height;
  return true;
}

std::string XServer::Text(xcb_window_t window, const char* property) {
  auto reply = Own(xcb_get_property_reply(
      conn_, xcb_get_property(conn_, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr));
  if (!reply || reply->format != 8) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

std::vector<uint32_t> XServer::Cardinals(xcb_window_t window, const char* property) {
  auto reply = Own(xcb_get_property_reply(
      conn_, xcb_get_property(conn_, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

xcb_window_t XServer::TopLevelAt(int x, int y) {
  const std::vector<xcb_window_t> stack = Children(root_);
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (!IsViewable(*it)) continue;
    auto geometry = Own(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, *it), nullptr));
    if (geometry && x >= geometry->x && x < geometry->x + geometry->width && y >= geometry->y &&
        y < geometry->y + geometry->height)
      return *it;
  }
  return 0;
}

std::vector<xcb_window_t> XServer::TopLevelsOfClass(const std::string& className) {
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

xcb_window_t XServer::InputFocus() {
  auto reply = Own(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
  return reply ? reply->focus : 0;
}

void XServer::SendDeleteRequest(xcb_window_t window) {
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

bool XServer::TypeKey(uint32_t keysym) {
  const uint8_t code = KeycodeOf(keysym);
  if (code == 0) return false;
  Key(code, true);
  Key(code, false);
  Sync();
  return true;
}

void XServer::Sync() { free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

bool XServer::WaitForFrame(xcb_window_t window, const std::function<void()>& serve) {
  auto presented = [&] {
    const std::vector<uint32_t> frame = Cardinals(window, "_UFW_FRAME_PRESENTED");
    return frame.size() == 1 ? frame[0] : 0u;
  };
  // A number above any asked before: no answer to an earlier request can pass for it.
  uint32_t& asked = framesAsked_[window];
  asked = std::max(asked, presented()) + 1;
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = window;
  request.type = Atom("_UFW_FRAME_REQUEST");
  request.data.data32[0] = asked;
  // Without an event mask the event goes to the client that made the window.
  xcb_send_event(conn_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
  xcb_flush(conn_);
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  int width = 0, height = 0;
  while (presented() < asked) {
    if (!Size(window, &width, &height) || std::chrono::steady_clock::now() >= guard) return false;
    if (serve)
      serve();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool WaitUntil(const std::function<bool()>& ready, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string ScreenshotDir(const std::string& fallback) {
  if (const char* dir = std::getenv("Q27_SCREENSHOT_DIR")) return dir;
  mkdir(fallback.c_str(), 0755);
  return fallback;
}

uint32_t PixelRgb(const std::string& bgra, int width, int x, int y) {
  const auto* p = reinterpret_cast<const uint8_t*>(bgra.data()) + (static_cast<size_t>(y) * width + x) * 4;
  return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

namespace {
int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }
}  // namespace

size_t Picture::ColoursIn(int x, int y, int w, int h) const {
  std::set<uint32_t> colours;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) colours.insert(At(i, j));
  return colours.size();
}

double Picture::BrightnessOf(int x, int y, int w, int h) const {
  double sum = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      const uint32_t c = At(i, j);
      sum += (Channel(c, 16) + Channel(c, 8) + Channel(c, 0)) / 3.0;
    }
  return w * h > 0 ? sum / (w * h) : 0;
}

size_t Picture::DifferencesIn(const Picture& other, int x, int y, int w, int h) const {
  size_t n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) n += At(i, j) != other.At(i, j) ? 1 : 0;
  return n;
}

}  // namespace UfwX11Test
