#pragma once
// The sinks of one section and the delivery of its notices, as CSinkList rounds them
// (see SinkList.h for the lock order and what a sink may do inside a notice).
#include <cstdint>

#include "synth/sections/ISection.h"
#include "synth/sections/SinkList.h"

namespace Q27Q0 {

class CSectionSinkList : public CSinkList<ISectionSink> {
 public:
  // Tells every sink, in the order they were added: kEventSectionChanged,
  // kEventParamRefresh or kEventParamChanged; other codes are ignored.
  void Deliver(ISection* section, int code, ParamId id);
};

}  // namespace Q27Q0
