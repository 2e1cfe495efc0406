#include "base/dialogs/MessageBox.h"

#include <atomic>

#include "base/Trace.h"

namespace Ufw {

namespace {

std::atomic<IMessageBoxBackend*> installed{nullptr};

MessageBoxButtons ButtonsOf(int kind) {
  return kind == 1 ? MessageBoxButtons::OkCancel : kind == 2 ? MessageBoxButtons::YesNo : MessageBoxButtons::Ok;
}

MessageBoxIcon IconOf(int icon) {
  switch (icon) {
    case 2:
      return MessageBoxIcon::Information;
    case 3:
      return MessageBoxIcon::Warning;
    case 4:
      return MessageBoxIcon::Error;
    default:
      return MessageBoxIcon::None;
  }
}

}  // namespace

IMessageBoxBackend* SetMessageBoxBackend(IMessageBoxBackend* backend) { return installed.exchange(backend); }

bool SetMessageBoxBackendIfNone(IMessageBoxBackend* backend) {
  IMessageBoxBackend* none = nullptr;
  return installed.compare_exchange_strong(none, backend);
}

UfwMessageBoxResult MessageBoxResultOf(MessageBoxAnswer answer, MessageBoxButtons buttons) {
  switch (answer) {
    case MessageBoxAnswer::Ok:
    case MessageBoxAnswer::Yes:
      return kUfwMessageBoxOk;
    case MessageBoxAnswer::Abort:
    case MessageBoxAnswer::Retry:
    case MessageBoxAnswer::Ignore:
    case MessageBoxAnswer::TryAgain:
    case MessageBoxAnswer::Continue:
      return kUfwMessageBoxRetry;
    case MessageBoxAnswer::Closed:
      // Closing a box that offers only OK is taken as OK.
      return buttons == MessageBoxButtons::Ok ? kUfwMessageBoxOk : kUfwMessageBoxCancel;
    case MessageBoxAnswer::Cancel:
    case MessageBoxAnswer::No:
      break;
  }
  return kUfwMessageBoxCancel;
}

void ScriptedMessageBoxes::Script(MessageBoxAnswer answer) {
  std::lock_guard lock(mutex_);
  script_.push_back(answer);
}

MessageBoxAnswer ScriptedMessageBoxes::Show(const MessageBoxRequest& request) {
  std::lock_guard lock(mutex_);
  asked_.push_back(request);
  if (next_ < script_.size()) return script_[next_++];
  ++unscripted_;
  return MessageBoxAnswer::Closed;
}

std::vector<MessageBoxRequest> ScriptedMessageBoxes::Asked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

int ScriptedMessageBoxes::Unscripted() const {
  std::lock_guard lock(mutex_);
  return unscripted_;
}

size_t ScriptedMessageBoxes::Remaining() const {
  std::lock_guard lock(mutex_);
  return script_.size() - next_;
}

// ---------------------------------------------------------------------------------

namespace {

UfwMessageBoxResult ShowMessageBox(const char* text, const char* caption, CUfwWindow* owner, int kind, int icon) {
  MessageBoxRequest request;
  request.text = text != nullptr ? text : "";
  request.caption = caption != nullptr ? caption : "";
  request.owner = owner;
  request.buttons = ButtonsOf(kind);
  request.icon = IconOf(icon);
  IMessageBoxBackend* backend = installed.load();
  if (backend == nullptr) {
    TracePrintf("MessageBox: %s: %s\n", request.caption.c_str(), request.text.c_str());
    return MessageBoxResultOf(MessageBoxAnswer::Closed, request.buttons);
  }
  return MessageBoxResultOf(backend->Show(request), request.buttons);
}

}  // namespace
}  // namespace Ufw

UfwMessageBoxResult UfwMessageBox(const char* text, const char* caption, CUfwWindow* owner, int kind, int icon) {
  return Ufw::ShowMessageBox(text, caption, owner, kind, icon);
}

UfwMessageBoxResult UfwMessageBoxNoOwner(const char* text, const char* caption, int kind, int icon) {
  return Ufw::ShowMessageBox(text, caption, nullptr, kind, icon);
}
