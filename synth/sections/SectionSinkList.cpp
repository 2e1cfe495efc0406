#include "synth/sections/SectionSinkList.h"

namespace Q27Q0 {

void CSectionSinkList::Deliver(ISection* section, int code, ParamId id) {
  if (code != kEventSectionChanged && code != kEventParamRefresh && code != kEventParamChanged) return;
  ForEach([&](ISectionSink* sink) {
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
  });
}

}  // namespace Q27Q0
