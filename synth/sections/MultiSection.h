#pragma once
// The multi being played (the multi edit buffer): effect units, sixteen tracks, sixteen
// tone-adjust slots, and the control track the knobs play on.
#include <cstdint>

#include "synth/sections/TimbralSectionBase.h"

namespace Q27Q0 {

class CMultiSectionImpl final : public CTimbralSectionImplBaseT<CMultiSectionImpl> {
 public:
  using Base = CTimbralSectionImplBaseT<CMultiSectionImpl>;
  static const TimbralLayout kLayout;
  static constexpr ParamId kControlTrack = 0xFF16;

  CMultiSectionImpl() : Base(kLayout) {}
  void BindTo(IHostProxy* owner, const FactoryBlocks& factory, CRTCSectionImpl* rtc) {
    Base::BindTo(owner, factory, rtc, factory.multi);
  }

  // A new control track, when sent, goes to the instrument as the whole multi, after
  // which the knobs turned on each track are sent again.
  int32_t SetValueEx(ParamId id, int32_t value, uint32_t flags) override;
  DisplayText SetValueTextEx(ParamId id, const char* text, uint32_t flags) override;

 private:
  void SendWholeMulti();
};

}  // namespace Q27Q0
