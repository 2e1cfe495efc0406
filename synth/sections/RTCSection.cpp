#include "synth/sections/RTCSection.h"

#include <cstring>
#include <string>

#include "base/MIDIIOCommon.h"
#include "synth/image/SynthMode.h"
#include "synth/tables/ParamTableDirectory.h"
#include "synth/tables/SetupTables.h"

namespace Q27Q0 {

namespace {

constexpr ParamId kMultiControlTrack = 0xFF16;
constexpr ParamId kTrackMIDIChannel = 0x04;

// Controllers of CUTOFF, RESO/HPF, EG-INT and EG-RLS.
constexpr int32_t kFilterKnobCC[4] = {74, 71, 79, 72};

// What a knob assignment sends: a controller number, or one of these.
constexpr uint8_t kAssignNone = 255;
constexpr uint8_t kAssignMasterVolume = 254;
constexpr int32_t kAssignmentCount = 125;
constexpr uint8_t kAssignFirst[29] = {255, 17, 19, 20, 21, 254, 5,  7,  8,  10, 11, 12, 13, 74, 71,
                                      79,  73, 75, 70, 72, 76,  77, 78, 80, 81, 82, 83, 93, 91};

uint8_t AssignedController(int32_t a) { return a < 29 ? kAssignFirst[a] : static_cast<uint8_t>(a - 29); }

// Knob assignment ids of the edit section of each sound mode, for knobs 1-B to 4-B.
constexpr ParamId kProgKnobAssign = 0x12;
constexpr ParamId kCombiKnobAssign = 0x0A;
constexpr ParamId kMultiKnobAssign = 0x09;

}  // namespace

CRTCSectionImpl::CRTCSectionImpl() {
  std::memcpy(block_, kRTCDefaultBlock, sizeof block_);
  std::memset(knobMemory_, 0, sizeof knobMemory_);
}

void CRTCSectionImpl::BindRTC(SectionBinding binding, const SoundSectionSet& sounds, ISection* global) {
  sections_ = sounds;
  global_ = global;
  binding.data = block_;
  binding.size = sizeof block_;
  Bind(binding);
}

bool CRTCSectionImpl::ModeRowOf(uint8_t mode, ModeRow* out) const {
  // Per mode: realtime controls A/B and C, arpeggiator gate, velocity, length, tempo.
  static constexpr ParamId kIds[kModeGlobal + 1][6] = {
      {0xB02, 0xB03, 0x804, 0x805, 0x806, 0x800},       // combination play
      {0x0E, 0x0F, 0x904, 0x905, 0x906, 0x900},         // combination edit
      {0x302, 0x303, 0x102, 0x103, 0x104, 0x100},       // program play
      {0x16, 0x19, 0x1C02, 0x1C03, 0x1C04, 0x1C00},     // program edit
      {0x0D, 0x0E, 0x2204, 0x2205, 0x2206, 0x2200},     // multi
      {},                                               // (none)
      {0x7C0E, 0x7C0F, 0x7C10, 0x7C11, 0x7C12, 0x7C13}, // global: the aliases
  };
  if (!IsKnownMode(mode)) return false;
  out->section = mode == kModeGlobal ? global_ : sections_.ByMode(mode);
  const ParamId* ids = kIds[mode];
  *out = {out->section, ids[0], ids[1], {ids[2], ids[3], ids[4], ids[5]}};
  return out->section != nullptr;
}

int32_t CRTCSectionImpl::GetValue(ParamId id) const {
  ModeRow row;
  const bool inTable = Owner() != nullptr && ModeRowOf(Owner()->GetMode(), &row);
  if (id == kPage) {
    if (!inTable) return 0;
    if (row.section->GetValue(row.msb) != 0) return 2;
    return row.section->GetValue(row.ab) != 0 ? 1 : 0;
  }
  if (const int32_t f = FollowIndex(id); f != 0 && inTable) return row.section->GetValue(row.follow[f - 1]);
  return Base::GetValue(id);
}

int32_t CRTCSectionImpl::SetValueEx(ParamId id, int32_t value, uint32_t flags) {
  const int32_t result = Base::SetValueEx(id, value, flags);
  if (GetParamIndex(id) < 0) return result;
  ModeRow row;
  const bool inTable = Owner() != nullptr && ModeRowOf(Owner()->GetMode(), &row);
  if (id == kPage) {
    if (inTable) {
      if (value >= 2) {
        row.section->SetValueEx(row.ab, 0, kSetSilent);
        row.section->SetValueEx(row.msb, 1, flags);
      } else {
        row.section->SetValueEx(row.msb, 0, kSetSilent);
        row.section->SetValueEx(row.ab, value != 0 ? 1 : 0, flags);
      }
    }
    PostEvent(kEventSectionChanged);
  } else if (id >= kCutoff && id <= kKnob4B) {
    if (flags & kSetSend) SendKnob(id, result);
    const int32_t track = CurrentMultiTrack();
    CUfwAutoLock lock(DataLock());
    knobMemory_[track][id - kCutoff] = static_cast<uint8_t>((result & 0x7F) | kTouched);
  } else if (const int32_t f = FollowIndex(id); f != 0 && inTable) {
    row.section->SetValueEx(row.follow[f - 1], value, flags);
  }
  return result;
}

// PAGE and the followed values show what the sound holds, like GetValue; a typed text
// reaches the sound like a set value.
DisplayText CRTCSectionImpl::GetValueText(ParamId id) const {
  if (id != kPage && FollowIndex(id) == 0) return Base::GetValueText(id);
  ParamDef row;
  if (!GetParamInfoById(id, &row) || row.converter == nullptr) return DisplayText();
  return row.converter->ToText(GetValue(id));
}

DisplayText CRTCSectionImpl::SetValueTextEx(ParamId id, const char* text, uint32_t flags) {
  ParamDef row;
  if (!GetParamInfoById(id, &row) || row.converter == nullptr) return DisplayText();
  if (IsReadOnlyRow(row) && (flags & kSetOverride) == 0) return DisplayText();
  int32_t typed = 0;
  if (row.converter->ReadTyped(text, &typed)) SetValueEx(id, ClampToRow(typed, row), flags);
  return GetValueText(id);
}

bool CRTCSectionImpl::InMultiMode() const { return Owner() != nullptr && Owner()->GetHardwareMode() == kModeMulti; }

int32_t CRTCSectionImpl::CurrentMultiTrack() const {
  if (!InMultiMode() || sections_.multi == nullptr) return 0;
  const int32_t track = sections_.multi->GetValue(kMultiControlTrack);
  return track >= 0 && track < kTracks ? track : 0;
}

int32_t CRTCSectionImpl::KnobChannel() const {
  IRemoteMIDI* link = Link();
  const int32_t global = link ? link->GetGlobalChannel() : 0;
  if (!InMultiMode() || sections_.multi == nullptr) return global;
  const ParamId id = ((CurrentMultiTrack() + 1) << 8) | kTrackMIDIChannel;
  ISection* track = nullptr;
  if (!sections_.multi->FindSubSection(id, &track) || track == nullptr) return global;
  const int32_t channel = track->GetValue(id);
  return channel >= 0 && channel <= 15 ? channel : global;
}

int32_t CRTCSectionImpl::KnobAssignment(int knob) const {
  const uint8_t soundMode = Owner() ? Owner()->GetSoundMode() : uint8_t{kNoSound};
  switch (soundMode) {
    case kSoundProgram:
      return sections_.progEdit ? sections_.progEdit->GetValue(kProgKnobAssign + knob) : 0;
    case kSoundCombi:
      return sections_.combiEdit ? sections_.combiEdit->GetValue(kCombiKnobAssign + knob) : 0;
    case kSoundMulti:
      return sections_.multi ? sections_.multi->GetValue(kMultiKnobAssign + knob) : 0;
    default:
      return 0;
  }
}

void CRTCSectionImpl::SendControlChange(int32_t channel, int32_t controller, int32_t value) {
  IRemoteMIDI* link = Link();
  if (link == nullptr) return;
  const uint8_t message[3] = {static_cast<uint8_t>(0xB0 | (channel & 0x0F)), static_cast<uint8_t>(controller & 0x7F),
                              static_cast<uint8_t>(value & 0x7F)};
  link->SendShortMessage(MIDIIO::NowMicros(), message, 3);
}

void CRTCSectionImpl::SendKnob(ParamId id, int32_t value) {
  if (id < kKnob1B) {
    SendControlChange(KnobChannel(), kFilterKnobCC[id - kCutoff], value);
    return;
  }
  const int32_t a = KnobAssignment(id - kKnob1B);
  if (a < 0 || a >= kAssignmentCount) return;
  const uint8_t controller = AssignedController(a);
  if (controller == kAssignNone) return;
  if (controller == kAssignMasterVolume) {
    if (IRemoteMIDI* link = Link()) link->SendMasterVolume(value);
    return;
  }
  SendControlChange(KnobChannel(), controller, value);
}

void CRTCSectionImpl::GetKnobMemory(uint8_t out[kKnobMemorySize]) const {
  CUfwAutoLock lock(DataLock());
  std::memcpy(out, knobMemory_, kKnobMemorySize);
}

void CRTCSectionImpl::RestoreKnobs(const uint8_t memory[kKnobMemorySize], uint32_t flags) {
  uint8_t knobs[kTracks][kKnobs];
  std::memcpy(knobs, memory, sizeof knobs);
  {
    CUfwAutoLock lock(DataLock());
    std::memcpy(knobMemory_, knobs, sizeof knobMemory_);
  }
  auto resend = [&](int track, uint32_t f) {
    for (int k = 0; k < kKnobs; ++k)
      if (knobs[track][k] & kTouched) SetValueEx(kCutoff + k, knobs[track][k] & 0x7F, f);
  };
  if (!InMultiMode() || sections_.multi == nullptr) {
    resend(0, flags);
    return;
  }
  const int32_t current = sections_.multi->GetValue(kMultiControlTrack);
  for (int t = 0; t < kTracks; ++t) {
    sections_.multi->SetValueEx(kMultiControlTrack, t, kSetSilent);
    resend(t, t == current ? flags : flags & ~uint32_t{kSetNotify});
  }
  sections_.multi->SetValueEx(kMultiControlTrack, current, kSetSilent);
}

// ---------------------------------------------------------------------------------------
// The control-change mirror

namespace {

constexpr int32_t kKnobCentre = 64;


// Track parameters, and the sections' pan and control channel.
constexpr ParamId kTrackPan = 0x01, kTrackVolume = 0x02, kTrackStatus = 0x03, kTrackPortamento = 0x09;
constexpr ParamId kTrackSend1 = 0x29, kTrackSend2 = 0x2A;
constexpr ParamId kCombiPan = 0x0C02, kCombiControlChannel = 0x0C06;
constexpr ParamId kMultiPan = 0x2502, kMultiControlChannel = 0x2506;
constexpr int32_t kGlobalChannelValue = 16, kAnyTrackValue = 17;
constexpr int32_t kPortamentoOff = -1;
constexpr int kCombiTracks = 8;

ParamId TrackId(int track, ParamId p) { return ((track + 1) << 8) | p; }

int32_t TrackValue(ISoundSection* sound, int track, ParamId p) {
  ISection* part = nullptr;
  const ParamId id = TrackId(track, p);
  return sound->FindSubSection(id, &part) && part != nullptr ? part->GetValue(id) : 0;
}

void SetTrackValue(ISoundSection* sound, int track, ParamId p, int32_t value) {
  ISection* part = nullptr;
  const ParamId id = TrackId(track, p);
  if (sound->FindSubSection(id, &part) && part != nullptr) part->SetValueEx(id, value, kSetNotify);
}

}  // namespace

bool CRTCSectionImpl::ControlChannelMatches(ISoundSection* sound, int tracks, ParamId controlChannel, int channel,
                                            int global, bool allowAny) const {
  int32_t cc = sound->GetValue(controlChannel);
  if (cc == kGlobalChannelValue) cc = global;
  if (cc == kAnyTrackValue) {
    if (!allowAny) return false;
    for (int t = 0; t < tracks; ++t) {
      int32_t ch = TrackValue(sound, t, kTrackMIDIChannel);
      if (ch == kGlobalChannelValue) ch = global;
      if (ch == channel) return true;
    }
    return false;
  }
  return cc == channel;
}

void CRTCSectionImpl::MirrorToTracks(ISoundSection* sound, int tracks, int controller, int value, bool multi,
                                     int channel) {
  const int global = Link() ? Link()->GetGlobalChannel() : 0;
  for (int t = 0; t < tracks; ++t) {
    const int32_t ch = TrackValue(sound, t, kTrackMIDIChannel);
    const int32_t status = TrackValue(sound, t, kTrackStatus);
    const bool reached = multi ? ch == channel && (status == 0 || status == 2)
                               : (ch == kGlobalChannelValue || ch == global) && status == 0;
    if (!reached) continue;
    switch (controller) {
      case 5:
        if (TrackValue(sound, t, kTrackPortamento) != kPortamentoOff) SetTrackValue(sound, t, kTrackPortamento, value);
        break;
      case 7:
        SetTrackValue(sound, t, kTrackVolume, value);
        break;
      case 10:
        SetTrackValue(sound, t, kTrackPan, value == 0 ? 1 : value);
        break;
      case 91:
        SetTrackValue(sound, t, kTrackSend2, value);
        break;
      case 93:
        SetTrackValue(sound, t, kTrackSend1, value);
        break;
      default:
        break;
    }
  }
}

void CRTCSectionImpl::MirrorControlChange(int status, int controller, int value) {
  if ((status & 0xF0) != 0xB0) return;
  const int channel = status & 0x0F;
  value &= 0x7F;
  if (channel == KnobChannel()) {
    for (int i = 0; i < 4; ++i)
      if (controller == kFilterKnobCC[i]) SetValueEx(kCutoff + i, value, kSetNotify);
    for (int knob = 0; knob < 4; ++knob) {
      const int32_t a = KnobAssignment(knob);
      if (a < 0 || a >= kAssignmentCount) continue;
      if (AssignedController(a) == controller) SetValueEx(kKnob1B + knob, value, kSetNotify);
    }
  }
  if (Owner() == nullptr) return;
  const int global = Link() ? Link()->GetGlobalChannel() : 0;
  const uint8_t hardwareMode = Owner()->GetHardwareMode();
  if (hardwareMode == kModeMulti && sections_.multi != nullptr) {
    if (controller == 5 || controller == 7 || controller == 10 || controller == 91 || controller == 93) {
      MirrorToTracks(sections_.multi, kTracks, controller, value, true, channel);
    } else if (controller == 8 &&
               ControlChannelMatches(sections_.multi, kTracks, kMultiControlChannel, channel, global, true)) {
      sections_.multi->SetValueEx(kMultiPan, value, kSetNotify);
    }
  } else if ((hardwareMode == kModeCombiEdit || hardwareMode == kModeCombiPlay) && sections_.combiEdit != nullptr) {
    const bool edit = hardwareMode == kModeCombiEdit;
    if (edit && channel == global && (controller == 5 || controller == 10 || controller == 91 || controller == 93)) {
      MirrorToTracks(sections_.combiEdit, kCombiTracks, controller, value, false, channel);
    } else if (controller == 8 &&
               ControlChannelMatches(sections_.combiEdit, kCombiTracks, kCombiControlChannel, channel, global, edit)) {
      sections_.combiEdit->SetValueEx(kCombiPan, value, kSetNotify);
    }
  }
}

void CRTCSectionImpl::ResetKnobValues(uint32_t flags) {
  for (ParamId id = kCutoff; id <= kKnob4B; ++id) Base::SetValueEx(id, kKnobCentre, flags);
  CUfwAutoLock lock(DataLock());
  std::memset(knobMemory_, 0, sizeof knobMemory_);
}

}  // namespace Q27Q0
