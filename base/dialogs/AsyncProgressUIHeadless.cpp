#include "base/dialogs/AsyncProgressUIHeadless.h"

namespace AsyncProgressUIHeadless {

CAsyncProgressUIHeadless::~CAsyncProgressUIHeadless() {
  DetachFromLoop();
  Close();
}

bool CAsyncProgressUIHeadless::Open(uintptr_t, const char* title, bool cancellable, IAsyncProgressHandler* handler) {
  std::lock_guard lock(mutex_);
  if (open_) return false;
  open_ = true;
  pendingText_.clear();
  pendingPosition_ = 0;
  title_ = title != nullptr ? title : "";
  shownText_.clear();
  shownPosition_ = 0;
  cancelEnabled_ = cancellable;
  handler_ = handler;
  return true;
}

bool CAsyncProgressUIHeadless::RunModal() {
  {
    std::lock_guard lock(mutex_);
    if (!open_ || run_ != nullptr) return false;
  }
  Ufw::ModalRun run(Loop());
  run_ = &run;
  Loop().RunModal(run);
  run_ = nullptr;
  return true;
}

void CAsyncProgressUIHeadless::Close() {
  {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    open_ = false;
  }
  // Destroying the dialog ends a modal loop that still runs.
  if (run_ != nullptr) run_->End();
  handler_ = nullptr;
}

bool CAsyncProgressUIHeadless::IsOpen() {
  std::lock_guard lock(mutex_);
  return open_;
}

bool CAsyncProgressUIHeadless::SetTitle(const char* text) {
  if (!IsOpen()) return false;
  title_ = text != nullptr ? text : "";
  return true;
}

bool CAsyncProgressUIHeadless::EnableCancel(bool enable) {
  if (!IsOpen()) return false;
  cancelEnabled_ = enable;
  return true;
}

bool CAsyncProgressUIHeadless::SetTextAndPosition(const char* text, uint32_t total, uint32_t done) {
  {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    pendingText_ = text != nullptr ? text : "";
    pendingPosition_ = BarPosition(total, done);
  }
  return Post(kShow);
}

void CAsyncProgressUIHeadless::EndModal() {
  std::lock_guard lock(mutex_);
  if (open_) Post(kEnd);
}

void CAsyncProgressUIHeadless::OnMessage(uint32_t message, uintptr_t, intptr_t) {
  if (message == kShow) {
    {
      std::lock_guard lock(mutex_);
      if (!open_) return;
      shownText_ = pendingText_;
      shownPosition_ = pendingPosition_;
    }
    if (onShow_) onShow_(*this);
  } else if (message == kEnd) {
    if (run_ != nullptr) run_->End();
  }
}

void CAsyncProgressUIHeadless::Command() {
  if (IsOpen() && handler_ != nullptr) handler_->OnCancel();
}

void CAsyncProgressUIHeadless::PressCancel() {
  if (cancelEnabled_) Command();
}

void CAsyncProgressUIHeadless::PressEscape() { Command(); }

void CAsyncProgressUIHeadless::PressCloseBox() { Command(); }

}  // namespace AsyncProgressUIHeadless
