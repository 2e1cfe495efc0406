#pragma once
// A small VST 2 host for tests. It loads a plug-in library with dlopen, calls its entry
// point and then drives it only through the binary interface: dispatcher opcodes,
// parameters, chunks, events, processReplacing and the editor. Every call the plug-in
// makes to the host is recorded (from any thread) and answered from settable fields.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vst/VstAbi.h"

namespace TestSupport {

// One call of the plug-in to the host.
struct VstHostCall {
  VstInt32 opcode = 0;
  VstInt32 index = 0;
  VstIntPtr value = 0;
  float opt = 0.0f;
  AEffect* effect = nullptr;  // the effect the call names
  std::string text;         // the text argument of CanDo
  bool duringEntry = false;  // made while the entry point ran (before the host knew the effect)
  std::thread::id thread;
};

class VstTestHost {
 public:
  VstTestHost();
  ~VstTestHost();  // Close()
  VstTestHost(const VstTestHost&) = delete;
  VstTestHost& operator=(const VstTestHost&) = delete;

  // Answers to the plug-in.
  VstIntPtr version = 2400;
  std::string vendorString = "Q27 Test Host Maker";
  std::string productString = "Q27 Test Host";
  VstIntPtr vendorVersion = 1;
  std::set<std::string> canDo = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo"};
  VstTimeInfo timeInfo{};
  // Runs before the default answer; sets *answer and returns true to answer itself.
  std::function<bool(const VstHostCall& call, void* ptr, VstIntPtr* answer)> hook;

  // dlopen + the entry point. False (with Error()) when the library, the entry point or
  // the effect is missing, or the effect's magic is wrong.
  bool Load(const std::string& path, const char* entry = "main");
  // Load for a host that knows the wrapper block: when "main" answers a 32-byte block in
  // place of an effect, the effect is the word at 16 combined with the word at 24 by
  // exclusive-or; the block's bytes go to *block (empty when an effect came directly).
  bool LoadWrapped(const std::string& path, std::vector<uint8_t>* block);
  const std::string& Error() const { return error_; }
  AEffect* Effect() const { return effect_; }

  // effOpen, effSetSampleRate, effSetBlockSize, effMainsChanged (1): what a sequencer does
  // after loading.
  void Start(float sampleRate = 44100.0f, VstInt32 blockSize = 512);
  // effMainsChanged (0) when started, effClose, then dlclose. Safe to call twice.
  void Close();

  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);

  // Text opcodes: the text the plug-in wrote into a zeroed buffer of the given size.
  std::string Text(VstInt32 opcode, VstInt32 index = 0, size_t bufferSize = 256);
  VstIntPtr CanDo(const std::string& text);

  void SetParameter(VstInt32 index, float value);
  float GetParameter(VstInt32 index);

  std::vector<uint8_t> GetChunk(bool isPreset);
  VstIntPtr SetChunk(const std::vector<uint8_t>& bytes, bool isPreset);

  VstIntPtr SendMidi(const std::vector<uint8_t>& bytes, VstInt32 deltaFrames = 0);
  VstIntPtr SendSysex(const std::vector<uint8_t>& bytes, VstInt32 deltaFrames = 0);
  // effProcessEvents with any list of events the test built.
  VstIntPtr SendEvents(const std::vector<VstEvent*>& events);

  // processReplacing with the plug-in's numbers of inputs and outputs; the inputs hold
  // inputValue, the outputs are answered.
  std::vector<std::vector<float>> ProcessReplacing(VstInt32 frames, float inputValue = 0.0f);

  std::optional<ERect> EditGetRect();
  bool EditOpen(uintptr_t parentWindow);
  void EditIdle();
  void EditClose();

  std::vector<VstHostCall> Calls() const;
  size_t CountOf(VstInt32 opcode) const;
  void ClearCalls();

  // The callback handed to entry points; routes each call to the host that owns it.
  static VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                            float opt);

 private:
  VstIntPtr Answer(VstHostCall& call, void* ptr);
  bool LoadWith(const std::string& path, const char* entry, std::vector<uint8_t>* block);

  void* library_ = nullptr;
  AEffect* effect_ = nullptr;
  bool started_ = false;
  std::string error_;
  mutable std::mutex callsLock_;
  std::vector<VstHostCall> calls_;
};

}  // namespace TestSupport
