#include "vst/AudioEffect.h"

#include <cstring>

namespace {
void ClearText(char* text) {
  if (text) *text = '\0';
}
}  // namespace

AudioEffect::AudioEffect(audioMasterCallback master, VstInt32 programs, VstInt32 params)
    : audioMaster(master), numPrograms(programs), numParams(params) {
  std::memset(&cEffect, 0, sizeof cEffect);
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = &AudioEffect::DispatchEffect;
  cEffect.process = &AudioEffect::ProcessEffect;
  cEffect.setParameter = &AudioEffect::SetParameterEffect;
  cEffect.getParameter = &AudioEffect::GetParameterEffect;
  cEffect.numPrograms = programs;
  cEffect.numParams = params;
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.ioRatio = 1.0f;
  cEffect.object = this;
  cEffect.uniqueID = VstFourCC('N', 'o', 'E', 'f');
  cEffect.version = 1;
  cEffect.processReplacing = &AudioEffect::ProcessReplacingEffect;
}

AudioEffect::~AudioEffect() { delete editor; }

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
    case effOpen:
      open();
      return 0;
    case effClose:
      close();
      return 0;
    case effSetProgram:
      // A negative number is no program: it would reach the instrument as a byte >= 128.
      if (value >= 0 && value < numPrograms) setProgram(static_cast<VstInt32>(value));
      return 0;
    case effGetProgram:
      return getProgram();
    case effSetProgramName:
      setProgramName(static_cast<char*>(ptr));
      return 0;
    case effGetProgramName:
      getProgramName(static_cast<char*>(ptr));
      return 0;
    case effGetParamLabel:
      getParameterLabel(index, static_cast<char*>(ptr));
      return 0;
    case effGetParamDisplay:
      getParameterDisplay(index, static_cast<char*>(ptr));
      return 0;
    case effGetParamName:
      getParameterName(index, static_cast<char*>(ptr));
      return 0;
    case effSetSampleRate:
      setSampleRate(opt);
      return 0;
    case effSetBlockSize:
      setBlockSize(static_cast<VstInt32>(value));
      return 0;
    case effMainsChanged:
      if (value)
        resume();
      else
        suspend();
      return 0;
    case effEditGetRect:
      return editor && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
      return editor && editor->open(ptr) ? 1 : 0;
    case effEditClose:
      if (editor) editor->close();
      return 0;
    case effEditIdle:
      if (editor) editor->idle();
      return 0;
    case effIdentify:
      return kEffectIdentify;
    case effGetChunk:
      return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
      return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
      return 0;
  }
}

void AudioEffect::process(float**, float**, VstInt32) {}

void AudioEffect::setParameter(VstInt32, float) {}

float AudioEffect::getParameter(VstInt32) { return 0.0f; }

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
  setParameter(index, value);
  CallHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::getParameterLabel(VstInt32, char* label) { ClearText(label); }

void AudioEffect::getParameterDisplay(VstInt32, char* text) { ClearText(text); }

void AudioEffect::getParameterName(VstInt32, char* text) { ClearText(text); }

void AudioEffect::setProgramName(char*) {}

void AudioEffect::getProgramName(char* name) { ClearText(name); }

VstInt32 AudioEffect::getChunk(void** data, bool) {
  if (data) *data = nullptr;
  return 0;
}

VstInt32 AudioEffect::setChunk(void*, VstInt32, bool) { return 0; }

void AudioEffect::setEditor(AEffEditor* newEditor) {
  editor = newEditor;
  SetFlag(effFlagsHasEditor, editor != nullptr);
}

VstInt32 AudioEffect::getMasterVersion() {
  const auto version = static_cast<VstInt32>(CallHost(audioMasterVersion));
  return version ? version : 1;
}

VstInt32 AudioEffect::getCurrentUniqueId() { return static_cast<VstInt32>(CallHost(audioMasterCurrentId)); }

void AudioEffect::masterIdle() { CallHost(audioMasterIdle); }

void AudioEffect::SetFlag(VstInt32 flag, bool state) {
  if (state)
    cEffect.flags |= flag;
  else
    cEffect.flags &= ~flag;
}

VstIntPtr AudioEffect::CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return audioMaster ? audioMaster(getHostEffect(), opcode, index, value, ptr, opt) : 0;
}

VstIntPtr AudioEffect::DispatchEffect(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                      float opt) {
  AudioEffect* self = effect ? static_cast<AudioEffect*>(effect->object) : nullptr;
  if (!self) return 0;
  if (opcode == effClose) {
    self->dispatcher(opcode, index, value, ptr, opt);
    delete self;
    return 1;
  }
  return self->dispatcher(opcode, index, value, ptr, opt);
}

void AudioEffect::ProcessEffect(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames) {
  if (auto* self = static_cast<AudioEffect*>(effect->object)) self->process(inputs, outputs, sampleFrames);
}

void AudioEffect::ProcessReplacingEffect(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames) {
  if (auto* self = static_cast<AudioEffect*>(effect->object)) self->processReplacing(inputs, outputs, sampleFrames);
}

void AudioEffect::SetParameterEffect(AEffect* effect, VstInt32 index, float value) {
  if (auto* self = static_cast<AudioEffect*>(effect->object)) self->setParameter(index, value);
}

float AudioEffect::GetParameterEffect(AEffect* effect, VstInt32 index) {
  auto* self = static_cast<AudioEffect*>(effect->object);
  return self ? self->getParameter(index) : 0.0f;
}
