#include "base/dialogs/AsyncProgressUI.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "base/dialogs/AsyncProgressUIHeadless.h"

namespace {

std::atomic<AsyncProgressUIMaker> installedMaker{nullptr};

IAsyncProgressUI* MakeInstalled(AsyncProgressUIMaker maker) {
  IAsyncProgressUI* ui = maker != nullptr ? maker() : nullptr;
  return ui != nullptr ? ui : new AsyncProgressUIHeadless::CAsyncProgressUIHeadless();
}

// Hands every call to a dialog of the installed kind, made anew at an Open after the
// installed kind changed. Only Open replaces it, on the owner thread while no dialog is
// open; the lock keeps the other threads' calls off the dialog while it is replaced.
class CAsyncProgressUIInstalled final : public IAsyncProgressUI {
 public:
  ~CAsyncProgressUIInstalled() override {
    std::lock_guard lock(mutex_);
    ui_.reset();
  }

  bool Open(uintptr_t owner, const char* title, bool cancellable, IAsyncProgressHandler* handler) override {
    {
      std::lock_guard lock(mutex_);
      if (ui_ && ui_->IsOpen()) return false;
      const AsyncProgressUIMaker maker = installedMaker.load();
      if (!ui_ || maker != maker_) {
        ui_.reset();
        ui_.reset(MakeInstalled(maker));
        maker_ = maker;
      }
    }
    return ui_->Open(owner, title, cancellable, handler);
  }
  // The owner thread is the only one that replaces the dialog, so it reads it unlocked,
  // and never holds the lock while the modal loop runs.
  bool RunModal() override { return ui_ && ui_->RunModal(); }
  void Close() override {
    std::lock_guard lock(mutex_);
    if (ui_) ui_->Close();
  }
  bool IsOpen() override {
    std::lock_guard lock(mutex_);
    return ui_ && ui_->IsOpen();
  }
  bool SetTitle(const char* text) override {
    std::lock_guard lock(mutex_);
    return ui_ && ui_->SetTitle(text);
  }
  bool EnableCancel(bool enable) override {
    std::lock_guard lock(mutex_);
    return ui_ && ui_->EnableCancel(enable);
  }
  bool SetTextAndPosition(const char* text, uint32_t total, uint32_t done) override {
    std::lock_guard lock(mutex_);
    return ui_ && ui_->SetTextAndPosition(text, total, done);
  }
  void EndModal() override {
    std::lock_guard lock(mutex_);
    if (ui_) ui_->EndModal();
  }

 private:
  std::recursive_mutex mutex_;
  std::unique_ptr<IAsyncProgressUI> ui_;
  AsyncProgressUIMaker maker_ = nullptr;
};

}  // namespace

AsyncProgressUIMaker SetAsyncProgressUIMaker(AsyncProgressUIMaker maker) { return installedMaker.exchange(maker); }

bool SetAsyncProgressUIMakerIfNone(AsyncProgressUIMaker maker) {
  AsyncProgressUIMaker none = nullptr;
  return installedMaker.compare_exchange_strong(none, maker);
}

IAsyncProgressUI* CreateAsyncProgressUI() { return new CAsyncProgressUIInstalled(); }
