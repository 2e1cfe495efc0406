#include "synth/image/Banks.h"

#include <cstring>

namespace Q27Q0 {

std::string CSoundImpl::GetName() const {
  if (data_ == nullptr) return std::string();
  int32_t n = 0;
  while (n < 16 && n < size_ && data_[n] >= 32 && data_[n] <= 127) ++n;
  return std::string(reinterpret_cast<const char*>(data_), static_cast<size_t>(n));
}

int32_t CSoundImpl::Span(int32_t position, int32_t length) const {
  if (data_ == nullptr || position < 0 || length <= 0 || position >= size_) return 0;
  return length < size_ - position ? length : size_ - position;
}

int32_t CSoundImpl::Read(void* dest, int32_t position, int32_t length) const {
  const int32_t n = dest ? Span(position, length) : 0;
  if (n > 0) std::memmove(dest, data_ + position, static_cast<size_t>(n));
  return n;
}

int32_t CSoundImpl::Write(const void* src, int32_t position, int32_t length) {
  const int32_t n = src && !readOnly_ ? Span(position, length) : 0;
  if (n > 0) std::memmove(data_ + position, src, static_cast<size_t>(n));
  return n;
}

ISound* CBankImpl::GetSound(int32_t index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &sounds_[static_cast<size_t>(index)];
}

template <class Byte>
int32_t CBankImpl::Append(int32_t count, Byte* data, int32_t total) {
  if (count <= 0 || total < 0) return 0;
  const int32_t size = total / count;
  for (int32_t i = 0; i < count; ++i) sounds_.emplace_back(data ? data + int64_t(i) * size : nullptr, size);
  return size;
}

int32_t CBankImpl::AddSounds(int32_t count, uint8_t* data, int32_t total) { return Append(count, data, total); }
int32_t CBankImpl::AddSounds(int32_t count, const uint8_t* data, int32_t total) { return Append(count, data, total); }

IBank* CBankListImpl::GetBank(int32_t index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &banks_[static_cast<size_t>(index)];
}

template <class Byte>
int32_t CBankListImpl::Append(int32_t bankCount, int32_t soundsPerBank, const char* names, Byte* data,
                              int32_t total) {
  if (bankCount <= 0 || total < 0) return 0;
  const int32_t perBank = total / bankCount;
  const char* name = names ? names : "";
  for (int32_t b = 0; b < bankCount; ++b) {
    CBankImpl& bank = banks_.emplace_back(name);
    bank.AddSounds(soundsPerBank, data ? data + int64_t(b) * perBank : nullptr, perBank);
    if (*name) name += std::strlen(name) + 1;
  }
  return perBank;
}

int32_t CBankListImpl::AddBanks(int32_t bankCount, int32_t soundsPerBank, const char* names, uint8_t* data,
                                int32_t total) {
  return Append(bankCount, soundsPerBank, names, data, total);
}
int32_t CBankListImpl::AddBanks(int32_t bankCount, int32_t soundsPerBank, const char* names,
                                const uint8_t* data, int32_t total) {
  return Append(bankCount, soundsPerBank, names, data, total);
}

bool IsGMBankName(const char* name) {
  return name != nullptr && (std::strcmp(name, "G") == 0 || std::strcmp(name, "g(d)") == 0);
}

}  // namespace Q27Q0
