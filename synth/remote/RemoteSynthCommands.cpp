// Commands by code (transfers, writes, user scales, the setup, the hardware backup) and
// the stream operations: editor data saved and loaded in the file formats, and the host
// session kept until the instrument is there.
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "synth/params/DisplayHelpers.h"
#include "synth/remote/RemoteSynthImpl.h"
#include "synth/files/FileIO.h"
#include "synth/files/FileInStream.h"
#include "base/ReplaceFile.h"
#include "base/Trace.h"

namespace Q27Q0 {

namespace {

constexpr int kAll = -1;
constexpr int kUserScaleCount = 16;
constexpr uint32_t kUserScaleOffset = 8;  // in the global block
constexpr uint32_t kUserScaleSize = 12;

// Setup switches and bank filters.
constexpr ParamId kFilterAll = 0x8100, kFilterProg = 0x8200, kFilterProgBank = 0x8300, kFilterCombi = 0x8500,
                  kFilterCombiBank = 0x8600, kFilterMulti = 0x8800, kFilterDrumkit = 0x8A00, kFilterArpPat = 0x8C00,
                  kFilterGlobal = 0x8E00;

// A range of stored sounds: all (bank -1), one bank (number -1) or one sound.
struct SoundRange {
  int64_t offset = -1;
  uint32_t size = 0;
};

SoundRange StoredRange(SoundMode kind, int model, int bank, int number) {
  SoundRange r;
  switch (kind) {
    case kSoundCombi:
      if (bank == kAll) return {kCombiOffset, kAllCombisSize};
      if (number == kAll) return {CombiOffset(bank, 0), kCombiBankSize};
      return {CombiOffset(bank, number), kCombiSize};
    case kSoundProgram:
      if (bank == kAll) return {kProgramOffset, AllProgramsSize(model)};
      if (number == kAll) return {ProgramOffset(bank, 0), kProgramBankSize};
      return {ProgramOffset(bank, number), kProgramSize};
    case kSoundMulti:
      if (number == kAll) return {kMultiOffset, kAllMultisSize};
      return {MultiOffset(number), kMultiSize};
    default:
      return r;
  }
}

// The limits of the sound commands: banks the model has, numbers up to 127, -1 for all.
bool InLimits(SoundMode kind, int model, int bank, int number) {
  if (number < kAll || number > 127) return false;
  switch (kind) {
    case kSoundCombi:
      return bank >= kAll && bank <= int(kCombiBankCount) - 1;
    case kSoundProgram:
      return bank >= kAll && bank < int(ProgramBankCount(model));
    case kSoundMulti:
      return true;
    default:
      return false;
  }
}

uint32_t CurrentOffset(SoundMode kind) {
  return kind == kSoundCombi ? kCurCombiOffset : kind == kSoundProgram ? kCurProgramOffset : kCurMultiOffset;
}
uint32_t SoundSize(SoundMode kind) {
  return kind == kSoundCombi ? kCombiSize : kind == kSoundProgram ? kProgramSize : kMultiSize;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Commands

bool CRemoteSynthImpl::SendSound(int mode, int bank, int number, int flags) {
  const SoundMode kind = SoundModeOf(mode);
  if (kind == kNoSound) return true;
  if (!InLimits(kind, model_, bank, number)) return false;
  if (flags & CMDF_STORED) {
    const SoundRange range = StoredRange(kind, model_, bank, number);
    std::vector<uint8_t> data(range.size);
    if (!image_.Read(range.offset, data.data(), range.size)) return false;
    const uint32_t n = range.size;
    RemoteResult r = QE_FAIL;
    if (kind == kSoundCombi) r = link_->SendCombiDump(bank, bank == kAll ? kAll : number, data.data(), n);
    else if (kind == kSoundProgram) r = link_->SendProgDump(bank, bank == kAll ? kAll : number, data.data(), n);
    else r = link_->SendMultiDump(number, data.data(), n);
    if (r < 0) return false;
  }
  if (flags & CMDF_CURRENT) {
    std::vector<uint8_t> current(SoundSize(kind));
    image_.Read(CurrentOffset(kind), current.data(), current.size());
    const uint32_t n = static_cast<uint32_t>(current.size());
    const RemoteResult r = kind == kSoundCombi   ? link_->SendCurCombiDump(current.data(), n)
                           : kind == kSoundProgram ? link_->SendCurProgDump(current.data(), n)
                                               : link_->SendCurMultiDump(current.data(), n);
    return r >= 0;
  }
  return true;
}

bool CRemoteSynthImpl::ReceiveSound(int mode, int bank, int number, int flags) {
  const SoundMode kind = SoundModeOf(mode);
  if (kind == kNoSound) return true;
  if (!InLimits(kind, model_, bank, number)) return false;
  if (flags & CMDF_STORED) {
    const int n = bank == kAll ? kAll : number;
    const RemoteResult r = kind == kSoundCombi   ? link_->RequestCombiDump(bank, n)
                           : kind == kSoundProgram ? link_->RequestProgDump(bank, n)
                                               : link_->RequestMultiDump(number);
    if (r < 0) return false;
    link_->Pause(100);
  }
  if (flags & CMDF_CURRENT) {
    const RemoteResult r = kind == kSoundCombi   ? link_->RequestCurCombiDump()
                           : kind == kSoundProgram ? link_->RequestCurProgDump()
                                               : link_->RequestCurMultiDump();
    return r >= 0;
  }
  return true;
}

bool CRemoteSynthImpl::WriteSound(int mode, int bank, int number) {
  const SoundMode kind = SoundModeOf(mode);
  if (kind == kNoSound || number < 0 || number > 127 || bank < 0) return false;
  if (kind == kSoundCombi && bank >= int(kCombiBankCount)) return false;
  if (kind == kSoundMulti && bank != 0) return false;
  if (kind == kSoundProgram && bank >= int(ProgramBankCount(model_))) return false;
  const uint32_t size = SoundSize(kind);
  std::vector<uint8_t> current(size);
  RemoteResult r = QS_OK;
  if (!connected_) {
    // Offline the image stands for the instrument's memory: the buffer goes into the
    // slot and travels with the image to files, the song and the next connection.
    image_.Read(CurrentOffset(kind), current.data(), size);
  } else if (kind == kSoundProgram) {
    if (GetMode() == kModeProgramPlay) {
      link_->SendModeChange(kModeProgramEdit);
      link_->SendModeChange(kModeProgramPlay);
    }
    // The instrument's edit buffer replaces ours, keeping the name and category the
    // user gave it here, and the knobs he turned.
    CProgEditSectionImpl& edit = sections_.ProgEdit();
    const std::string name(edit.GetValueText(kNameParam).Full());
    const int32_t category = edit.GetValue(kCategoryParam);
    uint8_t knobs[CRTCSectionImpl::kKnobMemorySize];
    sections_.RTC().GetKnobMemory(knobs);
    link_->RequestCurProgDump();
    edit.SetValueTextEx(kNameParam, name.c_str(), kSetSilent);
    edit.SetValueEx(kCategoryParam, category, kSetSilent);
    image_.Read(kCurProgramOffset, current.data(), size);
    r = link_->SendCurProgDump(current.data(), size);
    if (r >= 0) {
      sections_.RTC().RestoreKnobs(knobs, kSetSend);
      r = link_->RequestProgWrite(bank, number);
    }
  } else {
    image_.Read(CurrentOffset(kind), current.data(), size);
    r = kind == kSoundCombi ? link_->SendCurCombiDump(current.data(), size) : link_->SendCurMultiDump(current.data(), size);
    if (r >= 0) r = kind == kSoundCombi ? link_->RequestCombiWrite(bank, number) : link_->RequestMultiWrite(number);
  }
  // What the instrument refused stays out of the editor's stored slot.
  if (r < 0) return false;
  const SoundRange slot = StoredRange(kind, model_, bank, number);
  image_.Write(slot.offset, current.data(), size);
  // The instrument takes the knobs into what it stores and centres them; offline they
  // were not stored and stay where they are.
  if (connected_) ResetKnobs(kSetNotify);
  const int dataKind = kind == kSoundCombi ? 0 : kind == kSoundProgram ? 2 : 4;
  Post(AM_DATACHANGED, (dataKind << 16) | ((bank & 0xFF) << 8) | (number & 0xFF));
  return true;
}

bool CRemoteSynthImpl::WasCancelled() { return link_ != nullptr && link_->GetCancelCount() != cancelMark_; }

bool CRemoteSynthImpl::ExecCommand(int code, int kindOrIndex, int bank, int number, int flags) {
  cancelMark_ = link_ != nullptr ? link_->GetCancelCount() : 0;
  switch (code) {
    case CMD_TRANSMITALL:
      return SendAll(image_.Data(), "Transmitting...") >= 0;
    case CMD_RECEIVEALL:
      return ReceiveAll("Receiving...") >= 0;
    case CMD_SENDSOUND:
      return SendSound(kindOrIndex, bank, number, flags);
    case CMD_RECEIVESOUND:
      return ReceiveSound(kindOrIndex, bank, number, flags);
    case CMD_WRITESOUND:
      return WriteSound(kindOrIndex, bank, number);
    case CMD_SENDGLOBAL: {
      uint8_t global[kGlobalSize];
      image_.Read(kGlobalOffset, global, kGlobalSize);
      return link_->SendGlobalDump(global, kGlobalSize) >= 0;
    }
    case CMD_RECEIVEGLOBAL:
      return link_->RequestGlobalDump() >= 0;
    case CMD_COPYUSERSCALE: {
      const int from = kindOrIndex, to = bank;
      if (from < 0 || from >= kUserScaleCount || to < 0 || to >= kUserScaleCount) return false;
      {
        CUfwAutoLock hold(image_.Lock());
        uint8_t* scales = image_.Data() + kGlobalOffset + kUserScaleOffset;
        std::memmove(scales + to * kUserScaleSize, scales + from * kUserScaleSize, kUserScaleSize);
      }
      sections_.Global().ReloadAll();
      return true;
    }
    case CMD_SENDDRUMKIT:
    case CMD_SENDEXTCONTROL: {
      const bool kits = code == CMD_SENDDRUMKIT;
      const int item = kindOrIndex;
      const int count = int(kits ? kDrumKitCount : kExtControlSetCount);
      const uint32_t one = kits ? kDrumKitSize : kExtControlSetSize;
      if (item < kAll || item >= count) return false;
      const uint32_t size = item == kAll ? one * uint32_t(count) : one;
      const int64_t offset = (kits ? kDrumKitOffset : kExtControlOffset) + int64_t(item == kAll ? 0 : item) * one;
      std::vector<uint8_t> data(size);
      image_.Read(offset, data.data(), size);
      return (kits ? link_->SendDrumkitDump(item, data.data(), size) : link_->SendExtControlDump(item, data.data(), size)) >= 0;
    }
    case CMD_SENDARPPATTERN: {
      const int item = kindOrIndex;
      if (item != kAll && (item < int(kPresetArpPatternCount) || item > 255)) return false;
      const int user = item == kAll ? kAll : item - int(kPresetArpPatternCount);
      const uint32_t size = item == kAll ? kAllArpPatternsSize : kArpPatternSize;
      std::vector<uint8_t> data(size);
      image_.Read(item == kAll ? kArpPatternOffset : ArpPatternOffset(user), data.data(), size);
      return link_->SendArpPatternDump(user, data.data(), size) >= 0;
    }
    case CMD_RECEIVEDRUMKIT:
    case CMD_RECEIVEARPPATTERN:
    case CMD_RECEIVEEXTCONTROL: {
      const int item = kindOrIndex;
      int wire = item;
      if (code == CMD_RECEIVEDRUMKIT && (item < kAll || item >= int(kDrumKitCount))) return false;
      if (code == CMD_RECEIVEEXTCONTROL && (item < kAll || item >= int(kExtControlSetCount))) return false;
      if (code == CMD_RECEIVEARPPATTERN) {
        if (item != kAll && (item < int(kPresetArpPatternCount) || item > 255)) return false;
        if (item != kAll) wire = item - int(kPresetArpPatternCount);
      }
      const auto request = [&] {
        return code == CMD_RECEIVEDRUMKIT      ? link_->RequestDrumkitDump(wire)
               : code == CMD_RECEIVEARPPATTERN ? link_->RequestArpPatternDump(wire)
                                               : link_->RequestExtControlDump(wire);
      };
      if (item != kAll || code == CMD_RECEIVEEXTCONTROL) return request() >= 0;
      const bool opened = link_->OpenProgress();
      link_->Pause(200);
      const RemoteResult r = request();
      if (opened) link_->CloseProgress();
      return r >= 0;
    }
    case CMD_INITEXTCONTROL: {
      const int set = kindOrIndex;
      if (set < 0 || set >= int(kExtControlSetCount)) return false;
      image_.Write(ExtControlSetOffset(set), GetFactoryBlocks(model_).extControlSet, kExtControlSetSize);
      sections_.ExtControlSets().Reload();
      return true;
    }
    case CMD_SAVESETUP:
      return SaveAllSetupValues();
    case CMD_RESTOREBACKUP: {
      // Before a successful reception the backup holds factory defaults, which must
      // never replace the instrument's memory.
      if (!backupValid_) {
        TracePrintf("RemoteSynth: no hardware backup to restore\n");
        return false;
      }
      {
        CUfwAutoLock hold(backup_.Lock());
        if (backup_.Data()[kModeByteOffset] > kModeMulti) backup_.Data()[kModeByteOffset] = kModeCombiPlay;
      }
      if (SendAll(backup_.Data(), "Restoring hardware backup...") < 0) return false;
      image_.CopyFrom(backup_);
      const uint8_t mode = image_.GetMode();
      SetModes(mode, mode);
      OnApplyAll();
      return true;
    }
    default:
      TracePrintf("RemoteSynth: command not implemented, code=%d\n", code);
      return false;
  }
}

// ---------------------------------------------------------------------------------------
// Streams

SelectionRecord CRemoteSynthImpl::BuildSelectionRecord() {
  CSetupSectionImpl& setup = sections_.Setup();
  const bool all = setup.GetValue(kFilterAll) != 0;
  const auto on = [&](ParamId id) { return all || setup.GetValue(id) != 0; };
  // The bank filters are lists whose first entry is "All Banks": entry 0 gives 255.
  const auto bankByte = [&](ParamId id) { return static_cast<uint8_t>(setup.GetValue(id) - 1); };
  SelectionRecord s;
  s.combiBank = bankByte(kFilterCombiBank);
  s.combiCount = on(kFilterCombi) ? 128 : 0;
  s.multiBank = 255;
  s.multiCount = on(kFilterMulti) ? 128 : 0;
  s.programBank = bankByte(kFilterProgBank);
  s.programCount = on(kFilterProg) ? 128 : 0;
  s.kitCount = on(kFilterDrumkit) ? uint8_t(kDrumKitCount) : 0;
  s.patternCount = on(kFilterArpPat) ? uint8_t(kUserArpPatternCount) : 0;
  s.extCount = model_ == kModelQ60 ? uint8_t(kExtControlSetCount) : 0;
  s.global = setup.GetValue(kFilterGlobal) != 0 ? 1 : 0;
  return s;
}

std::vector<uint8_t> CRemoteSynthImpl::ImageCopy() const {
  std::vector<uint8_t> copy(kImageSize);
  image_.Read(0, copy.data(), kImageSize);
  return copy;
}

bool CRemoteSynthImpl::SaveStream(std::ostream& os, int fileType, int index) {
  if (connected_ && GetMode() == kModeProgramPlay) {
    // So that the current program holds what the instrument plays.
    link_->SendModeChange(kModeProgramEdit);
    link_->SendModeChange(kModeProgramPlay);
    link_->RequestCurProgDump();
  }
  // Saved from a copy: the audio thread's short messages take the image lock and must
  // not wait for a whole file to be written. Without an instrument the image is what the
  // musician sees and edits, saved the same way.
  std::vector<uint8_t> snapshot = ImageCopy();
  if (connected_) snapshot[kModeByteOffset] = hardwareMode_;
  FileRequest request;
  request.type = fileType;
  request.index = index;
  request.image = snapshot.data();
  request.selection = BuildSelectionRecord();
  sections_.RTC().GetKnobMemory(request.editorState.data());
  return FileIO::Save(os, model_, &request);
}

bool CRemoteSynthImpl::LoadStream(std::istream& is, int index) {
  cancelMark_ = link_ != nullptr ? link_->GetCancelCount() : 0;
  is.seekg(0, std::ios::end);
  const std::streamoff length = is.tellg();
  is.seekg(0, std::ios::beg);
  if (!is || length < 0) return false;
  if (length <= 4) return true;
  // The whole file is loaded into a copy before anything is kept.
  std::vector<uint8_t> copy = ImageCopy();
  FileRequest request;
  request.index = index;
  request.image = copy.data();
  sections_.RTC().GetKnobMemory(request.editorState.data());
  if (!FileIO::Load(is, model_, &request)) return false;
  if (connected_) return SendLoaded(copy, request, index);

  // Kept for the next connection, which lays it over the instrument's data, and shown at
  // once: the musician goes on working with what the file holds.
  // In one read of the length found above: taken a character at a time, a whole file
  // costs a hundred times its load.
  is.clear();
  is.seekg(0, std::ios::beg);
  hostSession_.resize(size_t(length));
  is.read(hostSession_.data(), length);
  hostSession_.resize(size_t(is.gcount()));
  const int32_t type = request.type;
  sessionType_ = type == kFileAllData ? kFileAllData : (type == kFileSelection || type == kFileVstBank) ? kFileSelection : 0;
  sessionSelection_ = request.selection;
  const bool whole = type == kFileAllData || type == kFileSelection || type == kFileVstBank || IsPcgFileType(type);
  image_.Write(0, copy.data(), kImageSize);
  if (whole) {
    uint8_t mode = copy[kModeByteOffset];
    if (!IsKnownMode(mode)) mode = kModeCombiPlay;
    SetModes(mode, mode);
  }
  OnApplyAll();
  if (whole) sections_.RTC().RestoreKnobs(request.editorState.data(), kSetNotify);
  return true;
}

bool CRemoteSynthImpl::SendLoaded(std::vector<uint8_t>& copy, const FileRequest& request, int index) {
  // Sends a block of the loaded copy and, when the instrument took it, puts it into the
  // image.
  const auto sendBlock = [&](int64_t offset, uint32_t size, auto&& send) {
    if (offset < 0 || !CDataImage::Contains(offset, size)) return false;
    if (send(copy.data() + offset, size) < 0) return false;
    image_.Write(offset, copy.data() + offset, size);
    return true;
  };
  const auto dataChanged = [&](int kind, int bank) { Post(AM_DATACHANGED, (kind << 16) | ((bank & 0xFF) << 8) | 0xFF); };
  IRemoteMIDI& link = *link_;
  switch (request.type) {
    case kFileAllPrograms:
      if (!sendBlock(kProgramOffset, AllProgramsSize(model_),
                     [&](const uint8_t* d, uint32_t n) { return link.SendProgDump(kAll, kAll, d, n); }))
        return false;
      dataChanged(kSoundProgram, 255);
      break;
    case kFileAllCombis:
      if (!sendBlock(kCombiOffset, kAllCombisSize,
                     [&](const uint8_t* d, uint32_t n) { return link.SendCombiDump(kAll, kAll, d, n); }))
        return false;
      dataChanged(kSoundCombi, 255);
      break;
    case kFileAllMultis:
      if (!sendBlock(kMultiOffset, kAllMultisSize, [&](const uint8_t* d, uint32_t n) { return link.SendMultiDump(kAll, d, n); }))
        return false;
      dataChanged(kSoundMulti, 255);
      break;
    case kFileProgramBank:
      if (index < 0 || index >= int(ProgramBankCount(model_)) ||
          !sendBlock(ProgramOffset(index, 0), kProgramBankSize,
                     [&](const uint8_t* d, uint32_t n) { return link.SendProgDump(index, kAll, d, n); }))
        return false;
      dataChanged(kSoundProgram, index);
      break;
    case kFileCombiBank:
      if (!sendBlock(CombiOffset(index, 0), kCombiBankSize,
                     [&](const uint8_t* d, uint32_t n) { return link.SendCombiDump(index, kAll, d, n); }))
        return false;
      dataChanged(kSoundCombi, index);
      break;
    case kFileProgram:
    case kFileVstProgram:
      if (!sendBlock(kCurProgramOffset, kProgramSize, [&](const uint8_t* d, uint32_t n) { return link.SendCurProgDump(d, n); }))
        return false;
      sections_.ProgPlay().ClearPerformance();
      ReloadSoundSections(kSoundProgram);
      break;
    case kFileCombi:
    case kFileVstCombi:
      if (!sendBlock(kCurCombiOffset, kCombiSize, [&](const uint8_t* d, uint32_t n) { return link.SendCurCombiDump(d, n); }))
        return false;
      ReloadSoundSections(kSoundCombi);
      break;
    case kFileMulti:
    case kFileVstMulti:
      if (!sendBlock(kCurMultiOffset, kMultiSize, [&](const uint8_t* d, uint32_t n) { return link.SendCurMultiDump(d, n); }))
        return false;
      ReloadSoundSections(kSoundMulti);
      break;
    case kFileAllDrumKits:
      if (!sendBlock(kDrumKitOffset, kAllDrumKitsSize,
                     [&](const uint8_t* d, uint32_t n) { return link.SendDrumkitDump(kAll, d, n); }))
        return false;
      sections_.DrumKits().Reload();
      break;
    case kFileAllArpPatterns:
      if (!sendBlock(kArpPatternOffset, kAllArpPatternsSize,
                     [&](const uint8_t* d, uint32_t n) { return link.SendArpPatternDump(kAll, d, n); }))
        return false;
      RefreshPatterns();
      break;
    case kFileAllExtControls:
      if (!sendBlock(kExtControlOffset, kAllExtControlSetsSize,
                     [&](const uint8_t* d, uint32_t n) { return link.SendExtControlDump(kAll, d, n); }))
        return false;
      sections_.ExtControlSets().Reload();
      break;
    case kFileDrumKit:
      if (!sendBlock(DrumKitOffset(index), kDrumKitSize,
                     [&](const uint8_t* d, uint32_t n) { return link.SendDrumkitDump(index, d, n); }))
        return false;
      sections_.DrumKits().Reload();
      break;
    case kFileArpPattern:
      if (!sendBlock(ArpPatternOffset(index), kArpPatternSize,
                     [&](const uint8_t* d, uint32_t n) { return link.SendArpPatternDump(index, d, n); }))
        return false;
      RefreshPatterns();
      break;
    case kFileExtControl:
      if (!sendBlock(ExtControlSetOffset(index), kExtControlSetSize,
                     [&](const uint8_t* d, uint32_t n) { return link.SendExtControlDump(index, d, n); }))
        return false;
      sections_.ExtControlSets().Reload();
      break;
    case kFileAllData:
    case kFileSelection:
    case kFileVstBank:
    default: {
      if (request.type < kFileAllData || request.type > kFilePcgLast) return false;
      uint8_t& modeByte = copy[kModeByteOffset];
      if (modeByte > kModeMulti) modeByte = kModeCombiPlay;
      if (SendAll(copy.data(), "Transmitting...") < 0) return false;
      image_.Write(0, copy.data(), kImageSize);
      SetModes(modeByte, modeByte);
      OnApplyAll();
      if (GetHardwareMode() != kModeMulti) sections_.RTC().RestoreKnobs(request.editorState.data(), kSetNotifyAndSend);
      uint8_t sound[2];
      GetCurSound(sound);
      Post(AM_REPUTCURSOUND, (sound[0] << 8) | sound[1], true);
      break;
    }
  }
  return true;
}

bool CRemoteSynthImpl::LoadFile(const std::string& path, int index) {
  FileInStream is(path);
  if (!is) return false;
  return LoadStream(is, index);
}

bool CRemoteSynthImpl::SaveFile(const std::string& path, int fileType, int index) {
  // Into memory first: a save that fails leaves the old file as it was.
  std::ostringstream os(std::ios::binary);
  if (!SaveStream(os, fileType, index)) return false;
  if (!Ufw::SaveOverFile(path, os.view())) {
    TracePrintf("RemoteSynth: SaveFile failed, %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace Q27Q0
