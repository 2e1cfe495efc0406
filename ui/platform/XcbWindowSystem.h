#pragma once
// The X11 window system over xcb. xcb rather than Xlib: it needs no thread set-up call
// that a plug-in cannot make before its host does, and X errors arrive as events instead
// of through a handler that ends the process.
//
// One connection serves every window of the process and lives while a window does, or
// from Prepare (which opens it on a thread of its own) to the last Release. Its descriptor
// is watched by the message loop of the thread that opened the first window (the window
// thread); events are read and translated there.
#include <memory>
#include <mutex>
#include <thread>

#include "ui/platform/NativeWindow.h"

namespace UfwXcb {

class XcbWindowSystem final : public Ufw::INativeWindowSystem {
 public:
  ~XcbWindowSystem() override;
  std::unique_ptr<Ufw::INativeWindow> CreateChild(uintptr_t parent, int x, int y, int width, int height,
                                                  Ufw::INativeWindowListener* listener) override;
  std::unique_ptr<Ufw::INativeWindow> CreatePopup(const Ufw::PopupParams& params,
                                                  Ufw::INativeWindowListener* listener) override;
  bool ScreenSize(int* width, int* height) override;
  void Prepare() override;
  void Release() override;

 private:
  std::mutex lock_;
  int prepared_ = 0;
  std::thread preparing_;
  std::shared_ptr<void> held_;
};

// The process's X11 window system.
XcbWindowSystem& DefaultSystem();

}  // namespace UfwXcb
