#pragma once
// What the section tests stand on: an owner with a real data image, a real window-thread
// dispatcher on the test's thread and a recording link, the factory data made from the
// tables' defaults, and a sink that records what it is told.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "synth/DataImageLayout.h"
#include "synth/IHostProxy.h"
#include "synth/IRemoteMIDI.h"
#include "synth/ISection.h"
#include "synth/DataImage.h"
#include "synth/FactoryData.h"
#include "synth/SynthSections.h"
#include "synth/platform/AsyncDispatch.h"
#include "synth/platform/CriticalSection.h"

namespace SectionTest {

using namespace Q27Q0;

// The factory data of the Q70.
inline const FactoryBlocks& Factory() { return GetFactoryBlocks(kModelQ70); }

// A link that records what the sections send and answers with a set result. Every
// operation the sections do not use fails.
class CRecordingLink final : public IRemoteMIDI {
 public:
  struct Sent {
    enum Kind { Param, Drumkit, Arppat, ExtControl, Short, MasterVolume, CurMultiDump } kind;
    std::vector<int32_t> args;  // the operation's numbers, or the message's bytes
    friend bool operator==(const Sent&, const Sent&) = default;
  };

  std::vector<Sent> All() const;
  std::vector<Sent> Take();
  void Clear();
  // Called inside each send, before it answers: what the caller sees while it waits.
  std::function<void()> duringSend;
  RemoteResult result = QS_OK;
  uint8_t globalChannel = 0;

  bool OpenProgress() override { return false; }
  bool CloseProgress() override { return false; }
  bool IsProgressOpen() override { return false; }
  bool IsCancelled() override { return false; }
  uint32_t GetCancelCount() override { return 0; }
  bool SetProgressRange(const char*, uint32_t, uint32_t, uint32_t) override { return false; }
  void SetProgress(uint32_t, uint32_t, const char*) override {}
  RemoteResult Pause(uint32_t) override { return QE_FAIL; }
  bool ConnectToPorts(IRemoteMIDICallback*, bool, const std::string&, const std::string&) override { return false; }
  bool SearchPorts(IRemoteMIDICallback*, bool) override { return false; }
  void Disconnect() override {}
  bool GetConnectionInfo(MIDIPortDesc*, MIDIPortDesc*, IdentityRecord*, ModeData*) override { return false; }
  uint8_t GetMode() override { return 0; }
  void GetCurNumber(uint8_t out[2]) override { out[0] = out[1] = 0; }
  uint8_t GetGlobalChannel() override { return globalChannel; }
  bool GetBankMap() override { return false; }
  const ModeData* GetModeData() override { return nullptr; }
  RemoteResult SendShortMessage(uint64_t, const uint8_t* bytes, uint32_t length) override;
  RemoteResult SendProgramChange(int, int) override { return QE_FAIL; }
  RemoteResult RequestModeAndState() override { return QE_FAIL; }
  RemoteResult RequestCurProgDump() override { return QE_FAIL; }
  RemoteResult RequestProgDump(int, int) override { return QE_FAIL; }
  RemoteResult RequestCurCombiDump() override { return QE_FAIL; }
  RemoteResult RequestCombiDump(int, int) override { return QE_FAIL; }
  RemoteResult RequestCurMultiDump() override { return QE_FAIL; }
  RemoteResult RequestMultiDump(int) override { return QE_FAIL; }
  RemoteResult RequestGlobalDump() override { return QE_FAIL; }
  RemoteResult RequestDrumkitDump(int) override { return QE_FAIL; }
  RemoteResult RequestArpPatternDump(int) override { return QE_FAIL; }
  RemoteResult RequestExtControlDump(int) override { return QE_FAIL; }
  RemoteResult RequestAllDump() override { return QE_FAIL; }
  RemoteResult RequestProgWrite(int, int) override { return QE_FAIL; }
  RemoteResult RequestCombiWrite(int, int) override { return QE_FAIL; }
  RemoteResult RequestMultiWrite(int) override { return QE_FAIL; }
  RemoteResult SendCurProgDump(const uint8_t*, uint32_t) override { return QE_FAIL; }
  RemoteResult SendProgDump(int, int, const uint8_t*, uint32_t) override { return QE_FAIL; }
  RemoteResult SendCurCombiDump(const uint8_t*, uint32_t) override { return QE_FAIL; }
  RemoteResult SendCombiDump(int, int, const uint8_t*, uint32_t) override { return QE_FAIL; }
  RemoteResult SendCurMultiDump(const uint8_t* data, uint32_t size) override;
  RemoteResult SendMultiDump(int, const uint8_t*, uint32_t) override { return QE_FAIL; }
  RemoteResult SendGlobalDump(const uint8_t*, uint32_t) override { return QE_FAIL; }
  RemoteResult SendDrumkitDump(int, const uint8_t*, uint32_t) override { return QE_FAIL; }
  RemoteResult SendArpPatternDump(int, const uint8_t*, uint32_t) override { return QE_FAIL; }
  RemoteResult SendExtControlDump(int, const uint8_t*, uint32_t) override { return QE_FAIL; }
  RemoteResult SendAllDump(const uint8_t*, uint32_t) override { return QE_FAIL; }
  RemoteResult SendMasterVolume(int volume) override;
  RemoteResult SendModeChange(int) override { return QE_FAIL; }
  RemoteResult SendParameterChange(int sectionCode, int id, int value) override;
  RemoteResult SendDrumkitParameterChange(int kit, int key, int parameter, int value) override;
  RemoteResult SendArppatParameterChange(int pattern, int parameter, int index, int value) override;
  RemoteResult SendExtControlParameterChange(int set, int parameter, int value) override;
  const std::vector<MIDIPortDesc>& GetMIDIInPorts() override { return ports_; }
  const std::vector<MIDIPortDesc>& GetMIDIOutPorts() override { return ports_; }

