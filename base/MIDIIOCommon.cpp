#include "base/MIDIIOCommon.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>

#include "base/AsyncDispatchLinux.h"
#include "base/Clock.h"
#include "base/Trace.h"

namespace MIDIIO {

std::string CutPortName(std::string_view name) {
  if (name.size() <= kMaxPortNameLength) return std::string(name);
  size_t end = kMaxPortNameLength;
  // Step back over continuation bytes so a multi-byte character is never split.
  while (end > 0 && (static_cast<uint8_t>(name[end]) & 0xC0) == 0x80) --end;
  return std::string(name.substr(0, end));
}

std::vector<uint8_t> IndexId(uint32_t index) {
  return {static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index >> 16),
          static_cast<uint8_t>(index >> 24)};
}

bool DescIndex(const MIDIPortDesc& desc, uint32_t* index) {
  if (desc.id.size() < 4) return false;
  *index = static_cast<uint32_t>(desc.id[0]) | static_cast<uint32_t>(desc.id[1]) << 8 |
           static_cast<uint32_t>(desc.id[2]) << 16 | static_cast<uint32_t>(desc.id[3]) << 24;
  return true;
}

std::vector<MIDIPortDesc> DescribePorts(const std::vector<std::string>& names) {
  std::vector<MIDIPortDesc> ports(names.size());
  for (size_t i = 0; i < names.size(); ++i) ports[i] = {CutPortName(names[i]), IndexId(static_cast<uint32_t>(i))};
  return ports;
}

bool DescStillValid(const MIDIPortDesc& desc, const std::vector<std::string>& names, uint32_t* index) {
  uint32_t i = 0;
  if (!DescIndex(desc, &i) || i >= names.size()) return false;
  if (CutPortName(names[i]) != desc.name || desc.id != IndexId(i)) return false;
  *index = i;
  return true;
}

uint32_t ShortMessageLength(uint8_t status) {
  if (status < 0x80) return 0;
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 2;
    case 0xF0:
      break;
    default:
      return 3;
  }
  switch (status) {
    case 0xF2:
      return 3;
    case 0xF3:
      return 2;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
      return 1;
    default:
      return 0;
  }
}

uint64_t NowMicros() { return Ufw::ProcessClock().NowMs() * 1000u; }

namespace {

// The input ports alive in the process: a buffer handed back through a dispatcher
// reaches its port only while the port lives, and only when it is that port's.
class LiveInputs final : public AsyncDispatchLinux::IMIDIInBufferReturn {
 public:
  static LiveInputs& Get() {
    static LiveInputs* live = [] {
      auto* l = new LiveInputs;  // never destroyed: dispatchers may return buffers at exit
      AsyncDispatchLinux::SetMIDIInBufferReturn(l);
      return l;
    }();
    return *live;
  }
  void Add(CMIDIInBase* port) {
    std::lock_guard lock(mutex_);
    ports_.insert(port);
  }
  void Remove(CMIDIInBase* port) {
    std::lock_guard lock(mutex_);
    ports_.erase(port);
  }
  void ReturnMIDIInBuffer(MIDIInPortHandle port, MIDIInBufferHandle buffer) override {
    if (!ReturnOwn(port, buffer))
      if (ForeignBufferReturn f = foreign_.load()) f(port, buffer);
  }
  bool ReturnOwn(MIDIInPortHandle port, MIDIInBufferHandle buffer) {
    std::lock_guard lock(mutex_);
    auto* p = static_cast<CMIDIInBase*>(reinterpret_cast<IMIDIIn*>(port));
    if (ports_.count(p) == 0) return false;
    p->TakeBack(static_cast<MIDIInBuffer*>(buffer));
    return true;
  }
  void SetForeign(ForeignBufferReturn f) { foreign_ = f; }

 private:
  std::mutex mutex_;
  std::set<CMIDIInBase*> ports_;
  std::atomic<ForeignBufferReturn> foreign_{nullptr};
};

}  // namespace

MIDIInPortHandle PortHandle(IMIDIIn* port) { return reinterpret_cast<MIDIInPortHandle>(port); }

bool ReturnInputBuffer(MIDIInPortHandle port, MIDIInBufferHandle buffer) {
  return LiveInputs::Get().ReturnOwn(port, buffer);
}

