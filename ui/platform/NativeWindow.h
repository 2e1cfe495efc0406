#pragma once
// The window system beneath the framework: a child window inside a host's window, and the
// small top-level windows of popup menus and message boxes. Two backends implement it:
// X11 over xcb (UfwXcb) and an in-memory one for tests (UfwHeadless).
//
// A native window reports what happens to it as NativeEvents, one at a time, on the thread
// that made it (the window thread), while that thread pumps its MessageLoop. Everything
// else is a plain call. Present may also be called from the editor's repaint thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ufw {

enum class NativeEventType : uint8_t {
  Paint,  // part of the window needs its pixels again
  MouseMove,
  LButtonDown,
  LButtonDblClk,
  LButtonUp,
  RButtonDown,
  RButtonDblClk,
  RButtonUp,
  MButtonDown,
  MButtonDblClk,
  MButtonUp,
  MouseWheel,
  CaptureChanged,  // the window lost the mouse capture it held
  KeyDown,         // auto-repeat arrives as further key-downs without key-ups
  KeyUp,
  Char,
  SetFocus,  // keyboard input now comes to this window
  KillFocus,
  Close,      // the user asked to close a top-level window
  Destroyed,  // the window is gone (its parent was destroyed); nothing reaches the screen
  // Drags from other programs, only to a window that accepts drops. The listener writes
  // the effect it grants (0 none, 1 move, 2 copy, 3 link) through dropEffect.
  DragEnter,
  DragOver,
  DragLeave,
  Drop,
  // Someone watching the window (a test) asks for the frame numbered frame: see MarkFrame.
  FrameRequest,
};

// Bits of NativeEvent::modifiers, as the framework's key modifiers.
enum : int { kNativeShift = 1, kNativeCtrl = 2, kNativeAlt = 4 };

struct NativeEvent {
  NativeEventType type = NativeEventType::Paint;
  int x = 0, y = 0;              // client coordinates; outside the window while captured
  int screenX = 0, screenY = 0;  // the same point on the screen
  int modifiers = 0;
  int wheelDelta = 0;  // +120 away from the user, -120 towards
  int keyCode = 0;     // virtual-key code of KeyDown and KeyUp
  int character = 0;   // Unicode code point of Char
  uint32_t time = 0;   // milliseconds, from the window system
  const std::vector<std::string>* dragFiles = nullptr;  // paths of the dragged files
  int* dropEffect = nullptr;                             // the answer to a drag event
  uint32_t frame = 0;                                    // the number of a FrameRequest
};

// Standard cursor shapes.
enum class CursorShape : uint8_t { Arrow, IBeam, Cross, Wait, Hand, SizeWE };

class INativeWindowListener {
 public:
  virtual void OnNativeEvent(const NativeEvent& event) = 0;

 protected:
  ~INativeWindowListener() = default;
};

class INativeWindow {
 public:
  virtual ~INativeWindow() = default;

  // The window system's id of the window (an X window id).
  virtual uintptr_t Id() const = 0;
  // False once the window was destroyed from outside.
  virtual bool IsAlive() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Puts the pixels of the area (x, y, width, height) on the screen at once. bgra points
  // at the area's top-left pixel, rows stride bytes apart; alpha is ignored. The area is
  // clipped to the window. Any thread.
  virtual void Present(int x, int y, int width, int height, const uint8_t* bgra, int stride) = 0;
  // Memory the window's picture may be drawn in directly, width x height pixels in rows of
  // width * 4 bytes, when the window has it (frames shared with the display server); null
  // otherwise. Present from it sends it without a copy. Stays until the window goes. Asked
  // before each drawing there: it answers once the display server has read the last
  // picture sent from it.
  virtual uint8_t* FrameMemory(int* width, int* height) {
    (void)width, (void)height;
    return nullptr;
  }
  // Reads back what the window shows (alpha 255); false when it cannot.
  virtual bool ReadPixels(int x, int y, int width, int height, uint8_t* bgra, int stride) = 0;
  // Tells whoever watches the window that the frame numbered frame is on the screen: every
  // Present made before this call shows. Any thread.
  virtual void MarkFrame(uint32_t frame) = 0;

  virtual bool ClientToScreen(int* x, int* y) = 0;
  virtual bool ScreenToClient(int* x, int* y) = 0;

  virtual void SetCursor(CursorShape shape) = 0;

  // Mouse capture: every mouse event comes to this window until ReleaseCapture. A window
  // that releases a capture it held is told CaptureChanged before ReleaseCapture returns;
  // a window whose capture another of our windows takes is told too.
  virtual bool SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual bool HasCapture() const = 0;

  // Keyboard input comes to this window from now on.
  virtual void TakeFocus() = 0;

  virtual bool Resize(int width, int height) = 0;
  // Resizes the window that holds this one by the given change of size. A plug-in's
  // host window is the host's to size, so backends may refuse.
  virtual bool ResizeParentBy(int dw, int dh) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // The caption of a dialog.
  virtual void SetTitle(const std::string& title) = 0;

  // For popups: take the pointer and the keyboard so that clicks anywhere come here.
  virtual bool GrabInput() = 0;
  virtual void UngrabInput() = 0;

  // Whether drags of files from other programs come to this window as drag events; false
  // when the window system cannot tell other programs.
  virtual bool AcceptDrops(bool) { return false; }
};

enum class PopupKind : uint8_t {
  Menu,    // no frame, above everything, placed where asked
  Dialog,  // a framed, titled window that stays above its owner
};

struct PopupParams {
  PopupKind kind = PopupKind::Menu;
  int screenX = 0, screenY = 0;
  int width = 0, height = 0;
  std::string title;
  INativeWindow* owner = nullptr;  // the dialog stays above the host window that holds it
  bool topmost = false;            // a dialog that stays above all other windows
};

class INativeWindowSystem {
 public:
  virtual ~INativeWindowSystem() = default;

  // A visible child window at (x, y) of the given size inside the window with id parent.
  // Null when it cannot be made (no display, no such parent).
  virtual std::unique_ptr<INativeWindow> CreateChild(uintptr_t parent, int x, int y, int width, int height,
                                                     INativeWindowListener* listener) = 0;
  virtual std::unique_ptr<INativeWindow> CreatePopup(const PopupParams& params,
                                                     INativeWindowListener* listener) = 0;
  // The size of the screen that popups are placed on; false without one.
  virtual bool ScreenSize(int* width, int* height) = 0;
  // A window is likely to open soon: what it needs from the window system (a connection
  // to the display) is made ready aside and kept until as many Releases as Prepares.
  virtual void Prepare() {}
  virtual void Release() {}
};

// The window system of the process: an installed one (tests), else the X11 backend.
INativeWindowSystem& NativeWindowSystem();
// Installs a window system (null puts back the default); answers the previous one.
INativeWindowSystem* SetNativeWindowSystem(INativeWindowSystem* system);

class ScopedNativeWindowSystem {
 public:
  explicit ScopedNativeWindowSystem(INativeWindowSystem& system) : previous_(SetNativeWindowSystem(&system)) {}
  ~ScopedNativeWindowSystem() { SetNativeWindowSystem(previous_); }
  ScopedNativeWindowSystem(const ScopedNativeWindowSystem&) = delete;
  ScopedNativeWindowSystem& operator=(const ScopedNativeWindowSystem&) = delete;

 private:
  INativeWindowSystem* previous_;
};

}  // namespace Ufw
