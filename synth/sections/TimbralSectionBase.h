#pragma once
// The combination in edit view and the multi share their shape: effect units, a track
// per timbre, a tone-adjust slot per track, two arpeggiators and two assignable
// switches. Only the numbers differ, and the multi adds its control track.
#include <cstdint>
#include <span>

#include "synth/sections/SoundSectionBase.h"
#include "synth/sections/TrackSections.h"

namespace Q27Q0 {

struct TimbralLayout {
  int table;
  int trackTable;
  int32_t code;
  uint32_t bufferOffset;  // of the edit buffer in the image
  int32_t size;
  int32_t tracks;
  int32_t trackOffset;  // of track 0; 28 bytes each
  ParamId toneAdjustBase;
  int32_t toneAdjustOffset;  // of slot 0; 24 bytes each
  CEffectUnits::Layout effects;
  ParamId patternA, patternB;
  ParamId switch1, switch2;          // on/off
  ParamId switch1Mode, switch2Mode;  // toggle/momentary
  ParamId realtimeAB, realtimeMSB;
  ParamId tempo, gate, velocity, length;
  OrderedPair pairs[4];
};

template <class Impl>
class CTimbralSectionImplBaseT : public CSoundSectionImplBaseT<Impl> {
 public:
  using Base = CSoundSectionImplBaseT<Impl>;
  static constexpr int32_t kTrackSize = 28;
  static constexpr int32_t kToneAdjustSize = 24;
  static constexpr int kToneAdjustTable = 8;
  static constexpr int kDestinationTable = 9;

  explicit CTimbralSectionImplBaseT(const TimbralLayout& layout)
      : layout_(layout), tracks_(layout.tracks), toneAdjust_(layout.tracks) {}

  void BindTo(IHostProxy* owner, const FactoryBlocks& factory, CRTCSectionImpl* rtc, const uint8_t* initial) {
    const int model = ModelOf(owner);
    uint8_t* buffer = owner ? owner->GetDataImage() + layout_.bufferOffset : nullptr;
    SectionBinding b;
    b.owner = owner;
    b.table = ResolvedTable(layout_.table, model);
    b.code = layout_.code;
    b.data = buffer;
    b.size = layout_.size;
    b.initialData = initial;
    this->BindSound(b, rtc, factory);
    const CParamTable* destinations = ResolvedTable(kDestinationTable, model);
    for (int32_t t = 0; t < layout_.tracks; ++t) {
      SectionBinding tb = b;
      tb.table = ResolvedTable(layout_.trackTable, model);
      tb.idBase = (t + 1) << 8;
      tb.data = buffer ? buffer + layout_.trackOffset + kTrackSize * t : nullptr;
      tb.size = kTrackSize;
      tb.initialData = initial ? initial + layout_.trackOffset + kTrackSize * t : nullptr;
      tracks_.At(t)->BindTrack(tb);
      SectionBinding ab = b;
      ab.table = ResolvedTable(kToneAdjustTable, model);
      ab.idBase = layout_.toneAdjustBase + (t << 8);
      ab.data = buffer ? buffer + layout_.toneAdjustOffset + kToneAdjustSize * t : nullptr;
      ab.size = kToneAdjustSize;
      ab.initialData = initial ? initial + layout_.toneAdjustOffset + kToneAdjustSize * t : nullptr;
      toneAdjust_.At(t)->BindSlot(ab, destinations);
    }
    effects_.Bind(owner, model, layout_.code, buffer, layout_.effects, factory);
    RebindEffects();
  }

  bool FindSubSection(ParamId id, ISection** out) override {
    if (out == nullptr) return false;
    const int32_t high = (id >> 8) & 0xFF;
    const int32_t firstTone = layout_.toneAdjustBase >> 8;
    ISection* found = this;
    if (CFXSectionImpl* unit = effects_.ByHighByte(id)) {
      found = unit;
    } else if (high >= 1 && high <= layout_.tracks) {
      found = tracks_.At(high - 1);
    } else if (high >= firstTone && high < firstTone + layout_.tracks) {
      found = toneAdjust_.At(high - firstTone);
    }
    *out = found;
    return true;
  }
  ISection* GetIFXSection() override { return &effects_.Unit(0); }
  ISection* GetMFX1Section() override { return &effects_.Unit(1); }
  ISection* GetMFX2Section() override { return &effects_.Unit(2); }
  ISectionList* GetTrackList() override { return &tracks_; }
  ISectionList* GetToneAdjustList() override { return &toneAdjust_; }
  CTrackSectionImpl* Track(int32_t t) { return tracks_.At(t); }
  CToneAdjustSectionImpl* ToneAdjust(int32_t t) { return toneAdjust_.At(t); }

  std::span<const OrderedPair> Pairs() const { return layout_.pairs; }

  bool GetParamInfo(int32_t index, ParamDef* out) const override {
    CUfwAutoLock lock(this->DataLock());
    if (!Base::GetParamInfo(index, out)) return false;
    const ParamId id = out->id;
    if ((id == layout_.patternA || id == layout_.patternB) && this->PatternNames())
      ShowAsList(out, this->PatternNames());
    else if (id == layout_.switch1)
      this->ReadOnlyWhileMomentary(out, this, layout_.switch1Mode);
    else if (id == layout_.switch2)
      this->ReadOnlyWhileMomentary(out, this, layout_.switch2Mode);
    return true;
  }

  void AfterSet(ParamId id, uint32_t /*flags*/) {
    this->PostEvent(kEventParamChanged, id);
    const TimbralLayout& l = layout_;
    if (const int unit = effects_.UnitOfType(id); unit >= 0) {
      effects_.Unit(unit).ChangeType(static_cast<uint32_t>(this->GetValue(id)));
    } else if (id == l.switch1Mode || id == l.switch2Mode) {
      const ParamId sw = id == l.switch1Mode ? l.switch1 : l.switch2;
      this->SetValueEx(sw, 0, kSetOverride);
      this->PostEvent(kEventParamRefresh, sw);
    } else if (id == l.realtimeAB || id == l.realtimeMSB) {
      this->ClearPartner(id, l.realtimeAB, l.realtimeMSB);
      this->TellRTC(CRTCSectionImpl::kPage);
    } else if (id == l.tempo) {
      this->TellRTC(CRTCSectionImpl::kTempo);
    } else if (id == l.gate || id == l.velocity || id == l.length) {
      this->TellRTC(id == l.gate ? 0x8009 : id == l.velocity ? 0x800A : 0x800B);
    }
  }

  void AfterWriteData() { ReloadAll(); }

  void RebindEffects() { effects_.Rebind(*this); }

  // Rebinds and tells the sinks of every part that it changed.
  void ReloadAll() {
    RebindEffects();
    effects_.Reload();
    for (CTrackSectionImpl& track : tracks_) track.PostEvent(kEventSectionChanged);
    for (CToneAdjustSectionImpl& slot : toneAdjust_) slot.PostEvent(kEventSectionChanged);
    this->PostEvent(kEventSectionChanged);
    this->TellRTCChanged();
  }

 protected:
  const TimbralLayout& layout_;
  CEffectUnits effects_;
  CSectionListImplBaseT<CTrackSectionImpl> tracks_;
  CSectionListImplBaseT<CToneAdjustSectionImpl> toneAdjust_;
};

}  // namespace Q27Q0
