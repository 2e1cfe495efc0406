#include "ui/platform/XcbWindowSystem.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/bigreq.h>
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xc_misc.h>
#include <xcb/xcb.h>
#include <xcb/xcb_cursor.h>
// The xkb protocol header names a field "explicit", a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/MessageLoop.h"
#include "base/Trace.h"
#include "ui/platform/InputTranslation.h"

namespace UfwXcb {

using Ufw::CursorShape;
using Ufw::NativeEvent;
using Ufw::NativeEventType;

namespace {

// The most a present copies at a time when it cannot send the caller's rows as they lie.
constexpr size_t kStripBytes = 256 * 1024;

class XcbWindow;

template <typename T>
struct FreeDeleter {
  void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

int ModifiersOf(uint16_t state) {
  int mods = 0;
  if (state & XCB_MOD_MASK_SHIFT) mods |= Ufw::kNativeShift;
  if (state & XCB_MOD_MASK_CONTROL) mods |= Ufw::kNativeCtrl;
  if (state & XCB_MOD_MASK_1) mods |= Ufw::kNativeAlt;
  return mods;
}

// ---------------------------------------------------------------------------------
// The connection

class Connection final : public Ufw::IFdWatcher, public std::enable_shared_from_this<Connection> {
 public:
  // The connection all windows of the process share; opened when none is. The calling
  // thread reads it from then on, unless it is only made ready (watch false).
  static std::shared_ptr<Connection> Shared(bool watch = true);
  // A connection of its own for a dialog that any thread may show.
  static std::shared_ptr<Connection> OpenPrivate();
  ~Connection();
  // What the last holder calls. Only the watching loop's own thread may forget its watcher:
  // let go on another thread while that loop runs, the connection stays open and in memory
  // rather than leave the loop a dangling watcher.
  static void Close(Connection* connection);

  xcb_connection_t* Raw() const { return c_; }
  bool Broken() const { return xcb_connection_has_error(c_) != 0; }
  xcb_screen_t* ScreenOfRoot(xcb_window_t root) const;
  xcb_screen_t* DefaultScreen() const { return defaultScreen_; }
  // The display's screen when it has only one (as nearly all have), else null.
  xcb_screen_t* OnlyScreen() const;
  bool CanPresent(uint8_t depth) const;
  bool SwapBytes() const { return swapBytes_; }
  // Whether the server offers the shared-memory extension (asked at the connection's start).
  bool ShmOffered() const;
  // Asked for at the connection's start and answered long before the first present.
  uint32_t MaxRequestBytes() const { return xcb_get_maximum_request_length(c_) * 4; }
  xcb_atom_t Atom(const char* name);
  // Asked for at once what a window's opening would otherwise wait for: the atoms of our
  // windows' protocols (one round trip for all) and the arrow cursor; then the keyboard map,
  // which only a key needs.
  void GetReady();
  xcb_cursor_t Cursor(CursorShape shape);
  // A new window's arrow: true when GetReady is still loading it and sets it on the window
  // once loaded, so that the window's opening does not wait for it.
  bool ArrowLater(xcb_window_t window);
  void ForgetArrow(xcb_window_t window);

  void Add(XcbWindow* window);
  void Remove(XcbWindow* window);
  // The window of ours that holds the pointer; the previous holder hears CaptureChanged.
  void SetCaptureHolder(XcbWindow* window);
  XcbWindow* CaptureHolder() const { return capture_; }
  // One record of the last press for all our windows: a click that went to a menu in
  // between means the next press on the window beneath is no double click.
  bool DoubleClick(xcb_window_t window, int button, int rootX, int rootY, uint32_t time) {
    const bool twice = clicks_.Press(button, rootX, rootY, time) && window == lastClickWindow_;
    lastClickWindow_ = window;
    return twice;
  }

  void OnFdReady(int fd, short revents) override;
  bool HasBufferedInput() override;

 private:
  Connection() = default;
  bool Open();
  // Reads the connection's events on the calling thread's message loop from now on.
  void Watch();
  // The keyboard map, made once by whoever needs it first: the preparing thread, else the
  // first key event. Making it takes milliseconds a window's opening need not wait for.
  void KeyboardReady();
  void SetUpKeyboard();
  // Wakes the reader's loop: replies awaited on another thread may have read events into
  // xcb's queue, where the reader's poll() cannot see them.
  void WakeReader();
  void Drain();
  void Dispatch(xcb_generic_event_t* event);
  void DispatchKey(XcbWindow* window, const xcb_key_press_event_t* key, bool press);
  XcbWindow* Find(xcb_window_t id) const;
  xcb_generic_event_t* Next();

  xcb_connection_t* c_ = nullptr;
  int screenNumber_ = 0;
  xcb_screen_t* defaultScreen_ = nullptr;
  bool swapBytes_ = false;
  std::shared_ptr<Ufw::MessageLoop> loop_;  // set once; the reader's thread reads it unlocked
  std::mutex loopLock_;
  bool watching_ = false;

  std::mutex atomsLock_;
  std::map<std::string, xcb_atom_t> atoms_;
  std::mutex cursorsLock_;
  xcb_cursor_context_t* cursorContext_ = nullptr;
  std::map<CursorShape, xcb_cursor_t> cursors_;
  std::mutex arrowLock_;
  bool arrowAside_ = false;  // GetReady is yet to load the arrow
  std::vector<xcb_window_t> arrowWaiting_;

  std::once_flag keyboardOnce_;
  // Made under keyboardOnce_; the reader's thread alone uses them afterwards.
  xkb_context* xkbContext_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* keyState_ = nullptr;

  // Window thread only.
  std::map<xcb_window_t, XcbWindow*> windows_;
  XcbWindow* capture_ = nullptr;
  Ufw::DoubleClickDetector clicks_;
  xcb_window_t lastClickWindow_ = XCB_NONE;
  std::deque<xcb_generic_event_t*> pending_;
};

std::mutex sharedLock;
std::weak_ptr<Connection> sharedConnection;

void SetWindowTitle(Connection& conn, xcb_window_t id, const std::string& title);

// ---------------------------------------------------------------------------------
// Frames through shared memory

// A segment of shared memory the size of a window, from which the server copies large
// areas: they need not travel through the socket, which a busy server drains slowly.
// Smaller areas, a server on another machine (which refuses the segment) and one of the
// other byte order take the socket.
class SharedFrame {
 public:
  static constexpr size_t kLeastPixels = 64 * 1024;

