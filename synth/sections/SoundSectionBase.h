#pragma once
// What the program, combination and multi sections share: a sound section is its own
// sub-section unless told otherwise, tells the real-time-control page when a value it
// mirrors changes, shows arpeggio patterns by name, keeps bottom/top pairs ordered, and
// (in the edit views) owns the sound's three effect units.
#include <memory>
#include <span>

#include "synth/sections/EffectSection.h"
#include "synth/params/NameConverters.h"
#include "synth/sections/RTCSection.h"
#include "synth/image/FactoryData.h"
#include "synth/sections/SectionImplBase.h"

namespace Q27Q0 {

// A lower and an upper bound that must stay in order: bottom <= top.
struct OrderedPair {
  ParamId bottom;
  ParamId top;
};

// Turns a number row into a list shown through names.
inline void ShowAsList(ParamDef* row, const IStringConverter* names) {
  row->converterKind = kConvList;
  row->converter = names;
  const ValueRange range = names->GetRange();
  row->minValue = range.min;
  row->maxValue = range.max;
}

// The parameter table of the model by its number.
const CParamTable* ResolvedTable(int tableNumber, int model);

template <class Impl>
class CSoundSectionImplBaseT : public CSectionImplBaseT<Impl, ISoundSection> {
 public:
  using Base = CSectionImplBaseT<Impl, ISoundSection>;

  bool FindSubSection(ParamId, ISection** out) override {
    if (out == nullptr) return false;
    *out = this;
    return true;
  }
  ISection* GetIFXSection() override { return nullptr; }
  ISection* GetMFX1Section() override { return nullptr; }
  ISection* GetMFX2Section() override { return nullptr; }
  ISectionList* GetTrackList() override { return nullptr; }
  ISectionList* GetToneAdjustList() override { return nullptr; }

  // Bottom/top pairs: a top is kept at or above its bottom, a bottom at or below its top.
  int32_t SetValueEx(ParamId id, int32_t value, uint32_t flags) override {
    for (const OrderedPair& pair : this->Self().Pairs()) {
      if (id == pair.top) value = std::max(value, this->GetValue(pair.bottom));
      if (id == pair.bottom) value = std::min(value, this->GetValue(pair.top));
    }
    return Base::SetValueEx(id, value, flags);
  }

  // A typed bound is stored as typed first, then put in order like a set value.
  DisplayText SetValueTextEx(ParamId id, const char* text, uint32_t flags) override {
    if (!IsPaired(id)) return Base::SetValueTextEx(id, text, flags);
    DisplayText typed = Base::SetValueTextEx(id, text, kSetSilent);
    this->SetValueEx(id, this->GetValue(id), flags);
    return typed;
  }

  // Sections without pairs keep this.
  std::span<const OrderedPair> Pairs() const { return {}; }

 protected:
  void BindSound(const SectionBinding& binding, CRTCSectionImpl* rtc, const FactoryBlocks& factory) {
    rtc_ = rtc;
    const uint8_t* image = binding.owner ? binding.owner->GetDataImage() : nullptr;
    patterns_ = std::make_unique<CStringConverterEnumArppat>(
        &factory.presetArpPatterns[0][0], int32_t(kPresetArpPatternCount),
        image ? image + kArpPatternOffset : nullptr, int32_t(kUserArpPatternCount));
    this->Bind(binding);
  }

  bool IsPaired(ParamId id) {
    for (const OrderedPair& pair : this->Self().Pairs())
      if (id == pair.top || id == pair.bottom) return true;
    return false;
  }

  // The real-time-control page shows this value too.
  void TellRTC(ParamId rtcId) {
    if (rtc_ != nullptr) rtc_->PostEvent(kEventParamChanged, rtcId);
  }
  void TellRTCChanged() {
    if (rtc_ != nullptr) rtc_->PostEvent(kEventSectionChanged);
  }
  // One of two exclusive switches was set: the other one goes off without notice.
  void ClearPartner(ParamId id, ParamId first, ParamId second) {
    this->SetValueEx(id == first ? second : first, 0, kSetSilent);
  }
  // A row read-only while a toggle/momentary switch reads 1 (momentary).
  static void ReadOnlyWhileMomentary(ParamDef* row, const ISection* owner, ParamId mode) {
    if (owner != nullptr && owner->GetValue(mode) == 1) row->flags |= kParamReadOnly | kParamReadOnly2;
  }
  const IStringConverter* PatternNames() const { return patterns_.get(); }

  CRTCSectionImpl* rtc_ = nullptr;

 private:
  std::unique_ptr<CStringConverterEnumArppat> patterns_;
};

// The insert effect and the two master effects of an edit section, at bytes 16, 40 and
// 60 of the sound, with the three type parameters of the sound that choose their tables.
class CEffectUnits {
 public:
  struct Layout {
    ParamId idBase[3];
    ParamId typeId[3];
  };

  void Bind(IHostProxy* owner, int model, int32_t code, uint8_t* sound, const Layout& layout,
            const FactoryBlocks& factory);

  CFXSectionImpl& Unit(int i) { return units_[i]; }
  // The unit whose id base has the id's high byte; null for other ids.
  CFXSectionImpl* ByHighByte(ParamId id);
  // The unit whose type the id chooses; -1 for other ids.
  int UnitOfType(ParamId id) const;

  // Each unit takes the table of the type the sound holds now; the data stays.
  void Rebind(const ISection& sound);
  void Reload();

 private:
  CFXSectionImpl units_[3];
  Layout layout_{};
};

}  // namespace Q27Q0
