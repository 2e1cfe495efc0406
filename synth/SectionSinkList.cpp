#include "synth/SectionSinkList.h"

#include <algorithm>

namespace Q27Q0 {

bool CSectionSinkList::Add(ISectionSink* sink) {
  if (sink == nullptr) return false;
  CUfwAutoLock lock(lock_);
  if (Contains(sink)) return false;
  sinks_.push_back(sink);
  return true;
}

bool CSectionSinkList::Remove(ISectionSink* sink) {
  CUfwAutoLock lock(lock_);
  auto it = std::find(sinks_.begin(), sinks_.end(), sink);
  if (it == sinks_.end()) return false;
  sinks_.erase(it);
  return true;
}

int32_t CSectionSinkList::Count() const {
  CUfwAutoLock lock(lock_);
  return static_cast<int32_t>(sinks_.size());
}

bool CSectionSinkList::Contains(ISectionSink* sink) const {
  return std::find(sinks_.begin(), sinks_.end(), sink) != sinks_.end();
}

void CSectionSinkList::Deliver(ISection* section, int code, ParamId id) {
  if (code != kEventSectionChanged && code != kEventParamRefresh && code != kEventParamChanged) return;
  CUfwAutoLock lock(lock_);
  const std::vector<ISectionSink*> snapshot = sinks_;
  for (ISectionSink* sink : snapshot) {
    if (!Contains(sink)) continue;  // removed by an earlier sink of this round
    switch (code) {
      case kEventSectionChanged:
        sink->OnSectionChanged(section);
        break;
      case kEventParamRefresh:
        sink->OnParamRefresh(section, id);
        break;
      default:
        sink->OnParamChanged(section, id);
        break;
    }
  }
}

}  // namespace Q27Q0
