#pragma once
// One effect unit (an insert or a master effect) of a program, combination or multi: the
// unit's 16 bytes seen through the table of its current effect type. A type change
// writes the new type's default block over the unit and rebinds the table.
#include <atomic>
#include <cstdint>

#include "synth/image/FactoryData.h"
#include "synth/sections/SectionImplBase.h"

namespace Q27Q0 {

class CFXSectionImpl final : public CSectionImplBaseT<CFXSectionImpl, ISection> {
 public:
  using Base = CSectionImplBaseT<CFXSectionImpl, ISection>;

  // Types above the last one count as the last one.
  static constexpr uint32_t kLastType = 89;
  static constexpr uint32_t kGraphicEQ = 8;      // "St. Graphic 7EQ"
  static constexpr uint32_t kAutoReverse = 42;   // "Auto Reverse"
  static constexpr uint32_t kLCRBPMDelay = 49;   // "L/C/R BPM Delay"
  static constexpr uint32_t kStBPMDelay = 50;    // "St. BPM Delay"

  // Binds the unit (binding.table is ignored) to its block and to type 0; the owner
  // then binds it to the type its data holds.
  void BindUnit(const SectionBinding& binding, int model, const uint8_t (*effectDefaults)[kEffectBlockSize]);

  uint32_t GetType() const { return type_.load(std::memory_order_acquire); }
  // The table and initial data of type t, without touching the data.
  void BindType(uint32_t type);
  // What setting the type with notification does: the type's default block over the
  // unit, the table rebound, the sinks told that the whole unit changed.
  void ChangeType(uint32_t type);
  // Whole-unit notice after bulk changes, with the BPM delays' time-over flags redone.
  void Reload();
  // The BPM delays' time-over indicators from the current times, notes and tempo.
  void UpdateTimeOver();

  bool GetParamInfo(int32_t index, ParamDef* out) const override;
  void AfterSet(ParamId id, uint32_t flags);

 private:
  int32_t Param(int32_t p) const { return GetValue(IdBase() + p); }

  int model_ = 1;
  const uint8_t (*defaults_)[kEffectBlockSize] = nullptr;
  std::atomic<uint32_t> type_{0};
};

// The band frequencies a graphic EQ of EQ type eq (clamped to 0..11) shows for band
// 0..6; null for another band.
const char* GraphicEQBandName(int32_t eq, int32_t band);

// The length of a BPM delay in milliseconds: (times + 1) x 240000 / (tempo x factor of
// the note value); 0 for a tempo below 1 or a note value outside 0..7.
int64_t BPMDelayMs(int32_t tempo, int32_t note, int32_t times);

}  // namespace Q27Q0