  // Null when no segment can be made here. The server's answer to the attach is awaited
  // by the first Put, by when it has long come.
  static std::unique_ptr<SharedFrame> Attach(xcb_connection_t* c, int width, int height) {
    const int id = shmget(IPC_PRIVATE, static_cast<size_t>(width) * height * 4, IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* mem = shmat(id, nullptr, 0);
    if (mem == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return nullptr;
    }
    std::unique_ptr<SharedFrame> frame(new SharedFrame(c, static_cast<uint8_t*>(mem), width, height));
    frame->attach_ = xcb_shm_attach_checked(c, frame->seg_, static_cast<uint32_t>(id), 1);
    xcb_flush(c);
    // Marked for removal once the server has attached it: gone when both sides let go.
    frame->removeId_ = id;
    // Fresh pages cost a fault each at their first write, in a virtual machine several
    // milliseconds for a frame: they are written once aside while the first frame is
    // drawn (asked for all at once first, where the system can).
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    frame->touch_ = std::thread([mem, bytes] {
      madvise(mem, bytes, MADV_POPULATE_WRITE);
      std::memset(mem, 0, bytes);
    });
    return frame;
  }

  ~SharedFrame() {
    if (touch_.joinable()) touch_.join();
    if (reading_) xcb_discard_reply(c_, read_.sequence);
    if (Attached()) {
      xcb_shm_detach(c_, seg_);
      xcb_flush(c_);
    }
    if (removeId_ >= 0) shmctl(removeId_, IPC_RMID, nullptr);
    shmdt(mem_);
  }

  // The segment, for a picture drawn in it directly, once the server has read the last put;
  // null when the server refused it.
  uint8_t* Memory(int* width, int* height) {
    std::lock_guard hold(lock_);
    if (!Attached()) return nullptr;
    AwaitRead();
    *width = width_;
    *height = height_;
    return mem_;
  }

  // Puts the area (inside the window) on it; false when the caller is to send it itself.
  bool Put(xcb_window_t window, xcb_gcontext_t gc, uint8_t depth, int x, int y, int w, int h, const uint8_t* bgra,
           int stride) {
    std::lock_guard hold(lock_);
    if (x + w > width_ || y + h > height_ || !Attached()) return false;
    AwaitRead();
    uint8_t* const at = mem_ + (static_cast<size_t>(y) * width_ + x) * 4;
    // A picture drawn in the segment itself is already there.
    if (bgra != at || stride != width_ * 4) {
      const size_t rowBytes = static_cast<size_t>(w) * 4;
      for (int row = 0; row < h; ++row)
        std::memcpy(at + static_cast<size_t>(row) * width_ * 4, bgra + static_cast<ptrdiff_t>(row) * stride,
                    rowBytes);
    }
    xcb_shm_put_image(c_, window, gc, static_cast<uint16_t>(width_), static_cast<uint16_t>(height_),
                      static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(w),
                      static_cast<uint16_t>(h), static_cast<int16_t>(x), static_cast<int16_t>(y), depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, seg_, 0);
    read_ = xcb_get_input_focus(c_);
    reading_ = true;
    return true;
  }

 private:
  SharedFrame(xcb_connection_t* c, uint8_t* mem, int width, int height)
      : c_(c), seg_(xcb_generate_id(c)), mem_(mem), width_(width), height_(height) {}

  // The server reads the segment while it handles a put: the last one must have been read
  // before the segment is written again (and the first writes made aside are done).
  void AwaitRead() {
    if (reading_) {
      std::free(xcb_get_input_focus_reply(c_, read_, nullptr));
      reading_ = false;
    }
    if (touch_.joinable()) touch_.join();
  }

  bool Attached() {
    if (state_ == State::Unknown) {
      Reply<xcb_generic_error_t> error(xcb_request_check(c_, attach_));
      state_ = error ? State::Refused : State::Attached;
      if (error) TracePrintf("UfwXcb: shared memory refused; frames go through the socket\n");
      shmctl(removeId_, IPC_RMID, nullptr);
      removeId_ = -1;
    }
    return state_ == State::Attached;
  }

  enum class State : uint8_t { Unknown, Attached, Refused };
  xcb_connection_t* c_;
  const xcb_shm_seg_t seg_;
  uint8_t* const mem_;
  const int width_, height_;
  xcb_void_cookie_t attach_{};
  int removeId_ = -1;
  State state_ = State::Unknown;
  std::thread touch_;
  bool reading_ = false;
  xcb_get_input_focus_cookie_t read_{};
  std::mutex lock_;
};

// ---------------------------------------------------------------------------------
// A window

class XcbWindow final : public Ufw::INativeWindow {
 public:
  XcbWindow(std::shared_ptr<Connection> connection, xcb_window_t id, uint8_t depth, int width, int height,
            Ufw::INativeWindowListener* listener)
      : conn_(std::move(connection)), id_(id), depth_(depth), width_(width), height_(height), listener_(listener) {
    gc_ = xcb_generate_id(conn_->Raw());
    const uint32_t noExposures = 0;
    xcb_create_gc(conn_->Raw(), gc_, id_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    conn_->Add(this);
  }

  ~XcbWindow() override {
    // Whoever listened is going away with us: nothing is delivered from here on.
    listener_ = nullptr;
    if (conn_->CaptureHolder() == this) {
      xcb_ungrab_pointer(conn_->Raw(), XCB_CURRENT_TIME);
      conn_->SetCaptureHolder(nullptr);
    }
    if (grabbed_) UngrabInput();
    conn_->Remove(this);
    conn_->ForgetArrow(id_);
    shared_.reset();
    if (alive_) {
      xcb_free_gc(conn_->Raw(), gc_);
      xcb_destroy_window(conn_->Raw(), id_);
      // The connection outlives the window: one round trip, so that the host finds its
      // window empty once the editor has closed, as when the connection closed with it.
      std::free(xcb_get_input_focus_reply(conn_->Raw(), xcb_get_input_focus(conn_->Raw()), nullptr));
    }
  }

  void Deliver(const NativeEvent& event) {
    if (listener_ != nullptr) listener_->OnNativeEvent(event);
  }

  // Events of the connection's reader; see Connection::Dispatch.
  void OnPointer(NativeEventType type, int x, int y, int rootX, int rootY, uint16_t state, uint32_t time,
                 int wheel = 0) {
    NativeEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.screenX = rootX;
    event.screenY = rootY;
    event.modifiers = ModifiersOf(state);
    event.wheelDelta = wheel;
    event.time = time;
    // Conversions during the event use its own offset instead of asking the server.
    offsetX_ = rootX - x;
    offsetY_ = rootY - y;
    const bool outer = inPointerEvent_;
    inPointerEvent_ = true;
    Deliver(event);
    inPointerEvent_ = outer;
  }
  void OnButton(const xcb_button_press_event_t* e, bool press) {
    if (e->detail == 4 || e->detail == 5) {
      if (press)
        OnPointer(NativeEventType::MouseWheel, e->event_x, e->event_y, e->root_x, e->root_y, e->state, e->time,
                  e->detail == 4 ? 120 : -120);
      return;
    }
    int button;
    switch (e->detail) {
      case 1: button = 0; break;
      case 2: button = 2; break;
      case 3: button = 1; break;
      default: return;  // horizontal wheel and extra buttons
    }
    const NativeEventType type = press ? Ufw::ButtonDownEvent(button, conn_->DoubleClick(id_, button, e->root_x, e->root_y, e->time))
                                       : Ufw::ButtonUpEvent(button);
    OnPointer(type, e->event_x, e->event_y, e->root_x, e->root_y, e->state, e->time);
  }
  void OnDestroyed() {
    if (!alive_) return;
    alive_ = false;
    if (conn_->CaptureHolder() == this) conn_->SetCaptureHolder(nullptr);
    NativeEvent event;
    event.type = NativeEventType::Destroyed;
    Deliver(event);
  }
  void OnConfigured(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void SetGrabbed(bool grabbed) { grabbed_ = grabbed; }
  // Large areas go through shared memory from now on, where the server offers it.
  void ShareFrames() {
    if (conn_->ShmOffered() && !conn_->SwapBytes()) shared_ = SharedFrame::Attach(conn_->Raw(), width_, height_);
  }

  uintptr_t Id() const override { return id_; }
  bool IsAlive() const override { return alive_ && !conn_->Broken(); }
  int Width() const override { return width_; }
  int Height() const override { return height_; }

  uint8_t* FrameMemory(int* width, int* height) override {
    return shared_ != nullptr && IsAlive() ? shared_->Memory(width, height) : nullptr;
  }

  void Present(int x, int y, int width, int height, const uint8_t* bgra, int stride) override {
    if (!IsAlive() || bgra == nullptr || !conn_->CanPresent(depth_)) return;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, width_.load()), y1 = std::min(y + height, height_.load());
    if (x1 <= x0 || y1 <= y0) return;
    const int w = x1 - x0;
    if (shared_ != nullptr && static_cast<size_t>(w) * (y1 - y0) >= SharedFrame::kLeastPixels &&
        shared_->Put(id_, gc_, depth_, x0, y0, w, y1 - y0,
                     bgra + static_cast<ptrdiff_t>(y0 - y) * stride + static_cast<ptrdiff_t>(x0 - x) * 4, stride)) {
      xcb_flush(conn_->Raw());
      return;
    }
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // Strips that each fit one request, with room for the request's own header.
    const size_t room = conn_->MaxRequestBytes() > 64 ? conn_->MaxRequestBytes() - 64 : 0;
    // Whole rows in the server's byte order go out as they lie; others through a small
    // strip buffer, as a frame-sized one would stay in the allocator's keeping for good.
    const bool direct = !conn_->SwapBytes() && static_cast<size_t>(stride) == rowBytes;
    const size_t stripBytes = direct ? room : std::min<size_t>(room, kStripBytes);
    const int rowsPerStrip = static_cast<int>(std::min<size_t>(stripBytes / rowBytes, static_cast<size_t>(y1 - y0)));
    if (rowsPerStrip <= 0) return;
    std::vector<uint8_t> strip(direct ? 0 : rowBytes * rowsPerStrip);
    for (int top = y0; top < y1; top += rowsPerStrip) {
      const int rows = std::min(rowsPerStrip, y1 - top);
      if (direct) {
        xcb_put_image(conn_->Raw(), XCB_IMAGE_FORMAT_Z_PIXMAP, id_, gc_, static_cast<uint16_t>(w),
                      static_cast<uint16_t>(rows), static_cast<int16_t>(x0), static_cast<int16_t>(top), 0, depth_,
                      static_cast<uint32_t>(rowBytes * rows),
                      bgra + static_cast<ptrdiff_t>(top - y) * stride + static_cast<ptrdiff_t>(x0 - x) * 4);
        continue;
      }
      for (int r = 0; r < rows; ++r) {
        const uint8_t* src = bgra + static_cast<ptrdiff_t>(top + r - y) * stride + static_cast<ptrdiff_t>(x0 - x) * 4;
        uint8_t* dst = strip.data() + rowBytes * r;
        if (!conn_->SwapBytes()) {
          std::memcpy(dst, src, rowBytes);
        } else {
          for (int i = 0; i < w; ++i) {
            dst[i * 4 + 0] = 0;
            dst[i * 4 + 1] = src[i * 4 + 2];
            dst[i * 4 + 2] = src[i * 4 + 1];
            dst[i * 4 + 3] = src[i * 4 + 0];
          }
        }
      }
      xcb_put_image(conn_->Raw(), XCB_IMAGE_FORMAT_Z_PIXMAP, id_, gc_, static_cast<uint16_t>(w),
                    static_cast<uint16_t>(rows), static_cast<int16_t>(x0), static_cast<int16_t>(top), 0, depth_,
                    static_cast<uint32_t>(rowBytes * rows), strip.data());
    }
    xcb_flush(conn_->Raw());
  }

  // A property of the window, set after the pixels on the same connection: the server
  // has them by the time another client reads it.
  void MarkFrame(uint32_t frame) override {
    if (!IsAlive()) return;
    xcb_change_property(conn_->Raw(), XCB_PROP_MODE_REPLACE, id_, conn_->Atom("_UFW_FRAME_PRESENTED"),
                        XCB_ATOM_CARDINAL, 32, 1, &frame);
    xcb_flush(conn_->Raw());
  }

  bool ReadPixels(int x, int y, int width, int height, uint8_t* bgra, int stride) override {
    if (!IsAlive() || width <= 0 || height <= 0 || !conn_->CanPresent(depth_)) return false;
    xcb_get_image_cookie_t cookie =
        xcb_get_image(conn_->Raw(), XCB_IMAGE_FORMAT_Z_PIXMAP, id_, static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u);
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(conn_->Raw(), cookie, nullptr));
    if (!reply) return false;
    const uint8_t* data = xcb_get_image_data(reply.get());
    const size_t length = static_cast<size_t>(xcb_get_image_data_length(reply.get()));
    const size_t srcStride = length / static_cast<size_t>(height);
    if (srcStride < static_cast<size_t>(width) * 4) return false;
    for (int row = 0; row < height; ++row) {
      const uint8_t* src = data + srcStride * row;
      uint8_t* dst = bgra + static_cast<ptrdiff_t>(row) * stride;
      for (int i = 0; i < width; ++i) {
        if (!conn_->SwapBytes()) {
          dst[i * 4 + 0] = src[i * 4 + 0];
          dst[i * 4 + 1] = src[i * 4 + 1];
          dst[i * 4 + 2] = src[i * 4 + 2];
        } else {
          dst[i * 4 + 0] = src[i * 4 + 3];
          dst[i * 4 + 1] = src[i * 4 + 2];
          dst[i * 4 + 2] = src[i * 4 + 1];
        }
        dst[i * 4 + 3] = 0xFF;
      }
    }
    return true;
  }

