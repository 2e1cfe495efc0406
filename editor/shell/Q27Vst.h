#pragma once
// The plug-in object, made in its core library by the entry library a VST 2 host loads
// (vst/entry/DeferredEffect.h) when a host call needs it. It owns everything else of the
// plug-in (the remote synth, its own window-thread dispatcher, the two MIDI FIFOs and the
// editor), publishes the VST properties, exposes the twelve real-time controls as
// automatable parameters, keeps the whole editor state as the host's chunk, carries MIDI
// from the host's track and the editor to the instrument, and finds out which host it
// runs in.
//
// Threads
//   - The thread it is made on, the host's thread that called "main", is the window
//     thread. It runs Init, every dispatcher call for programs, parameters, chunks and
//     the editor, the posted connection, the remote synth's sessions, timers and
//     notices, and Shutdown.
//   - A Linux host gives a plug-in no message loop of its own, so the plug-in pumps the
//     window thread's loop itself on every dispatcher call the host makes on that thread
//     (effEditIdle and effIdle included), except effClose and effProcessEvents, and
//     never inside another pump: before the call, so that what other threads posted
//     meanwhile (a program change from the host's track) is done before the plug-in
//     answers (a chunk saved right after it holds it), and after it, as if the host's
//     thread went back to its messages. That is where the deferred connection runs,
//     where the 2000 ms poll ticks and where the instrument's changes reach the sinks.
//     The plug-in asks the host for effIdle calls too, for hosts that give them.
//
// Instances
//   Every instantiation succeeds and answers the host's questions from the factory data:
//   hosts instantiate to scan and to list presets, while another copy may be playing. The
//   one-instance lock, and with it the link to the instrument, is taken when the host
//   first resumes the plug-in (effMainsChanged 1), which scanners never do, and given
//   back at close. A resumed instance that finds the lock held works offline, says so
//   once in the trace and draws a notice in its editor; a later resume tries again.
//   - The host's audio thread runs processEvents, processReplacing and process; they
//     touch only the lock-free FIFOs and the block time: each block stamps what the host
//     and the editor queued with its time and hands it to the forwarder. They take no
//     lock, allocate nothing and never wait for another thread.
//   - The plug-in's forwarder thread hands the stamped messages to the remote synth (the
//     bank and program mapping, the echo to the screen) and applies the parameter
//     changes a host makes off the window thread; the remote synth takes selections over
//     to the window thread. Before the window thread serves its messages it lets the
//     forwarder finish what it was handed, so that a block's selections are posted first.
//   - The MIDI input thread runs OnRTMIDIMessage.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "editor/shell/MidiFifo.h"
#include "editor/shell/Q27VstFacts.h"
#include "vst/Q27VstRecords.h"
#include "vst/AudioEffectX.h"
#include "vst/InstanceMutex.h"
#include "synth/remote/IRemoteSynth.h"
#include "synth/params/ParamDef.h"
#include "base/AsyncDispatch.h"
#include "base/Thread.h"

class Q27VstEditor;

