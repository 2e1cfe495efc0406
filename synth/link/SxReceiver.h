#pragma once
// What the instrument sends, on the MIDI input thread: System Exclusive pieces are
// assembled into messages (dump data unpacked as it arrives), decoded, checked and
// reported to the receiver callback; replies are offered to the waiting session; short
// messages update the link's view of the current sound. The link's state that both
// sides of the connection read and write lives here, under its own lock.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "synth/link/IRemoteMIDI.h"
#include "synth/link/SysExMessages.h"

namespace Q27Q0 {

// What the receiver needs of the link's sessions.
class ISxSessionMatcher {
 public:
  // True while a session waits for an identity reply.
  virtual bool IdentityWanted() = 0;
  // A part of a reply arrived: header bytes so far and bytes received of the message.
  virtual void OnReplyProgress(const uint8_t* header, size_t length, uint32_t received) = 0;
  // A whole message was decoded with this result; the waiting session may end with it.
  virtual void OnReplyComplete(const uint8_t* header, size_t length, RemoteResult result) = 0;
  // True while a session runs or the progress dialog is open.
  virtual bool SessionOrDialogActive() = 0;
  // A large dump nobody asked for has begun; serial names the message.
  virtual void OnLargeDumpStarted(uint64_t serial) = 0;

 protected:
  ~ISxSessionMatcher() = default;
};

// The link's knowledge of the instrument.
struct LinkState {
  uint8_t globalChannel = 0;
  uint8_t mode = 0;
  uint8_t program[2] = {255, 255};
  uint8_t combi[2] = {255, 255};
  uint8_t multi[2] = {255, 255};
  bool bankMapGM = false;
  IdentityRecord identity;
  ModeData modeData;
  uint8_t bankMSB = 0;
  uint8_t bankLSB = 0;
};

class CSxReceiver {
 public:
  static constexpr size_t kHeaderCap = 2048;
  static constexpr size_t kDataCap = 1 << 20;
  static constexpr uint32_t kLargeDump = 0x3FFF;

  CSxReceiver(int model, IRemoteMIDI* link, ISxSessionMatcher* matcher);

  // Receiver of decoded messages (null: nothing is reported).
  void SetCallback(IRemoteMIDICallback* callback) { callback_ = callback; }
  // Reserves the buffers once per connection, or gives them back.
  void ReserveBuffers(bool reserve);

  // Input thread.
  void OnLongData(const uint8_t* data, size_t n);
  void OnShortData(uint64_t timeUs, const uint8_t* bytes, uint32_t length);

  // Any thread. Assembling a message that made progress within stallMs.
  bool IsAssembling(uint32_t stallMs);
  // Drops the rest of the message being received (after a cancel).
  void Discard();
  void Reset();
  // Runs f under the assembler lock when the message serial is still being assembled
  // and has not completed; answers whether it ran.
  template <typename F>
  bool WhileAssembling(uint64_t serial, F&& f) {
    std::lock_guard lock(assemblerLock_);
    if (!assembling_ || serial_ != serial) return false;
    f(header_.data(), header_.size(), expectedMessageSize_);
    return true;
  }

  // The link's state (any thread).
  LinkState State();
  template <typename F>
  void UpdateState(F&& f) {
    std::lock_guard lock(stateLock_);
    f(state_);
  }

 private:
  void Start();
  void Append(const uint8_t* bytes, size_t n);
  void Decode(bool complete);
  bool DecodeUniversal(bool complete);
  void DecodeDump(uint8_t function, bool complete);
  RemoteResult DeliverDump(const DumpTarget& target, std::span<const uint8_t> data);
  void Complete(RemoteResult result);
  void EndMessage();

  const int model_;
  IRemoteMIDI* const link_;
  ISxSessionMatcher* const matcher_;
  IRemoteMIDICallback* callback_ = nullptr;

  std::mutex stateLock_;
  LinkState state_;

  // Assembler: input thread writes; the lock orders the end of a message against a
  // session that begins for it on the window thread.
  std::mutex assemblerLock_;
  std::vector<uint8_t> header_;
  C7BitUnpacker unpacker_;
  bool unpacking_ = false;
  DumpTarget target_;
  uint32_t received_ = 0;
  uint32_t expectedMessageSize_ = 0;
  std::atomic<bool> assembling_{false};
  std::atomic<bool> discarding_{false};
  bool judged_ = false;        // the header was judged (traced or accepted) once
  bool largePosted_ = false;
  uint64_t serial_ = 0;
  std::atomic<uint32_t> lastActivityMs_{0};
};

}  // namespace Q27Q0
