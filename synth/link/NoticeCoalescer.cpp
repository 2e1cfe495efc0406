#include "synth/link/NoticeCoalescer.h"

#include "synth/remote/IRemoteSynth.h"
#include "base/Trace.h"

namespace Q27Q0 {

int CNoticeCoalescer::SlotOf(int code, int param) {
  switch (code) {
    case AM_MASTERVOLUME:
      return kChannelControllers + 2;
    case AM_HARDWARESTATE:
      return kChannelControllers + 3;
    case AM_CURSOUND:
      return kChannelControllers + 4;
    case AM_MODE:
      return kChannelControllers + 5;
    case AM_MIDIMESSAGE: {
      const int status = param & 0xFF;
      const int length = (param >> 24) & 0xFF;
      if (status == 0xF8) return kChannelControllers;
      if (status == 0xFE) return kChannelControllers + 1;
      if ((status & 0xF0) == 0xB0 && length == 3) return (status & 0x0F) * 128 + ((param >> 8) & 0x7F);
      return -1;
    }
    default:
      return -1;
  }
}

bool CNoticeCoalescer::Store(int slot, int param) {
  const uint64_t old = slots_[size_t(slot)].exchange(kInFlight | uint32_t(param), std::memory_order_acq_rel);
  return (old & kInFlight) == 0;
}

int CNoticeCoalescer::Take(int slot) {
  // The value stays: a notice still queued behind this one carries it again.
  const uint64_t old = slots_[size_t(slot)].fetch_and(~kInFlight, std::memory_order_acq_rel);
  return static_cast<int>(static_cast<uint32_t>(old));
}

bool CNoticeCoalescer::Admit(bool bounded) {
  if (queued_.fetch_add(1, std::memory_order_acq_rel) < kMaxQueuedMessages || !bounded) return true;
  queued_.fetch_sub(1, std::memory_order_acq_rel);
  if (dropped_.fetch_add(1, std::memory_order_relaxed) == 0)
    TracePrintf("RemoteSynth: MIDI notices dropped, the window thread is not taking them\n");
  return false;
}

void CNoticeCoalescer::Delivered() { queued_.fetch_sub(1, std::memory_order_acq_rel); }

bool CPostedNotices::Claim(int code, int id) {
  std::lock_guard lock(mutex_);
  return inFlight_.insert(Key(code, id)).second;
}

void CPostedNotices::Release(int code, int id) {
  std::lock_guard lock(mutex_);
  inFlight_.erase(Key(code, id));
}

}  // namespace Q27Q0
