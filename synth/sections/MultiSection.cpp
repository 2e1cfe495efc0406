#include "synth/sections/MultiSection.h"

#include <vector>

namespace Q27Q0 {

const TimbralLayout CMultiSectionImpl::kLayout = {
    /*table*/ 6,
    /*trackTable*/ 7,
    kCodeMulti,
    kCurMultiOffset,
    int32_t(kMultiSize),
    /*tracks*/ 16,
    /*trackOffset*/ 128,
    /*toneAdjustBase*/ 0x2B00,
    /*toneAdjustOffset*/ 576,
    {{0x2600, 0x2800, 0x2900}, {0x2500, 0x2700, 0x2701}},
    0x2300,
    0x2400,
    0x05,
    0x06,
    0x07,
    0x08,
    0x0D,
    0x0E,
    0x2200,
    0x2204,
    0x2205,
    0x2206,
    {{0x230B, 0x230A}, {0x230D, 0x230C}, {0x240B, 0x240A}, {0x240D, 0x240C}},
};

int32_t CMultiSectionImpl::SetValueEx(ParamId id, int32_t value, uint32_t flags) {
  const int32_t result = Base::SetValueEx(id, value, flags);
  if (id == kControlTrack && (flags & kSetSend) && GetParamIndex(id) >= 0) SendWholeMulti();
  return result;
}

DisplayText CMultiSectionImpl::SetValueTextEx(ParamId id, const char* text, uint32_t flags) {
  if (id != kControlTrack || (flags & kSetSend) == 0) return Base::SetValueTextEx(id, text, flags);
  DisplayText typed = Base::SetValueTextEx(id, text, kSetSilent);
  SetValueEx(id, GetValue(id), flags);
  return typed;
}

// The instrument takes a new control track only with the whole multi, which resets the
// knobs it had; they are sent again from the memory as it was before the dump.
void CMultiSectionImpl::SendWholeMulti() {
  IRemoteMIDI* link = Link();
  if (link == nullptr) return;
  uint8_t knobs[CRTCSectionImpl::kKnobMemorySize] = {};
  if (rtc_ != nullptr) rtc_->GetKnobMemory(knobs);
  std::vector<uint8_t> multi(static_cast<size_t>(GetDataSize()));
  if (ReadData(multi.data(), 0, GetDataSize()) != GetDataSize()) return;
  link->SendCurMultiDump(multi.data(), static_cast<uint32_t>(multi.size()));
  if (rtc_ != nullptr) rtc_->RestoreKnobs(knobs, kSetSend);
}

}  // namespace Q27Q0
