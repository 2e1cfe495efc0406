#pragma once
// The program being played or edited (the program edit buffer), seen in play view and
// in edit view.
#include <cstdint>
#include <memory>
#include <span>

#include "synth/sections/SoundSectionBase.h"

namespace Q27Q0 {

class CProgEditSectionImpl;

class CProgPlaySectionImpl final : public CSoundSectionImplBaseT<CProgPlaySectionImpl> {
 public:
  using Base = CSoundSectionImplBaseT<CProgPlaySectionImpl>;
  static constexpr int32_t kPerformanceSize = 8;

  void BindTo(IHostProxy* owner, const FactoryBlocks& factory, CRTCSectionImpl* rtc,
              CProgEditSectionImpl* edit);

  bool GetParamInfo(int32_t index, ParamDef* out) const override;
  void AfterSet(ParamId id, uint32_t flags);
  void AfterWriteData() { ReloadAll(); }
  // Whole-section notices after bulk changes.
  void ReloadAll();
  // The performance editor's offsets back to zero, told to the sinks.
  void ClearPerformance();

 private:
  CProgEditSectionImpl* edit_ = nullptr;
  uint8_t performance_[kPerformanceSize] = {};  // under the data lock
};

class CProgEditSectionImpl final : public CSoundSectionImplBaseT<CProgEditSectionImpl> {
 public:
  using Base = CSoundSectionImplBaseT<CProgEditSectionImpl>;

  void BindTo(IHostProxy* owner, const FactoryBlocks& factory, CRTCSectionImpl* rtc);

  bool FindSubSection(ParamId id, ISection** out) override;
  ISection* GetIFXSection() override { return &effects_.Unit(0); }
  ISection* GetMFX1Section() override { return &effects_.Unit(1); }
  ISection* GetMFX2Section() override { return &effects_.Unit(2); }

  bool GetParamInfo(int32_t index, ParamDef* out) const override;
  void AfterSet(ParamId id, uint32_t flags);
  void AfterWriteData() { ReloadAll(); }
  std::span<const OrderedPair> Pairs() const;

  // Each effect unit takes the table of the type the program holds; the data stays.
  void RebindEffects() { effects_.Rebind(*this); }
  // Rebinds and tells the sinks of every part that it changed.
  void ReloadAll();

 private:
  int32_t OscillatorMode() const;

  CEffectUnits effects_;
  std::unique_ptr<CStringConverterEnumRiffNames> riffs_;
  std::unique_ptr<CStringConverterEnumMSDS> multisamples_;
  std::unique_ptr<CStringConverterEnumDKit> kits_;
};

}  // namespace Q27Q0
