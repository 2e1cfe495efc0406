// Auditions: what is about to be overwritten is saved, the browser selects freely on the
// instrument, and at the end the choice is kept (commit) or the saved state goes back to
// the instrument and into the image (discard).
#include <cstring>

#include "synth/remote/RemoteSynthImpl.h"
#include "base/Trace.h"

namespace Q27Q0 {

namespace {

// The edit buffer and its size for a sound mode; false for modes without a sound.
bool CurrentBuffer(uint8_t soundMode, uint32_t* offset, uint32_t* size) {
  switch (soundMode) {
    case kSoundCombi:
      *offset = kCurCombiOffset, *size = kCombiSize;
      return true;
    case kSoundProgram:
      *offset = kCurProgramOffset, *size = kProgramSize;
      return true;
    case kSoundMulti:
      *offset = kCurMultiOffset, *size = kMultiSize;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CRemoteSynthImpl::BeginAudition(int type) {
  if (IsAuditioning()) return false;
  TracePrintf("RemoteSynth: BeginAudition\n");
  AuditionRecord record;
  const uint8_t soundMode = soundMode_;
  const bool global = GetMode() == kModeGlobal;
  switch (type) {
    case AUDITION_SOUND:
    case AUDITION_SOUND_NOMODE: {
      uint32_t offset = 0, size = 0;
      if (!CurrentBuffer(soundMode, &offset, &size)) return false;
      GetCurSound(record.selection);
      image_.Read(offset, record.data, size);
      sections_.RTC().GetKnobMemory(record.rtcState);
      break;
    }
    case AUDITION_DRUMKIT: {
      if (!global) return false;
      const ArraySelection s = sections_.DrumKits().GetSelection();
      record.selection[0] = static_cast<uint8_t>(s.item), record.selection[1] = static_cast<uint8_t>(s.key);
      image_.Read(DrumKitOffset(s.item), record.data, kDrumKitSize);
      break;
    }
    case AUDITION_ARPPATTERN: {
      if (!global) return false;
      const int item = sections_.ArpPatterns().GetSelection().item;
      record.selection[0] = static_cast<uint8_t>(item);
      if (item >= int(kPresetArpPatternCount))
        image_.Read(ArpPatternOffset(item - int(kPresetArpPatternCount)), record.data, kArpPatternSize);
      break;
    }
    case AUDITION_EXTCONTROL: {
      if (!global) return false;
      const int set = sections_.ExtControlSets().GetSelection().item;
      record.selection[0] = static_cast<uint8_t>(set);
      image_.Read(ExtControlSetOffset(set), record.data, kExtControlSetSize);
      break;
    }
    default:
      break;
  }
  record.imageMode = GetMode();
  record.hardwareMode = hardwareMode_;
  record.soundMode = soundMode;
  audition_ = record;
  auditionType_ = type;
  // The instrument plays the sound in its play mode while the browser selects.
  if (type == AUDITION_SOUND && link_->GetMode() != soundMode) link_->SendModeChange(soundMode);
  Post(AM_AUDITIONSTATE, type != AUDITION_NONE ? 1 : 0);
  return true;
}

bool CRemoteSynthImpl::EndAudition(bool commit) {
  if (!IsAuditioning()) return false;
  const int type = auditionType_;
  if (type == AUDITION_SOUND || type == AUDITION_SOUND_NOMODE)
    EndSoundAudition(commit, type);
  else if (!commit)
    EndArrayAudition(type);
  audition_ = AuditionRecord();
  auditionType_ = AUDITION_NONE;
  Post(AM_AUDITIONSTATE, 0);
  TracePrintf("RemoteSynth: EndAudition(%s)\n", commit ? "commit" : "discard");
  return true;
}

void CRemoteSynthImpl::EndSoundAudition(bool commit, int type) {
  const AuditionRecord& saved = audition_;
  const auto restoreModes = [&] {
    image_.SetMode(saved.imageMode);
    hardwareMode_ = saved.hardwareMode;
    soundMode_ = saved.soundMode;
  };
  if (commit) {
    if (type == AUDITION_SOUND) {
      if (link_->GetMode() != saved.hardwareMode) link_->SendModeChange(saved.hardwareMode);
      if (link_->GetMode() != saved.imageMode) link_->SendModeChange(saved.imageMode);
      // The edit buffer takes the sound the browser ended on.
      uint8_t sound[2];
      GetCurSound(sound);
      CopyStoredToCurrent(saved.soundMode, sound[0], sound[1]);
      ReloadSoundSections(saved.soundMode);
      ResetKnobs(kSetNotify);
    }
    restoreModes();
    return;
  }
  if (link_->GetMode() != saved.soundMode) link_->SendModeChange(saved.soundMode);
  uint8_t current[2];
  link_->GetCurNumber(current);
  if (current[0] != saved.selection[0] || current[1] != saved.selection[1])
    link_->SendProgramChange(saved.selection[0], saved.selection[1]);
  if (link_->GetMode() != saved.imageMode) link_->SendModeChange(saved.imageMode);
  uint32_t offset = 0, size = 0;
  if (CurrentBuffer(saved.soundMode, &offset, &size)) {
    switch (saved.soundMode) {
      case kSoundCombi:
        link_->SendCurCombiDump(saved.data, size);
        break;
      case kSoundProgram:

        link_->SendCurProgDump(saved.data, size);
        break;
      default:
        link_->SendCurMultiDump(saved.data, size);
        break;
    }
    image_.Write(offset, saved.data, size);
    StoreSelection(saved.soundMode, saved.selection[0], saved.selection[1]);
    ReloadSoundSections(saved.soundMode);
  }
  link_->Pause(100);
  sections_.RTC().RestoreKnobs(saved.rtcState, kSetNotifyAndSend);
  restoreModes();
}

void CRemoteSynthImpl::EndArrayAudition(int type) {
  const AuditionRecord& saved = audition_;
  const int item = saved.selection[0];
  switch (type) {
    case AUDITION_DRUMKIT:
      link_->SendDrumkitDump(item, saved.data, kDrumKitSize);
      image_.Write(DrumKitOffset(item), saved.data, kDrumKitSize);
      sections_.DrumKits().Select(item, saved.selection[1]);
      break;
    case AUDITION_ARPPATTERN:
      // Presets live in the instrument's memory that nothing writes.
      if (item >= int(kPresetArpPatternCount)) {
        const int user = item - int(kPresetArpPatternCount);
        link_->SendArpPatternDump(user, saved.data, kArpPatternSize);
        image_.Write(ArpPatternOffset(user), saved.data, kArpPatternSize);
      }
      sections_.ArpPatterns().Select(item, 0);
      break;
    case AUDITION_EXTCONTROL:
      link_->SendExtControlDump(item, saved.data, kExtControlSetSize);
      image_.Write(ExtControlSetOffset(item), saved.data, kExtControlSetSize);
      sections_.ExtControlSets().Select(item, 0);
      break;
    default:
      break;
  }
}

}  // namespace Q27Q0