void SetForeignBufferReturn(ForeignBufferReturn foreign) { LiveInputs::Get().SetForeign(foreign); }

// ---- CInputBufferPool ----

bool CInputBufferPool::Build(uint32_t count, uint32_t size) {
  if (count == 0 || size == 0) return false;
  std::lock_guard lock(mutex_);
  storage_.assign(static_cast<size_t>(count) * size, 0);
  buffers_.assign(count, MIDIInBuffer{});
  where_.assign(count, Where::Queued);
  queue_.clear();
  for (uint32_t i = 0; i < count; ++i) {
    buffers_[i].data = storage_.data() + static_cast<size_t>(i) * size;
    buffers_[i].size = size;
    queue_.push_back(i);
  }
  return true;
}

void CInputBufferPool::Free() {
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    buffers_.clear();
    where_.clear();
    storage_.clear();
    storage_.shrink_to_fit();
  }
  added_.notify_all();
}

int CInputBufferPool::IndexOf(const MIDIInBuffer* buffer) const {
  if (buffers_.empty() || buffer < buffers_.data() || buffer >= buffers_.data() + buffers_.size()) return -1;
  return static_cast<int>(buffer - buffers_.data());
}

bool CInputBufferPool::AddBuffer(MIDIInBuffer* buffer) {
  {
    std::lock_guard lock(mutex_);
    const int i = IndexOf(buffer);
    if (i < 0 || where_[i] != Where::Client) return false;
    buffer->recorded = 0;
    where_[i] = Where::Queued;
    queue_.push_back(static_cast<uint32_t>(i));
  }
  added_.notify_all();
  return true;
}

size_t CInputBufferPool::Feed(const uint8_t* data, size_t n, const Deliver& deliver) {
  size_t taken = 0;
  while (taken < n) {
    MIDIInBuffer* full = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) break;
      MIDIInBuffer& b = buffers_[queue_.front()];
      const size_t room = b.size - b.recorded;
      size_t take = std::min(room, n - taken);
      const void* f7 = memchr(data + taken, 0xF7, take);
      if (f7 != nullptr) take = static_cast<size_t>(static_cast<const uint8_t*>(f7) - (data + taken)) + 1;
      memcpy(b.data + b.recorded, data + taken, take);
      b.recorded += static_cast<uint32_t>(take);
      taken += take;
      if (b.recorded == b.size || f7 != nullptr) {
        where_[queue_.front()] = Where::Client;
        queue_.pop_front();
        full = &b;
      }
    }
    if (full != nullptr) deliver(full);
  }
  return taken;
}

void CInputBufferPool::HandOnPartial(const Deliver& deliver) {
  MIDIInBuffer* b = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty() || buffers_[queue_.front()].recorded == 0) return;
    where_[queue_.front()] = Where::Client;
    b = &buffers_[queue_.front()];
    queue_.pop_front();
  }
  deliver(b);
}

void CInputBufferPool::WaitForBuffer(const std::function<bool()>& stop) {
  std::unique_lock lock(mutex_);
  added_.wait(lock, [&] { return !queue_.empty() || stop(); });
}

void CInputBufferPool::Wake() {
  { std::lock_guard lock(mutex_); }
  added_.notify_all();
}

uint32_t CInputBufferPool::QueuedCount() {
  std::lock_guard lock(mutex_);
  return static_cast<uint32_t>(queue_.size());
}

// ---- CMIDIOutBase ----

void CMIDIOutBase::EnumPorts(std::vector<MIDIPortDesc>& ports) { ports = DescribePorts(PortNames()); }

bool CMIDIOutBase::Open(const MIDIPortDesc& desc, uint32_t bufferCount, uint32_t bufferSize) {
  Close();
  uint32_t index = 0;
  if (bufferCount == 0 || bufferSize == 0 || !DescStillValid(desc, PortNames(), &index)) return false;
  if (!OpenPort(index, desc.name)) return false;
  std::lock_guard lock(mutex_);
  open_ = true;
  bufferCount_ = bufferCount;
  bufferSize_ = bufferSize;
  inFlight_ = 0;
  return true;
}

