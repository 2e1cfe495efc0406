#include "synth/sections/SynthSections.h"

#include "synth/tables/ParamTableDirectory.h"

namespace Q27Q0 {

namespace {

// Applied by the part of a sound section that owns the id.
void ApplyToPart(ISoundSection& section, ParamId id, int32_t value) {
  ISection* part = nullptr;
  if (!section.FindSubSection(id, &part)) return;
  if (auto* target = dynamic_cast<IReceivedChangeTarget*>(part)) target->ApplyReceived(id, value);
}

constexpr ParamId kAliasPattern = CGlobalSectionImpl::kAliasPattern;
constexpr int kLastKit = int(kDrumKitCount) - 1;
constexpr int kLastUserPattern = int(kUserArpPatternCount) - 1;
constexpr int kLastSet = int(kExtControlSetCount) - 1;

}  // namespace

void CSynthSections::Bind(IHostProxy* owner, const FactoryBlocks& factory) {
  sounds_ = {&combiPlay_, &combiEdit_, &progPlay_, &progEdit_, &multi_};
  setup_.BindTo(owner);
  progEdit_.BindTo(owner, factory, &rtc_);
  progPlay_.BindTo(owner, factory, &rtc_, &progEdit_);
  combiEdit_.BindTo(owner, factory, &rtc_);
  combiPlay_.BindTo(owner, factory, &rtc_, &combiEdit_);
  multi_.BindTo(owner, factory, &rtc_);
  global_.BindTo(owner, factory, sounds_, &rtc_, &patterns_);
  kits_.BindTo(owner, factory, nullptr, nullptr);
  patterns_.BindTo(owner, factory, &global_, &rtc_);
  sets_.BindTo(owner, factory, nullptr, nullptr);
  SectionBinding rtc;
  rtc.owner = owner;
  rtc.table = ResolvedTable(kRTCTable, ModelOf(owner));
  rtc.code = kCodeCombiPlay;
  rtc.initialData = kRTCDefaultBlock;
  rtc_.BindRTC(rtc, sounds_, &global_);
}

RemoteResult CSynthSections::ApplyParameterChange(int sectionCode, ParamId id, int32_t value) {
  if (ISoundSection* sound = sounds_.ByMode(sectionCode)) {
    ApplyToPart(*sound, id, value);
  } else if (sectionCode == kCodeGlobal) {
    global_.ApplyReceived(id, value);
    if (id == kAliasPattern) patterns_.FollowPattern();
  }
  return QS_OK;
}

RemoteResult CSynthSections::ApplyDrumkitParameterChange(int kit, int key, int parameter, int32_t value) {
  if (kit < 0 || kit > kLastKit || key < 0 || key > 127 || parameter < 0 || parameter > 0xFF) return QE_FAIL;
  kits_.ApplyReceivedItem(kit, (key << 8) | parameter, value);
  return QS_OK;
}

RemoteResult CSynthSections::ApplyArppatParameterChange(int pattern, int parameter, int index, int32_t value) {
  if (pattern < 0 || pattern > kLastUserPattern || parameter < 0 || parameter > 0x7F) return QE_FAIL;
  const ParamId id = parameter >= 5 && parameter <= 21 ? parameter + ((index & 0xFF) << 8) : parameter;
  patterns_.ApplyReceivedItem(pattern + int(kPresetArpPatternCount), id, value);
  return QS_OK;
}

RemoteResult CSynthSections::ApplyExtControlParameterChange(int set, int parameter, int32_t value) {
  if (set < 0 || set > kLastSet || parameter < 0 || parameter > 0x7F) return QE_FAIL;
  sets_.ApplyReceivedItem(set, parameter, value);
  return QS_OK;
}

}  // namespace Q27Q0