  bool ClientToScreen(int* x, int* y) override { return Translate(x, y, true); }
  bool ScreenToClient(int* x, int* y) override { return Translate(x, y, false); }

  // The arrow now, or from the connection once it has loaded it.
  void TakeArrow() {
    if (!conn_->ArrowLater(id_)) SetCursor(CursorShape::Arrow);
  }

  void SetCursor(CursorShape shape) override {
    if (!IsAlive() || (cursorSet_ && shape == cursor_)) return;
    const xcb_cursor_t cursor = conn_->Cursor(shape);
    if (cursor == XCB_NONE) return;
    cursor_ = shape;
    cursorSet_ = true;
    xcb_change_window_attributes(conn_->Raw(), id_, XCB_CW_CURSOR, &cursor);
    xcb_flush(conn_->Raw());
  }

  bool SetCapture() override {
    if (!IsAlive()) return false;
    const uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                          XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    // Events then come to this window wherever the pointer is, in its own coordinates.
    xcb_grab_pointer_cookie_t cookie =
        xcb_grab_pointer(conn_->Raw(), 0, id_, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME);
    Reply<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(conn_->Raw(), cookie, nullptr));
    // Another client's grab still lets the implicit grab of a pressed button serve.
    if (!reply || reply->status != XCB_GRAB_STATUS_SUCCESS)
      TracePrintf("UfwXcb: pointer grab refused (%d)\n", reply ? reply->status : -1);
    conn_->SetCaptureHolder(this);
    return true;
  }

