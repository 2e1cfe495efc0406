#pragma once
// The output side of a connection: the port, a time-ordered queue of short messages
// with its own time-critical sender thread, and the output mutex that keeps short
// messages out of the middle of a System Exclusive message.
#include <cstdint>
#include <memory>
#include <vector>

#include "synth/link/RemoteResult.h"
#include "base/AutoResetEvent.h"
#include "base/CriticalSection.h"
#include "base/MIDIPort.h"
#include "base/Thread.h"

namespace Q27Q0 {

struct TimedShortMessage {
  uint64_t timeUs = 0;  // microseconds of the process clock
  uint8_t bytes[4] = {};
  uint32_t length = 0;  // 1 to 4
};

class CMIDIOut {
 public:
  // Takes ownership of port.
  explicit CMIDIOut(IMIDIOut* port);
  ~CMIDIOut();
  CMIDIOut(const CMIDIOut&) = delete;
  CMIDIOut& operator=(const CMIDIOut&) = delete;

  bool Open(const MIDIPortDesc& desc, uint32_t bufferCount, uint32_t bufferSize, uint32_t queueCapacity);
  // Any thread: queues the message in time order (equal times keep their order).
  RemoteResult Send(uint64_t timeUs, const uint8_t* bytes, uint32_t length);
  // Empties the queue.
  void Flush();
  // Sends at once every queued message that is due; the System Exclusive sender calls it
  // before a message, so that the instrument gets both kinds in the order they were sent.
  // With a deadline (process clock, ms; 0 for none) no message waits for the port past
  // it, however many are queued.
  void SendDue(uint64_t deadlineMs = 0);
  // Sends what is already due, ends the sender thread and closes the port.
  void Stop();
  bool IsRunning() const;

  IMIDIOut* Port() { return port_.get(); }
  // Held for a whole System Exclusive message, and by the sender for each short one.
  CUfwCriticalSection& OutputMutex() { return outputMutex_; }
  // Wakes the sender (after a long message, so that held-back messages go out).
  void Wake() { wake_.Set(); }

 private:
  void Run();
  // A port with no room holds one message this long at most.
  static constexpr uint32_t kShortWaitMs = 1000;
  void SendHead(uint64_t deadlineMs);
  // Under the output mutex: how long the next message may wait for the port.
  uint32_t ShortWait(uint64_t deadlineMs) const;
  // Under the queue lock: whether the oldest entry is due, else how long until it is.
  bool HeadDue(uint32_t* waitMs) const;

  std::unique_ptr<IMIDIOut> port_;
  mutable CUfwCriticalSection queueLock_;
  std::vector<TimedShortMessage> ring_;
  uint32_t capacity_ = 0;
  uint32_t head_ = 0;  // oldest (earliest) entry
  uint32_t count_ = 0;
  CUfwCriticalSection outputMutex_;
  // Under the output mutex: the last short message found the port without room. Until
  // one gets through, the next are not waited for, so a wedged port costs one wait.
  bool portFull_ = false;
  Ufw::AutoResetEvent wake_;
  Ufw::Thread thread_;
  bool running_ = false;  // under queueLock_
};

}  // namespace Q27Q0
