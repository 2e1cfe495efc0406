#include "synth/SxSession.h"

#include <algorithm>
#include <cstdio>

#include "synth/platform/AsyncDispatchLinux.h"
#include "synth/platform/Clock.h"
#include "synth/platform/Trace.h"

namespace Q27Q0 {

CSxSession::CSxSession(int memberCode, IAsyncProgressUI* ui, const SxTiming& timing)
    : memberCode_(memberCode), timing_(timing), ui_(ui), dispatcher_(AsyncDispatchLinux::CreateAsyncDispatch()) {
  dispatcher_->RegisterHandler(this, &timerId_);
}

CSxSession::~CSxSession() {
  dispatcher_->UnregisterHandler(timerId_);
  if (ui_) ui_->Close();
}

const char* CSxSession::Title() const {
  if (memberCode_ == kModelQ70) return standalone_ ? "Q70 Editor" : "Q70 Plug-In Editor";
  if (memberCode_ == kModelQ60) return standalone_ ? "Q60 Editor" : "Q60 Plug-In Editor";
  return "";
}

// ---- dialog ----

bool CSxSession::OpenDialog() {
  CUfwAutoLock lock(lock_);
  if (!ui_ || !ui_->Open(0, Title(), true, this)) return false;
  cancelled_ = false;
  lastDone_ = lastTotal_ = UINT32_MAX;
  return true;
}

void CSxSession::CloseDialog() {
  CUfwAutoLock lock(lock_);
  if (ui_) ui_->Close();
  cancelled_ = false;
}

bool CSxSession::IsDialogOpen() {
  CUfwAutoLock lock(lock_);
  return ui_ && ui_->IsOpen();
}

bool CSxSession::IsCancelled() {
  CUfwAutoLock lock(lock_);
  return cancelled_;
}

uint32_t CSxSession::CancelCount() {
  CUfwAutoLock lock(lock_);
  return cancels_;
}

void CSxSession::ClearCancelled() {
  CUfwAutoLock lock(lock_);
  cancelled_ = false;
}

void CSxSession::SetStandalone(bool standalone) {
  CUfwAutoLock lock(lock_);
  standalone_ = standalone;
  if (ui_ && ui_->IsOpen()) ui_->SetTitle(Title());
}

bool CSxSession::SetProgressRange(const char* text, uint32_t range, uint32_t scale, uint32_t offset) {
  CUfwAutoLock lock(lock_);
  if (!ui_ || !ui_->IsOpen()) return false;
  caption_ = text != nullptr ? text : "Transferring...";
  range_ = std::max<uint32_t>(range, 1);
  scale_ = std::max<uint32_t>(scale, 1);
  offset_ = offset;
  lastDone_ = lastTotal_ = UINT32_MAX;
  ShowLocked(1, 0, "");
  return true;
}

void CSxSession::MarkActivity() {
  CUfwAutoLock lock(lock_);
  lastActivityMs_ = Ufw::TimeGetTime();
}

void CSxSession::SetProgress(uint32_t total, uint32_t done, const char* text) {
  CUfwAutoLock lock(lock_);
  lastActivityMs_ = Ufw::TimeGetTime();
  ShowLocked(total, done, text);
}

void CSxSession::ShowLocked(uint32_t total, uint32_t done, const char* text) {
  if (!ui_ || !ui_->IsOpen()) return;
  if (done == lastDone_ && total == lastTotal_ && text == nullptr) return;
  lastDone_ = done;
  lastTotal_ = total;
  total = std::max<uint32_t>(total, 1);
  // Where the bar stands in units of the range; callers split one bar into parts.
  const uint64_t at = std::min<uint64_t>(static_cast<uint64_t>(done) * scale_ / total + offset_, range_);
  const uint32_t bar = static_cast<uint32_t>(at * IAsyncProgressUI::kBarRange / range_);
  std::string shown = caption_ + "\n";
  if (text != nullptr) {
    shown += text;
  } else {
    char percent[16];
    snprintf(percent, sizeof percent, "%u %%", static_cast<unsigned>(at * 100 / range_));
    shown += percent;
  }
  ui_->SetTextAndPosition(shown.c_str(), IAsyncProgressUI::kBarRange, bar);
}

// ---- session ----

RemoteResult CSxSession::Begin(const SxRequest* request, uint32_t flags, uint64_t transferDeadlineMs) {
  CUfwAutoLock lock(lock_);
  if (active_) return QE_BUSY;
  const bool evenAfterCancel = request != nullptr && request->evenAfterCancel;
  if (cancelled_ && !evenAfterCancel) return QE_CANCEL;
  evenAfterCancel_ = evenAfterCancel;
  active_ = true;
  // Everything an early end needs is in place before the transmit thread or the
  // instrument can end the session.
  result_ = QS_FALSE;
  ended_ = false;
  const bool progress = (flags & (SX_TXPROGRESS | SX_RXPROGRESS)) != 0;
  done_.Reset();
  flags_ = flags;
  expectedSize_ = request ? request->expectedSize : 0;
  replyPattern_ = request ? request->replyPattern : std::vector<uint8_t>();
  errorPattern_ = request ? request->errorPattern : std::vector<uint8_t>();
  lastActivityMs_ = Ufw::TimeGetTime();
  openedBySession_ = false;
  if (progress && ui_ && !ui_->IsOpen() && ui_->Open(0, Title(), true, this)) {
    openedBySession_ = true;
    const bool tx = flags & SX_TXPROGRESS, rx = flags & SX_RXPROGRESS;
    caption_ = tx && rx ? "Transferring..." : tx ? "Transmitting..." : "Receiving...";
    range_ = scale_ = IAsyncProgressUI::kBarRange;
    offset_ = 0;
    lastDone_ = lastTotal_ = UINT32_MAX;
    ShowLocked(1, 0, "");
  }
  {
    std::lock_guard txLock(txMutex_);
    tx_ = Tx::None;
    txAbort_ = false;
    txResult_ = QS_OK;
    if (request != nullptr && (flags & SX_SEND) != 0) {
      transfer_.message = request->message;
      transfer_.payload = request->payload;
      transfer_.payloadLength = request->payloadLength;
      transfer_.transmitTotal = request->transmitTotal;
      transfer_.txProgress = (flags & SX_TXPROGRESS) != 0;
      transfer_.deadlineMs = transferDeadlineMs;
      tx_ = Tx::Pending;
    }
  }
  return QS_OK;
}

RemoteResult CSxSession::Wait(uint32_t timeoutMs, bool modal) {
  bool runModal = false;
  {
    CUfwAutoLock lock(lock_);
    runModal = modal && ui_ && ui_->IsOpen() && !ended_;
    if (runModal) {
      inactivityMs_ = timeoutMs;
      lastActivityMs_ = Ufw::TimeGetTime();
      modalRunning_ = true;
    }
  }
  if (runModal) {
    dispatcher_->SetTimer(timerId_, static_cast<int>(timing_.inactivityTickMs));
    ui_->RunModal();
    dispatcher_->SetTimer(timerId_, 0);
    CUfwAutoLock lock(lock_);
    modalRunning_ = false;
    // The loop also ends by a quit request or the dialog's end: never a success then.
    if (result_ == QS_FALSE) result_ = QE_FAIL;
    ended_ = true;
  } else if (!done_.Wait(timeoutMs)) {
    End(QE_TIMEOUT);
  }
  RemoteResult r;
  {
    CUfwAutoLock lock(lock_);
    r = result_;
  }
  TracePrintf("Return 0x%08X [%s]\n", static_cast<unsigned>(r), ResultTraceName(r));
  return r;
}

void CSxSession::End(RemoteResult code) {
  CUfwAutoLock lock(lock_);
  if (!active_) return;
  if (result_ == QS_FALSE || code == QE_CANCEL) result_ = code;
  const bool first = !ended_;
  ended_ = true;
  {
    std::lock_guard txLock(txMutex_);
    txAbort_ = true;  // a transfer still running stops before its next piece
  }
  if (!first) return;
  // Only a modal loop that runs is ended through the dialog, so no end is left behind
  // to cut a later loop short.
  if (modalRunning_ && ui_) ui_->EndModal();
  else done_.Set();
}

RemoteResult CSxSession::Release(RemoteResult result) {
  {
    std::unique_lock txLock(txMutex_);
    if (tx_ == Tx::Pending) tx_ = Tx::None;  // the transmit thread never took it
    txAbort_ = true;
    // Each piece is bounded by the port's time-out, so this wait is too.
    txChanged_.wait(txLock, [&] { return tx_ != Tx::Running; });
    // A transfer cut short is never a success, whatever ended the session.
    if (tx_ == Tx::Done && txResult_ < 0 && result >= 0) result = txResult_;
    tx_ = Tx::None;
    transfer_ = SxTransfer{};
  }
  CUfwAutoLock lock(lock_);
  if (active_) {
    if (openedBySession_ && ui_) {
      ui_->Close();
      cancelled_ = false;
    }
    active_ = false;
    openedBySession_ = false;
    flags_ = 0;
    replyPattern_.clear();
    errorPattern_.clear();
  }
  return result;
}

bool CSxSession::IsActive() {
  CUfwAutoLock lock(lock_);
  return active_;
}

bool CSxSession::IsIdentitySession() {
  CUfwAutoLock lock(lock_);
  return active_ && !ended_ && replyPattern_.size() >= 2 && replyPattern_[1] == 0x7E;
}

// ---- transmit thread ----

bool CSxSession::TakeTransfer(SxTransfer* transfer) {
  std::lock_guard txLock(txMutex_);
  if (tx_ != Tx::Pending) return false;
  tx_ = Tx::Running;
  *transfer = transfer_;
  return true;
}

RemoteResult CSxSession::TransferCheck() {
  {
    CUfwAutoLock lock(lock_);
    if (cancelled_ && !evenAfterCancel_) return QE_CANCEL;
  }
  std::lock_guard txLock(txMutex_);
  return txAbort_ ? QE_FAIL : QS_OK;
}

void CSxSession::ReportTransmitted(uint32_t sent, uint32_t total, bool txProgress) {
  CUfwAutoLock lock(lock_);
  lastActivityMs_ = Ufw::TimeGetTime();
  if (txProgress) ShowLocked(total, sent, nullptr);
}

void CSxSession::TransferFinished(RemoteResult result) {
  bool sendOnly = false;
  {
    CUfwAutoLock lock(lock_);
    sendOnly = active_ && (flags_ & SX_WAIT) == 0;
  }
  // A message that did not go out whole gets no answer: no point waiting for one. Ended
  // before Release is woken, so the end can only reach this session, never the next.
  if (sendOnly || result < 0) End(result);
  std::function<void()> hook;
  {
    std::lock_guard txLock(txMutex_);
    tx_ = Tx::Done;
    txResult_ = result;
    hook = transferDoneHook_;
  }
  txChanged_.notify_all();
  if (hook) hook();
}

void CSxSession::SetTransferDoneHook(std::function<void()> hook) {
  std::lock_guard txLock(txMutex_);
  transferDoneHook_ = std::move(hook);
}

// ---- input thread ----

bool CSxSession::Matches(const std::vector<uint8_t>& pattern, const uint8_t* message, size_t length) {
  if (pattern.empty() || pattern.size() > length) return false;
  for (size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] != 0xFF && pattern[i] != message[i]) return false;
  return true;
}

