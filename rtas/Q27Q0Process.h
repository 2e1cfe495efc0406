#pragma once
// One instance of the module: it loads the plug-in library with the shared loader,
// maps the plug-in's automatable parameters to controls, feeds it the MIDI node's
// bytes, hands it the host's buffers, shows its editor in the view and keeps its chunk
// inside the session chunk. Towards the plug-in it is an ordinary VST 2 host.
#include <atomic>
#include <memory>
#include <vector>

#include "rtas/MidiParse.h"
#include "rtas/kit/PlugInKit.h"
#include "vsthost/VSTHostImpl.h"
#include "vsthost/VstChildWindow.h"
#include "vsthost/VstPlugInModule.h"

class CQ27Q0Process : public rtk::CEffectProcessRTAS,
                      public rtk::CEffectProcessMIDI,
                      public MidiParse,
                      public CVSTHostImpl {
 public:
  // The block size the plug-in is told; blocks may be longer.
  static constexpr int kBlockSize = 32;
  // The first control's id; each next control's is one more.
  static constexpr uint32_t kFirstControlId = rtk::FourCC('p', '0', '0', '1');
  static constexpr uint32_t kControlIdBase = rtk::FourCC('p', '0', '0', '0');

  CQ27Q0Process();
  ~CQ27Q0Process() override;

  // The kit's process.
  void EffectInit() override;
  void RenderAudio(float* const* inputs, int32_t inputCount, float* const* outputs, int32_t outputCount,
                   int32_t frames) override;
  void MidiLogIn() override;
  void MidiLogOut() override;
  void Idle() override;
  rtk::Rect GetViewRect() override;
  rtk::IView* CreateView() override;
  void SetViewPort(const rtk::ViewPort* port) override;
  int32_t GetControlValue(int32_t control) override;
  void UpdateControlValue(int32_t control) override;
  void IncrementControlValue(int32_t control, int32_t delta) override;
  int32_t GetPageCount(uint32_t tableType, int32_t rows) override;
  int32_t GetPageControl(uint32_t tableType, int32_t rows, int32_t page, int32_t position) override;
  bool HasPageTable(uint32_t) override { return true; }
  int32_t GetChunkSize(uint32_t id) override;
  bool GetChunk(uint32_t id, uint8_t* buffer, int32_t size) override;
  bool SetChunk(uint32_t id, const uint8_t* data, int32_t size) override;
  bool CompareChunk(uint32_t, const uint8_t*, int32_t) override { return true; }

  // MIDI to the plug-in, one event each, at the packet's time.
  bool OnRealTime(const uint8_t* message) override;
  bool OnSysEx(const uint8_t* message, size_t length) override;
  bool OnNoteOff(const uint8_t* message) override;
  bool OnNoteOn(const uint8_t* message) override;
  bool OnPolyPressure(const uint8_t* message) override;
  bool OnControlChange(const uint8_t* message) override;
  bool OnProgramChange(const uint8_t* message) override;
  bool OnChannelPressure(const uint8_t* message) override;
  bool OnPitchBend(const uint8_t* message) override;

  // The host's answers to the plug-in.
  void OnAudioMasterAutomate(AEffect* effect, VstInt32 index, float opt) override;
  void OnAudioMasterIdle(AEffect* effect) override;
  VstTimeInfo* OnAudioMasterGetTime(AEffect* effect, VstIntPtr wantedFlags) override;
  void OnAudioMasterGetSampleRate(AEffect* effect) override;
  void OnAudioMasterGetBlockSize(AEffect* effect) override;
  VstIntPtr OnAudioMasterWillReplaceOrAccumulate(AEffect* effect) override;
  bool OnAudioMasterGetVendorString(AEffect* effect, char* text) override;
  bool OnAudioMasterGetProductString(AEffect* effect, char* text) override;
  VstIntPtr OnAudioMasterGetVendorVersion(AEffect* effect) override;
  bool OnAudioMasterCanDo(AEffect* effect, const char* text) override;
  bool OnAudioMasterUpdateDisplay(AEffect* effect) override;
  bool OnAudioMasterBeginEdit(AEffect* effect, VstInt32 index) override;
  bool OnAudioMasterEndEdit(AEffect* effect, VstInt32 index) override;

  bool HasPlugIn() const { return module_.GetEffect() != nullptr; }

 private:
  // What the kit last set a control to, and what the plug-in's value last gave.
  struct ControlCache {
    std::atomic<int32_t> control{0};
    std::atomic<int32_t> plugIn{0};
  };

  int ParameterOf(int32_t control) const;
  int32_t ControlOf(VstInt32 parameter) const;
  void CreateControls();
  void SetUpChannels();
  // Every mapped control from the plug-in's value.
  void SyncControlsFromPlugIn();
  bool SendEvent(const uint8_t* message, int length);
  void GrowScratch(int32_t frames);
  void CloseEditor();

  CVstPlugInModule module_;
  CVstChildWindow childWindow_{nullptr};
  bool editorOpen_ = false;

  std::vector<int32_t> parameterToControl_;  // by parameter; 0 none
  std::vector<int> controlToParameter_;      // by control number; -1 none
  std::unique_ptr<ControlCache[]> caches_;   // by control number

  std::vector<float*> inputs_, outputs_;
  std::vector<std::vector<float>> inputScratch_, outputScratch_;

  std::atomic<double> blockNanoSeconds_{0.0};
  double referenceNanoSeconds_ = 0.0;
  bool firstBlockRendered_ = false;
  int32_t packetDeltaFrames_ = 0;
  bool midiLoggedIn_ = false;
  // The plug-in may ask for idle time from inside its own.
  bool inIdle_ = false;

  // The plug-in's chunk as GetChunkSize saw it, written by the GetChunk that follows.
  void CopyPlugInChunk();
  std::vector<uint8_t> chunkBytes_;
  bool chunkCopied_ = false;
};

// The factory the effect type hands the kit.
rtk::CEffectProcessRTAS* CreateQ27Q0Process();
