#include "synth/link/MIDIOut.h"

#include <algorithm>
#include <cstring>

#include "base/Clock.h"
#include "base/Trace.h"

namespace Q27Q0 {

CMIDIOut::CMIDIOut(IMIDIOut* port) : port_(port) {}

CMIDIOut::~CMIDIOut() { Stop(); }

bool CMIDIOut::Open(const MIDIPortDesc& desc, uint32_t bufferCount, uint32_t bufferSize, uint32_t queueCapacity) {
  Stop();
  if (port_ == nullptr || queueCapacity == 0 || !port_->Open(desc, bufferCount, bufferSize)) return false;
  {
    CUfwAutoLock lock(queueLock_);
    ring_.assign(queueCapacity, TimedShortMessage{});
    capacity_ = queueCapacity;
    head_ = count_ = 0;
    running_ = true;
  }
  wake_.Reset();
  if (!thread_.Start([this] { Run(); }, Ufw::ThreadPriority::TimeCritical, "MIDI sender")) {
    Stop();
    return false;
  }
  return true;
}

bool CMIDIOut::IsRunning() const {
  CUfwAutoLock lock(queueLock_);
  return running_;
}

RemoteResult CMIDIOut::Send(uint64_t timeUs, const uint8_t* bytes, uint32_t length) {
  if (bytes == nullptr || length == 0 || length > 4) return QE_FAIL;
  {
    CUfwAutoLock lock(queueLock_);
    if (!running_) return QE_FAIL;
    if (count_ == capacity_) {
      TracePrintf("CMIDIOut: queue limit\n");
      return QE_QUEUEFULL;
    }
    // From the newest entry backwards, the new one goes after the newest entry that is
    // not later than it; later entries move up by one.
    uint32_t at = count_;
    while (at > 0 && ring_[(head_ + at - 1) % capacity_].timeUs > timeUs) {
      ring_[(head_ + at) % capacity_] = ring_[(head_ + at - 1) % capacity_];
      --at;
    }
    TimedShortMessage& m = ring_[(head_ + at) % capacity_];
    m.timeUs = timeUs;
    memset(m.bytes, 0, sizeof m.bytes);
    memcpy(m.bytes, bytes, length);
    m.length = length;
    ++count_;
  }
  wake_.Set();
  return QS_OK;
}

void CMIDIOut::Flush() {
  CUfwAutoLock lock(queueLock_);
  head_ = count_ = 0;
}

uint32_t CMIDIOut::ShortWait(uint64_t deadlineMs) const {
  if (portFull_) return 0;
  if (deadlineMs == 0) return kShortWaitMs;
  const uint64_t now = Ufw::ProcessClock().NowMs();
  return now >= deadlineMs ? 0 : static_cast<uint32_t>(std::min<uint64_t>(kShortWaitMs, deadlineMs - now));
}

void CMIDIOut::SendHead(uint64_t deadlineMs) {
  CUfwAutoLock out(outputMutex_);
  TimedShortMessage m;
  {
    CUfwAutoLock lock(queueLock_);
    if (count_ == 0) return;
    m = ring_[head_];
    head_ = (head_ + 1) % capacity_;
    --count_;
  }
  portFull_ = !port_->SendShort(m.bytes, m.length, ShortWait(deadlineMs));
}

bool CMIDIOut::HeadDue(uint32_t* waitMs) const {
  *waitMs = Ufw::AutoResetEvent::kInfinite;
  if (count_ == 0) return false;
  const int64_t delayMs =
      (static_cast<int64_t>(ring_[head_].timeUs) - static_cast<int64_t>(Ufw::ProcessClock().NowMs() * 1000)) / 1000;
  if (delayMs <= 0) return true;
  *waitMs = static_cast<uint32_t>(std::min<int64_t>(delayMs, 0x7FFFFFFF));
  return false;
}

void CMIDIOut::SendDue(uint64_t deadlineMs) {
  CUfwAutoLock out(outputMutex_);
  for (;;) {
    uint32_t waitMs = 0;
    {
      CUfwAutoLock lock(queueLock_);
      if (!running_ || !HeadDue(&waitMs)) return;
    }
    SendHead(deadlineMs);
  }
}

void CMIDIOut::Run() {
  uint32_t waitMs = Ufw::AutoResetEvent::kInfinite;
  for (;;) {
    wake_.Wait(waitMs);
    for (;;) {
      bool stopping = false, due = false;
      {
        CUfwAutoLock lock(queueLock_);
        stopping = !running_;
        due = HeadDue(&waitMs);
      }
      if (!due) {
        // Stopping: what was due has gone out; what is still early is dropped.
        if (stopping) return;
        break;
      }
      SendHead(0);
    }
  }
}

void CMIDIOut::Stop() {
  {
    CUfwAutoLock lock(queueLock_);
    if (!running_ && !thread_.Joinable()) {
      if (port_) port_->Close();
      return;
    }
    running_ = false;
  }
  wake_.Set();
  thread_.Join();
  port_->Close();
  CUfwAutoLock lock(queueLock_);
  ring_.clear();
  ring_.shrink_to_fit();
  head_ = count_ = capacity_ = 0;
}

}  // namespace Q27Q0
