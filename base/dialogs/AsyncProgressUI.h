#pragma once
// The small modal window that long System Exclusive transfers show: a text, a bar and
// a Cancel button. It lives on the thread that opened it; other threads may set its
// text and position and end its modal loop.
#include <cstdint>

class IAsyncProgressHandler {
 public:
  virtual void OnCancel() = 0;

 protected:
  ~IAsyncProgressHandler() = default;
};

class IAsyncProgressUI {
 public:
  static constexpr uint32_t kBarRange = 1024;
  // The bar at done of total: 0 when total is 0, never past the end, no overflow.
  static constexpr uint32_t BarPosition(uint32_t total, uint32_t done) {
    const uint64_t pos = total == 0 ? 0 : static_cast<uint64_t>(done) * kBarRange / total;
    return static_cast<uint32_t>(pos > kBarRange ? kBarRange : pos);
  }

  virtual ~IAsyncProgressUI() = default;
  // owner is the window system's id of the window the dialog belongs to; 0 lets the
  // dialog take the window the thread's user works in. False when already open.
  virtual bool Open(uintptr_t owner, const char* title, bool cancellable, IAsyncProgressHandler* handler) = 0;
  // Runs the thread's message loop until EndModal, the dialog's end or a quit request.
  // False when no dialog is open or the loop already runs.
  virtual bool RunModal() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() = 0;
  virtual bool SetTitle(const char* text) = 0;
  virtual bool EnableCancel(bool enable) = 0;
  // Any thread: the text (null for none) and the bar at done of total.
  virtual bool SetTextAndPosition(const char* text, uint32_t total, uint32_t done) = 0;
  // Any thread.
  virtual void EndModal() = 0;
};

// Which progress dialog the process shows. The window system installs its drawn one once
// there is a display; without one (and in tests that install nothing) the dialog has no
// window. Answers the previous maker.
using AsyncProgressUIMaker = IAsyncProgressUI* (*)();
AsyncProgressUIMaker SetAsyncProgressUIMaker(AsyncProgressUIMaker maker);
// Installs the maker only when none is installed; true when it was.
bool SetAsyncProgressUIMakerIfNone(AsyncProgressUIMaker maker);

// The progress dialog of the process. It becomes the installed kind at each Open, so a
// link made before the window system came up still shows the drawn dialog.
IAsyncProgressUI* CreateAsyncProgressUI();
