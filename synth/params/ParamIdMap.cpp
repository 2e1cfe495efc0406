#include "synth/params/ParamIdMap.h"

namespace Q27Q0 {

void CParamIdMap::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{0, -1});
  mask_ = static_cast<uint32_t>(slots_.size() - 1);
  size_ = 0;
  for (const Slot& s : old)
    if (s.index >= 0) Insert(s.id, s.index);
}

void CParamIdMap::Insert(int32_t id, int32_t index) {
  if (index < 0) return;
  // At most half full, so every probe ends quickly at an empty slot.
  if (static_cast<size_t>(size_ + 1) * 2 > slots_.size()) Grow();
  for (uint32_t i = Hash(id) & mask_;; i = (i + 1) & mask_) {
    Slot& s = slots_[i];
    if (s.index < 0) {
      s = Slot{id, index};
      ++size_;
      return;
    }
    if (s.id == id) {
      s.index = index;
      return;
    }
  }
}

}  // namespace Q27Q0
