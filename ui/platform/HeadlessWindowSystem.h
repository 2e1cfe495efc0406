#pragma once
// The window system of the tests: windows in memory. A test makes a host window, lets the
// framework open its windows inside it, injects events, and reads back what reached the
// screen. Popups are windows too; a hook sees each one as it opens and can post the
// clicks and keys that its modal loop will then read.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/MessageLoop.h"
#include "ui/platform/NativeWindow.h"

namespace UfwHeadless {

class HeadlessWindowSystem;

class HeadlessWindow final : public Ufw::INativeWindow, private Ufw::MessageTarget {
 public:
  ~HeadlessWindow() override;

  // --- the test's side ---
  // Delivers the event to the window's listener now, on the calling thread.
  void Inject(const Ufw::NativeEvent& event);
  // Delivers it later through the window thread's message loop, so that a modal loop
  // running there reads it.
  void Post(const Ufw::NativeEvent& event);
  // Runs action through the same queue, after the events posted before it.
  void PostAction(std::function<void(HeadlessWindow&)> action);
  // A mouse event at a client point: the screen point and the time are filled in.
  Ufw::NativeEvent MouseEvent(Ufw::NativeEventType type, int x, int y, int modifiers = 0) const;
  Ufw::NativeEvent KeyEvent(Ufw::NativeEventType type, int keyCode, int modifiers = 0) const;
  Ufw::NativeEvent CharEvent(int character) const;
  // A drag of files from another program at a client point, delivered now; answers the
  // effect the window granted. A window that does not accept drops never hears it (0).
  int InjectDrag(Ufw::NativeEventType type, int x, int y, const std::vector<std::string>& files = {},
                 int modifiers = 0);
  bool AcceptsDrops() const { return acceptsDrops_; }
  // Marks the window destroyed from outside and tells its listener.
  void DestroyFromOutside();

  // What reached the screen, alpha 255 (0 where nothing was presented).
  uint32_t PixelAt(int x, int y) const;  // 0xAARRGGBB
  std::vector<uint8_t> ScreenPixels() const;
  int PresentCount() const;
  // The number of the last frame the window reported on the screen (MarkFrame).
  uint32_t PresentedFrame() const { return presentedFrame_.load(); }
  // Area of each Present since the last call, in order; of a long run only the latest
  // kKeptAreas, so that a window nobody asks keeps a bounded record.
  struct Area {
    int x, y, width, height;
  };
  static constexpr size_t kKeptAreas = 4096;
  std::vector<Area> TakePresented();

  Ufw::CursorShape Cursor() const { return cursor_; }
  bool Visible() const { return visible_; }
  bool Grabbed() const { return grabbed_; }
  bool IsPopup() const { return popup_; }
  const Ufw::PopupParams& Popup() const { return popupParams_; }
  int ScreenX() const { return screenX_; }
  int ScreenY() const { return screenY_; }
  uintptr_t ParentId() const { return parent_; }

  // --- INativeWindow ---
  uintptr_t Id() const override { return id_; }
  bool IsAlive() const override { return alive_; }
  int Width() const override;
  int Height() const override;
  void Present(int x, int y, int width, int height, const uint8_t* bgra, int stride) override;
  bool ReadPixels(int x, int y, int width, int height, uint8_t* bgra, int stride) override;
  void MarkFrame(uint32_t frame) override { presentedFrame_ = frame; }
  bool ClientToScreen(int* x, int* y) override;
  bool ScreenToClient(int* x, int* y) override;
  void SetCursor(Ufw::CursorShape shape) override { cursor_ = shape; }
  bool SetCapture() override;
  void ReleaseCapture() override;
  bool HasCapture() const override;
  void TakeFocus() override;
  bool Resize(int width, int height) override;
  bool ResizeParentBy(int dw, int dh) override;
  void Show() override { visible_ = true; }
  void Hide() override { visible_ = false; }
  void SetTitle(const std::string& title) override { popupParams_.title = title; }
  bool GrabInput() override;
  void UngrabInput() override { grabbed_ = false; }
  bool AcceptDrops(bool accept) override {
    acceptsDrops_ = accept && alive_;
    return acceptsDrops_ || !accept;
  }

