#pragma once
// The global settings, with the category names and the alias rows: fourteen rows that
// stand for the arpeggiator and real-time controls of the current sound, chosen by the
// instrument's mode and, for combinations and multis, by the arpeggiator select of the
// pattern section. An alias reads and writes the sound's data; a write goes through the
// sound's own section, so that it reaches the instrument as a change of the sound, also
// while the instrument is in global mode.
#include <cstdint>
#include <memory>

#include "synth/NameConverters.h"
#include "synth/FactoryData.h"
#include "synth/SectionImplBase.h"

namespace Q27Q0 {

class CRTCSectionImpl;
class CGArraySectionImpl;

class CGlobalSectionImpl final : public CSectionImplBaseT<CGlobalSectionImpl, ISection> {
 public:
  using Base = CSectionImplBaseT<CGlobalSectionImpl, ISection>;

  static constexpr ParamId kAliasPattern = 0x7C00;

  // rtc is told of the aliases it mirrors; patterns holds the arpeggiator select.
  void BindTo(IHostProxy* owner, const FactoryBlocks& factory, const SoundSectionSet& sounds,
              CRTCSectionImpl* rtc, CGArraySectionImpl* patterns);

  bool GetParamInfo(int32_t index, ParamDef* out) const override;
  // An alias is set through the section it stands for, then told here as well.
  int32_t SetValueEx(ParamId id, int32_t value, uint32_t flags) override;
  DisplayText SetValueTextEx(ParamId id, const char* text, uint32_t flags) override;
  void AfterSet(ParamId id, uint32_t flags);
  void AfterWriteData() { ReloadAll(); }
  // Whole-section notices after bulk changes, here and on the real-time-control page.
  void ReloadAll();

  // The section and id an alias stands for now; false for other ids and when the
  // instrument's mode has no sound.
  bool AliasTarget(ParamId alias, ISection** section, ParamId* id) const;

 private:
  SoundSectionSet sounds_;
  CRTCSectionImpl* rtc_ = nullptr;
  CGArraySectionImpl* patterns_ = nullptr;
  std::unique_ptr<CStringConverterEnumArppat> patternNames_;
};

}  // namespace Q27Q0
