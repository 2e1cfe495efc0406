#pragma once
// The progress dialog without a window: the same states and messages on the owner
// thread's message loop, for tests and for running without a display. The buttons are
// pressed through the methods below, as a user would press them.
#include <functional>
#include <mutex>
#include <string>

#include "base/dialogs/AsyncProgressUI.h"
#include "base/MessageLoop.h"

namespace AsyncProgressUIHeadless {

class CAsyncProgressUIHeadless final : public IAsyncProgressUI, private Ufw::MessageTarget {
 public:
  CAsyncProgressUIHeadless() = default;
  ~CAsyncProgressUIHeadless() override;

  bool Open(uintptr_t owner, const char* title, bool cancellable, IAsyncProgressHandler* handler) override;
  bool RunModal() override;
  void Close() override;
  bool IsOpen() override;
  bool SetTitle(const char* text) override;
  bool EnableCancel(bool enable) override;
  bool SetTextAndPosition(const char* text, uint32_t total, uint32_t done) override;
  void EndModal() override;

  // The user's side (owner thread). The Cancel button does nothing while disabled;
  // Escape and the close box reach the handler all the same.
  void PressCancel();
  void PressEscape();
  void PressCloseBox();

  // What the dialog shows (owner thread).
  const std::string& Title() const { return title_; }
  const std::string& ShownText() const { return shownText_; }
  uint32_t ShownPosition() const { return shownPosition_; }
  bool CancelEnabled() const { return cancelEnabled_; }
  bool IsRunningModal() const { return run_ != nullptr; }
  // Called on the owner thread each time the dialog shows new text or position.
  void SetOnShow(std::function<void(CAsyncProgressUIHeadless&)> onShow) { onShow_ = std::move(onShow); }

 private:
  enum : uint32_t { kShow = 0x480, kEnd = 0x481 };
  void OnMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) override;
  void Command();

  std::mutex mutex_;  // pending text and position, set from any thread
  std::string pendingText_;
  uint32_t pendingPosition_ = 0;
  bool open_ = false;  // guarded by mutex_ for EndModal and SetTextAndPosition

  std::string title_;
  std::string shownText_;
  uint32_t shownPosition_ = 0;
  bool cancelEnabled_ = false;
  IAsyncProgressHandler* handler_ = nullptr;
  Ufw::ModalRun* run_ = nullptr;
  std::function<void(CAsyncProgressUIHeadless&)> onShow_;
};

}  // namespace AsyncProgressUIHeadless
