/*
 * Simulates native windows in memory: each window keeps a BGRA pixel buffer instead of a display
 * and passes events to its listener. The system creates the windows, hands ownership to the caller
 * and keeps raw pointers, which a window's destructor removes. Events reach the listener either at
 * once or through a queue drained one entry per loop message. Focus and capture are single slots
 * in the system, and moving one notifies the window that loses it. Size, pixels and the record of
 * presents share one lock per window, and a host must exist before a child can be created in it.
 */
#include "ui/platform/HeadlessWindowSystem.h"

#include <algorithm>
#include <cstring>

#include "base/Clock.h"

namespace UfwHeadless {

using Ufw::NativeEvent;
using Ufw::NativeEventType;

namespace {
// The message carries no payload; the event or action waits in posted_, and this only tells
// OnMessage to take the next entry.
constexpr uint32_t kPostedEvent = 1;
}

// ---------------------------------------------------------------------------------
// Windows

HeadlessWindow::HeadlessWindow(HeadlessWindowSystem& system, uintptr_t id, uintptr_t parent, int screenX,
                               int screenY, int width, int height, Ufw::INativeWindowListener* listener)
    : system_(system),
      id_(id),
      parent_(parent),
      screenX_(screenX),
      screenY_(screenY),
      listener_(listener),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {}

HeadlessWindow::~HeadlessWindow() {
  DetachFromLoop();
  // The system holds raw pointers, so the window must leave its list and its focus and capture
  // slots before the memory goes.
  system_.Forget(this);
}

void HeadlessWindow::Deliver(const NativeEvent& event) {
  if (listener_ != nullptr) listener_->OnNativeEvent(event);
}

void HeadlessWindow::Inject(const NativeEvent& event) {
  if (!alive_) return;
  Deliver(event);
}

void HeadlessWindow::Post(const NativeEvent& event) {
  // Queue the entry before sending the message, so that every message finds its entry. A null
  // action marks the entry as a plain event.
  posted_.push_back(Posted{event, nullptr});
  MessageTarget::Post(kPostedEvent);
}

void HeadlessWindow::PostAction(std::function<void(HeadlessWindow&)> action) {
  posted_.push_back(Posted{NativeEvent{}, std::move(action)});
  MessageTarget::Post(kPostedEvent);
}

void HeadlessWindow::OnMessage(uint32_t message, uintptr_t, intptr_t) {
  if (message != kPostedEvent || posted_.empty()) return;
  Posted posted = std::move(posted_.front());
  // The entry is moved out and popped before it runs, because the handler may post more or destroy
  // the window along with the queue. A dead window still uses up its entry, but nothing is
  // delivered.
  posted_.pop_front();
  if (!alive_) return;
  // The listener may destroy this window: nothing of it is touched after the call.
  if (posted.action)
    posted.action(*this);
  else
    Deliver(posted.event);
}

NativeEvent HeadlessWindow::MouseEvent(NativeEventType type, int x, int y, int modifiers) const {
  NativeEvent event;
  event.type = type;
  event.x = x;
  event.y = y;
  event.screenX = screenX_ + x;
  event.screenY = screenY_ + y;
  event.modifiers = modifiers;
  event.time = Ufw::TimeGetTime();
  return event;
}

int HeadlessWindow::InjectDrag(NativeEventType type, int x, int y, const std::vector<std::string>& files,
                               int modifiers) {
  if (!alive_ || !acceptsDrops_) return 0;
  NativeEvent event = MouseEvent(type, x, y, modifiers);
  // Both pointers are valid only during the Deliver call: files belongs to the caller and effect
  // is a local. The listener answers by writing through dropEffect; if it writes nothing, the
  // result stays 0.
  event.dragFiles = &files;
  int effect = 0;
  event.dropEffect = &effect;
  Deliver(event);
  return effect;
}

NativeEvent HeadlessWindow::KeyEvent(NativeEventType type, int keyCode, int modifiers) const {
  NativeEvent event;
  event.type = type;
  event.keyCode = keyCode;
  event.modifiers = modifiers;
  event.time = Ufw::TimeGetTime();
  return event;
}

NativeEvent HeadlessWindow::CharEvent(int character) const {
  NativeEvent event;
  event.type = NativeEventType::Char;
  event.character = character;
  event.time = Ufw::TimeGetTime();
  return event;
}

void HeadlessWindow::DestroyFromOutside() {
  if (!alive_) return;
  // Cleared before the listener hears of it, so a nested call returns at once and the window
  // already reports itself dead. The slots are emptied directly rather than through MoveCapture
  // and MoveFocus, so the listener gets Destroyed without CaptureChanged or KillFocus. The object
  // stays in the system's list until its owner deletes it.
  alive_ = false;
  if (system_.capture_ == this) system_.capture_ = nullptr;
  if (system_.focused_ == this) system_.focused_ = nullptr;
  NativeEvent event;
  event.type = NativeEventType::Destroyed;
  Deliver(event);
}

int HeadlessWindow::Width() const {
  std::lock_guard hold(pixelsLock_);
  return width_;
}

int HeadlessWindow::Height() const {
  std::lock_guard hold(pixelsLock_);
  return height_;
}

void HeadlessWindow::Present(int x, int y, int width, int height, const uint8_t* bgra, int stride) {
  std::lock_guard hold(pixelsLock_);
  if (!alive_ || bgra == nullptr) return;
  // Counted and recorded with the area as requested, before clipping, so a present wholly outside
  // the window still shows up here. One with null pixels does not.
  ++presentCount_;
  if (presented_.size() == kKeptAreas) presented_.pop_front();
  presented_.push_back(Area{x, y, width, height});
  // Clip to the window, but keep the source aligned with the unclipped origin. With x = -5 and
  // width = 20 in a window 100 wide, x0 is 0 and x1 is 15, and each source row starts 5 pixels, or
  // 20 bytes, in. An empty intersection leaves the loops with nothing to do.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + width, width_), y1 = std::min(y + height, height_);
  for (int row = y0; row < y1; ++row) {
    const uint8_t* src = bgra + static_cast<ptrdiff_t>(row - y) * stride + static_cast<ptrdiff_t>(x0 - x) * 4;
    uint8_t* dst = pixels_.data() + (static_cast<size_t>(row) * width_ + x0) * 4;
    for (int col = x0; col < x1; ++col, src += 4, dst += 4) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = 0xFF;  // the screen has no alpha
    }
  }
}