  void ReleaseCapture() override {
    if (conn_->CaptureHolder() != this) return;
    xcb_ungrab_pointer(conn_->Raw(), XCB_CURRENT_TIME);
    xcb_flush(conn_->Raw());
    conn_->SetCaptureHolder(nullptr);
    NativeEvent event;
    event.type = NativeEventType::CaptureChanged;
    Deliver(event);
  }

  bool HasCapture() const override { return conn_->CaptureHolder() == this; }

  void TakeFocus() override {
    if (!IsAlive()) return;
    xcb_set_input_focus(conn_->Raw(), XCB_INPUT_FOCUS_PARENT, id_, XCB_CURRENT_TIME);
    xcb_flush(conn_->Raw());
  }

  bool Resize(int width, int height) override {
    if (!IsAlive() || width <= 0 || height <= 0) return false;
    const uint32_t size[2] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    xcb_void_cookie_t cookie = xcb_configure_window_checked(
        conn_->Raw(), id_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    Reply<xcb_generic_error_t> error(xcb_request_check(conn_->Raw(), cookie));
    if (error) return false;
    width_ = width;
    height_ = height;
    return true;
  }

  bool ResizeParentBy(int dw, int dh) override {
    if (!IsAlive()) return false;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn_->Raw(), xcb_query_tree(conn_->Raw(), id_), nullptr));
    if (!tree || tree->parent == tree->root) return false;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(conn_->Raw(), xcb_get_geometry(conn_->Raw(), tree->parent), nullptr));
    if (!geometry) return false;
    const int width = geometry->width + dw, height = geometry->height + dh;
    if (width <= 0 || height <= 0) return false;
    const uint32_t size[2] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    xcb_void_cookie_t cookie = xcb_configure_window_checked(
        conn_->Raw(), tree->parent, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    Reply<xcb_generic_error_t> error(xcb_request_check(conn_->Raw(), cookie));
    return !error;
  }

  void Show() override {
    if (!IsAlive()) return;
    xcb_map_window(conn_->Raw(), id_);
    xcb_flush(conn_->Raw());
  }

  void Hide() override {
    if (!IsAlive()) return;
    ReleaseCapture();
    xcb_unmap_window(conn_->Raw(), id_);
    xcb_flush(conn_->Raw());
  }

  void SetTitle(const std::string& title) override {
    if (!IsAlive()) return;
    SetWindowTitle(*conn_, id_, title);
    xcb_flush(conn_->Raw());
  }

  bool GrabInput() override {
    if (!IsAlive()) return false;
    const uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                          XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    // Without owner events every click and key comes to the popup, relative to it, also
    // those over our own windows (the editor beneath a menu would drop them: it is
    // blocked while the menu runs, so a click outside could never close the menu).
    Reply<xcb_grab_pointer_reply_t> pointer(xcb_grab_pointer_reply(
        conn_->Raw(),
        xcb_grab_pointer(conn_->Raw(), 0, id_, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME),
        nullptr));
    Reply<xcb_grab_keyboard_reply_t> keyboard(xcb_grab_keyboard_reply(
        conn_->Raw(),
        xcb_grab_keyboard(conn_->Raw(), 0, id_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    const bool ok = pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS && keyboard &&
                    keyboard->status == XCB_GRAB_STATUS_SUCCESS;
    if (!ok) TracePrintf("UfwXcb: popup input grab refused\n");
    // The pointer now belongs to the popup: whoever held the capture has lost it.
    if (pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS) conn_->SetCaptureHolder(nullptr);
    grabbed_ = true;
    return ok;
  }

  void UngrabInput() override {
    if (!grabbed_) return;
    grabbed_ = false;
    xcb_ungrab_pointer(conn_->Raw(), XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(conn_->Raw(), XCB_CURRENT_TIME);
    xcb_flush(conn_->Raw());
  }

  bool AcceptDrops(bool accept) override {
    if (!IsAlive()) return !accept;
    acceptDrops_ = accept;
    drag_ = Drag{};
    const xcb_atom_t aware = conn_->Atom("XdndAware");
    if (accept) {
      const uint32_t version = kXdndVersion;
      xcb_change_property(conn_->Raw(), XCB_PROP_MODE_REPLACE, id_, aware, XCB_ATOM_ATOM, 32, 1, &version);
    } else {
      xcb_delete_property(conn_->Raw(), id_, aware);
    }
    xcb_flush(conn_->Raw());
    return true;
  }

  // Drags from other programs (the XDND protocol, as a drop target). The file list is
  // fetched once per drag, at the first position; the answer to a position or a drop
  // waits until it has come.
  void OnXdnd(const xcb_client_message_event_t* e) {
    if (!acceptDrops_ || !IsAlive()) return;
    const uint32_t* d = e->data.data32;
    const auto source = static_cast<xcb_window_t>(d[0]);
    if (e->type == conn_->Atom("XdndEnter")) {
      drag_ = Drag{};
      drag_.source = source;
      drag_.version = d[1] >> 24;
      drag_.offersFiles = OffersFiles(source, (d[1] & 1) != 0, d + 2);
      return;
    }
    if (drag_.source == XCB_NONE || source != drag_.source) return;
    if (e->type == conn_->Atom("XdndPosition")) {
      drag_.rootX = static_cast<int16_t>(d[2] >> 16);
      drag_.rootY = static_cast<int16_t>(d[2] & 0xFFFF);
      drag_.time = drag_.version >= 1 ? d[3] : XCB_CURRENT_TIME;
      drag_.positionWaiting = true;
      if (FetchFiles()) DeliverPosition();
    } else if (e->type == conn_->Atom("XdndLeave")) {
      const bool entered = drag_.entered;
      drag_ = Drag{};
      if (entered) DeliverDrag(NativeEventType::DragLeave);
    } else if (e->type == conn_->Atom("XdndDrop")) {
      if (drag_.version >= 1) drag_.time = d[2];
      drag_.dropWaiting = true;
      if (FetchFiles()) DeliverDrop();
    }
  }

  void OnSelectionNotify(const xcb_selection_notify_event_t* e) {
    if (drag_.fetch != Fetch::Pending || e->selection != conn_->Atom("XdndSelection")) return;
    drag_.fetch = Fetch::Done;
    if (e->property != XCB_NONE) {
      // Up to 4 MB of names; a transfer in increments is not taken.
      Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
          conn_->Raw(), xcb_get_property(conn_->Raw(), 1, id_, e->property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 20),
          nullptr));
      if (reply && reply->format == 8 && reply->type != conn_->Atom("INCR")) {
        const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
        const auto length = static_cast<size_t>(xcb_get_property_value_length(reply.get()));
        drag_.files = Ufw::FilePathsOfUriList(std::string_view(text, length), HostName());
      }
    }
    if (drag_.dropWaiting)
      DeliverDrop();
    else if (drag_.positionWaiting)
      DeliverPosition();
  }

 private:
  bool Translate(int* x, int* y, bool toScreen) {
    if (!IsAlive()) return false;
    if (inPointerEvent_) {
      *x += toScreen ? offsetX_ : -offsetX_;
      *y += toScreen ? offsetY_ : -offsetY_;
      return true;
    }
    xcb_screen_t* screen = conn_->DefaultScreen();
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(conn_->Raw(), xcb_get_geometry(conn_->Raw(), id_), nullptr));
    if (geometry) screen = conn_->ScreenOfRoot(geometry->root);
    if (screen == nullptr) return false;
    const xcb_window_t from = toScreen ? id_ : screen->root, to = toScreen ? screen->root : id_;
    Reply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        conn_->Raw(),
        xcb_translate_coordinates(conn_->Raw(), from, to, static_cast<int16_t>(*x), static_cast<int16_t>(*y)),
        nullptr));
    if (!reply) return false;
    *x = reply->dst_x;
    *y = reply->dst_y;
    return true;
  }

