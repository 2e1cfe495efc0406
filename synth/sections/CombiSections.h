#pragma once
// The combination being played or edited (the combination edit buffer): in play view
// with its eight timbres, in edit view with effect units, eight tracks and eight
// tone-adjust slots.
#include <cstdint>

#include "synth/sections/TimbralSectionBase.h"

namespace Q27Q0 {

class CCombiEditSectionImpl final : public CTimbralSectionImplBaseT<CCombiEditSectionImpl> {
 public:
  static const TimbralLayout kLayout;
  CCombiEditSectionImpl() : CTimbralSectionImplBaseT(kLayout) {}
  void BindTo(IHostProxy* owner, const FactoryBlocks& factory, CRTCSectionImpl* rtc) {
    CTimbralSectionImplBaseT::BindTo(owner, factory, rtc, factory.combi);
  }
};

class CCombiPlaySectionImpl final : public CSoundSectionImplBaseT<CCombiPlaySectionImpl> {
 public:
  using Base = CSoundSectionImplBaseT<CCombiPlaySectionImpl>;
  static constexpr int32_t kTimbres = 8;

  CCombiPlaySectionImpl() : timbres_(kTimbres) {}

  void BindTo(IHostProxy* owner, const FactoryBlocks& factory, CRTCSectionImpl* rtc,
              CCombiEditSectionImpl* edit);

  // Ids 0x0000 to 0x07FF belong to the timbres.
  bool FindSubSection(ParamId id, ISection** out) override;
  ISectionList* GetTrackList() override { return &timbres_; }
  CStdSectionImpl* Timbre(int32_t t) { return timbres_.At(t); }

  bool GetParamInfo(int32_t index, ParamDef* out) const override;
  void AfterSet(ParamId id, uint32_t flags);
  void AfterWriteData() { ReloadAll(); }
  // Whole-section notices after bulk changes: every timbre, the section, the page.
  void ReloadAll();

 private:
  CCombiEditSectionImpl* edit_ = nullptr;
  CSectionListImplBaseT<CStdSectionImpl> timbres_;
};

}  // namespace Q27Q0
