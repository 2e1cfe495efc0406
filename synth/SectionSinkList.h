#pragma once
// The sinks of one section and the delivery of its notices.
//
// Delivery holds the lock (which is recursive) and walks a snapshot of the list, so a
// sink may add or remove sinks, itself included, from inside a notice: nobody else is
// skipped, and a sink removed meanwhile is not called any more. Adding and removing from
// another thread waits for a delivery in progress.
#include <cstdint>
#include <vector>

#include "synth/ISection.h"
#include "synth/platform/CriticalSection.h"

namespace Q27Q0 {

class CSectionSinkList {
 public:
  // False for null or a sink already in the list.
  bool Add(ISectionSink* sink);
  // False when the sink is not in the list.
  bool Remove(ISectionSink* sink);
  int32_t Count() const;

  // Tells every sink, in the order they were added: kEventSectionChanged,
  // kEventParamRefresh or kEventParamChanged; other codes are ignored.
  void Deliver(ISection* section, int code, ParamId id);

 private:
  bool Contains(ISectionSink* sink) const;

  mutable CUfwCriticalSection lock_;
  std::vector<ISectionSink*> sinks_;
};

}  // namespace Q27Q0
