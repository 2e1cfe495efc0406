#include "synth/params/Accessors.h"

#include <bit>

namespace Q27Q0 {

BitRange::BitRange(unsigned lowBit, unsigned highBit) {
  if (highBit < lowBit || lowBit > 31) {
    mask = 0;
    shift = 0;
    sign = 1;
    return;
  }
  if (highBit > 31) highBit = 31;
  mask = static_cast<uint32_t>((uint64_t{1} << (highBit + 1)) - (uint64_t{1} << lowBit));
  shift = lowBit;
  sign = uint32_t{1} << (highBit - lowBit);
}

int32_t CAccessorCMBSTS::GetRaw(const uint8_t* data, int32_t offset) const {
  const int32_t f = CAccessorBitField::GetRaw(data, offset);
  return f >= 3 ? f - 1 : f;
}

int32_t CAccessorCMBSTS::SetRaw(uint8_t* data, int32_t offset, int32_t raw) const {
  if (IsRefusedField(data, offset)) return 0;
  WriteField(data + offset, static_cast<uint32_t>(raw >= 2 ? raw + 1 : raw));
  return GetRaw(data, offset);
}

int32_t CAccessorBNKPGM::GetRaw(const uint8_t* data, int32_t offset) const {
  if (IsRefusedField(data, offset)) return 0;
  return (data[offset + 1] << 7) | (data[offset] & 0x7F);
}

int32_t CAccessorBNKPGM::SetRaw(uint8_t* data, int32_t offset, int32_t raw) const {
  if (IsRefusedField(data, offset)) return 0;
  data[offset] = static_cast<uint8_t>(raw & 0x7F);
  data[offset + 1] = static_cast<uint8_t>((raw >> 7) & 0xFF);
  return GetRaw(data, offset);
}

int32_t CAccessorBNKPGM::Get(const uint8_t* data, int32_t offset) const {
  const int32_t raw = GetRaw(data, offset);
  return model_ == 1 && raw >= 640 ? raw - 128 : raw;
}

int32_t CAccessorBNKPGM::Set(uint8_t* data, int32_t offset, int32_t value) const {
  if (IsRefusedField(data, offset)) return 0;
  SetRaw(data, offset, model_ == 1 && value >= 512 ? value + 128 : value);
  return Get(data, offset);
}

CSparseBitSet::CSparseBitSet(int32_t bitCount)
    : words_(static_cast<size_t>(bitCount > 0 ? (bitCount + 31) / 32 : 0), 0u), bitCount_(bitCount > 0 ? bitCount : 0) {}

bool CSparseBitSet::Test(int32_t i) const {
  if (i < 0 || i >= bitCount_) return false;
  return (words_[static_cast<size_t>(i) / 32] >> (i % 32)) & 1u;
}

void CSparseBitSet::Set(int32_t i, bool on) {
  if (i < 0 || i >= bitCount_) return;
  uint32_t& w = words_[static_cast<size_t>(i) / 32];
  const uint32_t bit = uint32_t{1} << (i % 32);
  w = on ? (w | bit) : (w & ~bit);
}

int32_t CSparseBitSet::AllowedCount() const {
  int32_t n = 0;
  for (uint32_t w : words_) n += std::popcount(w);
  return n;
}

int32_t CSparseBitSet::CountBelow(int32_t i) const {
  if (i <= 0) return 0;
  if (i > bitCount_) i = bitCount_;
  int32_t n = 0;
  const size_t full = static_cast<size_t>(i) / 32;
  for (size_t k = 0; k < full; ++k) n += std::popcount(words_[k]);
  if (i % 32) n += std::popcount(words_[full] & ((uint32_t{1} << (i % 32)) - 1));
  return n;
}

int32_t CSparseBitSet::NthSet(int32_t n) const {
  if (n < 0) return -1;
  for (size_t k = 0; k < words_.size(); ++k) {
    const int32_t c = std::popcount(words_[k]);
    if (n >= c) {
      n -= c;
      continue;
    }
    uint32_t w = words_[k];
    while (n-- > 0) w &= w - 1;  // drop the lowest set bits before the one wanted
    return static_cast<int32_t>(k * 32) + std::countr_zero(w);
  }
  return -1;
}

int32_t CAccessorSparseWrap::GetRaw(const uint8_t* data, int32_t offset) const { return inner_->GetRaw(data, offset); }

int32_t CAccessorSparseWrap::SetRaw(uint8_t* data, int32_t offset, int32_t raw) const {
  return inner_->SetRaw(data, offset, raw);
}

int32_t CAccessorSparseWrap::Get(const uint8_t* data, int32_t offset) const {
  return allowed_->Wrap(inner_->Get(data, offset));
}

int32_t CAccessorSparseWrap::Set(uint8_t* data, int32_t offset, int32_t value) const {
  if (IsRefusedField(data, offset)) return 0;
  return allowed_->Wrap(inner_->Set(data, offset, allowed_->Unwrap(value)));
}

}  // namespace Q27Q0