bool HeadlessWindow::ReadPixels(int x, int y, int width, int height, uint8_t* bgra, int stride) {
  std::lock_guard hold(pixelsLock_);
  // All or nothing: a rectangle that reaches past an edge is refused and the caller's buffer stays
  // untouched, unlike Present, which clips.
  if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > width_ || y + height > height_) return false;
  for (int row = 0; row < height; ++row)
    std::memcpy(bgra + static_cast<ptrdiff_t>(row) * stride,
                pixels_.data() + (static_cast<size_t>(y + row) * width_ + x) * 4, static_cast<size_t>(width) * 4);
  return true;
}

uint32_t HeadlessWindow::PixelAt(int x, int y) const {
  std::lock_guard hold(pixelsLock_);
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
  // Bytes lie in memory as blue, green, red, alpha, so 10 20 30 FF in hex gives 0xFF302010.
  return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 |
         p[0];
}

std::vector<uint8_t> HeadlessWindow::ScreenPixels() const {
  std::lock_guard hold(pixelsLock_);
  return pixels_;
}

int HeadlessWindow::PresentCount() const {
  std::lock_guard hold(pixelsLock_);
  return presentCount_;
}

std::vector<HeadlessWindow::Area> HeadlessWindow::TakePresented() {
  std::lock_guard hold(pixelsLock_);
  // Copy and clear happen under one lock, so an area presented meanwhile from another thread is
  // neither lost nor returned twice.
  std::vector<Area> areas(presented_.begin(), presented_.end());
  presented_.clear();
  return areas;
}

