#pragma once
// Parameter id to row index, found without walking the table: open addressing over a
// power-of-two array, filled once.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Q27Q0 {

class CParamIdMap {
 public:
  // Later entries with the same id replace earlier ones.
  void Insert(int32_t id, int32_t index);
  // The row index of id, or -1.
  int32_t Find(int32_t id) const {
    if (slots_.empty()) return -1;
    for (uint32_t i = Hash(id) & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.index < 0) return -1;
      if (s.id == id) return s.index;
    }
  }
  int32_t Size() const { return size_; }

 private:
  struct Slot {
    int32_t id;
    int32_t index;  // -1: empty
  };
  static uint32_t Hash(int32_t id) {
    const uint32_t h = static_cast<uint32_t>(id) * 0x9E3779B1u;
    return h ^ (h >> 16);
  }
  void Grow();

  std::vector<Slot> slots_;
  uint32_t mask_ = 0;
  int32_t size_ = 0;
};

}  // namespace Q27Q0