  static constexpr uint32_t kXdndVersion = 5;
  enum class Fetch : uint8_t { None, Pending, Done };
  struct Drag {
    xcb_window_t source = XCB_NONE;
    uint32_t version = 0;
    bool offersFiles = false;
    bool entered = false;  // DragEnter was delivered
    Fetch fetch = Fetch::None;
    std::vector<std::string> files;
    int rootX = 0, rootY = 0;
    uint32_t time = XCB_CURRENT_TIME;
    bool positionWaiting = false, dropWaiting = false;
  };

  bool OffersFiles(xcb_window_t source, bool moreTypes, const uint32_t* firstThree) {
    const xcb_atom_t uriList = conn_->Atom("text/uri-list");
    if (!moreTypes) return std::find(firstThree, firstThree + 3, uriList) != firstThree + 3;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        conn_->Raw(),
        xcb_get_property(conn_->Raw(), 0, source, conn_->Atom("XdndTypeList"), XCB_ATOM_ATOM, 0, 256), nullptr));
    if (!reply || reply->format != 32) return false;
    const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(types, types + count, uriList) != types + count;
  }

  // True when the files are known (or none are offered); else asks the source for them.
  bool FetchFiles() {
    if (!drag_.offersFiles || drag_.fetch == Fetch::Done) return true;
    if (drag_.fetch == Fetch::None) {
      drag_.fetch = Fetch::Pending;
      xcb_convert_selection(conn_->Raw(), id_, conn_->Atom("XdndSelection"), conn_->Atom("text/uri-list"),
                            conn_->Atom("UFW_XDND_FILES"), drag_.time);
      xcb_flush(conn_->Raw());
    }
    return false;
  }

  static const std::string& HostName() {
    static const std::string name = [] {
      char buffer[256] = {};
      return gethostname(buffer, sizeof buffer - 1) == 0 ? std::string(buffer) : std::string();
    }();
    return name;
  }

  int DeliverDrag(NativeEventType type) {
    NativeEvent event;
    event.type = type;
    event.screenX = event.x = drag_.rootX;
    event.screenY = event.y = drag_.rootY;
    Translate(&event.x, &event.y, false);
    Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(conn_->Raw(), xcb_query_pointer(conn_->Raw(), id_), nullptr));
    if (pointer) event.modifiers = ModifiersOf(pointer->mask);
    event.time = drag_.time;
    event.dragFiles = &drag_.files;
    int effect = 0;
    event.dropEffect = &effect;
    Deliver(event);
    return effect;
  }

  xcb_atom_t ActionOf(int effect) {
    switch (effect) {
      case 1: return conn_->Atom("XdndActionMove");
      case 2: return conn_->Atom("XdndActionCopy");
      case 3: return conn_->Atom("XdndActionLink");
      default: return XCB_NONE;
    }
  }

  void SendToSource(xcb_window_t source, const char* type, const uint32_t (&data)[5]) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = source;
    message.type = conn_->Atom(type);
    std::copy(data, data + 5, message.data.data32);
    xcb_send_event(conn_->Raw(), 0, source, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(conn_->Raw());
  }

  void DeliverPosition() {
    drag_.positionWaiting = false;
    const xcb_window_t source = drag_.source;
    const int effect = DeliverDrag(drag_.entered ? NativeEventType::DragOver : NativeEventType::DragEnter);
    drag_.entered = true;
    // Ask for every position: the controls under the pointer answer differently.
    const uint32_t status[5] = {id_, (effect != 0 ? 1u : 0u) | 2u, 0, 0, ActionOf(effect)};
    if (IsAlive()) SendToSource(source, "XdndStatus", status);
  }

  void DeliverDrop() {
    const xcb_window_t source = drag_.source;
    const uint32_t version = drag_.version;
    const int effect = DeliverDrag(NativeEventType::Drop);
    drag_ = Drag{};
    const uint32_t finished[5] = {id_, version >= 5 && effect != 0 ? 1u : 0u, version >= 5 ? ActionOf(effect) : 0u,
                                  0, 0};
    if (IsAlive()) SendToSource(source, "XdndFinished", finished);
  }

  std::shared_ptr<Connection> conn_;
  const xcb_window_t id_;
  const uint8_t depth_;
  xcb_gcontext_t gc_ = 0;
  std::atomic<int> width_, height_;
  std::atomic<bool> alive_{true};
  std::unique_ptr<SharedFrame> shared_;
  Ufw::INativeWindowListener* listener_;
  bool inPointerEvent_ = false;
  int offsetX_ = 0, offsetY_ = 0;
  CursorShape cursor_ = CursorShape::Arrow;
  bool cursorSet_ = false;
  bool grabbed_ = false;
  bool acceptDrops_ = false;
  Drag drag_;
};

// ---------------------------------------------------------------------------------
// Connection

std::shared_ptr<Connection> Connection::Shared(bool watch) {
  std::lock_guard hold(sharedLock);
  std::shared_ptr<Connection> connection = sharedConnection.lock();
  if (!connection || connection->Broken()) {
    connection.reset(new Connection(), Close);
    if (!connection->Open()) return nullptr;
    // Made ready aside: GetReady loads the arrow next.
    connection->arrowAside_ = !watch;
    sharedConnection = connection;
  }
  if (watch) connection->Watch();
  return connection;
}

std::shared_ptr<Connection> Connection::OpenPrivate() {
  std::shared_ptr<Connection> connection(new Connection(), Close);
  if (!connection->Open()) return nullptr;
  connection->Watch();
  return connection;
}

bool Connection::Open() {
  c_ = xcb_connect(nullptr, &screenNumber_);
  if (c_ == nullptr || xcb_connection_has_error(c_)) {
    TracePrintf("UfwXcb: cannot connect to the display\n");
    return false;
  }
  const xcb_setup_t* setup = xcb_get_setup(c_);
  int i = 0;
  for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it), ++i) {
    if (i == screenNumber_ || defaultScreen_ == nullptr) defaultScreen_ = it.data;
  }
  if (defaultScreen_ == nullptr) return false;
  swapBytes_ = setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST;
  // Every extension the connection uses (the cursor's RENDER, the keyboard's XKB, xcb's own
  // for long requests and fresh ids) is asked for now, before another thread may use the
  // connection: xcb grows its table of extensions at each one's first lookup while a
  // lookup on another thread may still be reading the old table. The answers have come
  // by the time they are needed.
  for (xcb_extension_t* extension : {&xcb_shm_id, &xcb_big_requests_id, &xcb_render_id, &xcb_xkb_id, &xcb_xc_misc_id})
    xcb_prefetch_extension_data(c_, extension);
  return true;
}