 private:
  RemoteResult Record(Sent::Kind kind, std::vector<int32_t> args);

  mutable std::mutex mutex_;
  std::vector<Sent> sent_;
  std::vector<MIDIPortDesc> ports_;
};

// The owner of the sections, made on the test's thread (the window thread).
class CTestHost final : public IHostProxy {
 public:
  explicit CTestHost(int model = kModelQ70, IRemoteMIDI* link = nullptr);
  ~CTestHost();

  CSynthSections& Sections() { return sections_; }
  CDataImage& DataImage() { return image_; }
  uint8_t* Image() { return image_.Data(); }

  // Modes as the remote synth keeps them: the mode shown, the instrument's last mode
  // other than global, and the sound mode that goes with it.
  void SetModes(uint8_t mode, uint8_t hardwareMode);
  void SetLink(IRemoteMIDI* link) { link_ = link; }
  // Delivers the notices posted from other threads.
  void Pump();

  IAsyncDispatch* GetAsyncDispatch() override { return dispatch_.get(); }
  uint8_t GetModel() override { return model_; }
  uint8_t GetMode() override { return mode_.load(); }
  uint8_t GetHardwareMode() override { return hardwareMode_.load(); }
  uint8_t GetSoundMode() override;
  int GetTempo() override { return sections_.RTC().GetValue(CRTCSectionImpl::kTempo); }
  IRemoteMIDI* GetRemoteMIDI() override { return link_; }
  uint8_t* GetDataImage() override { return image_.Data(); }
  const uint8_t* GetGMBankData() override { return GetFactoryBlocks(model_).gmBanks; }
  CUfwCriticalSection& GetDataLock() override { return image_.Lock(); }
  // Rounds of notices take the lock installed here first, as the editor's UI lock.
  CNoticeGate& NoticeGate() { return gate_; }
  const CNoticeGate* GetNoticeGate() override { return &gate_; }

 private:
  CNoticeGate gate_;
  uint8_t model_;
  std::atomic<uint8_t> mode_{2};
  std::atomic<uint8_t> hardwareMode_{2};
  IRemoteMIDI* link_;
  CDataImage image_;
  std::unique_ptr<IAsyncDispatch> dispatch_;
  CSynthSections sections_;
};

// One notice as a sink got it.
struct Notice {
  ISection* section;
  int code;  // SectionEvent
  ParamId id;
  friend bool operator==(const Notice&, const Notice&) = default;
};

class CRecordingSink final : public ISectionSink {
 public:
  std::vector<Notice> Take();
  std::vector<Notice> Notices() const;
  size_t Count() const;
  // Run inside every notice, after it is recorded.
  std::function<void(const Notice&)> inside;
  // Every thread a notice arrived on.
  std::vector<std::thread::id> Threads() const;

  void OnSectionChanged(ISection* section) override { Record({section, kEventSectionChanged, 0}); }
  void OnParamRefresh(ISection* section, ParamId id) override { Record({section, kEventParamRefresh, id}); }
  void OnParamChanged(ISection* section, ParamId id) override { Record({section, kEventParamChanged, id}); }

 private:
  void Record(const Notice& n);
  mutable std::mutex mutex_;
  std::vector<Notice> notices_;
  std::vector<std::thread::id> threads_;
};

// The notices among list that are parameter changes or refreshes of id.
bool Has(const std::vector<Notice>& list, ISection* section, int code, ParamId id = 0);

}  // namespace SectionTest
