#include "synth/SynthSections.h"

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
  setup_.BindTo(owner);
  progEdit_.BindTo(owner, factory, &rtc_);
  progPlay_.BindTo(owner, factory, &rtc_, &progEdit_);
  combiEdit_.BindTo(owner, factory, &rtc_);
  combiPlay_.BindTo(owner, factory, &rtc_, &combiEdit_);
  multi_.BindTo(owner, factory, &rtc_);
  CGlobalSectionImpl::Links links;
  links.rtc = &rtc_;
  links.patterns = &patterns_;
  links.combiPlay = &combiPlay_;
  links.combiEdit = &combiEdit_;
  links.progPlay = &progPlay_;
  links.progEdit = &progEdit_;
  links.multi = &multi_;
  global_.BindTo(owner, factory, links);
  kits_.BindTo(owner, factory, nullptr, nullptr);
  patterns_.BindTo(owner, factory, &global_, &rtc_);
  sets_.BindTo(owner, factory, nullptr, nullptr);
  CRTCSectionImpl::ModeSections modes;
  modes.combiPlay = &combiPlay_;
  modes.combiEdit = &combiEdit_;
  modes.progPlay = &progPlay_;
  modes.progEdit = &progEdit_;
  modes.multi = &multi_;
  modes.global = &global_;
  SectionBinding rtc;
  rtc.owner = owner;
  rtc.table = ResolvedTable(kRTCTable, ModelOf(owner));
  rtc.code = kCodeCombiPlay;
  rtc.initialData = kRTCDefaultBlock;
  rtc_.BindRTC(rtc, modes);
}

ISoundSection* CSynthSections::SoundSection(int mode) {
  switch (mode) {
    case 0: return &combiPlay_;
    case 1: return &combiEdit_;
    case 2: return &progPlay_;
    case 3: return &progEdit_;
    case 4: return &multi_;
    default: return nullptr;
  }
}

RemoteResult CSynthSections::ApplyParameterChange(int sectionCode, ParamId id, int32_t value) {
  switch (sectionCode) {
    case kCodeCombiPlay: ApplyToPart(combiPlay_, id, value); break;
    case kCodeCombiEdit: ApplyToPart(combiEdit_, id, value); break;
    case kCodeProgPlay: progPlay_.ApplyReceived(id, value); break;
    case kCodeProgEdit: ApplyToPart(progEdit_, id, value); break;
    case kCodeMulti: ApplyToPart(multi_, id, value); break;
    case kCodeGlobal:
      global_.ApplyReceived(id, value);
      if (id == kAliasPattern) patterns_.FollowPattern();
      break;
    default: break;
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