void Connection::Watch() {
  if (loop_ != nullptr) return;
  // Read on the thread that opens the first window: that is the window thread.
  std::shared_ptr<Ufw::MessageLoop> loop = Ufw::MessageLoop::CurrentShared();
  watching_ = loop->RegisterFd(xcb_get_file_descriptor(c_), POLLIN, this);
  std::lock_guard hold(loopLock_);
  loop_ = std::move(loop);
}

void Connection::WakeReader() {
  std::lock_guard hold(loopLock_);
  if (loop_ != nullptr) loop_->Wake();
}

void Connection::KeyboardReady() {
  std::call_once(keyboardOnce_, [this] { SetUpKeyboard(); });
}

void Connection::SetUpKeyboard() {
  uint8_t firstXkbEvent = 0;
  if (!xkb_x11_setup_xkb_extension(c_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstXkbEvent, nullptr))
    return;
  const int32_t device = xkb_x11_get_core_keyboard_device_id(c_);
  if (device < 0) return;
  // Held keys repeat as presses only, without the releases in between.
  xcb_xkb_per_client_flags(c_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                           XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
  if (xkbContext_ == nullptr) xkbContext_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (xkbContext_ == nullptr) return;
  xkb_keymap* keymap = xkb_x11_keymap_new_from_device(xkbContext_, c_, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) return;
  xkb_state* state = xkb_x11_state_new_from_device(keymap, c_, device);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return;
  }
  if (keyState_ != nullptr) xkb_state_unref(keyState_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  keyState_ = state;
}

void Connection::Close(Connection* connection) {
  if (connection->watching_ && !connection->loop_->IsOwnerThread() && !connection->loop_->IsClosed()) {
    TracePrintf("UfwXcb: connection closed off the window thread; left open\n");
    return;
  }
  delete connection;
}

Connection::~Connection() {
  for (xcb_generic_event_t* event : pending_) std::free(event);
  if (watching_ && loop_->IsOwnerThread()) loop_->UnregisterFd(xcb_get_file_descriptor(c_));
  for (auto& [shape, cursor] : cursors_) xcb_free_cursor(c_, cursor);
  if (cursorContext_ != nullptr) xcb_cursor_context_free(cursorContext_);
  if (keyState_ != nullptr) xkb_state_unref(keyState_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  if (xkbContext_ != nullptr) xkb_context_unref(xkbContext_);
  if (c_ != nullptr) xcb_disconnect(c_);
}

xcb_screen_t* Connection::ScreenOfRoot(xcb_window_t root) const {
  for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_)); it.rem; xcb_screen_next(&it))
    if (it.data->root == root) return it.data;
  return nullptr;
}

xcb_screen_t* Connection::OnlyScreen() const {
  const xcb_setup_t* setup = xcb_get_setup(c_);
  return xcb_setup_roots_length(setup) == 1 ? xcb_setup_roots_iterator(setup).data : nullptr;
}

bool Connection::ShmOffered() const {
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c_, &xcb_shm_id);
  return shm != nullptr && shm->present != 0;
}

bool Connection::CanPresent(uint8_t depth) const {
  const xcb_setup_t* setup = xcb_get_setup(c_);
  for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == depth) return it.data->bits_per_pixel == 32;
  return false;
}

xcb_atom_t Connection::Atom(const char* name) {
  std::lock_guard hold(atomsLock_);
  const auto it = atoms_.find(name);
  if (it != atoms_.end()) return it->second;
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  atoms_[name] = atom;
  return atom;
}

void Connection::GetReady() {
  static const char* const kNames[] = {"XdndAware",     "XdndEnter",          "XdndPosition",       "XdndLeave",
                                       "XdndDrop",      "_UFW_FRAME_REQUEST", "_UFW_FRAME_PRESENTED", "WM_PROTOCOLS",
                                       "WM_DELETE_WINDOW"};
  {
    std::lock_guard hold(atomsLock_);
    xcb_intern_atom_cookie_t cookies[std::size(kNames)];
    for (size_t i = 0; i < std::size(kNames); ++i)
      cookies[i] = xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(kNames[i])), kNames[i]);
    for (size_t i = 0; i < std::size(kNames); ++i) {
      Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c_, cookies[i], nullptr));
      if (reply) atoms_[kNames[i]] = reply->atom;
    }
  }
  // The longest request a present may send, without a round trip.
  xcb_prefetch_maximum_request_length(c_);
  const xcb_cursor_t arrow = Cursor(CursorShape::Arrow);
  {
    std::lock_guard hold(arrowLock_);
    arrowAside_ = false;
    if (arrow != XCB_NONE)
      for (xcb_window_t window : arrowWaiting_) xcb_change_window_attributes(c_, window, XCB_CW_CURSOR, &arrow);
    arrowWaiting_.clear();
    xcb_flush(c_);
  }
  KeyboardReady();
  WakeReader();
}

xcb_cursor_t Connection::Cursor(CursorShape shape) {
  std::lock_guard hold(cursorsLock_);
  const auto it = cursors_.find(shape);
  if (it != cursors_.end()) return it->second;
  if (cursorContext_ == nullptr && xcb_cursor_context_new(c_, defaultScreen_, &cursorContext_) < 0) {
    cursorContext_ = nullptr;
    return XCB_NONE;
  }
  static const char* const names[] = {"left_ptr", "xterm", "crosshair", "watch", "hand2", "sb_h_double_arrow"};
  const xcb_cursor_t cursor = xcb_cursor_load_cursor(cursorContext_, names[static_cast<int>(shape)]);
  cursors_[shape] = cursor;
  return cursor;
}

bool Connection::ArrowLater(xcb_window_t window) {
  std::lock_guard hold(arrowLock_);
  if (arrowAside_) arrowWaiting_.push_back(window);
  return arrowAside_;
}

void Connection::ForgetArrow(xcb_window_t window) {
  std::lock_guard hold(arrowLock_);
  std::erase(arrowWaiting_, window);
}

void Connection::Add(XcbWindow* window) { windows_[static_cast<xcb_window_t>(window->Id())] = window; }

void Connection::Remove(XcbWindow* window) {
  windows_.erase(static_cast<xcb_window_t>(window->Id()));
  if (capture_ == window) capture_ = nullptr;
}

void Connection::SetCaptureHolder(XcbWindow* window) {
  XcbWindow* old = capture_;
  capture_ = window;
  if (old != nullptr && old != window) {
    NativeEvent event;
    event.type = NativeEventType::CaptureChanged;
    old->Deliver(event);
  }
}

XcbWindow* Connection::Find(xcb_window_t id) const {
  const auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second;
}

bool Connection::HasBufferedInput() {
  if (!pending_.empty()) return true;
  // A reply read ahead of its events leaves them queued in xcb, where poll() cannot see them.
  xcb_generic_event_t* event = xcb_poll_for_queued_event(c_);
  if (event == nullptr) return false;
  pending_.push_back(event);
  return true;
}

