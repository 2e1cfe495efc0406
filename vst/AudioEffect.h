#pragma once
// The plug-in object behind an AEffect. It fills the effect record, turns the host's
// dispatcher calls into virtual operations with the interface's default answers, and
// offers the host calls a plug-in makes. Subclasses override what they answer.
//
// effClose deletes the object (after close()); the object deletes its editor.
#include "vst/AEffEditor.h"
#include "vst/VstAbi.h"

class AudioEffect {
 public:
  AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
  virtual ~AudioEffect();
  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  // Every opcode reaches the object here. Unknown opcodes answer 0.
  virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

  virtual void open() {}
  virtual void close() {}
  virtual void suspend() {}
  virtual void resume() {}

  virtual void setSampleRate(float rate) { sampleRate = rate; }
  virtual void setBlockSize(VstInt32 size) { blockSize = size; }
  float getSampleRate() const { return sampleRate; }
  VstInt32 getBlockSize() const { return blockSize; }

  virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
  // The old accumulating call; hosts of today use processReplacing.
  virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames);

  virtual void setParameter(VstInt32 index, float value);
  virtual float getParameter(VstInt32 index);
  // Sets the parameter and tells the host, which records it as automation.
  virtual void setParameterAutomated(VstInt32 index, float value);
  virtual void getParameterLabel(VstInt32 index, char* label);
  virtual void getParameterDisplay(VstInt32 index, char* text);
  virtual void getParameterName(VstInt32 index, char* text);

  virtual VstInt32 getProgram() { return curProgram; }
  // Reached from effSetProgram only with 0 <= program < numPrograms.
  virtual void setProgram(VstInt32 program) { curProgram = program; }
  virtual void setProgramName(char* name);
  virtual void getProgramName(char* name);

  // *data points at bytes the object keeps; the answer is their count.
  virtual VstInt32 getChunk(void** data, bool isPreset = false);
  virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false);

  // Properties of the effect record.
  virtual void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
  virtual void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
  virtual void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
  virtual void canProcessReplacing(bool state = true) { SetFlag(effFlagsCanReplacing, state); }
  virtual void programsAreChunks(bool state = true) { SetFlag(effFlagsProgramChunks, state); }
  virtual void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }

  // Attaches the editor (owned from now on) and announces it in the effect's flags.
  virtual void setEditor(AEffEditor* newEditor);
  AEffEditor* getEditor() { return editor; }
  AEffect* getAeffect() { return &cEffect; }
  // The effect the host holds, which every call to the host names: this object's own,
  // unless an entry library stands in front of it with an effect of its own. Set before
  // anything calls the host.
  void setHostEffect(AEffect* effect) { hostEffect = effect; }
  AEffect* getHostEffect() { return hostEffect ? hostEffect : &cEffect; }

  // Host calls.
  // The host's interface version; 1 for a host too old to say.
  virtual VstInt32 getMasterVersion();
  virtual VstInt32 getCurrentUniqueId();
  virtual void masterIdle();

 protected:
  void SetFlag(VstInt32 flag, bool state);
  VstIntPtr CallHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);

  audioMasterCallback audioMaster;
  AEffEditor* editor = nullptr;
  float sampleRate = 44100.0f;
  VstInt32 blockSize = 1024;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 curProgram = 0;
  AEffect cEffect;

 private:
  AEffect* hostEffect = nullptr;

  static VstIntPtr DispatchEffect(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt);
  static void ProcessEffect(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
  static void ProcessReplacingEffect(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
  static void SetParameterEffect(AEffect* effect, VstInt32 index, float value);
  static float GetParameterEffect(AEffect* effect, VstInt32 index);
};
