#include "synth/image/DataImage.h"

#include <cstring>

#include "synth/image/FactoryData.h"

namespace Q27Q0 {

CDataImage::CDataImage() : bytes_(new uint8_t[kImageSize]()) {}

bool CDataImage::Read(int64_t pos, void* dest, int64_t len) const {
  if (dest == nullptr || !Contains(pos, len)) return false;
  CUfwAutoLock hold(lock_);
  std::memcpy(dest, bytes_.get() + pos, static_cast<size_t>(len));
  return true;
}

bool CDataImage::Write(int64_t pos, const void* src, int64_t len) {
  if (src == nullptr || !Contains(pos, len)) return false;
  CUfwAutoLock hold(lock_);
  std::memmove(bytes_.get() + pos, src, static_cast<size_t>(len));
  return true;
}

void CDataImage::CopyFrom(const CDataImage& other) {
  if (&other == this) return;
  // Always the lower address first, so that two threads copying in opposite directions
  // cannot each hold one lock and wait for the other.
  CUfwCriticalSection& first = this < &other ? lock_ : other.lock_;
  CUfwCriticalSection& second = this < &other ? other.lock_ : lock_;
  CUfwAutoLock holdFirst(first);
  CUfwAutoLock holdSecond(second);
  std::memcpy(bytes_.get(), other.bytes_.get(), kImageSize);
}

void CDataImage::ResetToFactory(int model) {
  GetFactoryBlocks(model);  // the first use resolves every table: not under the lock
  CUfwAutoLock hold(lock_);
  BuildInitialAllData(model, bytes_.get());
}

uint8_t CDataImage::GetMode() const {
  CUfwAutoLock hold(lock_);
  return bytes_[kModeByteOffset];
}

void CDataImage::SetMode(uint8_t mode) {
  CUfwAutoLock hold(lock_);
  bytes_[kModeByteOffset] = mode;
}

const uint8_t* ReferencedProgram(const uint8_t* image, const uint8_t* gmBanks, int32_t raw) {
  if (raw < 0) return nullptr;
  if (raw < kGMRawFirst) return image ? image + kProgramOffset + int64_t(raw) * kProgramSize : nullptr;
  if (raw < kGMRawEnd) return gmBanks ? gmBanks + int64_t(raw - kGMRawFirst) * kProgramSize : nullptr;
  return nullptr;
}

bool IsDrumProgram(const uint8_t* program) {
  return program != nullptr && (program[kProgramOscModeOffset] & kOscModeMask) == kOscModeDrums;
}

}  // namespace Q27Q0