xcb_generic_event_t* Connection::Next() {
  if (!pending_.empty()) {
    xcb_generic_event_t* event = pending_.front();
    pending_.pop_front();
    return event;
  }
  return xcb_poll_for_event(c_);
}

void Connection::OnFdReady(int, short) { Drain(); }

void Connection::Drain() {
  // A handler may close the last window, which would end the connection mid-loop.
  const std::shared_ptr<Connection> self = shared_from_this();
  while (xcb_generic_event_t* event = Next()) {
    Dispatch(event);
    std::free(event);
  }
  if (Broken() && watching_ && loop_->IsOwnerThread()) {
    TracePrintf("UfwXcb: the display connection broke\n");
    loop_->UnregisterFd(xcb_get_file_descriptor(c_));
    watching_ = false;
    const std::map<xcb_window_t, XcbWindow*> windows = windows_;
    for (auto& [id, window] : windows)
      if (Find(id) == window) window->OnDestroyed();
  }
}

void Connection::Dispatch(xcb_generic_event_t* event) {
  const uint8_t type = event->response_type & 0x7F;
  switch (type) {
    case 0: {
      const auto* error = reinterpret_cast<xcb_generic_error_t*>(event);
      TracePrintf("UfwXcb: X error %d, request %d.%d, resource 0x%x\n", error->error_code, error->major_code,
                  error->minor_code, error->resource_id);
      return;
    }
    case XCB_EXPOSE: {
      const auto* e = reinterpret_cast<xcb_expose_event_t*>(event);
      if (XcbWindow* window = Find(e->window)) {
        NativeEvent paint;
        paint.type = NativeEventType::Paint;
        paint.x = e->x;
        paint.y = e->y;
        window->Deliver(paint);
      }
      return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      const auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
      if (XcbWindow* window = Find(e->event)) window->OnButton(e, type == XCB_BUTTON_PRESS);
      return;
    }
    case XCB_MOTION_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
      if (XcbWindow* window = Find(e->event))
        window->OnPointer(NativeEventType::MouseMove, e->event_x, e->event_y, e->root_x, e->root_y, e->state, e->time);
      return;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      const auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
      if (XcbWindow* window = Find(e->event)) DispatchKey(window, e, type == XCB_KEY_PRESS);
      return;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
      const auto* e = reinterpret_cast<xcb_focus_in_event_t*>(event);
      // Grabs of our own popups and moves inside our window are not focus changes.
      if (e->mode == XCB_NOTIFY_MODE_GRAB || e->mode == XCB_NOTIFY_MODE_UNGRAB) return;
      if (e->detail == XCB_NOTIFY_DETAIL_INFERIOR || e->detail == XCB_NOTIFY_DETAIL_POINTER) return;
      if (XcbWindow* window = Find(e->event)) {
        NativeEvent focus;
        focus.type = type == XCB_FOCUS_IN ? NativeEventType::SetFocus : NativeEventType::KillFocus;
        window->Deliver(focus);
      }
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
      if (XcbWindow* window = Find(e->window)) window->OnConfigured(e->width, e->height);
      return;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
      if (XcbWindow* window = Find(e->window)) window->OnDestroyed();
      return;
    }
    case XCB_SELECTION_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_selection_notify_event_t*>(event);
      if (XcbWindow* window = Find(e->requestor)) window->OnSelectionNotify(e);
      return;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto* e = reinterpret_cast<xcb_client_message_event_t*>(event);
      if (e->format == 32 && (e->type == Atom("XdndEnter") || e->type == Atom("XdndPosition") ||
                              e->type == Atom("XdndLeave") || e->type == Atom("XdndDrop"))) {
        if (XcbWindow* window = Find(e->window)) window->OnXdnd(e);
        return;
      }
      if (e->format == 32 && e->type == Atom("_UFW_FRAME_REQUEST")) {
        if (XcbWindow* window = Find(e->window)) {
          NativeEvent request;
          request.type = NativeEventType::FrameRequest;
          request.frame = e->data.data32[0];
          window->Deliver(request);
        }
        return;
      }
      if (e->format == 32 && e->type == Atom("WM_PROTOCOLS") && e->data.data32[0] == Atom("WM_DELETE_WINDOW")) {
        if (XcbWindow* window = Find(e->window)) {
          NativeEvent close;
          close.type = NativeEventType::Close;
          window->Deliver(close);
        }
      }
      return;
    }
    case XCB_MAPPING_NOTIFY: {
      bool fresh = false;
      std::call_once(keyboardOnce_, [&] {
        SetUpKeyboard();
        fresh = true;
      });
      if (!fresh) SetUpKeyboard();
      return;
    }
    default:
      return;
  }
}

void Connection::DispatchKey(XcbWindow* window, const xcb_key_press_event_t* key, bool press) {
  if (!press) {
    // Without detectable repeat a held key sends release and press with one time stamp:
    // keep only the press, which then reads as a repeated key-down.
    xcb_generic_event_t* next = pending_.empty() ? xcb_poll_for_queued_event(c_) : pending_.front();
    if (next != nullptr && pending_.empty()) pending_.push_back(next);
    if (next != nullptr && (next->response_type & 0x7F) == XCB_KEY_PRESS) {
      const auto* again = reinterpret_cast<xcb_key_press_event_t*>(next);
      if (again->detail == key->detail && again->time == key->time) return;
    }
  }
  NativeEvent event;
  event.type = press ? NativeEventType::KeyDown : NativeEventType::KeyUp;
  event.modifiers = ModifiersOf(key->state);
  event.time = key->time;
  uint32_t character = 0;
  // A key that comes while the preparing thread still makes the map waits for it.
  KeyboardReady();
  if (keymap_ != nullptr && keyState_ != nullptr) {
    const xkb_layout_index_t group = (key->state >> 13) & 3;
    xkb_state_update_mask(keyState_, key->state & 0xFF, 0, 0, 0, 0, group);
    const xkb_keysym_t* syms = nullptr;
    const xkb_keysym_t unshifted =
        xkb_keymap_key_get_syms_by_level(keymap_, key->detail, group, 0, &syms) > 0 ? syms[0] : XKB_KEY_NoSymbol;
    event.keyCode = Ufw::VirtualKeyOfKeys(unshifted, xkb_state_key_get_one_sym(keyState_, key->detail));
    character = xkb_state_key_get_utf32(keyState_, key->detail);
  }
  if (event.keyCode != 0) window->Deliver(event);
  // Characters follow their key-down as typed text does; Delete types nothing.
  if (press && character != 0 && character != 127 && window == Find(key->event)) {
    NativeEvent typed;
    typed.type = NativeEventType::Char;
    typed.character = static_cast<int>(character);
    typed.modifiers = event.modifiers;
    typed.time = key->time;
    window->Deliver(typed);
  }
}