 private:
  friend class HeadlessWindowSystem;
  HeadlessWindow(HeadlessWindowSystem& system, uintptr_t id, uintptr_t parent, int screenX, int screenY, int width,
                 int height, Ufw::INativeWindowListener* listener);
  void OnMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) override;
  void Deliver(const Ufw::NativeEvent& event);

  HeadlessWindowSystem& system_;
  const uintptr_t id_;
  const uintptr_t parent_;
  int screenX_, screenY_;
  Ufw::INativeWindowListener* listener_;
  bool alive_ = true;
  bool visible_ = true;
  bool grabbed_ = false;
  bool popup_ = false;
  bool acceptsDrops_ = false;
  Ufw::PopupParams popupParams_;
  Ufw::CursorShape cursor_ = Ufw::CursorShape::Arrow;

  mutable std::mutex pixelsLock_;  // Present comes from the repaint thread too
  int width_, height_;
  std::vector<uint8_t> pixels_;
  int presentCount_ = 0;
  std::atomic<uint32_t> presentedFrame_{0};
  std::deque<Area> presented_;

  struct Posted {
    Ufw::NativeEvent event;
    std::function<void(HeadlessWindow&)> action;
  };
  std::deque<Posted> posted_;
};

class HeadlessWindowSystem final : public Ufw::INativeWindowSystem {
 public:
  static constexpr int kScreenWidth = 1280;
  static constexpr int kScreenHeight = 1024;

  HeadlessWindowSystem();
  ~HeadlessWindowSystem() override;

  // A window of the host at a screen point, to open framework windows inside; its id.
  uintptr_t AddHostWindow(int screenX, int screenY, int width, int height);
  // The next CreateChild or CreatePopup fails.
  void FailNextCreate() { failNext_ = true; }
  // Called at the start of every CreateChild, on the caller's thread: a test may hold the
  // window back there, as a display slow to answer does.
  void SetCreateChildHook(std::function<void()> hook) { createChildHook_ = std::move(hook); }
  // Called with every popup right after it is made. Without a hook a popup is closed at
  // once, as a user would, and counted, so that a test never waits on a window nobody
  // drives.
  void SetPopupHook(std::function<void(HeadlessWindow&)> hook) { popupHook_ = std::move(hook); }
  int UnscriptedPopups() const { return unscriptedPopups_; }

  // The live window with that id, or null.
  HeadlessWindow* Find(uintptr_t id) const;
  // The live popups, oldest first.
  std::vector<HeadlessWindow*> Popups() const;
  HeadlessWindow* Focused() const { return focused_; }
  HeadlessWindow* CaptureHolder() const { return capture_; }
  // How often a window took the pointer and keyboard with GrabInput.
  int GrabCount() const { return grabCount_; }
  int HostWidth(uintptr_t host) const;
  int HostHeight(uintptr_t host) const;

  std::unique_ptr<Ufw::INativeWindow> CreateChild(uintptr_t parent, int x, int y, int width, int height,
                                                  Ufw::INativeWindowListener* listener) override;
  std::unique_ptr<Ufw::INativeWindow> CreatePopup(const Ufw::PopupParams& params,
                                                  Ufw::INativeWindowListener* listener) override;
  bool ScreenSize(int* width, int* height) override;

 private:
  friend class HeadlessWindow;
  struct Host {
    uintptr_t id;
    int x, y, width, height;
  };
  void Forget(HeadlessWindow* window);
  void MoveFocus(HeadlessWindow* window);
  void MoveCapture(HeadlessWindow* window);
  Host* FindHost(uintptr_t id);
  const Host* FindHost(uintptr_t id) const;

  uintptr_t nextId_ = 0x100;
  std::vector<Host> hosts_;
  std::vector<HeadlessWindow*> windows_;
  HeadlessWindow* focused_ = nullptr;
  HeadlessWindow* capture_ = nullptr;
  bool failNext_ = false;
  std::function<void()> createChildHook_;
  int grabCount_ = 0;
  int unscriptedPopups_ = 0;
  std::function<void(HeadlessWindow&)> popupHook_;
};

}  // namespace UfwHeadless