class Q27Vst : public AudioEffectX,
               public Q27Q0::IRemoteSynthSink,
               public Q27Q0::IRTMIDISink,
               public IAsyncDispatchHandler {
 public:
  static constexpr VstInt32 kProgramCount = Q27VstFacts::kProgramCount;
  static constexpr VstInt32 kParamCount = Q27VstFacts::kParamCount;
  static constexpr uint32_t kFifoSize = 1024;
  // The posted call that connects to the instrument.
  static constexpr int kCallConnect = 1;
  // What the editor draws while another instance holds the instrument.
  static constexpr const char* kLockedOutNotice = "Offline: another copy of the editor is using the instrument";

  Q27Vst(uint8_t modelNumber, audioMasterCallback audioMaster);
  ~Q27Vst() override;

  // Second-stage set-up; false leaves an object that must be deleted.
  bool Init();
  void Shutdown();
  // Asks the host's product string once.
  void DetectHost();
  bool IsStandaloneHost() const { return standaloneHost_; }
  // True while resumed without the one-instance lock (any thread).
  bool IsLockedOut() const { return lockedOut_.load(std::memory_order_acquire); }

  Q27Q0::IRemoteSynth* GetSynth() { return synth_.get(); }
  // Window thread: a message of the on-screen keyboard, sent at the next audio block.
  void QueueEditorMIDI(uint8_t status, uint8_t data1, uint8_t data2);

  // ---- AudioEffect(X) ----
  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
  void resume() override;
  void suspend() override {}
  void setParameter(VstInt32 index, float value) override;
  float getParameter(VstInt32 index) override;
  void getParameterName(VstInt32 index, char* text) override;
  void getParameterLabel(VstInt32 index, char* label) override;
  void getParameterDisplay(VstInt32 index, char* text) override;
  VstInt32 getProgram() override;
  void setProgram(VstInt32 program) override;
  void getProgramName(char* name) override;
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
  VstInt32 getChunk(void** data, bool isPreset) override;
  VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
  VstInt32 processEvents(VstEvents* events) override;
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  bool setBypass(bool onOff) override;
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override;
  VstIntPtr vendorSpecific(VstInt32 kind, VstIntPtr index, void* record, float opt) override;
  VstInt32 canDo(char* text) override;

  // ---- Q27Q0::IRemoteSynthSink (window thread) ----
  void OnConnectionState(Q27Q0::IRemoteSynth*, bool, bool) override {}
  void OnHardwareState(Q27Q0::IRemoteSynth*, const uint8_t[3]) override {}
  void OnMasterVolume(Q27Q0::IRemoteSynth*, int) override {}
  void OnModeChanged(Q27Q0::IRemoteSynth* synth, int mode) override;
  void OnCurSoundChanged(Q27Q0::IRemoteSynth* synth, const uint8_t sound[2]) override;
  void OnDataChanged(Q27Q0::IRemoteSynth* synth, int kind, const uint8_t sound[2]) override;
  void OnAuditionState(Q27Q0::IRemoteSynth*, bool) override {}

  // ---- Q27Q0::IRTMIDISink (MIDI input thread) ----
  void OnRTMIDIMessage(uint32_t timeLowUs, uint32_t timeHighUs, const uint8_t* bytes, int length) override;

  // ---- IAsyncDispatchHandler (window thread) ----
  void OnTimer(int) override {}
  int OnPostedCall(int code, int param) override;

 private:
  // Row index + 1 of the real-time-control section, for the VST parameters 0..11 only.
  bool ParamRow(VstInt32 index, Q27Q0::ParamDef* row);
  // Serves the window thread's posted calls and timers (see the top of the file); with
  // askDescriptors false only the input already read, as after the editor's idle, which
  // has just looked.
  void PumpWindowThread(bool askDescriptors);
  // At a resume: takes the one-instance lock unless held, and posts the connection when
  // it got it.
  void TakeInstrument();

  // A message on its way from the audio thread to the forwarder.
  struct StampedMIDI {
    uint64_t timeUs;  // microseconds of the process clock
    MidiFifoEntry entry;
    bool fromHost;  // else from the editor
  };

  // ---- MIDI paths (audio thread) ----
  // Each stamps its FIFO's messages and hands them over, as far as the forwarder has room.
  void StampHostMIDI(VstInt32 frames);
  void StampEditorMIDI();
  // Wakes the forwarder after a handover (any thread).
  void WakeForwarder();

  // ---- The forwarder (its own thread) ----
  void StartForwarder();
  void StopForwarder();
  void RunForwarder();
  void ApplyPendingParameters();
  void ForwardStamped(const StampedMIDI& message);
  void Forward(const MidiFifoEntry& entry, uint64_t timeUs);
  // Window thread: waits (briefly) until the forwarder has done what it was handed.
  void AwaitForwarder();
  // Each answers whether the message goes on to the instrument.
  bool HostControlChange(const MidiFifoEntry& entry, int mode);
  bool HostProgramChange(const MidiFifoEntry& entry, int mode);
  // The bank a remembered bank select (MSB, LSB) names; 0xFF for none.
  uint8_t BankOfSelect(uint8_t msb, uint8_t lsb);
  void ForgetBankSelects(int first, int count);

  const uint8_t modelNumber_;
  const std::thread::id windowThread_;
  bool initialised_ = false;
  std::atomic<bool> bypass_{false};
  bool standaloneHost_ = false;
  bool hostDetected_ = false;
  bool pumping_ = false;
  // Made at the first resume; held until close.
  std::unique_ptr<CInstanceMutex> instanceMutex_;
  std::atomic<bool> lockedOut_{false};
  bool toldLockedOut_ = false;
  bool askedForIdle_ = false;

  // What Init acquired, released in Shutdown.
  bool bitmapCacheHeld_ = false, layoutTableHeld_ = false, fontTableHeld_ = false;

  std::unique_ptr<Q27Q0::IRemoteSynth> synth_;
  std::unique_ptr<IAsyncDispatch> dispatcher_;
  Q27VstEditor* qeditor_ = nullptr;  // owned by the base class as its editor

  uint64_t blockTime_ = 0;  // microseconds of the current audio block
  std::unique_ptr<CMidiFifo> hostFifo_;
  std::unique_ptr<CMidiFifo> editorFifo_;
  // Audio thread to forwarder: room for both FIFOs drained at once.
  std::unique_ptr<CSpscRing<StampedMIDI>> stamped_;
  // Parameter values set off the window thread, newest wins; a bit per parameter.
  std::atomic<float> pendingValue_[kParamCount];
  std::atomic<uint32_t> pendingParams_{0};
  // Counts handovers; the forwarder sleeps on it and publishes in forwarded_ how far it
  // has done them.
  std::atomic<uint32_t> handovers_{0};
  std::atomic<uint32_t> forwarded_{0};
  std::atomic<bool> stopForwarder_{false};
  Ufw::Thread forwarder_;
  // Bank select per multi track (entry 0: the global channel in the other modes); the
  // audio thread uses them, the window thread forgets them on a change of mode.
  std::atomic<uint8_t> bankMSB_[16];
  std::atomic<uint8_t> bankLSB_[16];

  std::string bankChunk_;
  std::string presetChunk_;
};

// Makes and initialises the plug-in object; answers its effect, or null when it cannot be
// made. Its calls to the host name hostEffect (the entry library's) when one is given.
AEffect* CreateQ27Vst(uint8_t modelNumber, audioMasterCallback audioMaster, AEffect* hostEffect = nullptr);
