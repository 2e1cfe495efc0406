#pragma once
// The remote synth: the data image with its sections and bank lists, the hardware backup,
// the link and the window-thread dispatcher. Its work is spread over a few files by
// concern: the core (events, sinks, the poll and what the instrument sends), connecting
// and synchronising, auditions, and commands with streams.
//
// Threads: every IRemoteSynth call, timer and posted event runs on the window thread
// (the one that made the object). The link's callbacks run on the MIDI input thread; they
// write the image under its lock and post what the window thread must do. A program
// change or mode change asked for on another thread is posted to the window thread too.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "synth/image/Banks.h"
#include "synth/image/DataImage.h"
#include "synth/image/IHostProxy.h"
#include "synth/remote/IRemoteSynth.h"
#include "synth/link/NoticeCoalescer.h"
#include "synth/sections/NoticeLock.h"
#include "synth/remote/RemoteSynth.h"
#include "synth/sections/SinkList.h"
#include "synth/sections/SynthSections.h"
#include "synth/files/FileTypes.h"
#include "base/AsyncDispatch.h"
#include "base/CriticalSection.h"

class CUfwPreferences;

namespace Q27Q0 {

class CRemoteSynthImpl final : public IRemoteSynth,
                               public IHostProxy,
                               public IAsyncDispatchHandler,
                               public IRemoteMIDICallback {
 public:
  CRemoteSynthImpl(int model, const RemoteSynthOptions& options);
  ~CRemoteSynthImpl() override;
  CRemoteSynthImpl(const CRemoteSynthImpl&) = delete;
  CRemoteSynthImpl& operator=(const CRemoteSynthImpl&) = delete;

  // False when the link or the dispatcher could not be made.
  bool IsUsable() const { return link_ != nullptr && dispatcher_ != nullptr; }

  // ---- IRemoteSynth ----
  bool AddSink(IRemoteSynthSink* sink) override;
  bool RemoveSink(IRemoteSynthSink* sink) override;
  bool AddMIDISink(IRemoteSynthMIDISink* sink) override;
  bool RemoveMIDISink(IRemoteSynthMIDISink* sink) override;
  bool SetRTMIDISink(IRTMIDISink* sink) override;
  void InstallNoticeLock(INoticeLock* lock) override { noticeGate_.Install(lock); }
  void UninstallNoticeLock(INoticeLock* lock) override { noticeGate_.Remove(lock); }
  bool Connect(bool standalone, bool synchronise) override;
  void Disconnect() override;
  bool GetConnectionInfo(MIDIPortDesc* out, MIDIPortDesc* in, IdentityRecord* identity, ModeData* mode,
                         bool* responding) override;
  int GetGlobalChannel() override;
  void GetHardwareState(uint8_t out[3]) override;
  bool GetBankMap() override;
  bool GetCurSoundExtra(int mode, int* out) override;
  bool SetCurSoundExtra(int mode, const int* value) override;
  int GetMasterVolume() override { return masterVolume_.load(); }
  int SetMasterVolume(int volume) override;
  uint8_t GetMode() override { return image_.GetMode(); }
  uint8_t SetMode(int mode) override;
  uint8_t GetHardwareMode() override { return hardwareMode_.load(); }
  uint8_t GetSoundMode() override { return soundMode_.load(); }
  uint8_t* GetCurSound(uint8_t out[2]) override;
  uint8_t* PutCurSound(uint8_t out[2], const uint8_t sound[2]) override;
  bool BeginAudition(int type) override;
  bool EndAudition(bool commit) override;
  bool IsAuditioning() override { return auditionType_.load() != AUDITION_NONE; }
  bool SendMIDIMessage(const uint8_t* bytes, uint32_t length) override;
  bool SendMIDIMessageAt(uint64_t timeUs, const uint8_t* bytes, uint32_t length) override;
  bool ExecCommand(int code, int kindOrIndex, int bank, int number, int flags) override;
  bool WasCancelled() override;
  bool LoadStream(std::istream& is, int index) override;
  bool SaveStream(std::ostream& os, int fileType, int index) override;
  bool LoadFile(const std::string& path, int index) override;
  bool SaveFile(const std::string& path, int fileType, int index) override;
  IBankList* GetBankList(int mode) override;
  ISoundSection* GetSoundSection(int mode) override { return sections_.SoundSection(mode); }
  ISection* GetRTCSection() override { return &sections_.RTC(); }
  ISection* GetGlobalSection() override { return &sections_.Global(); }
  IGlobalArraySection* GetDrumKitSection() override { return &sections_.DrumKits(); }
  IGlobalArraySection* GetArpPatternSection() override { return &sections_.ArpPatterns(); }
  IGlobalArraySection* GetExtControlSection() override { return &sections_.ExtControlSets(); }
  ISection* GetSetupSection() override { return &sections_.Setup(); }
  int GetTrackMIDIChannel(int mode, int track) override;
  void SetTrackBankProgram(int mode, int track, const uint8_t bankProgram[2]) override;
  void SetTrackProgram(int mode, int track, int program) override;
  std::vector<MIDIPortDesc> GetMIDIInPorts() override;
  std::vector<MIDIPortDesc> GetMIDIOutPorts() override;
  bool SetMIDIInName(const char* name) override;
  bool SetMIDIOutName(const char* name) override;

  // ---- IHostProxy ----
  IAsyncDispatch* GetAsyncDispatch() override { return dispatcher_.get(); }
  uint8_t GetModel() override { return model_; }
  int GetTempo() override;
  IRemoteMIDI* GetRemoteMIDI() override { return link_.get(); }
  uint8_t* GetDataImage() override { return image_.Data(); }
  const uint8_t* GetGMBankData() override { return gmBanks_; }
  CUfwCriticalSection& GetDataLock() override { return image_.Lock(); }
  const CNoticeGate* GetNoticeGate() override { return &noticeGate_; }

  // ---- IAsyncDispatchHandler ----
  void OnTimer(int id) override;
  int OnPostedCall(int code, int param) override;

  // ---- IRemoteMIDICallback (MIDI input thread) ----
  RemoteResult OnRcvMIDIMessage(IRemoteMIDI* link, uint64_t timeUs, const uint8_t* bytes, uint32_t length) override;
  RemoteResult OnRcvProgramChange(IRemoteMIDI* link, int bank, int number) override;
  RemoteResult OnRcvModeAndState(IRemoteMIDI* link, const ModeData* data) override;
  RemoteResult OnRcvCurProgDump(IRemoteMIDI* link, const uint8_t* data, uint32_t size) override;
  RemoteResult OnRcvProgDump(IRemoteMIDI* link, int bank, int number, const uint8_t* data, uint32_t size) override;
  RemoteResult OnRcvCurCombiDump(IRemoteMIDI* link, const uint8_t* data, uint32_t size) override;
  RemoteResult OnRcvCombiDump(IRemoteMIDI* link, int bank, int number, const uint8_t* data, uint32_t size) override;
  RemoteResult OnRcvCurMultiDump(IRemoteMIDI* link, const uint8_t* data, uint32_t size) override;
  RemoteResult OnRcvMultiDump(IRemoteMIDI* link, int number, const uint8_t* data, uint32_t size) override;
  RemoteResult OnRcvGlobalDump(IRemoteMIDI* link, const uint8_t* data, uint32_t size) override;
  RemoteResult OnRcvDrumkitDump(IRemoteMIDI* link, int kit, const uint8_t* data, uint32_t size) override;
  RemoteResult OnRcvArpPatternDump(IRemoteMIDI* link, int pattern, const uint8_t* data, uint32_t size) override;
  RemoteResult OnRcvExtControlDump(IRemoteMIDI* link, int set, const uint8_t* data, uint32_t size) override;
  RemoteResult OnRcvAllDump(IRemoteMIDI* link, const uint8_t* data, uint32_t size) override;
  RemoteResult OnRcvMasterVolume(IRemoteMIDI* link, int volume) override;
  RemoteResult OnRcvModeChange(IRemoteMIDI* link, int mode) override;
  RemoteResult OnRcvParameterChange(IRemoteMIDI* link, int sectionCode, int id, int value) override;
  RemoteResult OnRcvDrumkitParameterChange(IRemoteMIDI* link, int kit, int key, int parameter, int value) override;
  RemoteResult OnRcvArppatParameterChange(IRemoteMIDI* link, int pattern, int parameter, int index,
                                          int value) override;
  RemoteResult OnRcvExtControlParameterChange(IRemoteMIDI* link, int set, int parameter, int value) override;

  // ---- used across the concerns ----
  // The whole image from the instrument: all data, then the three edit buffers.
  RemoteResult ReceiveAll(const char* text);
  // The whole of image (kImageSize bytes) to the instrument, edit buffers and modes too.
  RemoteResult SendAll(const uint8_t* image, const char* text);
  // Every section told that its data changed, after the whole image was replaced.
  void OnApplyAll();
  // One setup value written to the preferences.
  bool SaveSetupValue(ParamId id);
  bool SaveAllSetupValues();

 private:
  // Internal posted event: a received all-data dump is in the image.
  static constexpr int kAppliedAllDump = 12;

  struct AuditionRecord {
    uint8_t imageMode = 255, hardwareMode = 255, soundMode = 255;
    uint8_t selection[2] = {0, 0};
    uint8_t data[kDrumKitSize] = {};
    uint8_t rtcState[CRTCSectionImpl::kKnobMemorySize] = {};
  };

  // ---- core ----
  bool OnWindowThread() const { return std::this_thread::get_id() == windowThread_; }
  void Post(int code, int param, bool force = false);
  void DeliverToSinks(int code, int param);
  void DeliverToMIDISinks(int param);
  void PostConnectionState();
  void Poll();
  // Image mode, hardware mode and sound mode together.
  void SetModes(uint8_t imageMode, uint8_t hardwareMode);
  // The edit buffer of the sound mode filled from the stored sound, the sections told;
  // QE_FAIL (nothing changed) for a sound the instrument does not have.
  RemoteResult SelectSound(int bank, int number);
  // The stored sound (GM banks included) into the edit buffer of the sound mode; false,
  // with nothing copied, for a sound the model does not have.
  bool CopyStoredToCurrent(uint8_t soundMode, int bank, int number);
  void StoreSelection(uint8_t soundMode, int bank, int number);
  // The selection record of a sound mode; null for others.
  static uint32_t SelectionRecordOffset(uint8_t soundMode);
  void ReloadSoundSections(uint8_t soundMode);
  void RefreshPatterns();
  void ResetKnobs(uint32_t flags);
  void Pace();
  // A dump's data into the image at offset when it holds at least size bytes.
  RemoteResult TakeDump(const char* kind, int64_t offset, uint32_t size, const uint8_t* data, uint32_t have);
  // An edit buffer from the instrument (sound mode 0, 2 or 4), its sections told.
  RemoteResult TakeCurrentDump(uint8_t soundMode, const uint8_t* data, uint32_t size);
  void ApplyReceivedAllDump();

  // ---- connection ----
  std::string SetupText(ParamId id);
  const char* ProductName() const;
  void SendLocalControl(bool on);
  bool RestoreHostSession();
  void RefreshHostSession();
  bool AskRetry();

  // ---- audition ----
  void EndSoundAudition(bool commit, int type);
  void EndArrayAudition(int type);

  // ---- commands ----
  bool SendSound(int mode, int bank, int number, int flags);
  bool ReceiveSound(int mode, int bank, int number, int flags);
  bool WriteSound(int mode, int bank, int number);
  SelectionRecord BuildSelectionRecord();
  // A file loaded into a copy of the image sent by its type; what the instrument took
  // goes into the image.
  bool SendLoaded(std::vector<uint8_t>& copy, const FileRequest& request, int index);
  // The whole image, copied under its lock.
  std::vector<uint8_t> ImageCopy() const;

  const uint8_t model_;
  const RemoteSynthOptions options_;
  const std::thread::id windowThread_;
  std::unique_ptr<CUfwPreferences> preferences_;

  // Before the sections and sink lists, which keep its address.
  CNoticeGate noticeGate_;
  CDataImage image_;
  const uint8_t* gmBanks_;
  CSynthSections sections_;
  CBankListImpl programBanks_, combiBanks_, multiBanks_;

  AuditionRecord audition_;
  std::atomic<int> auditionType_{AUDITION_NONE};

  std::unique_ptr<IAsyncDispatch> dispatcher_;
  CNoticeCoalescer notices_;
  int pollId_ = 0, oneShotId_ = 0;

  CSinkList<IRemoteSynthSink> sinks_{&noticeGate_};
  CSinkList<IRemoteSynthMIDISink> midiSinks_{&noticeGate_};
  std::atomic<IRTMIDISink*> rtSink_{nullptr};

  std::unique_ptr<IRemoteMIDI> link_;
  // The link's cancel count when the last command or load began; a host's chunk may be
  // loaded on another thread than the window's commands.
  std::atomic<uint32_t> cancelMark_{0};
  std::atomic<bool> connected_{false}, responding_{false}, standalone_{false};
  std::atomic<uint8_t> hardwareMode_{0}, soundMode_{0};
  uint8_t hardwareState_[3] = {0, 0, 0};
  std::atomic<int> masterVolume_{16383};
  int localControlChange_ = 0;

  CDataImage backup_;
  bool backupValid_ = false;
  std::string hostSession_;
  // A session of the whole image (all data, a selection) is saved again from the image at
  // connect, with what the musician did offline since: its type (0 for others) and
  // selection.
  int32_t sessionType_ = 0;
  SelectionRecord sessionSelection_;
};

}  // namespace Q27Q0
