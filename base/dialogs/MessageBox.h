#pragma once
// The one message box through which every question and failure reaches the user.
//
// A box is shown by the installed backend: the drawn box of the window system, or in
// tests a ScriptedMessageBoxes that answers from a script and records what was asked.
// With no backend installed the box writes its text to the trace and answers as a
// user closing it would: 2, or 1 for a box with only OK.
#include <mutex>
#include <string>
#include <vector>

class CUfwWindow;  // the framework's window; only passed through here

// What a box answers: 1 OK or Yes; 0 Abort, Retry, Ignore, Try Again or Continue;
// 2 anything else (Cancel, No, the box closed).
enum UfwMessageBoxResult : int {
  kUfwMessageBoxRetry = 0,
  kUfwMessageBoxOk = 1,
  kUfwMessageBoxCancel = 2,
};

// Kinds: 1 OK and Cancel, 2 Yes and No, any other OK. Icons: 2 information,
// 3 warning, 4 error, any other none.
UfwMessageBoxResult UfwMessageBox(const char* text, const char* caption, CUfwWindow* owner, int kind, int icon);
UfwMessageBoxResult UfwMessageBoxNoOwner(const char* text, const char* caption, int kind, int icon);

namespace Ufw {

enum class MessageBoxButtons { Ok, OkCancel, YesNo };
enum class MessageBoxIcon { None, Information, Warning, Error };
enum class MessageBoxAnswer { Ok, Cancel, Yes, No, Abort, Retry, Ignore, TryAgain, Continue, Closed };

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  CUfwWindow* owner = nullptr;
  MessageBoxButtons buttons = MessageBoxButtons::Ok;
  MessageBoxIcon icon = MessageBoxIcon::None;
};

// Shows a box modally on the calling thread, which may be any thread.
class IMessageBoxBackend {
 public:
  virtual MessageBoxAnswer Show(const MessageBoxRequest& request) = 0;

 protected:
  ~IMessageBoxBackend() = default;
};

// Installs the backend (null removes it); answers the previous one.
IMessageBoxBackend* SetMessageBoxBackend(IMessageBoxBackend* backend);
// Installs the backend only when none is installed; true when it was.
bool SetMessageBoxBackendIfNone(IMessageBoxBackend* backend);

class ScopedMessageBoxBackend {
 public:
  explicit ScopedMessageBoxBackend(IMessageBoxBackend& backend) : previous_(SetMessageBoxBackend(&backend)) {}
  ~ScopedMessageBoxBackend() { SetMessageBoxBackend(previous_); }
  ScopedMessageBoxBackend(const ScopedMessageBoxBackend&) = delete;
  ScopedMessageBoxBackend& operator=(const ScopedMessageBoxBackend&) = delete;

 private:
  IMessageBoxBackend* previous_;
};

// The answer of a box with these buttons as the callers see it.
UfwMessageBoxResult MessageBoxResultOf(MessageBoxAnswer answer, MessageBoxButtons buttons);

// The headless backend: answers from a script in order and records every request.
// When the script has run out it answers Closed and counts the box as unscripted, so
// a test can fail on a question it did not expect instead of hanging.
class ScriptedMessageBoxes final : public IMessageBoxBackend {
 public:
  void Script(MessageBoxAnswer answer);
  MessageBoxAnswer Show(const MessageBoxRequest& request) override;

  std::vector<MessageBoxRequest> Asked() const;
  int Unscripted() const;
  size_t Remaining() const;

 private:
  mutable std::mutex mutex_;
  std::vector<MessageBoxAnswer> script_;
  size_t next_ = 0;
  std::vector<MessageBoxRequest> asked_;
  int unscripted_ = 0;
};

}  // namespace Ufw
