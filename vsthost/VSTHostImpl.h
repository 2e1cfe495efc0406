#pragma once
// The host side of the VST 2 callback, shared by the RTAS module and the standalone
// program. Each host-callback opcode becomes a virtual operation with a default answer;
// a host overrides the ones it answers differently.
//
// The plug-in gets a plain function as its callback, so the object it reaches is found
// through a process-wide table of host slots. The table has one entry: the first host
// object takes it, a second gets none and must not load a plug-in.
#include <atomic>

#include "vst/VstAbi.h"

class CVSTHostImpl;

// The owner is read on whatever thread the plug-in calls from.
struct HostSlot {
  audioMasterCallback callback;
  std::atomic<CVSTHostImpl*> owner;
};

class CVSTHostImpl {
 public:
  CVSTHostImpl();
  virtual ~CVSTHostImpl();
  CVSTHostImpl(const CVSTHostImpl&) = delete;
  CVSTHostImpl& operator=(const CVSTHostImpl&) = delete;

  // Calls the operation of the opcode; 0 for opcodes that have none (5, negative, above 48).
  virtual VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                             float opt);

  virtual void OnAudioMasterAutomate(AEffect* effect, VstInt32 index, float opt);
  virtual VstIntPtr OnAudioMasterVersion(AEffect* effect);
  // Answers the effect itself.
  virtual VstIntPtr OnAudioMasterCurrentId(AEffect* effect);
  virtual void OnAudioMasterIdle(AEffect* effect);
  virtual bool OnAudioMasterPinConnected(AEffect* effect, VstInt32 index, bool isOutput);
  virtual void OnAudioMasterWantMidi(AEffect* effect, VstIntPtr value);
  virtual VstTimeInfo* OnAudioMasterGetTime(AEffect* effect, VstIntPtr wantedFlags);
  // Takes the plug-in's events and drops them.
  virtual bool OnAudioMasterProcessEvents(AEffect* effect, void* events);
  virtual bool OnAudioMasterSetTime(AEffect* effect, void* timeInfo, VstIntPtr filter);
  virtual VstIntPtr OnAudioMasterTempoAt(AEffect* effect, VstIntPtr samplePos);
  virtual VstIntPtr OnAudioMasterGetNumAutomatableParameters(AEffect* effect);
  virtual VstIntPtr OnAudioMasterGetParameterQuantization(AEffect* effect, VstIntPtr index);
  virtual bool OnAudioMasterIOChanged(AEffect* effect);
  virtual bool OnAudioMasterNeedIdle(AEffect* effect);
  virtual VstIntPtr OnAudioMasterSizeWindow(AEffect* effect, VstInt32 width, VstIntPtr height);
  virtual void OnAudioMasterGetSampleRate(AEffect* effect);
  virtual void OnAudioMasterGetBlockSize(AEffect* effect);
  virtual VstIntPtr OnAudioMasterGetInputLatency(AEffect* effect);
  virtual VstIntPtr OnAudioMasterGetOutputLatency(AEffect* effect);
  virtual VstIntPtr OnAudioMasterGetPreviousPlug(AEffect* effect);
  virtual VstIntPtr OnAudioMasterGetNextPlug(AEffect* effect);
  virtual VstIntPtr OnAudioMasterWillReplaceOrAccumulate(AEffect* effect);
  virtual VstIntPtr OnAudioMasterGetCurrentProcessLevel(AEffect* effect);
  virtual VstIntPtr OnAudioMasterGetAutomationState(AEffect* effect);
  virtual bool OnAudioMasterOfflineStart(AEffect* effect, VstInt32 index, VstIntPtr value, void* ptr);
  virtual bool OnAudioMasterOfflineRead(AEffect* effect, bool readSource, VstIntPtr value, void* ptr);
  virtual bool OnAudioMasterOfflineWrite(AEffect* effect, VstIntPtr value, void* ptr);
  virtual VstIntPtr OnAudioMasterOfflineGetCurrentPass(AEffect* effect);
  virtual VstIntPtr OnAudioMasterOfflineGetCurrentMetaPass(AEffect* effect);
  virtual void OnAudioMasterSetOutputSampleRate(AEffect* effect, float rate);
  virtual bool OnAudioMasterGetSpeakerArrangement(AEffect* effect, VstIntPtr value, void* ptr);
  virtual bool OnAudioMasterGetVendorString(AEffect* effect, char* text);
  virtual bool OnAudioMasterGetProductString(AEffect* effect, char* text);
  virtual VstIntPtr OnAudioMasterGetVendorVersion(AEffect* effect);
  virtual VstIntPtr OnAudioMasterVendorSpecific(AEffect* effect, VstInt32 index, VstIntPtr value, void* ptr,
                                                float opt);
  virtual bool OnAudioMasterSetIcon(AEffect* effect, void* icon);
  virtual bool OnAudioMasterCanDo(AEffect* effect, const char* text);
  virtual VstIntPtr OnAudioMasterGetLanguage(AEffect* effect);
  virtual VstIntPtr OnAudioMasterOpenWindow(AEffect* effect, void* window);
  virtual bool OnAudioMasterCloseWindow(AEffect* effect, void* window);
  virtual VstIntPtr OnAudioMasterGetDirectory(AEffect* effect);
  virtual bool OnAudioMasterUpdateDisplay(AEffect* effect);
  virtual bool OnAudioMasterBeginEdit(AEffect* effect, VstInt32 index);
  virtual bool OnAudioMasterEndEdit(AEffect* effect, VstInt32 index);
  virtual bool OnAudioMasterOpenFileSelector(AEffect* effect, void* selector);
  virtual bool OnAudioMasterCloseFileSelector(AEffect* effect, void* selector);
  virtual bool OnAudioMasterEditFile(AEffect* effect, void* file);
  virtual bool OnAudioMasterGetChunkFile(AEffect* effect, void* nativePath);

  // The callback of the held slot; null without one (then no plug-in may be loaded).
  audioMasterCallback GetCallback() const;
  int GetSlotIndex() const { return slotIndex_; }

  // What the plug-in calls: forwards to the owner of slot 0, 0 when it has none.
  static VstIntPtr AudioMasterCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                       float opt);

  static HostSlot s_hostSlots[1];

 private:
  int slotIndex_ = -1;
};