void CMIDIOutBase::Close() {
  {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    open_ = false;
  }
  // Closing releases a send still waiting for the backend, and with it every buffer.
  ClosePort();
  std::lock_guard lock(mutex_);
  inFlight_ = 0;
}

bool CMIDIOutBase::IsOpen() {
  std::lock_guard lock(mutex_);
  return open_;
}

bool CMIDIOutBase::SendShort(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs) {
  if (!IsOpen() || bytes == nullptr || length == 0) return false;
  return TransmitShort(bytes, std::min<uint32_t>(length, 4), timeoutMs);
}

bool CMIDIOutBase::SendLong(const uint8_t* data, uint32_t length, uint32_t timeoutMs) {
  {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    if (inFlight_ >= bufferCount_) {
      TracePrintf("%s: buffer count limit (%d)\n", prefix_, static_cast<int>(bufferCount_));
      return false;
    }
    if (length > bufferSize_) {
      TracePrintf("%s: SysEx too long (%d < %d)\n", prefix_, static_cast<int>(bufferSize_), static_cast<int>(length));
      return false;
    }
    ++inFlight_;
  }
  const LongResult r = TransmitLong(data, length, timeoutMs);
  // Backends take a piece whole or not at all, so a piece whose wait timed out is not
  // held either: its buffer is free again, and the port works as soon as it drains.
  {
    std::lock_guard lock(mutex_);
    if (inFlight_ > 0) --inFlight_;
  }
  return r == LongResult::Done;
}

// ---- CMIDIInBase ----

CMIDIInBase::CMIDIInBase(const char* tracePrefix) : prefix_(tracePrefix) { LiveInputs::Get().Add(this); }

CMIDIInBase::~CMIDIInBase() { LiveInputs::Get().Remove(this); }

void CMIDIInBase::EnumPorts(std::vector<MIDIPortDesc>& ports) { ports = DescribePorts(PortNames()); }

bool CMIDIInBase::Open(const MIDIPortDesc& desc, IMIDIInCallback* callback, uint32_t bufferCount,
                       uint32_t bufferSize) {
  Close();
  uint32_t index = 0;
  if (callback == nullptr || !DescStillValid(desc, PortNames(), &index)) return false;
  if (!pool_.Build(bufferCount, bufferSize)) return false;
  callback_ = callback;
  open_ = true;
  if (!OpenPort(index, desc.name)) {
    open_ = false;
    callback_ = nullptr;
    pool_.Free();
    return false;
  }
  return true;
}

void CMIDIInBase::Close() {
  if (!open_) return;
  open_ = false;
  pool_.Wake();
  ClosePort();
  // Buffers still queued go back to the pool, never to the callback.
  pool_.Free();
  callback_ = nullptr;
}

bool CMIDIInBase::IsOpen() { return open_; }

bool CMIDIInBase::AddBuffer(MIDIInBuffer* buffer) { return TakeBack(buffer); }

bool CMIDIInBase::TakeBack(MIDIInBuffer* buffer) { return pool_.AddBuffer(buffer); }

void CMIDIInBase::DeliverShort(uint64_t timeUs, const uint8_t* bytes, uint32_t length) {
  if (length == 0) return;
  const uint32_t need = ShortMessageLength(bytes[0]);
  if (need == 0 || length < need) return;
  callback_->OnShortData(this, timeUs, bytes, need);
}

size_t CMIDIInBase::DeliverSysEx(uint64_t timeUs, const uint8_t* data, size_t n, bool endOfPiece,
                                 const std::function<bool()>& stopWaiting) {
  const auto deliver = [&](MIDIInBuffer* b) {
    if (b->recorded > 0) callback_->OnLongData(this, timeUs, b->data, b->recorded);
    callback_->OnBufferDone(this, b);
  };
  size_t taken = 0;
  for (;;) {
    taken += pool_.Feed(data + taken, n - taken, deliver);
    if (taken == n || !stopWaiting) break;
    pool_.WaitForBuffer(stopWaiting);
    if (stopWaiting()) break;
  }
  if (taken < n) TracePrintf("%s: no input buffer, %u bytes dropped\n", prefix_, static_cast<unsigned>(n - taken));
  if (endOfPiece) pool_.HandOnPartial(deliver);
  return taken;
}

}  // namespace MIDIIO