bool HeadlessWindow::ClientToScreen(int* x, int* y) {
  // The offset was fixed at creation as host origin plus child position: a host at 100 with a
  // child at 20 turns client 5 into screen 125. On failure the arguments are left as they were.
  if (!alive_) return false;
  *x += screenX_;
  *y += screenY_;
  return true;
}

bool HeadlessWindow::ScreenToClient(int* x, int* y) {
  if (!alive_) return false;
  *x -= screenX_;
  *y -= screenY_;
  return true;
}

bool HeadlessWindow::SetCapture() {
  if (!alive_) return false;
  system_.MoveCapture(this);
  return true;
}

void HeadlessWindow::ReleaseCapture() {
  // A window that does not hold the capture cannot take it from another. The holder gets
  // CaptureChanged for its own release too.
  if (system_.capture_ == this) system_.MoveCapture(nullptr);
}

bool HeadlessWindow::HasCapture() const { return system_.capture_ == this; }

void HeadlessWindow::TakeFocus() {
  if (alive_) system_.MoveFocus(this);
}

bool HeadlessWindow::Resize(int width, int height) {
  if (!alive_ || width < 0 || height < 0) return false;
  // Members are read directly below because Width() and Height() would lock this same
  // non-recursive mutex again.
  std::lock_guard hold(pixelsLock_);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
  // Row length changes with the width, so the overlap is copied row by row: from 4x2 to 3x5, two
  // rows of 12 bytes are kept and the rest stays zero. The listener is not told.
  for (int row = 0; row < std::min(height, height_); ++row)
    std::memcpy(pixels.data() + static_cast<size_t>(row) * width * 4,
                pixels_.data() + static_cast<size_t>(row) * width_ * 4,
                static_cast<size_t>(std::min(width, width_)) * 4);
  pixels_.swap(pixels);
  width_ = width;
  height_ = height;
  return true;
}

bool HeadlessWindow::ResizeParentBy(int dw, int dh) {
  // Popups have parent 0, which no host has since ids start at 0x100, so they get false here. Only
  // the host's recorded size changes, not this window's.
  HeadlessWindowSystem::Host* host = system_.FindHost(parent_);
  if (!alive_ || host == nullptr) return false;
  host->width += dw;
  host->height += dh;
  return true;
}

bool HeadlessWindow::GrabInput() {
  if (!alive_) return false;
  grabbed_ = true;
  ++system_.grabCount_;
  return true;
}

// ---------------------------------------------------------------------------------
// The system

HeadlessWindowSystem::HeadlessWindowSystem() = default;

HeadlessWindowSystem::~HeadlessWindowSystem() {
  // Windows that outlive the system must not call back into it.
  for (HeadlessWindow* window : windows_) window->alive_ = false;
}

uintptr_t HeadlessWindowSystem::AddHostWindow(int screenX, int screenY, int width, int height) {
  // Hosts and framework windows draw from the same counter, so an id never names one of each.
  const uintptr_t id = nextId_++;
  hosts_.push_back(Host{id, screenX, screenY, width, height});
  return id;
}

HeadlessWindowSystem::Host* HeadlessWindowSystem::FindHost(uintptr_t id) {
  for (Host& host : hosts_)
    if (host.id == id) return &host;
  return nullptr;
}

const HeadlessWindowSystem::Host* HeadlessWindowSystem::FindHost(uintptr_t id) const {
  for (const Host& host : hosts_)
    if (host.id == id) return &host;
  return nullptr;
}

int HeadlessWindowSystem::HostWidth(uintptr_t host) const {
  const Host* h = FindHost(host);
  return h != nullptr ? h->width : 0;
}

int HeadlessWindowSystem::HostHeight(uintptr_t host) const {
  const Host* h = FindHost(host);
  return h != nullptr ? h->height : 0;
}

