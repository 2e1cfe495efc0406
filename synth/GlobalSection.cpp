#include "synth/GlobalSection.h"

#include "synth/GArraySection.h"
#include "synth/RTCSection.h"
#include "synth/SoundSectionBase.h"

namespace Q27Q0 {

namespace {

constexpr int kGlobalTable = 10;
constexpr ParamId kArpSelect = 0x16;  // of the pattern section: 0 A, else B

// Aliases 0x7C00 to 0x7C09 are arpeggiator parameters: the alias's low byte added to
// the arpeggiator's first id. The others have an id per mode.
struct AliasRow {
  ParamId alias;
  ParamId progPlay, progEdit, combiPlay, combiEdit, multi;
};
constexpr AliasRow kAliasRows[] = {
    {0x7C0E, 0x302, 0x16, 0xB02, 0x0E, 0x0D},       // realtime controls A/B
    {0x7C0F, 0x303, 0x19, 0xB03, 0x0F, 0x0E},       // realtime controls C
    {0x7C10, 0x102, 0x1C02, 0x804, 0x904, 0x2204},  // arpeggiator gate
    {0x7C11, 0x103, 0x1C03, 0x805, 0x905, 0x2205},  // velocity
    {0x7C12, 0x104, 0x1C04, 0x806, 0x906, 0x2206},  // length
    {0x7C13, 0x100, 0x1C00, 0x800, 0x900, 0x2200},  // tempo
    {0x7C14, 0x101, 0x1C01, 0x801, 0x901, 0x2201},  // switch
};

bool IsArpeggiatorAlias(ParamId alias) {
  const int32_t p = alias - 0x7C00;
  return (p >= 0 && p <= 2) || (p >= 6 && p <= 9);
}

}  // namespace

void CGlobalSectionImpl::BindTo(IHostProxy* owner, const FactoryBlocks& factory, const SoundSectionSet& sounds,
                                CRTCSectionImpl* rtc, CGArraySectionImpl* patterns) {
  sounds_ = sounds;
  rtc_ = rtc;
  patterns_ = patterns;
  uint8_t* image = owner ? owner->GetDataImage() : nullptr;
  patternNames_ = std::make_unique<CStringConverterEnumArppat>(&factory.presetArpPatterns[0][0], int32_t(kPresetArpPatternCount),
                                                           image ? image + kArpPatternOffset : nullptr,
                                                           int32_t(kUserArpPatternCount));
  SectionBinding b;
  b.owner = owner;
  b.table = ResolvedTable(kGlobalTable, ModelOf(owner));
  b.code = kCodeGlobal;
  b.data = image ? image + kGlobalOffset : nullptr;
  b.size = kGlobalSize;
  b.initialData = factory.global;
  Bind(b);
}

bool CGlobalSectionImpl::AliasTarget(ParamId alias, ISection** section, ParamId* id) const {
  if (Owner() == nullptr) return false;
  const uint8_t mode = Owner()->GetHardwareMode();
  const bool arpB = patterns_ != nullptr && patterns_->GetValue(kArpSelect) != 0;
  ISection* target = sounds_.ByMode(mode);
  if (target == nullptr) return false;
  ParamId targetId = -1;
  if (IsArpeggiatorAlias(alias)) {
    constexpr ParamId kFirstA[5] = {0x900, 0xA00, 0x200, 0x1D00, 0x2300};
    constexpr ParamId kFirstB[5] = {0xA00, 0xB00, 0x200, 0x1D00, 0x2400};
    targetId = (arpB ? kFirstB : kFirstA)[mode] + (alias - 0x7C00);
  } else {
    for (const AliasRow& row : kAliasRows) {
      if (row.alias != alias) continue;
      const ParamId byMode[5] = {row.combiPlay, row.combiEdit, row.progPlay, row.progEdit, row.multi};
      targetId = byMode[mode];
    }
  }
  if (targetId < 0) return false;
  *section = target;
  *id = targetId;
  return true;
}

bool CGlobalSectionImpl::GetParamInfo(int32_t index, ParamDef* out) const {
  CUfwAutoLock lock(DataLock());
  if (!Base::GetParamInfo(index, out)) return false;
  if ((out->flags & kParamAlias) == 0) return true;
  const ParamId alias = out->id;
  ISection* target = nullptr;
  ParamId targetId = -1;
  if (!AliasTarget(alias, &target, &targetId) || !target->GetParamInfoById(targetId, out)) return false;
  out->id = alias;
  if (alias == kAliasPattern && patternNames_) ShowAsList(out, patternNames_.get());
  return true;
}

int32_t CGlobalSectionImpl::SetValueEx(ParamId id, int32_t value, uint32_t flags) {
  ISection* target = nullptr;
  ParamId targetId = -1;
  if (!AliasTarget(id, &target, &targetId)) return Base::SetValueEx(id, value, flags);
  const int32_t result = target->SetValueEx(targetId, value, flags);
  if (flags & kSetNotify) AfterSet(id, flags);
  return result;
}

DisplayText CGlobalSectionImpl::SetValueTextEx(ParamId id, const char* text, uint32_t flags) {
  ISection* target = nullptr;
  ParamId targetId = -1;
  ParamDef row;
  // The alias's own converter reads the text (the pattern list's names for 0x7C00).
  if (!AliasTarget(id, &target, &targetId) || !GetParamInfoById(id, &row) || !IsNumberRow(row) ||
      row.converter == nullptr)
    return Base::SetValueTextEx(id, text, flags);
  SetValueEx(id, row.converter->FromText(text), flags);
  return GetValueText(id);
}

void CGlobalSectionImpl::AfterSet(ParamId id, uint32_t /*flags*/) {
  PostEvent(kEventParamChanged, id);
  CRTCSectionImpl* rtc = rtc_;
  switch (id) {
    case 0x7C0E:
    case 0x7C0F:
      SetValueEx(id == 0x7C0E ? 0x7C0F : 0x7C0E, 0, kSetSilent);
      if (rtc) rtc->PostEvent(kEventParamChanged, CRTCSectionImpl::kPage);
      break;
    case 0x7C10:
    case 0x7C11:
    case 0x7C12:
    case 0x7C13:
      if (rtc) rtc->PostEvent(kEventParamChanged, 0x8009 + (id - 0x7C10));
      break;
    default:
      break;
  }
}

void CGlobalSectionImpl::ReloadAll() {
  PostEvent(kEventSectionChanged);
  if (rtc_) rtc_->PostEvent(kEventSectionChanged);
}

}  // namespace Q27Q0
