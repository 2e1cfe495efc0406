#pragma once
// The parts of a combination or multi: the timbres of combination play, the tracks of
// combination edit and the multi (with key and velocity slopes that must fit their
// zones, and a bus select whose drum-kit entry exists only for drum programs), and the
// tone-adjust slots (a destination and a value that takes the destination's row).
#include <cstdint>

#include "synth/params/Accessors.h"
#include "synth/sections/SectionImplBase.h"
#include "synth/params/StringConverters.h"
#include "synth/params/NameConverters.h"

namespace Q27Q0 {

// A combination timbre in play view: the generic behaviour only.
class CStdSectionImpl final : public CSectionImplBaseT<CStdSectionImpl, ISection> {};

class CTrackSectionImpl final : public CSectionImplBaseT<CTrackSectionImpl, ISection> {
 public:
  using Base = CSectionImplBaseT<CTrackSectionImpl, ISection>;

  // Track parameters, relative to the track's id base.
  static constexpr ParamId kProgram = 0x00;
  static constexpr ParamId kKeyTop = 0x1F;
  static constexpr ParamId kKeyTopSlope = 0x20;
  static constexpr ParamId kKeyBottomSlope = 0x21;
  static constexpr ParamId kKeyBottom = 0x22;
  static constexpr ParamId kVelTop = 0x23;
  static constexpr ParamId kVelTopSlope = 0x24;
  static constexpr ParamId kVelBottomSlope = 0x25;
  static constexpr ParamId kVelBottom = 0x26;
  static constexpr ParamId kBusSelect = 0x28;
  static constexpr ParamId kDrumKitPatch = 0x2B;

  void BindTrack(const SectionBinding& binding);

  // Whether the track plays a drum program (oscillator mode 2), in the image's programs
  // or the GM banks.
  bool PlaysDrumProgram() const;

  bool GetParamInfo(int32_t index, ParamDef* out) const override;
  void AfterSet(ParamId id, uint32_t flags);

 private:
  // A parameter's stored value through its table row, without this class's adjustments
  // (the two slopes of a zone each look at the other).
  int32_t StoredValue(ParamId relative) const;
  int32_t SlopeMax(int32_t tableMax, ParamId top, ParamId bottom, ParamId other, const int32_t* widths) const;

  mutable CSparseBitSet busEntries_;  // under the data lock
  std::unique_ptr<CAccessorSparseWrap> busAccessor_;
  std::unique_ptr<CStringConverterSparseWrap> busConverter_;
};

class CToneAdjustSectionImpl final : public CSectionImplBaseT<CToneAdjustSectionImpl, ISection> {
 public:
  using Base = CSectionImplBaseT<CToneAdjustSectionImpl, ISection>;

  // destinations: the resolved table of tone-adjust destinations.
  void BindSlot(const SectionBinding& binding, const CParamTable* destinations);

  bool GetParamInfo(int32_t index, ParamDef* out) const override;
  void AfterSet(ParamId id, uint32_t flags);

 private:
  const CParamTable* destinations_ = nullptr;
  std::unique_ptr<CStringConverterEnumToneAdjDest> destinationNames_;
};

}  // namespace Q27Q0
