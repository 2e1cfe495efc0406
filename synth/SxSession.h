#pragma once
// The one System Exclusive session of a link and its progress dialog. A session is
// begun on the window thread, its message handed to the transmit thread, and it ends
// with the instrument's reply (input thread), its transfer (transmit thread), a time-out
// or Cancel. It is fully set up before anything can end it, and it is never released
// while its transfer still reads the caller's data.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "synth/RemoteResult.h"
#include "synth/SysExMessages.h"
#include "synth/platform/AsyncDispatch.h"
#include "synth/platform/AsyncProgressUI.h"
#include "synth/platform/AutoResetEvent.h"
#include "synth/platform/CriticalSection.h"

namespace Q27Q0 {

// The link's time constants; tests shorten them.
struct SxTiming {
  uint32_t replyWaitMs = 1000;        // a session without progress waits this long in all
  uint32_t progressWaitMs = 10000;    // a session with progress ends after this long without activity
  uint32_t inactivityTickMs = 100;    // how often the inactivity is checked
  uint32_t identityWaitMs = 100;      // the identity reply while connecting
  uint32_t sendLongTimeoutMs = 5000;  // a piece the port never finishes fails the transfer
  uint32_t pauseScalePercent = 100;   // the pauses between the steps of connecting
};

// What the transmit thread sends for a session.
struct SxTransfer {
  std::vector<uint8_t> message;
  const uint8_t* payload = nullptr;
  uint32_t payloadLength = 0;
  uint32_t transmitTotal = 0;
  bool txProgress = false;
  // When set (process clock, ms), no piece waits for the port past it.
  uint64_t deadlineMs = 0;
};

class CSxSession final : public IAsyncDispatchHandler, public IAsyncProgressHandler {
 public:
  // Window thread. Takes ownership of ui.
  CSxSession(int memberCode, IAsyncProgressUI* ui, const SxTiming& timing);
  ~CSxSession();
  CSxSession(const CSxSession&) = delete;
  CSxSession& operator=(const CSxSession&) = delete;

  // ---- progress dialog (window thread unless noted) ----
  bool OpenDialog();
  void CloseDialog();
  bool IsDialogOpen();
  bool IsCancelled();
  // How often Cancel was pressed; it never goes back, so a caller can tell whether its
  // own transfer was cancelled after the dialog closed.
  uint32_t CancelCount();
  void ClearCancelled();
  void SetStandalone(bool standalone);
  bool SetProgressRange(const char* text, uint32_t range, uint32_t scale, uint32_t offset);
  // Any thread.
  void SetProgress(uint32_t total, uint32_t done, const char* text);
  void MarkActivity();

  // ---- the session ----
  // Window thread. QE_BUSY while one runs, QE_CANCEL after Cancel until the dialog
  // closes or reopens. request null: an empty session (a pause). A transfer deadline
  // (process clock, ms; 0 for none) bounds how long its pieces wait for the port.
  RemoteResult Begin(const SxRequest* request, uint32_t flags, uint64_t transferDeadlineMs = 0);
  RemoteResult Wait(uint32_t timeoutMs, bool modal);
  // Any thread: the first code counts (Cancel always does).
  void End(RemoteResult code);
  // Window thread: waits for a transfer still running (after telling it to stop) and
  // returns the session to rest; answers the final result.
  RemoteResult Release(RemoteResult result);
  bool IsActive();
  bool IsIdentitySession();

  // ---- transmit thread ----
  bool TakeTransfer(SxTransfer* transfer);
  // True when the transfer must stop before its next piece: QE_CANCEL after Cancel,
  // QE_FAIL when the session already ended, else QS_OK.
  RemoteResult TransferCheck();
  void ReportTransmitted(uint32_t sent, uint32_t total, bool txProgress);
  void TransferFinished(RemoteResult result);
  // Tests hold the transmit thread here, after Release may have returned.
  void SetTransferDoneHook(std::function<void()> hook);

  // ---- input thread ----
  void OnReplyProgress(const uint8_t* header, size_t length, uint32_t received);
  void OnReplyComplete(const uint8_t* header, size_t length, RemoteResult result);

  // IAsyncDispatchHandler: the inactivity check.
  void OnTimer(int id) override;
  int OnPostedCall(int, int) override { return 0; }
  // IAsyncProgressHandler
  void OnCancel() override;

 private:
  enum class Tx { None, Pending, Running, Done };
  static bool Matches(const std::vector<uint8_t>& pattern, const uint8_t* message, size_t length);
  const char* Title() const;
  void ShowLocked(uint32_t total, uint32_t done, const char* text);

  const int memberCode_;
  const SxTiming timing_;
  std::unique_ptr<IAsyncProgressUI> ui_;
  std::unique_ptr<IAsyncDispatch> dispatcher_;
  int timerId_ = 0;

  CUfwCriticalSection lock_;  // everything below
  bool standalone_ = false;
  Ufw::AutoResetEvent done_;
  std::string caption_;
  uint32_t range_ = 1, scale_ = 1, offset_ = 0;
  uint32_t inactivityMs_ = 0;
  uint32_t lastActivityMs_ = 0;
  uint32_t lastDone_ = UINT32_MAX, lastTotal_ = UINT32_MAX;
  RemoteResult result_ = QS_OK;
  bool ended_ = false;
  bool modalRunning_ = false;
  bool cancelled_ = false;
  uint32_t cancels_ = 0;
  bool active_ = false;
  bool openedBySession_ = false;
  bool evenAfterCancel_ = false;  // the session began after Cancel on purpose
  uint32_t flags_ = 0;
  uint32_t expectedSize_ = 0;
  std::vector<uint8_t> replyPattern_, errorPattern_;

  // The transfer, shared with the transmit thread.
  std::mutex txMutex_;
  std::condition_variable txChanged_;
  Tx tx_ = Tx::None;
  bool txAbort_ = false;
  RemoteResult txResult_ = QS_OK;
  SxTransfer transfer_;
  std::function<void()> transferDoneHook_;
};

}  // namespace Q27Q0
