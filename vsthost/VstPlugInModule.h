#pragma once
// The plug-in library as the two hosts hold it: loaded from a path, its entry point
// called with the host's callback, the effect checked (magic 'VstP', effIdentify 'NvEf')
// and opened. From then on everything goes through the effect's dispatcher.
#include <string>

#include "vst/VstAbi.h"

class CVstPlugInModule {
 public:
  CVstPlugInModule() = default;
  ~CVstPlugInModule() { Close(); }
  CVstPlugInModule(const CVstPlugInModule&) = delete;
  CVstPlugInModule& operator=(const CVstPlugInModule&) = delete;

  // Closes what was loaded before, then loads path, calls entryName (the hosts pass
  // "main") with callback, checks the effect and sends effSetSampleRate, effSetBlockSize
  // and effOpen. False, with nothing held, when any step fails.
  bool Load(audioMasterCallback callback, const char* path, const char* entryName, float sampleRate, int blockSize);
  // Why the last Load failed, as a user reads it (the file and what is wrong with it);
  // empty after a Load that worked.
  const std::string& Failure() const { return failure_; }
  // effClose when opened, then forgets the effect and frees the library. Any time, any
  // number of times.
  void Close();

  // The effect's dispatcher; 0 without an effect.
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

  VstIntPtr Open() { return Dispatch(effOpen); }
  VstIntPtr SetSampleRate(float rate) { return Dispatch(effSetSampleRate, 0, 0, nullptr, rate); }
  VstIntPtr SetBlockSize(int size) { return Dispatch(effSetBlockSize, 0, size); }
  VstIntPtr Identify() { return Dispatch(effIdentify); }
  VstIntPtr MainsChanged(bool on) { return Dispatch(effMainsChanged, 0, on ? 1 : 0); }
  VstIntPtr EditIdle() { return Dispatch(effEditIdle); }
  VstIntPtr EditClose() { return Dispatch(effEditClose); }
  std::string GetParamName(int index);
  // One MIDI message of up to three bytes (the rest of midiData is zero).
  VstIntPtr SendMidiEvent(int deltaFrames, const unsigned char* data, int length);
  VstIntPtr SendSysexEvent(int deltaFrames, const char* data, int length);

  AEffect* GetEffect() const { return effect_; }
  bool IsOpened() const { return opened_; }

 private:
  AEffect* effect_ = nullptr;
  void* module_ = nullptr;
  bool opened_ = false;
  std::string failure_;
};

// The millisecond clock in nanoseconds, for the hosts' time information.
double GetSystemNanoSeconds();
