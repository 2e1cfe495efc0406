#include "synth/sections/EffectSection.h"

#include <algorithm>
#include <cstring>

#include "synth/tables/ParamTableDirectory.h"

namespace Q27Q0 {

namespace {

const char* const kEQBands[12][7] = {
    {"80Hz", "220Hz", "500Hz", "1kHz", "2.5kHz", "6.3kHz", "16kHz"},
    {"120Hz", "320Hz", "630Hz", "1.2kHz", "3.2kHz", "8kHz", "18kHz"},
    {"63Hz", "180Hz", "550Hz", "1.2kHz", "3.2kHz", "7.5kHz", "18kHz"},
    {"80Hz", "120Hz", "420Hz", "1.5kHz", "3kHz", "6.5kHz", "10kHz"},
    {"160Hz", "320Hz", "750Hz", "1.5kHz", "3kHz", "6kHz", "12kHz"},
    {"120Hz", "250Hz", "500Hz", "1kHz", "2kHz", "4kHz", "8kHz"},
    {"80Hz", "120Hz", "160Hz", "250Hz", "320Hz", "500Hz", "630Hz"},
    {"63Hz", "120Hz", "250Hz", "500Hz", "1kHz", "2kHz", "4kHz"},
    {"800Hz", "1kHz", "1.2kHz", "1.6kHz", "2.5kHz", "3.2kHz", "4kHz"},
    {"320Hz", "500Hz", "800Hz", "1.2kHz", "2kHz", "3.2kHz", "5kHz"},
    {"5kHz", "6.3kHz", "8kHz", "10kHz", "12.5kHz", "16kHz", "18kHz"},
    {"1kHz", "2kHz", "4kHz", "6.3kHz", "8kHz", "12.5kHz", "16kHz"},
};

// Notes per whole note of the note values 1/16, 1/8T, 1/8, 1/4T, 1/4, 1/2T, 1/2, 1.
constexpr int32_t kNoteFactor[8] = {16, 12, 8, 6, 4, 3, 2, 1};

// The BPM parameter's "MIDI" setting (39) follows the tempo of the sound.
constexpr int32_t kFirstBPM = 40;

bool In(int32_t p, std::initializer_list<int32_t> list) { return std::find(list.begin(), list.end(), p) != list.end(); }

}  // namespace

const char* GraphicEQBandName(int32_t eq, int32_t band) {
  if (band < 0 || band > 6) return nullptr;
  return kEQBands[std::clamp(eq, 0, 11)][band];
}

int64_t BPMDelayMs(int32_t tempo, int32_t note, int32_t times) {
  if (tempo < 1 || note < 0 || note > 7) return 0;
  return (int64_t(times) + 1) * 240000 / (int64_t(tempo) * kNoteFactor[note]);
}

void CFXSectionImpl::BindUnit(const SectionBinding& binding, int model,
                              const uint8_t (*effectDefaults)[kEffectBlockSize]) {
  model_ = model;
  defaults_ = effectDefaults;
  Bind(binding);
  BindType(0);
}

void CFXSectionImpl::BindType(uint32_t type) {
  type = std::min(type, kLastType);
  const ParamTableDesc* desc = GetParamTableDesc(kFirstEffectTable + static_cast<int>(type));
  const CParamTable* table = desc ? CParamTablePool::Instance().Get(*desc, model_) : nullptr;
  CUfwAutoLock lock(DataLock());
  Rebind(table, defaults_ ? defaults_[type] : nullptr);
  type_.store(type, std::memory_order_release);
}

void CFXSectionImpl::ChangeType(uint32_t type) {
  type = std::min(type, kLastType);
  {
    CUfwAutoLock lock(DataLock());
    if (Data() != nullptr) {
      if (defaults_ != nullptr)
        std::memcpy(Data(), defaults_[type], kEffectBlockSize);
      else
        std::memset(Data(), 0, kEffectBlockSize);
    }
    BindType(type);
  }
  PostEvent(kEventSectionChanged);
  if (type == kLCRBPMDelay || type == kStBPMDelay) UpdateTimeOver();
}

void CFXSectionImpl::Reload() {
  PostEvent(kEventSectionChanged);
  UpdateTimeOver();
}

bool CFXSectionImpl::GetParamInfo(int32_t index, ParamDef* out) const {
  CUfwAutoLock lock(DataLock());
  if (!Base::GetParamInfo(index, out)) return false;
  if (out->id == -1) return true;
  const int32_t p = out->id - IdBase();
  switch (GetType()) {
    case kGraphicEQ:
      if (p >= 2 && p <= 8) out->name = GraphicEQBandName(Param(0), p - 2);
      break;
    case kAutoReverse:
      if (p == 8) out->maxValue = Param(0) == 1 ? 156 : 222;
      break;
    case kLCRBPMDelay:
      if (p == 11) out->flags |= kParamReadOnly;
      break;
    case kStBPMDelay:
      if (p == 5 || p == 9) out->flags |= kParamReadOnly;
      break;
    default:
      break;
  }
  return true;
}

void CFXSectionImpl::AfterSet(ParamId id, uint32_t /*flags*/) {
  PostEvent(kEventParamChanged, id);
  const int32_t p = id - IdBase();
  switch (GetType()) {
    case kGraphicEQ:
      if (p == 0) PostEvent(kEventSectionChanged);
      break;
    case kAutoReverse:
      if (p == 0) PostEvent(kEventParamRefresh, IdBase() + 8);
      break;
    case kLCRBPMDelay:
      if (In(p, {0, 2, 3, 5, 6, 8, 9})) UpdateTimeOver();
      break;
    case kStBPMDelay:
      if (In(p, {0, 2, 3, 4, 6, 7, 8})) UpdateTimeOver();
      break;
    default:
      break;
  }
}

void CFXSectionImpl::UpdateTimeOver() {
  const uint32_t type = GetType();
  if (type != kLCRBPMDelay && type != kStBPMDelay) return;
  const int32_t bpm = Param(0);
  const int32_t tempo = bpm < kFirstBPM ? (Owner() ? Owner()->GetTempo() : 0) : bpm;
  // Without a tempo (no sound to follow) there is no length to judge: the flags stay.
  if (tempo < 1) return;
  constexpr uint32_t kFlags = kSetOverride | kSetNotify;
  if (type == kLCRBPMDelay) {
    const int64_t longest = std::max({BPMDelayMs(tempo, Param(2), Param(3)), BPMDelayMs(tempo, Param(5), Param(6)),
                                      BPMDelayMs(tempo, Param(8), Param(9))});
    SetValueEx(IdBase() + 11, longest * 48 > 65535 ? 1 : 0, kFlags);
  } else {
    auto over = [&](int32_t note, int32_t times, int32_t adjust) {
      const int64_t ms = BPMDelayMs(tempo, Param(note), Param(times));
      return ms * 48 + ms * Param(adjust) * 48 / 10000 > 32767 ? 1 : 0;
    };
    SetValueEx(IdBase() + 5, over(2, 3, 4), kFlags);
    SetValueEx(IdBase() + 9, over(6, 7, 8), kFlags);
  }
}

}  // namespace Q27Q0