std::unique_ptr<Ufw::INativeWindow> HeadlessWindowSystem::CreateChild(uintptr_t parent, int x, int y, int width,
                                                                      int height,
                                                                      Ufw::INativeWindowListener* listener) {
  if (createChildHook_) createChildHook_();
  // Looked up after the hook, since a hook that adds a host may reallocate hosts_ and leave an
  // earlier pointer dangling.
  const Host* host = FindHost(parent);
  if (failNext_ || host == nullptr || width <= 0 || height <= 0) {
    // Any refusal clears the flag, including one caused by an unknown host or an empty size.
    failNext_ = false;
    return nullptr;
  }
  std::unique_ptr<HeadlessWindow> window(
      new HeadlessWindow(*this, nextId_++, parent, host->x + x, host->y + y, width, height, listener));
  windows_.push_back(window.get());
  return window;
}

std::unique_ptr<Ufw::INativeWindow> HeadlessWindowSystem::CreatePopup(const Ufw::PopupParams& params,
                                                                      Ufw::INativeWindowListener* listener) {
  if (failNext_ || params.width <= 0 || params.height <= 0) {
    failNext_ = false;
    return nullptr;
  }
  std::unique_ptr<HeadlessWindow> window(new HeadlessWindow(*this, nextId_++, 0, params.screenX, params.screenY,
                                                            params.width, params.height, listener));
  window->popup_ = true;
  window->popupParams_ = params;
  // Registered before the hook runs, so the hook can already find the popup through Find and
  // Popups.
  windows_.push_back(window.get());
  if (popupHook_) {
    popupHook_(*window);
  } else {
    ++unscriptedPopups_;
    // Posted rather than delivered, because the caller does not hold the window yet; its loop
    // reads the Close later. KeyEvent serves just to stamp the time.
    window->Post(window->KeyEvent(NativeEventType::Close, 0));
  }
  return window;
}

bool HeadlessWindowSystem::ScreenSize(int* width, int* height) {
  *width = kScreenWidth;
  *height = kScreenHeight;
  return true;
}

HeadlessWindow* HeadlessWindowSystem::Find(uintptr_t id) const {
  // Windows destroyed from outside remain listed until deleted, hence the check of alive_.
  for (HeadlessWindow* window : windows_)
    if (window->id_ == id && window->alive_) return window;
  return nullptr;
}

std::vector<HeadlessWindow*> HeadlessWindowSystem::Popups() const {
  std::vector<HeadlessWindow*> popups;
  for (HeadlessWindow* window : windows_)
    if (window->popup_ && window->alive_) popups.push_back(window);
  return popups;
}

void HeadlessWindowSystem::Forget(HeadlessWindow* window) {
  // The slots are cleared without events, as the window is being destroyed.
  if (focused_ == window) focused_ = nullptr;
  if (capture_ == window) capture_ = nullptr;
  std::erase(windows_, window);
}

void HeadlessWindowSystem::MoveFocus(HeadlessWindow* window) {
  // Focusing the focused window again sends nothing, so SetFocus and KillFocus stay paired.
  if (focused_ == window) return;
  HeadlessWindow* old = focused_;
  // The slot changes before either event goes out, so a listener that asks Focused() already sees
  // the new holder. The loser is told first.
  focused_ = window;
  if (old != nullptr) old->Deliver(old->KeyEvent(NativeEventType::KillFocus, 0));
  if (window != nullptr) window->Deliver(window->KeyEvent(NativeEventType::SetFocus, 0));
}

void HeadlessWindowSystem::MoveCapture(HeadlessWindow* window) {
  HeadlessWindow* old = capture_;
  capture_ = window;
  // The loser hears it at once, as with the other window system's capture.
  if (old != nullptr && old != window) old->Deliver(old->KeyEvent(NativeEventType::CaptureChanged, 0));
}

}  // namespace UfwHeadless
