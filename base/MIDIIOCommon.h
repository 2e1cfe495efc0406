#pragma once
// What the port backends share: port naming and descriptors, the length table of short
// messages, the input buffer pool that turns System Exclusive data into buffers, and
// base classes holding the steps every backend takes the same way. Kept free of any
// sequencer so that it is tested without one.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/AsyncDispatch.h"
#include "base/MIDIPort.h"

namespace MIDIIO {

// Stored port names live in 32-byte fields; a longer name would never match again.
constexpr size_t kMaxPortNameLength = 31;

// name cut to kMaxPortNameLength bytes, never inside a UTF-8 sequence.
std::string CutPortName(std::string_view name);

// The identifier of the port at index: its 4 bytes, little-endian.
std::vector<uint8_t> IndexId(uint32_t index);

// The index a descriptor names; false when its identifier has fewer than 4 bytes.
bool DescIndex(const MIDIPortDesc& desc, uint32_t* index);

// Descriptors for a list of port names, in list order.
std::vector<MIDIPortDesc> DescribePorts(const std::vector<std::string>& names);

// Whether desc still names the port at its index of the current list of names.
bool DescStillValid(const MIDIPortDesc& desc, const std::vector<std::string>& names, uint32_t* index);

// Bytes of a short message with this status byte: 0 for data bytes, System Exclusive and
// the system statuses that are not passed on.
uint32_t ShortMessageLength(uint8_t status);

// Microseconds of the process clock: the stamps of received messages and the time base
// of queued short messages.
uint64_t NowMicros();

// The handle under which an input port's buffers travel through a dispatcher
// (PostMIDIInBuffer); buffers come back to the port only while it lives.
MIDIInPortHandle PortHandle(IMIDIIn* port);

// Gives a buffer back to a live input port made by this module's code; false when no
// such port has it. Any thread.
bool ReturnInputBuffer(MIDIInPortHandle port, MIDIInBufferHandle buffer);

// Buffers of ports that another module's code made (a program that lends the plug-in its
// ports) go back through that module's ReturnInputBuffer, given here; null stops it.
using ForeignBufferReturn = bool (*)(MIDIInPortHandle port, MIDIInBufferHandle buffer);
void SetForeignBufferReturn(ForeignBufferReturn foreign);

// System Exclusive buffers of an input port: queued with the port until filled, then
// with the client until given back. A buffer is handed on when full, when it took an F7
// or when the backend ends a piece (HandOnPartial).
class CInputBufferPool {
 public:
  using Deliver = std::function<void(MIDIInBuffer*)>;

  // Allocates count buffers of size bytes, all queued. False for zero sizes.
  bool Build(uint32_t count, uint32_t size);
  // Forgets every buffer, wherever it is; a client that still holds one must not use it.
  void Free();
  bool AddBuffer(MIDIInBuffer* buffer);
  // Copies data into queued buffers; returns how many bytes were taken (fewer than n
  // when no buffer was queued). deliver is called without the pool's lock.
  size_t Feed(const uint8_t* data, size_t n, const Deliver& deliver);
  void HandOnPartial(const Deliver& deliver);
  // Waits until a buffer is queued or stop() is true (checked on every wake).
  void WaitForBuffer(const std::function<bool()>& stop);
  void Wake();
  uint32_t QueuedCount();

 private:
  enum class Where : uint8_t { Free, Queued, Client };
  int IndexOf(const MIDIInBuffer* buffer) const;

  std::mutex mutex_;
  std::condition_variable added_;
  std::vector<uint8_t> storage_;
  std::vector<MIDIInBuffer> buffers_;
  std::vector<Where> where_;
  std::deque<uint32_t> queue_;
};

// The steps of IMIDIOut that do not depend on the backend: descriptor checks, buffer
// accounting and the traces. Backends open a port by index and send.
class CMIDIOutBase : public IMIDIOut {
 public:
  explicit CMIDIOutBase(const char* tracePrefix) : prefix_(tracePrefix) {}

  void EnumPorts(std::vector<MIDIPortDesc>& ports) override;
  bool Open(const MIDIPortDesc& desc, uint32_t bufferCount, uint32_t bufferSize) override;
  void Close() override;
  bool IsOpen() override;
  bool SendShort(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override;
  bool SendLong(const uint8_t* data, uint32_t length, uint32_t timeoutMs) override;

 protected:
  enum class LongResult { Done, Refused, TimedOut };
  // Names of the ports this backend can open, index = position.
  virtual std::vector<std::string> PortNames() = 0;
  virtual bool OpenPort(uint32_t index, const std::string& name) = 0;
  virtual void ClosePort() = 0;
  virtual bool TransmitShort(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs) = 0;
  virtual LongResult TransmitLong(const uint8_t* data, uint32_t length, uint32_t timeoutMs) = 0;

  const char* prefix_;

 private:
  std::mutex mutex_;  // open state and buffer accounting
  bool open_ = false;
  uint32_t bufferCount_ = 0;
  uint32_t bufferSize_ = 0;
  uint32_t inFlight_ = 0;  // buffers handed to the backend and not given back
};

// The steps of IMIDIIn that do not depend on the backend: descriptor checks, the buffer
// pool, the length table and delivery to the callback.
class CMIDIInBase : public IMIDIIn {
 public:
  explicit CMIDIInBase(const char* tracePrefix);
  ~CMIDIInBase() override;

  void EnumPorts(std::vector<MIDIPortDesc>& ports) override;
  bool Open(const MIDIPortDesc& desc, IMIDIInCallback* callback, uint32_t bufferCount,
            uint32_t bufferSize) override;
  void Close() override;
  bool IsOpen() override;
  bool AddBuffer(MIDIInBuffer* buffer) override;
  bool TakeBack(MIDIInBuffer* buffer);

 protected:
  virtual std::vector<std::string> PortNames() = 0;
  // Starts delivery; the backend's thread calls the Deliver... helpers below.
  virtual bool OpenPort(uint32_t index, const std::string& name) = 0;
  // Stops delivery: when it returns, no helper runs any more. Never called from the
  // backend's own thread (so a callback must not close its port).
  virtual void ClosePort() = 0;

  // A short message as received; passed on when its status byte is valid, cut to the
  // status's length.
  void DeliverShort(uint64_t timeUs, const uint8_t* bytes, uint32_t length);
  // System Exclusive bytes as received, into buffers; the last buffer is handed on at
  // the end when endOfPiece is set. Returns the bytes taken (short when no buffer was
  // queued and wait is false).
  size_t DeliverSysEx(uint64_t timeUs, const uint8_t* data, size_t n, bool endOfPiece,
                      const std::function<bool()>& stopWaiting);

  const char* prefix_;
  CInputBufferPool pool_;

 private:
  IMIDIInCallback* callback_ = nullptr;
  std::atomic<bool> open_{false};
};

}  // namespace MIDIIO
