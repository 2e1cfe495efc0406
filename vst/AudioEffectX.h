#pragma once
// The extended plug-in object: events, bypass, names and strings, vendor calls, the
// capability query, and the host calls of a plug-in that takes MIDI and automates.
#include "vst/AudioEffect.h"

class AudioEffectX : public AudioEffect {
 public:
  using AudioEffect::AudioEffect;

  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

  // Events from the host (MIDI); the answer is 1 when they were taken.
  virtual VstInt32 processEvents(VstEvents* events);
  virtual bool canParameterBeAutomated(VstInt32 index);
  virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text);
  virtual VstInt32 getPlugCategory();
  virtual bool setBypass(bool onOff);
  virtual bool getEffectName(char* name);
  virtual bool getVendorString(char* text);
  virtual bool getProductString(char* text);
  virtual VstInt32 getVendorVersion();
  virtual VstIntPtr vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptrArg, float floatArg);
  // 1 yes, -1 no, 0 don't know.
  virtual VstInt32 canDo(char* text);
  virtual VstInt32 getVstVersion();
  virtual VstInt32 setTotalSampleToProcess(VstInt32 value);

  virtual void isSynth(bool state = true) { SetFlag(effFlagsIsSynth, state); }

  // Host calls.
  // Asks the host for MIDI (the old request, still what hosts key on).
  virtual void wantEvents(VstInt32 filter = 1);
  virtual VstTimeInfo* getTimeInfo(VstInt32 filter);
  // Tells the host that names, programs or values changed.
  virtual bool updateDisplay();
  // Asks the host for effIdle calls, where it gives them, also while no editor is open.
  virtual bool needIdle();
  // Brackets a user's edit of a parameter, so the host can record it as one gesture.
  virtual bool beginEdit(VstInt32 index);
  virtual bool endEdit(VstInt32 index);
  virtual bool getHostVendorString(char* text);
  virtual bool getHostProductString(char* text);
  virtual VstInt32 getHostVendorVersion();
  virtual VstInt32 canHostDo(char* text);
};
