// The remote synth's core: construction, sinks and posted events, the poll, the
// selection and mode operations, and everything the instrument sends.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "synth/files/ByteOrder.h"
#include "synth/image/ImageBanks.h"
#include "synth/remote/RemoteSynthImpl.h"
#include "base/AsyncDispatchLinux.h"
#include "base/MIDIIOCommon.h"
#include "base/Preferences.h"
#include "base/Trace.h"

namespace Q27Q0 {

namespace {

constexpr int kMaxVolume = 16383;
constexpr ParamId kPatternArpSelect = CGArraySectionImpl::kArpSelect;

// Mode-data bytes the poll and the connection read.
constexpr int kModeDataStatus = 2;
constexpr int kModeDataMultiTrack = 16;
constexpr int kModeDataState1 = 18;
constexpr int kModeDataState2 = 19;

int PackSound(int bank, int number) { return ((bank & 0xFF) << 8) | (number & 0xFF); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction

CRemoteSynthImpl::CRemoteSynthImpl(int model, const RemoteSynthOptions& options)
    : model_(static_cast<uint8_t>(model)),
      options_(options),
      windowThread_(std::this_thread::get_id()),
      preferences_(options.preferencesHome.empty() ? std::make_unique<CUfwPreferences>()
                                                   : std::make_unique<CUfwPreferences>(options.preferencesHome)),
      gmBanks_(Q27Q0::GetGMBankData(model)) {
  image_.ResetToFactory(model_);
  backup_.ResetToFactory(model_);
  dispatcher_.reset(AsyncDispatchLinux::CreateAsyncDispatch());
  if (dispatcher_) {
    dispatcher_->RegisterHandler(this, &pollId_);
    dispatcher_->RegisterHandler(this, &oneShotId_);
  }
  link_.reset(CreateRemoteMIDI(model_, options.link));
  const uint8_t mode = image_.GetMode();
  hardwareMode_ = mode;
  soundMode_ = SoundModeOf(mode);
  programBanks_ = MakeProgramBankList(model_, image_.Data(), gmBanks_);
  combiBanks_ = MakeCombiBankList(image_.Data());
  multiBanks_ = MakeMultiBankList(image_.Data());
  sections_.Bind(this, GetFactoryBlocks(model_));
  sections_.Setup().LoadSetup(*preferences_);
}

CRemoteSynthImpl::~CRemoteSynthImpl() {
  if (link_) Disconnect();
  if (dispatcher_) {
    dispatcher_->UnregisterHandler(pollId_);
    dispatcher_->UnregisterHandler(oneShotId_);
  }
  link_.reset();
  dispatcher_.reset();
  hostSession_.clear();
}

IRemoteSynth* CreateRemoteSynth(int model, const RemoteSynthOptions& options) {
  try {
    auto synth = std::make_unique<CRemoteSynthImpl>(model, options);
    return synth->IsUsable() ? synth.release() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

// ---------------------------------------------------------------------------------------
// Sinks and events

bool CRemoteSynthImpl::AddSink(IRemoteSynthSink* sink) { return sinks_.Add(sink); }

bool CRemoteSynthImpl::RemoveSink(IRemoteSynthSink* sink) { return sinks_.Remove(sink); }

bool CRemoteSynthImpl::AddMIDISink(IRemoteSynthMIDISink* sink) { return midiSinks_.Add(sink); }

bool CRemoteSynthImpl::RemoveMIDISink(IRemoteSynthMIDISink* sink) { return midiSinks_.Remove(sink); }

bool CRemoteSynthImpl::SetRTMIDISink(IRTMIDISink* sink) {
  rtSink_ = sink;
  return true;
}

void CRemoteSynthImpl::Post(int code, int param, bool force) {
  if (!dispatcher_) return;
  const bool queued = force || !OnWindowThread();
  const int slot = CNoticeCoalescer::SlotOf(code, param);
  if (slot >= 0) {
    // The notice in flight carries the latest value when it is handled.
    if (!notices_.Store(slot, param) && queued) return;
  } else if (code == AM_MIDIMESSAGE && !notices_.Admit(queued)) {
    return;
  }
  if (dispatcher_->PostCall(this, code, param, force) == 0 && queued) {
    // Not queued (the window thread's loop is gone): nothing is in flight.
    if (slot >= 0)
      notices_.Take(slot);
    else if (code == AM_MIDIMESSAGE)
      notices_.Delivered();
  }
}

void CRemoteSynthImpl::PostConnectionState() {
  Post(AM_CONNECTIONSTATE, (connected_ ? 1 : 0) | (responding_ ? 0x100 : 0));
}

void CRemoteSynthImpl::DeliverToSinks(int code, int param) {
  const uint8_t b[3] = {static_cast<uint8_t>(param), static_cast<uint8_t>(param >> 8),
                        static_cast<uint8_t>(param >> 16)};
  sinks_.ForEach([&](IRemoteSynthSink* sink) {
    switch (code) {
      case AM_CONNECTIONSTATE:
        sink->OnConnectionState(this, (param & 0xFF) != 0, (param & 0x100) != 0);
        break;
      case AM_HARDWARESTATE: {
        const uint8_t state[3] = {static_cast<uint8_t>(b[0] != 0), b[1], b[2]};
        sink->OnHardwareState(this, state);
        break;
      }
      case AM_MASTERVOLUME:
        sink->OnMasterVolume(this, param);
        break;
      case AM_MODE:
        sink->OnModeChanged(this, param);
        break;
      case AM_CURSOUND: {
        const uint8_t sound[2] = {b[1], b[0]};
        sink->OnCurSoundChanged(this, sound);
        break;
      }
      case AM_DATACHANGED: {
        const uint8_t sound[2] = {b[1], b[0]};
        sink->OnDataChanged(this, b[2], sound);
        break;
      }
      case AM_AUDITIONSTATE:
        sink->OnAuditionState(this, param != 0);
        break;
      default:
        break;
    }
  });
}

void CRemoteSynthImpl::DeliverToMIDISinks(int param) {
  const uint8_t bytes[3] = {static_cast<uint8_t>(param), static_cast<uint8_t>(param >> 8),
                            static_cast<uint8_t>(param >> 16)};
  const unsigned length = static_cast<unsigned>((param >> 24) & 0xFF);
  midiSinks_.ForEach([&](IRemoteSynthMIDISink* sink) { sink->OnMIDIMessage(this, bytes, length); });
}

int CRemoteSynthImpl::OnPostedCall(int code, int param) {
  if (const int slot = CNoticeCoalescer::SlotOf(code, param); slot >= 0)
    param = notices_.Take(slot);
  else if (code == AM_MIDIMESSAGE)
    notices_.Delivered();
  switch (code) {
    case AM_ABORTAUDITION: {
      if (!IsAuditioning()) break;
      EndAudition(false);
      if (((param >> 16) & 0xFF) == ABORTAUD_BYMODE) {
        TracePrintf("RemoteSynth: AM_ABORTAUDITION(ABORTAUD_BYMODE)\n");
        SetMode(param & 0xFF);
      } else {
        TracePrintf("RemoteSynth: AM_ABORTAUDITION(ABORTAUD_BYSOUND)\n");
        const uint8_t sound[2] = {static_cast<uint8_t>(param >> 8), static_cast<uint8_t>(param)};
        uint8_t out[2];
        PutCurSound(out, sound);
      }
      break;
    }
    case AM_REQUESTCURPROG:
      if (dispatcher_) dispatcher_->SetTimer(oneShotId_, static_cast<int>(options_.timing.curProgRequestMs));
      break;
    case AM_REPUTCURSOUND: {
      const uint8_t sound[2] = {static_cast<uint8_t>(param >> 8), static_cast<uint8_t>(param)};
      uint8_t current[2];
      GetCurSound(current);
      if (current[0] != sound[0] || current[1] != sound[1]) {
        uint8_t out[2];
        PutCurSound(out, sound);
      }
      break;
    }
    case AM_MIDIMESSAGE:
      DeliverToMIDISinks(param);
      break;
    case kAppliedAllDump:
      ApplyReceivedAllDump();
      break;
    default:
      if (code >= AM_CONNECTIONSTATE && code <= AM_AUDITIONSTATE) DeliverToSinks(code, param);
      break;
  }
  return 0;
}

void CRemoteSynthImpl::OnTimer(int id) {
  if (id == pollId_) {
    Poll();
  } else if (id == oneShotId_) {
    // Stopped first: the request runs a session, and ticks go on inside its waits.
    dispatcher_->SetTimer(oneShotId_, 0);
    link_->RequestCurProgDump();
  }
}

// ---------------------------------------------------------------------------------------
// The poll

void CRemoteSynthImpl::Poll() {
  const RemoteResult r = link_->RequestModeAndState();
  if (r == QE_BUSY) return;  // a session or a reception is running
  if (r < 0) {
    if (responding_.exchange(false)) PostConnectionState();
    return;
  }
  if (!responding_.exchange(true)) PostConnectionState();
  const ModeData* md = link_->GetModeData();
  if (md == nullptr) return;
  const uint8_t state[3] = {static_cast<uint8_t>(md->bytes[kModeDataState1] != 0), md->bytes[kModeDataState2],
                            static_cast<uint8_t>((md->bytes[kModeDataStatus] >> 1) & 3)};
  if (std::memcmp(state, hardwareState_, 3) != 0) {
    std::memcpy(hardwareState_, state, 3);
    Post(AM_HARDWARESTATE, state[0] | (state[1] << 8) | (state[2] << 16));
  }
  CMultiSectionImpl& multi = sections_.Multi();
  const int track = md->bytes[kModeDataMultiTrack];
  if (multi.GetValue(CMultiSectionImpl::kControlTrack) != track)
    multi.SetValueEx(CMultiSectionImpl::kControlTrack, track, kSetNotify);
}

// ---------------------------------------------------------------------------------------
// Modes and selections

void CRemoteSynthImpl::SetModes(uint8_t imageMode, uint8_t hardwareMode) {
  image_.SetMode(imageMode);
  hardwareMode_ = hardwareMode;
  soundMode_ = SoundModeOf(imageMode);
}

uint32_t CRemoteSynthImpl::SelectionRecordOffset(uint8_t soundMode) {
  switch (soundMode) {
    case kSoundCombi:
      return kCombiRecordOffset;
    case kSoundProgram:
      return kProgramRecordOffset;
    case kSoundMulti:
      return kMultiRecordOffset;
    default:
      return 0;
  }
}

void CRemoteSynthImpl::StoreSelection(uint8_t soundMode, int bank, int number) {
  const uint32_t at = SelectionRecordOffset(soundMode);
  if (at == 0) return;
  CUfwAutoLock hold(image_.Lock());
  image_.Data()[at + kRecordBankByte] = soundMode == kSoundMulti ? 0 : static_cast<uint8_t>(bank);
  image_.Data()[at + kRecordNumberByte] = static_cast<uint8_t>(number);
}

uint8_t* CRemoteSynthImpl::GetCurSound(uint8_t out[2]) {
  const uint32_t at = SelectionRecordOffset(soundMode_);
  if (at == 0) {
    out[0] = out[1] = kNoSound;
    return out;
  }
  CUfwAutoLock hold(image_.Lock());
  out[0] = soundMode_ == kSoundMulti ? 0 : image_.Data()[at + kRecordBankByte];
  out[1] = image_.Data()[at + kRecordNumberByte];
  return out;
}

namespace {
}  // namespace

bool CRemoteSynthImpl::GetCurSoundExtra(int mode, int* out) {
  const uint32_t at = SelectionRecordOffset(SoundModeOf(mode));
  if (at == 0 || out == nullptr) return false;
  CUfwAutoLock hold(image_.Lock());
  *out = static_cast<int>(GetBE32(image_.Data() + at + kRecordValueOffset));
  return true;
}

bool CRemoteSynthImpl::SetCurSoundExtra(int mode, const int* value) {
  const uint32_t at = SelectionRecordOffset(SoundModeOf(mode));
  if (at == 0 || value == nullptr) return false;
  CUfwAutoLock hold(image_.Lock());
  PutBE32(image_.Data() + at + kRecordValueOffset, static_cast<uint32_t>(*value));
  return true;
}

void CRemoteSynthImpl::ReloadSoundSections(uint8_t soundMode) {
  switch (soundMode) {
    case kSoundCombi:
      sections_.CombiPlay().ReloadAll();
      sections_.CombiEdit().ReloadAll();
      break;
    case kSoundProgram:
      sections_.ProgPlay().ReloadAll();
      sections_.ProgEdit().ReloadAll();
      break;
    case kSoundMulti:
      sections_.Multi().ReloadAll();
      break;
    default:
      break;
  }
}

void CRemoteSynthImpl::RefreshPatterns() { sections_.ArpPatterns().FollowPattern(); }

void CRemoteSynthImpl::ResetKnobs(uint32_t flags) { sections_.RTC().ResetKnobValues(flags); }

bool CRemoteSynthImpl::CopyStoredToCurrent(uint8_t soundMode, int bank, int number) {
  const int userBanks = static_cast<int>(ProgramBankCount(model_));
  if (number < 0 || number > 127 || bank < 0) return false;
  int64_t from = -1;
  uint32_t to = 0, size = 0;
  const uint8_t* source = image_.Data();
  switch (soundMode) {
    case kSoundCombi:
      if (bank > 2) return false;
      from = CombiOffset(bank, number), to = kCurCombiOffset, size = kCombiSize;
      break;
    case kSoundProgram:
      if (bank >= userBanks + int(kGMBankCount)) return false;
      if (bank < userBanks) {
        from = ProgramOffset(bank, number);
      } else {
        source = gmBanks_;
        from = (int64_t(bank - userBanks) * kSoundsPerBank + number) * kProgramSize;
      }
      to = kCurProgramOffset, size = kProgramSize;
      break;
    case kSoundMulti:
      from = MultiOffset(number), to = kCurMultiOffset, size = kMultiSize;
      break;
    default:
      return false;
  }
  if (from < 0) return false;
  CUfwAutoLock hold(image_.Lock());
  std::memmove(image_.Data() + to, source + from, size);
  return true;
}

RemoteResult CRemoteSynthImpl::SelectSound(int bank, int number) {
  const uint8_t soundMode = soundMode_;
  if (soundMode == kSoundMulti) bank = 0;
  if (!CopyStoredToCurrent(soundMode, bank, number)) return QE_FAIL;
  ResetKnobs(kSetSilent);
  StoreSelection(soundMode, bank, number);
  ReloadSoundSections(soundMode);
  RefreshPatterns();
  Post(AM_CURSOUND, PackSound(bank, number));
  return QS_OK;
}

uint8_t CRemoteSynthImpl::SetMode(int mode) {
  link_->SendModeChange(mode);
  // Applied whatever the instrument answered; the link has taken the mode already.
  OnRcvModeChange(link_.get(), link_->GetMode());
  return GetMode();
}

uint8_t* CRemoteSynthImpl::PutCurSound(uint8_t out[2], const uint8_t sound[2]) {
  if (!OnWindowThread()) {
    // Sessions belong to the window thread: a host's program change from its audio
    // thread is done there.
    Post(AM_REPUTCURSOUND, PackSound(sound[0], sound[1]), true);
    return GetCurSound(out);
  }
  const uint8_t soundMode = soundMode_;
  if (soundMode == kNoSound) return GetCurSound(out);  // global mode has no sound to select
  if (auditionType_ == AUDITION_SOUND) {
    TracePrintf("RemoteSynth: PutCurSound(%d:%d) in audition mode\n", sound[0], sound[1]);
    link_->SendProgramChange(sound[0], sound[1]);
    StoreSelection(soundMode, sound[0], sound[1]);
    return GetCurSound(out);
  }
  TracePrintf("RemoteSynth: PutCurSound(%d:%d)\n", sound[0], sound[1]);
  const uint8_t imageMode = GetMode();
  const bool switched = imageMode != soundMode;
  if (switched) link_->SendModeChange(soundMode);
  link_->SendProgramChange(sound[0], sound[1]);
  uint8_t current[2];
  link_->GetCurNumber(current);
  if (!connected_ || link_->GetMode() != soundMode) current[0] = sound[0], current[1] = sound[1];
  // Our own selection: applied directly, so that it never counts as the instrument
  // interrupting an audition.
  SelectSound(current[0], current[1]);
  if (switched) link_->SendModeChange(imageMode);
  return GetCurSound(out);
}

int CRemoteSynthImpl::SetMasterVolume(int volume) {
  const int limited = static_cast<unsigned>(volume) > unsigned(kMaxVolume) ? kMaxVolume : volume;
  link_->SendMasterVolume(limited);
  OnRcvMasterVolume(link_.get(), volume);
  return GetMasterVolume();
}

// ---------------------------------------------------------------------------------------
// Short messages to the instrument (any thread)

bool CRemoteSynthImpl::SendMIDIMessage(const uint8_t* bytes, uint32_t length) {
  return SendMIDIMessageAt(MIDIIO::NowMicros(), bytes, length);
}

bool CRemoteSynthImpl::SendMIDIMessageAt(uint64_t timeUs, const uint8_t* bytes, uint32_t length) {
  if (bytes == nullptr || length == 0 || link_->IsProgressOpen()) return false;
  if ((bytes[0] & 0xF0) == 0xB0 && length >= 3) sections_.RTC().MirrorControlChange(bytes[0], bytes[1], bytes[2]);
  const int latencyMs = sections_.Setup().GetValue(0x9200);
  timeUs += static_cast<uint64_t>(std::max(latencyMs, 0)) * 1000;
  return link_->SendShortMessage(timeUs, bytes, length) >= 0;
}

// ---------------------------------------------------------------------------------------
// Plain queries

bool CRemoteSynthImpl::GetConnectionInfo(MIDIPortDesc* out, MIDIPortDesc* in, IdentityRecord* identity,
                                         ModeData* mode, bool* responding) {
  const bool connected = link_->GetConnectionInfo(out, in, identity, mode);
  if (responding) *responding = responding_;
  return connected;
}

int CRemoteSynthImpl::GetGlobalChannel() { return link_->GetGlobalChannel(); }

void CRemoteSynthImpl::GetHardwareState(uint8_t out[3]) { std::memcpy(out, hardwareState_, 3); }

bool CRemoteSynthImpl::GetBankMap() { return link_->GetBankMap(); }

int CRemoteSynthImpl::GetTempo() { return sections_.RTC().GetValue(CRTCSectionImpl::kTempo); }

IBankList* CRemoteSynthImpl::GetBankList(int mode) {
  switch (SoundModeOf(mode)) {
    case kSoundCombi:
      return &combiBanks_;
    case kSoundProgram:
      return &programBanks_;
    case kSoundMulti:
      return &multiBanks_;
    default:
      return nullptr;
  }
}

namespace {
constexpr ParamId kTrackProgram = 0x00;
constexpr ParamId kTrackChannel = 0x04;
ParamId TrackParam(int track, ParamId p) { return ((track + 1) << 8) | p; }
}  // namespace

int CRemoteSynthImpl::GetTrackMIDIChannel(int mode, int track) {
  if (mode != kModeMulti) return GetGlobalChannel();
  if (track < 0 || track > 15) return -1;
  return sections_.Multi().Track(track)->GetValue(TrackParam(track, kTrackChannel));
}

void CRemoteSynthImpl::SetTrackBankProgram(int mode, int track, const uint8_t bankProgram[2]) {
  if (mode != kModeMulti || track < 0 || track > 15) return;
  const int value = (bankProgram[0] << 7) | (bankProgram[1] & 0x7F);
  sections_.Multi().Track(track)->SetValueEx(TrackParam(track, kTrackProgram), value, kSetNotify);
}

void CRemoteSynthImpl::SetTrackProgram(int mode, int track, int program) {
  if (mode != kModeMulti || track < 0 || track > 15) return;
  CTrackSectionImpl* t = sections_.Multi().Track(track);
  const ParamId id = TrackParam(track, kTrackProgram);
  t->SetValueEx(id, (t->GetValue(id) & ~0x7F) | (program & 0x7F), kSetNotify);
}

std::vector<MIDIPortDesc> CRemoteSynthImpl::GetMIDIInPorts() { return link_->GetMIDIInPorts(); }
std::vector<MIDIPortDesc> CRemoteSynthImpl::GetMIDIOutPorts() { return link_->GetMIDIOutPorts(); }

bool CRemoteSynthImpl::SetMIDIInName(const char* name) {
  sections_.Setup().SetValueTextEx(CSetupSectionImpl::kMIDIInName, name ? name : "", kSetNotify);
  return true;
}

bool CRemoteSynthImpl::SetMIDIOutName(const char* name) {
  sections_.Setup().SetValueTextEx(CSetupSectionImpl::kMIDIOutName, name ? name : "", kSetNotify);
  return true;
}

// ---------------------------------------------------------------------------------------
// What the instrument sends (MIDI input thread)

RemoteResult CRemoteSynthImpl::OnRcvMIDIMessage(IRemoteMIDI*, uint64_t timeUs, const uint8_t* bytes,
                                                uint32_t length) {
  if (!connected_) return QE_FAIL;
  if (bytes == nullptr || length == 0) return QS_OK;
  if ((bytes[0] & 0xF0) == 0xB0 && length >= 3) sections_.RTC().MirrorControlChange(bytes[0], bytes[1], bytes[2]);
  if (IRTMIDISink* rt = rtSink_.load())
    rt->OnRTMIDIMessage(static_cast<uint32_t>(timeUs), static_cast<uint32_t>(timeUs >> 32), bytes,
                        static_cast<int>(length));
  const uint32_t n = std::min<uint32_t>(length, 3);
  int param = static_cast<int>(std::min<uint32_t>(length, 255) << 24);
  for (uint32_t i = 0; i < n; ++i) param |= bytes[i] << (8 * i);
  Post(AM_MIDIMESSAGE, param);
  return QS_OK;
}

RemoteResult CRemoteSynthImpl::OnRcvProgramChange(IRemoteMIDI*, int bank, int number) {
  if (IsAuditioning()) {
    Post(AM_ABORTAUDITION, (ABORTAUD_BYSOUND << 16) | PackSound(bank, number));
    return QS_OK;
  }
  return SelectSound(bank, number);
}

RemoteResult CRemoteSynthImpl::OnRcvModeAndState(IRemoteMIDI*, const ModeData*) { return QS_OK; }

RemoteResult CRemoteSynthImpl::TakeDump(const char* kind, int64_t offset, uint32_t size, const uint8_t* data,
                                        uint32_t have) {
  if (have < size) {
    TracePrintf("RemoteSynth: %s size incorrect, expected=%u actual=%u\n", kind, size, have);
    return QE_FAIL;
  }
  if (data == nullptr || !image_.Write(offset, data, size)) {
    TracePrintf("RemoteSynth: %s out of range\n", kind);
    return QE_FAIL;
  }
  return QS_OK;
}

RemoteResult CRemoteSynthImpl::TakeCurrentDump(uint8_t soundMode, const uint8_t* data, uint32_t size) {
  if (IsAuditioning()) return QS_OK;  // the browser's selections are not the editor's
  const bool combi = soundMode == kSoundCombi, program = soundMode == kSoundProgram;
  const char* kind = combi ? "COMBI" : program ? "PROG" : "MULTI";
  const uint32_t offset = combi ? kCurCombiOffset : program ? kCurProgramOffset : kCurMultiOffset;
  const uint32_t expected = combi ? kCombiSize : program ? kProgramSize : kMultiSize;
  const RemoteResult r = TakeDump(kind, offset, expected, data, size);
  if (r < 0) return r;
  ReloadSoundSections(soundMode);
  RefreshPatterns();
  return QS_OK;
}

RemoteResult CRemoteSynthImpl::OnRcvCurProgDump(IRemoteMIDI*, const uint8_t* data, uint32_t size) {
  return TakeCurrentDump(2, data, size);
}

RemoteResult CRemoteSynthImpl::OnRcvCurCombiDump(IRemoteMIDI*, const uint8_t* data, uint32_t size) {
  return TakeCurrentDump(0, data, size);
}

RemoteResult CRemoteSynthImpl::OnRcvCurMultiDump(IRemoteMIDI*, const uint8_t* data, uint32_t size) {
  return TakeCurrentDump(4, data, size);
}

namespace {

// Where a received program or combination dump goes: all (bank -1, or 255 as some
// decoders give it), one bank (number -1) or one sound; -1 for what the model lacks.
struct ReceivedBlock {
  int64_t offset = -1;
  uint32_t size = 0;
  uint8_t bank = 255, number = 255;
};

ReceivedBlock BankedTarget(int bank, int number, int banks, uint32_t base, uint32_t one) {
  ReceivedBlock t;
  if (bank < 0 || bank == 255) {
    t.offset = base, t.size = uint32_t(banks) * kSoundsPerBank * one;
  } else if (bank < banks && (number < 0 || number == 255)) {
    t.offset = SoundOffset(base, one, uint32_t(banks), bank, 0), t.size = kSoundsPerBank * one;
    t.bank = static_cast<uint8_t>(bank);
  } else if (bank < banks && number <= 127) {
    t.offset = SoundOffset(base, one, uint32_t(banks), bank, number), t.size = one;
    t.bank = static_cast<uint8_t>(bank), t.number = static_cast<uint8_t>(number);
  }
  return t;
}

ReceivedBlock NumberedTarget(int number, uint32_t count, uint32_t base, uint32_t one) {
  ReceivedBlock t;
  if (number < 0 || number == 255) {
    t.offset = base, t.size = count * one;
  } else if (uint32_t(number) < count) {
    t.offset = int64_t(base) + int64_t(number) * one, t.size = one, t.number = static_cast<uint8_t>(number);
  }
  return t;
}

}  // namespace

RemoteResult CRemoteSynthImpl::OnRcvProgDump(IRemoteMIDI*, int bank, int number, const uint8_t* data, uint32_t size) {
  const ReceivedBlock t = BankedTarget(bank, number, int(ProgramBankCount(model_)), kProgramOffset, kProgramSize);
  const RemoteResult r = TakeDump("PROG", t.offset, t.size, data, size);
  if (r < 0) return r;
  Post(AM_DATACHANGED, (kSoundProgram << 16) | PackSound(t.bank, t.number));
  return QS_OK;
}

RemoteResult CRemoteSynthImpl::OnRcvCombiDump(IRemoteMIDI*, int bank, int number, const uint8_t* data,
                                              uint32_t size) {
  const ReceivedBlock t = BankedTarget(bank, number, int(kCombiBankCount), kCombiOffset, kCombiSize);
  const RemoteResult r = TakeDump("COMBI", t.offset, t.size, data, size);
  if (r < 0) return r;
  Post(AM_DATACHANGED, (kSoundCombi << 16) | PackSound(t.bank, t.number));
  return QS_OK;
}

RemoteResult CRemoteSynthImpl::OnRcvMultiDump(IRemoteMIDI*, int number, const uint8_t* data, uint32_t size) {
  const ReceivedBlock t = NumberedTarget(number, kMultiCount, kMultiOffset, kMultiSize);
  const RemoteResult r = TakeDump("MULTI", t.offset, t.size, data, size);
  if (r < 0) return r;
  Post(AM_DATACHANGED, (kSoundMulti << 16) | PackSound(t.number == 255 ? 255 : 0, t.number));
  return QS_OK;
}

RemoteResult CRemoteSynthImpl::OnRcvGlobalDump(IRemoteMIDI*, const uint8_t* data, uint32_t size) {
  const RemoteResult r = TakeDump("GLOBAL", kGlobalOffset, kGlobalSize, data, size);
  if (r < 0) return r;
  sections_.Global().ReloadAll();
  return QS_OK;
}

RemoteResult CRemoteSynthImpl::OnRcvDrumkitDump(IRemoteMIDI*, int kit, const uint8_t* data, uint32_t size) {
  const ReceivedBlock t = NumberedTarget(kit, kDrumKitCount, kDrumKitOffset, kDrumKitSize);
  const RemoteResult r = TakeDump("DRUMKIT", t.offset, t.size, data, size);
  if (r < 0) return r;
  sections_.DrumKits().Reload();
  return QS_OK;
}

RemoteResult CRemoteSynthImpl::OnRcvArpPatternDump(IRemoteMIDI*, int pattern, const uint8_t* data, uint32_t size) {
  const ReceivedBlock t =
      pattern == 255 ? ReceivedBlock{} : NumberedTarget(pattern, kUserArpPatternCount, kArpPatternOffset, kArpPatternSize);
  const RemoteResult r = TakeDump("ARPPATTERN", t.offset, t.size, data, size);
  if (r < 0) return r;
  RefreshPatterns();
  return QS_OK;
}

RemoteResult CRemoteSynthImpl::OnRcvExtControlDump(IRemoteMIDI*, int set, const uint8_t* data, uint32_t size) {
  const ReceivedBlock t = NumberedTarget(set, kExtControlSetCount, kExtControlOffset, kExtControlSetSize);
  const RemoteResult r = TakeDump("EXTCONTROL", t.offset, t.size, data, size);
  if (r < 0) return r;
  sections_.ExtControlSets().Reload();
  return QS_OK;
}

RemoteResult CRemoteSynthImpl::OnRcvAllDump(IRemoteMIDI*, const uint8_t* data, uint32_t size) {
  const uint32_t expected = AllDataSize(model_);
  if (data == nullptr || size < expected) {
    TracePrintf("RemoteSynth: ALL size incorrect, expected=%u actual=%u\n", expected, size);
    return QE_FAIL;
  }
  {
    CUfwAutoLock hold(image_.Lock());
    const AllDataBlockList list = AllDataBlocks(model_);
    uint32_t at = 0;
    for (int i = 0; i < list.count; ++i) {
      std::memcpy(image_.Data() + list.blocks[i].offset, data + at, list.blocks[i].size);
      at += list.blocks[i].size;
    }
  }
  // The paced reloads run on the window thread, not here.
  Post(kAppliedAllDump, 0, true);
  return QS_OK;
}

void CRemoteSynthImpl::Pace() {
  if (options_.timing.stepPauseMs > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(options_.timing.stepPauseMs));
}

void CRemoteSynthImpl::ApplyReceivedAllDump() {
  try {
    Pace();
    sections_.Global().ReloadAll();
    Pace();
    sections_.DrumKits().Reload();
    Pace();
    RefreshPatterns();
    Pace();
    sections_.ExtControlSets().Reload();
    const int kinds[3] = {kSoundProgram, kSoundCombi, kSoundMulti};
    for (int kind : kinds) {
      Pace();
      Post(AM_DATACHANGED, (kind << 16) | 0xFFFF);
      Pace();
    }
  } catch (...) {
    TracePrintf("OnRcvAllDump() Exception occared!\n");
  }
}

RemoteResult CRemoteSynthImpl::OnRcvMasterVolume(IRemoteMIDI*, int volume) {
  const int v = static_cast<unsigned>(volume) > unsigned(kMaxVolume) ? kMaxVolume : volume;
  masterVolume_ = v;
  Post(AM_MASTERVOLUME, v);
  return QS_OK;
}

RemoteResult CRemoteSynthImpl::OnRcvModeChange(IRemoteMIDI*, int mode) {
  if (IsAuditioning()) {
    Post(AM_ABORTAUDITION, (ABORTAUD_BYMODE << 16) | (mode & 0xFF));
    return QS_OK;
  }
  if (!IsKnownMode(mode)) {
    // A mode the instrument does not have would leave the pages without sections.
    TracePrintf("RemoteSynth: mode 0x%02X ignored\n", unsigned(mode) & 0xFF);
    return QE_FAIL;
  }
  const uint8_t previous = GetMode();
  const uint8_t previousSound = soundMode_;
  const uint8_t m = static_cast<uint8_t>(mode);
  if (m == kModeGlobal) {
    image_.SetMode(m);
    sections_.Global().ReloadAll();
    sections_.DrumKits().Reload();
    RefreshPatterns();
  } else {
    SetModes(m, m);
    switch (m) {
      case kModeCombiPlay: sections_.CombiPlay().ReloadAll(); break;
      case kModeCombiEdit: sections_.CombiEdit().ReloadAll(); break;
      case kModeProgramPlay: sections_.ProgPlay().ReloadAll(); break;
      case kModeProgramEdit: sections_.ProgEdit().ReloadAll(); break;
      default: sections_.Multi().ReloadAll(); break;
    }
  }
  if (soundMode_ != previousSound || previous > kModeMulti) ResetKnobs(kSetNotify);
  if (previous == kModeProgramPlay && m != kModeProgramPlay) {

    sections_.ProgPlay().ClearPerformance();
    Post(AM_REQUESTCURPROG, 0, true);
  }
  RefreshPatterns();
  CGArraySectionImpl& patterns = sections_.ArpPatterns();
  patterns.SetValueEx(kPatternArpSelect, patterns.GetValue(kPatternArpSelect), kSetNotify);
  Post(AM_MODE, GetMode());
  return QS_OK;
}

RemoteResult CRemoteSynthImpl::OnRcvParameterChange(IRemoteMIDI*, int sectionCode, int id, int value) {
  return sections_.ApplyParameterChange(sectionCode, id, value);
}

RemoteResult CRemoteSynthImpl::OnRcvDrumkitParameterChange(IRemoteMIDI*, int kit, int key, int parameter,
                                                           int value) {
  return sections_.ApplyDrumkitParameterChange(kit, key, parameter, value);
}

RemoteResult CRemoteSynthImpl::OnRcvArppatParameterChange(IRemoteMIDI*, int pattern, int parameter, int index,
                                                          int value) {
  return sections_.ApplyArppatParameterChange(pattern, parameter, index, value);
}

RemoteResult CRemoteSynthImpl::OnRcvExtControlParameterChange(IRemoteMIDI*, int set, int parameter, int value) {
  return sections_.ApplyExtControlParameterChange(set, parameter, value);
}

}  // namespace Q27Q0
