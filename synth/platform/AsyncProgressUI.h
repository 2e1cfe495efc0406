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

  virtual ~IAsyncProgressUI() = default;
  // owner is the window the dialog belongs to (0: none). False when already open.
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
