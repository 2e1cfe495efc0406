#include "synth/sections/CombiSections.h"

namespace Q27Q0 {

namespace {
constexpr int kCombiPlayTable = 4;
constexpr int kTimbrePlayTable = 5;
constexpr int32_t kTimbreOffset = 128;
constexpr int32_t kTimbreSize = 28;

// Combination edit parameters that play view looks at.
constexpr ParamId kEditSwitch1Mode = 0x08, kEditSwitch2Mode = 0x09;

// Combination play parameters.
constexpr ParamId kPatternA = 0x900, kPatternB = 0xA00;
constexpr ParamId kSwitch1 = 0xB00, kSwitch2 = 0xB01;
constexpr ParamId kRealtimeAB = 0xB02, kRealtimeMSB = 0xB03;
}  // namespace

const TimbralLayout CCombiEditSectionImpl::kLayout = {
    /*table*/ 2,
    /*trackTable*/ 3,
    kCodeCombiEdit,
    kCurCombiOffset,
    int32_t(kCombiSize),
    /*tracks*/ 8,
    /*trackOffset*/ 128,
    /*toneAdjustBase*/ 0x1200,
    /*toneAdjustOffset*/ 352,
    {{0x0D00, 0x0F00, 0x1000}, {0x0C00, 0x0E00, 0x0E01}},
    0xA00,
    0xB00,
    0x06,
    0x07,
    0x08,
    0x09,
    0x0E,
    0x0F,
    0x900,
    0x904,
    0x905,
    0x906,
    {{0xA0B, 0xA0A}, {0xA0D, 0xA0C}, {0xB0B, 0xB0A}, {0xB0D, 0xB0C}},
};

void CCombiPlaySectionImpl::BindTo(IHostProxy* owner, const FactoryBlocks& factory, CRTCSectionImpl* rtc,
                                   CCombiEditSectionImpl* edit) {
  edit_ = edit;
  const int model = ModelOf(owner);
  uint8_t* buffer = owner ? owner->GetDataImage() + kCurCombiOffset : nullptr;
  SectionBinding b;
  b.owner = owner;
  b.table = ResolvedTable(kCombiPlayTable, model);
  b.code = kCodeCombiPlay;
  b.data = buffer;
  b.size = kCombiSize;
  b.initialData = factory.combi;
  BindSound(b, rtc, factory);
  for (int32_t t = 0; t < kTimbres; ++t) {
    SectionBinding tb = b;
    tb.table = ResolvedTable(kTimbrePlayTable, model);
    tb.idBase = t << 8;
    tb.data = buffer ? buffer + kTimbreOffset + kTimbreSize * t : nullptr;
    tb.size = kTimbreSize;
    tb.initialData = factory.combi + kTimbreOffset + kTimbreSize * t;
    timbres_.At(t)->Bind(tb);
  }
}

bool CCombiPlaySectionImpl::FindSubSection(ParamId id, ISection** out) {
  if (out == nullptr) return false;
  if (id >= 0 && id <= 0x07FF) {
    *out = timbres_.At(id >> 8);
    return *out != nullptr;
  }
  *out = this;
  return true;
}

bool CCombiPlaySectionImpl::GetParamInfo(int32_t index, ParamDef* out) const {
  CUfwAutoLock lock(DataLock());
  if (!Base::GetParamInfo(index, out)) return false;
  switch (out->id) {
    case kPatternA:
    case kPatternB:
      if (PatternNames()) ShowAsList(out, PatternNames());
      break;
    case kSwitch1:
      ReadOnlyWhileMomentary(out, edit_, kEditSwitch1Mode);
      break;
    case kSwitch2:
      ReadOnlyWhileMomentary(out, edit_, kEditSwitch2Mode);
      break;
    default:
      break;
  }
  return true;
}

void CCombiPlaySectionImpl::AfterSet(ParamId id, uint32_t /*flags*/) {
  PostEvent(kEventParamChanged, id);
  switch (id) {
    case kRealtimeAB:
    case kRealtimeMSB:
      ClearPartner(id, kRealtimeAB, kRealtimeMSB);
      TellRTC(CRTCSectionImpl::kPage);
      break;
    case 0x800:
      TellRTC(CRTCSectionImpl::kTempo);
      break;
    case 0x804:
    case 0x805:
    case 0x806:
      TellRTC(0x8009 + (id - 0x804));
      break;
    default:
      break;
  }
}

void CCombiPlaySectionImpl::ReloadAll() {
  for (CStdSectionImpl& timbre : timbres_) timbre.PostEvent(kEventSectionChanged);
  PostEvent(kEventSectionChanged);
  TellRTCChanged();
}

}  // namespace Q27Q0
