#include "synth/sections/ProgramSections.h"

#include "synth/tables/NameTables.h"

namespace Q27Q0 {

namespace {

constexpr int kProgramEditTable = 0;
constexpr int kProgramPlayTable = 1;

// Program edit parameters.
constexpr ParamId kOscMode = 0x01;  // 0 single, 1 double, 2 drums
constexpr int32_t kOscDouble = 1, kOscDrums = 2;
constexpr ParamId kBusSelect = 0x07;
constexpr ParamId kUseKitSetting = 0x08;
constexpr ParamId kUseKitSetting2 = 0x0E05;
constexpr ParamId kSwitch1 = 0x0E, kSwitch2 = 0x0F;          // on/off
constexpr ParamId kSwitch1Mode = 0x10, kSwitch2Mode = 0x11;  // toggle/momentary
constexpr ParamId kRealtimeAB = 0x16, kRealtimeMSB = 0x19;
constexpr ParamId kRiff = 0x17;
constexpr ParamId kPattern = 0x1D00;
constexpr ParamId kFirstOsc2 = 0x0F00, kLastOsc2 = 0x1BFF;

// Program play parameters.
constexpr ParamId kPlayPattern = 0x200;
constexpr ParamId kPlaySwitch1 = 0x300, kPlaySwitch2 = 0x301;
constexpr ParamId kPlayRealtimeAB = 0x302, kPlayRealtimeMSB = 0x303;

constexpr OrderedPair kProgramPairs[] = {
    {0x20C, 0x20D},    // velocity zone of oscillator 1
    {0xF0C, 0xF0D},    // and of oscillator 2
    {0x1D0B, 0x1D0A},  // arpeggio keys
    {0x1D0D, 0x1D0C},  // arpeggio velocities
};

const CEffectUnits::Layout kProgramEffects = {{0x1F00, 0x2100, 0x2200}, {0x1E00, 0x2000, 0x2001}};

bool IsSampleNumber(ParamId id) { return id == 0x201 || id == 0x206 || id == 0xF01 || id == 0xF06; }
bool IsStartOffset(ParamId id) { return id == 0x202 || id == 0x207 || id == 0xF02 || id == 0xF07; }
// Rows without meaning for a drum kit.
bool IsOscillatorOnly(ParamId id) {
  return (id >= 0x202 && id <= 0x204) || (id >= 0x206 && id <= 0x209) || id == 0x20B;
}

// Followers of the arpeggiator and tempo rows on the real-time-control page.
ParamId RTCFollower(ParamId id, ParamId tempo, ParamId gate, ParamId velocity, ParamId length) {
  if (id == tempo) return CRTCSectionImpl::kTempo;
  if (id == gate) return 0x8009;
  if (id == velocity) return 0x800A;
  if (id == length) return 0x800B;
  return 0;
}

void MakeReadOnly(ParamDef* row) { row->flags |= kParamReadOnly | kParamReadOnly2; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Play view

void CProgPlaySectionImpl::BindTo(IHostProxy* owner, const FactoryBlocks& factory, CRTCSectionImpl* rtc,
                                  CProgEditSectionImpl* edit) {
  edit_ = edit;
  SectionBinding b;
  b.owner = owner;
  b.table = ResolvedTable(kProgramPlayTable, ModelOf(owner));
  b.code = kCodeProgPlay;
  b.data = owner ? owner->GetDataImage() + kCurProgramOffset : nullptr;
  b.size = kProgramSize;
  b.initialData = factory.program;
  BindSound(b, rtc, factory);
}

bool CProgPlaySectionImpl::GetParamInfo(int32_t index, ParamDef* out) const {
  CUfwAutoLock lock(DataLock());
  if (!Base::GetParamInfo(index, out)) return false;
  if (out->flags & kParamPrivateBlock) out->data = const_cast<uint8_t*>(performance_);
  switch (out->id) {
    case kPlayPattern:
      if (PatternNames()) ShowAsList(out, PatternNames());
      break;
    case kPlaySwitch1:
      ReadOnlyWhileMomentary(out, edit_, kSwitch1Mode);
      break;
    case kPlaySwitch2:
      ReadOnlyWhileMomentary(out, edit_, kSwitch2Mode);
      break;
    default:
      break;
  }
  return true;
}

void CProgPlaySectionImpl::AfterSet(ParamId id, uint32_t /*flags*/) {
  PostEvent(kEventParamChanged, id);
  if (id == kPlayRealtimeAB || id == kPlayRealtimeMSB) {
    ClearPartner(id, kPlayRealtimeAB, kPlayRealtimeMSB);
    TellRTC(CRTCSectionImpl::kPage);
  } else if (const ParamId f = RTCFollower(id, 0x100, 0x102, 0x103, 0x104)) {
    TellRTC(f);
  }
}

void CProgPlaySectionImpl::ReloadAll() {
  PostEvent(kEventSectionChanged);
  TellRTCChanged();
}

void CProgPlaySectionImpl::ClearPerformance() {
  {
    CUfwAutoLock lock(DataLock());
    std::memset(performance_, 0, sizeof performance_);
  }
  PostEvent(kEventSectionChanged);
}

// ---------------------------------------------------------------------------------------
// Edit view

void CProgEditSectionImpl::BindTo(IHostProxy* owner, const FactoryBlocks& factory, CRTCSectionImpl* rtc) {
  const int model = ModelOf(owner);
  uint8_t* image = owner ? owner->GetDataImage() : nullptr;
  const NameList riffs = GetRiffNames();
  const SampleNameTable multisamples = GetMultisampleNames(model);
  riffs_ = std::make_unique<CStringConverterEnumRiffNames>(riffs.names, riffs.count);
  multisamples_ = std::make_unique<CStringConverterEnumMSDS>(multisamples.entries, multisamples.count);
  kits_ = std::make_unique<CStringConverterEnumDKit>(image ? image + kDrumKitOffset : nullptr, int32_t(kDrumKitCount),
                                                     &factory.presetDrumKits[0][0], int32_t(kPresetDrumKitCount));
  SectionBinding b;
  b.owner = owner;
  b.table = ResolvedTable(kProgramEditTable, model);
  b.code = kCodeProgEdit;
  b.data = image ? image + kCurProgramOffset : nullptr;
  b.size = kProgramSize;
  b.initialData = factory.program;
  BindSound(b, rtc, factory);
  effects_.Bind(owner, model, kCodeProgEdit, b.data, kProgramEffects, factory);
  RebindEffects();
}

std::span<const OrderedPair> CProgEditSectionImpl::Pairs() const { return kProgramPairs; }

bool CProgEditSectionImpl::FindSubSection(ParamId id, ISection** out) {
  if (out == nullptr) return false;
  CFXSectionImpl* unit = effects_.ByHighByte(id);
  *out = unit ? static_cast<ISection*>(unit) : this;
  return true;
}

int32_t CProgEditSectionImpl::OscillatorMode() const { return GetValue(kOscMode); }

bool CProgEditSectionImpl::GetParamInfo(int32_t index, ParamDef* out) const {
  CUfwAutoLock lock(DataLock());
  if (!Base::GetParamInfo(index, out)) return false;
  const ParamId id = out->id;
  if (id == -1 || id == kOscMode) return true;

  if (id >= kFirstOsc2 && id <= kLastOsc2 && OscillatorMode() != kOscDouble) MakeReadOnly(out);
  if (IsSampleNumber(id)) {
    ShowAsList(out, OscillatorMode() == kOscDrums ? static_cast<const IStringConverter*>(kits_.get())
                                                  : multisamples_.get());
  } else if (IsStartOffset(id)) {
    // A start offset needs a multisample that has one; the number is read as stored.
    if (OscillatorMode() == kOscDrums) {
      MakeReadOnly(out);
    } else {
      ParamDef sample;
      const IAccessorI* acc = nullptr;
      if (Base::GetParamInfo(Base::GetParamIndex(id - 1), &sample)) acc = NumericAccessor(sample.accessor);
      const int32_t number = acc ? acc->Get(sample.data, sample.offset) : -1;
      if (number < 0 || number >= multisamples_->Count() || multisamples_->Flag(number) == 0) MakeReadOnly(out);
    }
  }
  if (IsOscillatorOnly(id) && OscillatorMode() == kOscDrums) MakeReadOnly(out);
  switch (id) {
    case kBusSelect:
      if (OscillatorMode() == kOscDrums && GetValue(kUseKitSetting) != 0) MakeReadOnly(out);
      break;
    case kUseKitSetting:
    case kUseKitSetting2:
      if (OscillatorMode() != kOscDrums) MakeReadOnly(out);
      break;
    case kSwitch1:
      ReadOnlyWhileMomentary(out, this, kSwitch1Mode);
      break;
    case kSwitch2:
      ReadOnlyWhileMomentary(out, this, kSwitch2Mode);
      break;
    case kRiff:
      ShowAsList(out, riffs_.get());
      break;
    case kPattern:
      if (PatternNames()) ShowAsList(out, PatternNames());
      break;
    default:
      break;
  }
  return true;
}

void CProgEditSectionImpl::AfterSet(ParamId id, uint32_t /*flags*/) {
  PostEvent(kEventParamChanged, id);
  auto refresh = [this](ParamId target) { PostEvent(kEventParamRefresh, target); };
  if (const int unit = effects_.UnitOfType(id); unit >= 0) {
    effects_.Unit(unit).ChangeType(static_cast<uint32_t>(GetValue(id)));
    return;
  }
  if (IsSampleNumber(id)) {
    refresh(id + 1);
    return;
  }
  if (const ParamId f = RTCFollower(id, 0x1C00, 0x1C02, 0x1C03, 0x1C04)) {
    TellRTC(f);
    return;
  }
  switch (id) {
    case kOscMode:
      ReloadAll();
      refresh(kUseKitSetting);
      refresh(kUseKitSetting2);
      break;
    case kUseKitSetting:
      refresh(kBusSelect);
      break;
    case kSwitch1Mode:
    case kSwitch2Mode: {
      const ParamId sw = id == kSwitch1Mode ? kSwitch1 : kSwitch2;
      SetValueEx(sw, 0, kSetOverride);
      refresh(sw);
      break;
    }
    case kRealtimeAB:
    case kRealtimeMSB:
      ClearPartner(id, kRealtimeAB, kRealtimeMSB);
      TellRTC(CRTCSectionImpl::kPage);
      break;
    default:
      break;
  }
}

void CProgEditSectionImpl::ReloadAll() {
  RebindEffects();
  effects_.Reload();
  PostEvent(kEventSectionChanged);
  TellRTCChanged();
}

}  // namespace Q27Q0