void CSxSession::OnReplyProgress(const uint8_t* header, size_t length, uint32_t received) {
  CUfwAutoLock lock(lock_);
  if (!active_ || (flags_ & SX_WAIT) == 0) return;
  if (!Matches(replyPattern_, header, length) && !Matches(errorPattern_, header, length)) return;
  lastActivityMs_ = Ufw::TimeGetTime();
  if (flags_ & SX_RXPROGRESS) ShowLocked(expectedSize_, received, nullptr);
}

void CSxSession::OnReplyComplete(const uint8_t* header, size_t length, RemoteResult result) {
  CUfwAutoLock lock(lock_);
  if (!active_ || (flags_ & SX_WAIT) == 0) return;
  // The reply pattern first: for a dump nobody asked for both patterns are the same.
  if (Matches(replyPattern_, header, length)) End(result);
  else if (Matches(errorPattern_, header, length)) End(QE_FAIL);
}

void CSxSession::OnTimer(int) {
  CUfwAutoLock lock(lock_);
  if (!active_ || !modalRunning_) return;
  const uint32_t now = Ufw::TimeGetTime();
  if (lastActivityMs_ > now && lastActivityMs_ - now > 0x7FFFFFFFu) lastActivityMs_ = now - 10;  // the clock wrapped
  if (now - lastActivityMs_ >= inactivityMs_) End(QE_TIMEOUT);
}

void CSxSession::OnCancel() {
  {
    CUfwAutoLock lock(lock_);
    cancelled_ = true;
    ++cancels_;
  }
  End(QE_CANCEL);
}

}  // namespace Q27Q0