constexpr uint32_t kChildEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                  XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                  XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                                  XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                  XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// Makes a window of the screen's own depth and visual, so that a parent of another depth
// does not refuse it; no background, so nothing flickers before our pixels arrive.
xcb_window_t MakeWindow(Connection& conn, xcb_screen_t* screen, xcb_window_t parent, int x, int y, int width,
                        int height, bool overrideRedirect) {
  xcb_connection_t* c = conn.Raw();
  const xcb_window_t id = xcb_generate_id(c);
  const uint32_t mask =
      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP;
  const uint32_t values[] = {static_cast<uint32_t>(XCB_NONE), 0, overrideRedirect ? 1u : 0u, kChildEvents,
                             screen->default_colormap};
  xcb_void_cookie_t cookie =
      xcb_create_window_checked(c, screen->root_depth, id, parent, static_cast<int16_t>(x), static_cast<int16_t>(y),
                                static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                                XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, mask, values);
  Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
  if (error) {
    TracePrintf("UfwXcb: window not created (X error %d)\n", error->error_code);
    return XCB_NONE;
  }
  return id;
}

// The top-level window that holds id (the child of the root above it).
xcb_window_t TopLevelOf(Connection& conn, xcb_window_t id) {
  xcb_connection_t* c = conn.Raw();
  for (int depth = 0; depth < 64; ++depth) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr));
    if (!tree) return XCB_NONE;
    if (tree->parent == tree->root || tree->parent == XCB_NONE) return id;
    id = tree->parent;
  }
  return XCB_NONE;
}

void SetWindowTitle(Connection& conn, xcb_window_t id, const std::string& title) {
  xcb_connection_t* c = conn.Raw();
  const auto length = static_cast<uint32_t>(title.size());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, length, title.data());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, conn.Atom("_NET_WM_NAME"), conn.Atom("UTF8_STRING"), 8, length,
                      title.data());
}

void SetDialogProperties(Connection& conn, xcb_window_t id, const Ufw::PopupParams& params) {
  xcb_connection_t* c = conn.Raw();
  SetWindowTitle(conn, id, params.title);
  const xcb_atom_t deleteWindow = conn.Atom("WM_DELETE_WINDOW");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, conn.Atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1, &deleteWindow);
  const xcb_atom_t dialog = conn.Atom("_NET_WM_WINDOW_TYPE_DIALOG");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, conn.Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dialog);
  const xcb_atom_t states[] = {conn.Atom("_NET_WM_STATE_MODAL"), conn.Atom("_NET_WM_STATE_ABOVE")};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, conn.Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                      params.topmost ? 2 : 1, states);
  // Size hints: a fixed size at the position asked for (user position, min and max size).
  uint32_t hints[18] = {};
  hints[0] = 1 | 16 | 32;
  hints[1] = static_cast<uint32_t>(params.screenX);
  hints[2] = static_cast<uint32_t>(params.screenY);
  hints[3] = hints[5] = hints[7] = static_cast<uint32_t>(params.width);
  hints[4] = hints[6] = hints[8] = static_cast<uint32_t>(params.height);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
  if (params.owner != nullptr) {
    const xcb_window_t top = TopLevelOf(conn, static_cast<xcb_window_t>(params.owner->Id()));
    if (top != XCB_NONE)
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &top);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------
// The system

std::unique_ptr<Ufw::INativeWindow> XcbWindowSystem::CreateChild(uintptr_t parent, int x, int y, int width,
                                                                 int height, Ufw::INativeWindowListener* listener) {
  if (parent == 0 || width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
  std::shared_ptr<Connection> conn = Connection::Shared();
  if (!conn) return nullptr;
  xcb_connection_t* c = conn->Raw();
  const auto parentId = static_cast<xcb_window_t>(parent);
  // With one screen the parent's is known without a round trip; the window's creation
  // still tells whether the parent exists.
  xcb_screen_t* screen = conn->OnlyScreen();
  if (screen == nullptr) {
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, parentId), nullptr));
    if (!geometry) {
      TracePrintf("UfwXcb: no parent window 0x%x\n", parentId);
      return nullptr;
    }
    screen = conn->ScreenOfRoot(geometry->root);
    if (screen == nullptr) return nullptr;
  }
  const xcb_window_t id = MakeWindow(*conn, screen, parentId, x, y, width, height, false);
  if (id == XCB_NONE) return nullptr;
  auto window = std::make_unique<XcbWindow>(conn, id, screen->root_depth, width, height, listener);
  window->ShareFrames();
  window->TakeArrow();
  xcb_map_window(c, id);
  xcb_flush(c);
  return window;
}

std::unique_ptr<Ufw::INativeWindow> XcbWindowSystem::CreatePopup(const Ufw::PopupParams& params,
                                                                 Ufw::INativeWindowListener* listener) {
  if (params.width <= 0 || params.height <= 0) return nullptr;
  // A menu shares the connection of the window that opened it, so that its grab may take
  // over that window's; a dialog may come from any thread and reads its own connection.
  const bool menu = params.kind == Ufw::PopupKind::Menu;
  std::shared_ptr<Connection> conn = menu ? Connection::Shared() : Connection::OpenPrivate();
  if (!conn) return nullptr;
  xcb_screen_t* screen = conn->DefaultScreen();
  const xcb_window_t id =
      MakeWindow(*conn, screen, screen->root, params.screenX, params.screenY, params.width, params.height, menu);
  if (id == XCB_NONE) return nullptr;
  if (!menu) SetDialogProperties(*conn, id, params);
  auto window = std::make_unique<XcbWindow>(conn, id, screen->root_depth, params.width, params.height, listener);
  window->SetCursor(CursorShape::Arrow);
  xcb_map_window(conn->Raw(), id);
  xcb_flush(conn->Raw());
  return window;
}

bool XcbWindowSystem::ScreenSize(int* width, int* height) {
  std::shared_ptr<Connection> conn = Connection::Shared();
  if (!conn) return false;
  *width = conn->DefaultScreen()->width_in_pixels;
  *height = conn->DefaultScreen()->height_in_pixels;
  return true;
}

XcbWindowSystem::~XcbWindowSystem() {
  if (preparing_.joinable()) preparing_.join();
}

void XcbWindowSystem::Prepare() {
  std::unique_lock hold(lock_);
  if (prepared_++ > 0) return;
  // Connecting and the server's set-up take milliseconds that the window's opening need
  // not wait for; the arrow and the keyboard map are made after them, and a window opened
  // meanwhile takes them once they are ready.
  std::thread previous = std::move(preparing_);
  preparing_ = std::thread([this] {
    std::shared_ptr<Connection> connection = Connection::Shared(false);
    if (connection) connection->GetReady();
    // Kept even when released meanwhile: a window may have let go of the connection since,
    // and it must close on the window thread, whose loop watches it. Release joins this
    // thread and lets it go there.
    std::lock_guard keep(lock_);
    held_ = std::move(connection);
  });
  hold.unlock();
  if (previous.joinable()) previous.join();
}

void XcbWindowSystem::Release() {
  std::shared_ptr<void> last;
  {
    std::unique_lock hold(lock_);
    if (prepared_ == 0 || --prepared_ > 0) return;
    std::thread preparing = std::move(preparing_);
    hold.unlock();
    if (preparing.joinable()) preparing.join();
    hold.lock();
    if (prepared_ == 0) last = std::move(held_);
  }
  // The connection closes here when no window holds it, on the caller's (the window) thread.
}

XcbWindowSystem& DefaultSystem() {
  static XcbWindowSystem system;
  return system;
}

}  // namespace UfwXcb
