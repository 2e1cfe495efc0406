#pragma once
// A remote synth that passes every call to a real one and writes down, in order, the
// calls by which the editor changes what the instrument plays: auditions, sound
// selections, modes and commands. Tests compare the list.
#include <mutex>
#include <string>
#include <vector>

#include "synth/IRemoteSynth.h"

namespace TestSupport {

class CRecordingSynth final : public Q27Q0::IRemoteSynth {
 public:
  explicit CRecordingSynth(Q27Q0::IRemoteSynth* inner) : inner_(inner) {}

  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> hold(mutex_);
    return calls_;
  }
  void ClearCalls() {
    std::lock_guard<std::mutex> hold(mutex_);
    calls_.clear();
  }
  Q27Q0::IRemoteSynth* Inner() const { return inner_; }

  bool AddSink(Q27Q0::IRemoteSynthSink* sink) override { return inner_->AddSink(sink); }
  bool RemoveSink(Q27Q0::IRemoteSynthSink* sink) override { return inner_->RemoveSink(sink); }
  bool AddMIDISink(Q27Q0::IRemoteSynthMIDISink* sink) override { return inner_->AddMIDISink(sink); }
  bool RemoveMIDISink(Q27Q0::IRemoteSynthMIDISink* sink) override { return inner_->RemoveMIDISink(sink); }
  bool SetRTMIDISink(Q27Q0::IRTMIDISink* sink) override { return inner_->SetRTMIDISink(sink); }
  void InstallNoticeLock(Q27Q0::INoticeLock* lock) override { inner_->InstallNoticeLock(lock); }
  void UninstallNoticeLock(Q27Q0::INoticeLock* lock) override { inner_->UninstallNoticeLock(lock); }
  bool Connect(bool standalone, bool synchronise) override { return inner_->Connect(standalone, synchronise); }
  void Disconnect() override { inner_->Disconnect(); }
  bool GetConnectionInfo(MIDIPortDesc* out, MIDIPortDesc* in, Q27Q0::IdentityRecord* identity, Q27Q0::ModeData* mode,
                         bool* responding) override {
    return inner_->GetConnectionInfo(out, in, identity, mode, responding);
  }
  int GetGlobalChannel() override { return inner_->GetGlobalChannel(); }
  void GetHardwareState(uint8_t out[3]) override { inner_->GetHardwareState(out); }
  bool GetBankMap() override { return inner_->GetBankMap(); }
  bool GetCurSoundExtra(int mode, int* out) override { return inner_->GetCurSoundExtra(mode, out); }
  bool SetCurSoundExtra(int mode, const int* value) override { return inner_->SetCurSoundExtra(mode, value); }
  int GetMasterVolume() override { return inner_->GetMasterVolume(); }
  int SetMasterVolume(int volume) override { return inner_->SetMasterVolume(volume); }
  uint8_t GetMode() override { return inner_->GetMode(); }
  uint8_t SetMode(int mode) override {
    Record("SetMode " + std::to_string(mode));
    return inner_->SetMode(mode);
  }
  uint8_t GetHardwareMode() override { return inner_->GetHardwareMode(); }
  uint8_t GetSoundMode() override { return inner_->GetSoundMode(); }
  uint8_t* GetCurSound(uint8_t out[2]) override { return inner_->GetCurSound(out); }
  uint8_t* PutCurSound(uint8_t out[2], const uint8_t sound[2]) override {
    Record("PutCurSound " + std::to_string(sound[0]) + ":" + std::to_string(sound[1]));
    return inner_->PutCurSound(out, sound);
  }
  bool BeginAudition(int type) override {
    const bool begun = inner_->BeginAudition(type);
    Record("BeginAudition " + std::to_string(type) + (begun ? "" : " refused"));
    return begun;
  }
  bool EndAudition(bool commit) override {
    Record(commit ? "EndAudition commit" : "EndAudition discard");
    return inner_->EndAudition(commit);
  }
  bool IsAuditioning() override { return inner_->IsAuditioning(); }
  bool SendMIDIMessage(const uint8_t* bytes, uint32_t length) override { return inner_->SendMIDIMessage(bytes, length); }
  bool SendMIDIMessageAt(uint64_t timeUs, const uint8_t* bytes, uint32_t length) override {
    return inner_->SendMIDIMessageAt(timeUs, bytes, length);
  }
  bool ExecCommand(int code, int kindOrIndex, int bank, int number, int flags) override {
    const bool done = inner_->ExecCommand(code, kindOrIndex, bank, number, flags);
    Record("ExecCommand " + std::to_string(code) + " " + std::to_string(kindOrIndex) + " " + std::to_string(bank) +
           " " + std::to_string(number) + " " + std::to_string(flags) + (done ? "" : " failed"));
    return done;
  }
  bool WasCancelled() override { return inner_->WasCancelled(); }
  bool LoadStream(std::istream& is, int index) override { return inner_->LoadStream(is, index); }
  bool SaveStream(std::ostream& os, int fileType, int index) override { return inner_->SaveStream(os, fileType, index); }
  bool LoadFile(const std::string& path, int index) override { return inner_->LoadFile(path, index); }
  bool SaveFile(const std::string& path, int fileType, int index) override {
    return inner_->SaveFile(path, fileType, index);
  }
  Q27Q0::IBankList* GetBankList(int mode) override { return inner_->GetBankList(mode); }
  Q27Q0::ISoundSection* GetSoundSection(int mode) override { return inner_->GetSoundSection(mode); }
  Q27Q0::ISection* GetRTCSection() override { return inner_->GetRTCSection(); }
  Q27Q0::ISection* GetGlobalSection() override { return inner_->GetGlobalSection(); }
  Q27Q0::IGlobalArraySection* GetDrumKitSection() override { return inner_->GetDrumKitSection(); }
  Q27Q0::IGlobalArraySection* GetArpPatternSection() override { return inner_->GetArpPatternSection(); }
  Q27Q0::IGlobalArraySection* GetExtControlSection() override { return inner_->GetExtControlSection(); }
  Q27Q0::ISection* GetSetupSection() override { return inner_->GetSetupSection(); }
  int GetTrackMIDIChannel(int mode, int track) override { return inner_->GetTrackMIDIChannel(mode, track); }
  void SetTrackBankProgram(int mode, int track, const uint8_t bankProgram[2]) override {
    inner_->SetTrackBankProgram(mode, track, bankProgram);
  }
  void SetTrackProgram(int mode, int track, int program) override { inner_->SetTrackProgram(mode, track, program); }
  std::vector<MIDIPortDesc> GetMIDIInPorts() override { return inner_->GetMIDIInPorts(); }
  std::vector<MIDIPortDesc> GetMIDIOutPorts() override { return inner_->GetMIDIOutPorts(); }
  bool SetMIDIInName(const char* name) override { return inner_->SetMIDIInName(name); }
  bool SetMIDIOutName(const char* name) override { return inner_->SetMIDIOutName(name); }

 private:
  void Record(std::string call) {
    std::lock_guard<std::mutex> hold(mutex_);
    calls_.push_back(std::move(call));
  }

  Q27Q0::IRemoteSynth* inner_;
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

}  // namespace TestSupport
