#include "vsthost/VSTHostImpl.h"

HostSlot CVSTHostImpl::s_hostSlots[1] = {{&CVSTHostImpl::AudioMasterCallback, nullptr}};

CVSTHostImpl::CVSTHostImpl() {
  CVSTHostImpl* none = nullptr;
  if (s_hostSlots[0].owner.compare_exchange_strong(none, this)) slotIndex_ = 0;
}

CVSTHostImpl::~CVSTHostImpl() {
  if (slotIndex_ < 0) return;
  CVSTHostImpl* self = this;
  s_hostSlots[slotIndex_].owner.compare_exchange_strong(self, nullptr);
}

audioMasterCallback CVSTHostImpl::GetCallback() const {
  return slotIndex_ >= 0 ? s_hostSlots[slotIndex_].callback : nullptr;
}

VstIntPtr CVSTHostImpl::AudioMasterCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt) {
  CVSTHostImpl* owner = s_hostSlots[0].owner.load(std::memory_order_acquire);
  return owner ? owner->Dispatch(effect, opcode, index, value, ptr, opt) : 0;
}

VstIntPtr CVSTHostImpl::Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt) {
  auto b = [](bool result) -> VstIntPtr { return result ? 1 : 0; };
  switch (opcode) {
    case audioMasterAutomate:
      OnAudioMasterAutomate(effect, index, opt);
      return 0;
    case audioMasterVersion:
      return OnAudioMasterVersion(effect);
    case audioMasterCurrentId:
      return OnAudioMasterCurrentId(effect);
    case audioMasterIdle:
      OnAudioMasterIdle(effect);
      return 0;
    case audioMasterPinConnected:
      return b(OnAudioMasterPinConnected(effect, index, value != 0));
    case audioMasterWantMidi:
      OnAudioMasterWantMidi(effect, value);
      return 0;
    case audioMasterGetTime:
      return reinterpret_cast<VstIntPtr>(OnAudioMasterGetTime(effect, value));
    case audioMasterProcessEvents:
      return b(OnAudioMasterProcessEvents(effect, ptr));
    case audioMasterSetTime:
      return b(OnAudioMasterSetTime(effect, ptr, value));
    case audioMasterTempoAt:
      return OnAudioMasterTempoAt(effect, value);
    case audioMasterGetNumAutomatableParameters:
      return OnAudioMasterGetNumAutomatableParameters(effect);
    case audioMasterGetParameterQuantization:
      return OnAudioMasterGetParameterQuantization(effect, value);
    case audioMasterIOChanged:
      return b(OnAudioMasterIOChanged(effect));
    case audioMasterNeedIdle:
      return b(OnAudioMasterNeedIdle(effect));
    case audioMasterSizeWindow:
      return OnAudioMasterSizeWindow(effect, index, value);
    case audioMasterGetSampleRate:
      OnAudioMasterGetSampleRate(effect);
      return 0;
    case audioMasterGetBlockSize:
      OnAudioMasterGetBlockSize(effect);
      return 0;
    case audioMasterGetInputLatency:
      return OnAudioMasterGetInputLatency(effect);
    case audioMasterGetOutputLatency:
      return OnAudioMasterGetOutputLatency(effect);
    case audioMasterGetPreviousPlug:
      return OnAudioMasterGetPreviousPlug(effect);
    case audioMasterGetNextPlug:
      return OnAudioMasterGetNextPlug(effect);
    case audioMasterWillReplaceOrAccumulate:
      return OnAudioMasterWillReplaceOrAccumulate(effect);
    case audioMasterGetCurrentProcessLevel:
      return OnAudioMasterGetCurrentProcessLevel(effect);
    case audioMasterGetAutomationState:
      return OnAudioMasterGetAutomationState(effect);
    case audioMasterOfflineStart:
      return b(OnAudioMasterOfflineStart(effect, index, value, ptr));
    case audioMasterOfflineRead:
      return b(OnAudioMasterOfflineRead(effect, index != 0, value, ptr));
    case audioMasterOfflineWrite:
      return b(OnAudioMasterOfflineWrite(effect, value, ptr));
    case audioMasterOfflineGetCurrentPass:
      return OnAudioMasterOfflineGetCurrentPass(effect);
    case audioMasterOfflineGetCurrentMetaPass:
      return OnAudioMasterOfflineGetCurrentMetaPass(effect);
    case audioMasterSetOutputSampleRate:
      OnAudioMasterSetOutputSampleRate(effect, opt);
      return 0;
    case audioMasterGetSpeakerArrangement:
      return b(OnAudioMasterGetSpeakerArrangement(effect, value, ptr));
    case audioMasterGetVendorString:
      return b(OnAudioMasterGetVendorString(effect, static_cast<char*>(ptr)));
    case audioMasterGetProductString:
      return b(OnAudioMasterGetProductString(effect, static_cast<char*>(ptr)));
    case audioMasterGetVendorVersion:
      return OnAudioMasterGetVendorVersion(effect);
    case audioMasterVendorSpecific:
      return OnAudioMasterVendorSpecific(effect, index, value, ptr, opt);
    case audioMasterSetIcon:
      return b(OnAudioMasterSetIcon(effect, ptr));
    case audioMasterCanDo:
      return b(OnAudioMasterCanDo(effect, static_cast<const char*>(ptr)));
    case audioMasterGetLanguage:
      return OnAudioMasterGetLanguage(effect);
    case audioMasterOpenWindow:
      return OnAudioMasterOpenWindow(effect, ptr);
    case audioMasterCloseWindow:
      return b(OnAudioMasterCloseWindow(effect, ptr));
    case audioMasterGetDirectory:
      return OnAudioMasterGetDirectory(effect);
    case audioMasterUpdateDisplay:
      return b(OnAudioMasterUpdateDisplay(effect));
    case audioMasterBeginEdit:
      return b(OnAudioMasterBeginEdit(effect, index));
    case audioMasterEndEdit:
      return b(OnAudioMasterEndEdit(effect, index));
    case audioMasterOpenFileSelector:
      return b(OnAudioMasterOpenFileSelector(effect, ptr));
    case audioMasterCloseFileSelector:
      return b(OnAudioMasterCloseFileSelector(effect, ptr));
    case audioMasterEditFile:
      return b(OnAudioMasterEditFile(effect, ptr));
    case audioMasterGetChunkFile:
      return b(OnAudioMasterGetChunkFile(effect, ptr));
    default:
      // 5, negative opcodes and anything newer than this table.
      return 0;
  }
}

// Default answers: the interface version 2300, the effect as current id, pins connected,
// events taken (and dropped), quantization 1; everything else nothing and 0.
void CVSTHostImpl::OnAudioMasterAutomate(AEffect*, VstInt32, float) {}
VstIntPtr CVSTHostImpl::OnAudioMasterVersion(AEffect*) { return 2300; }
VstIntPtr CVSTHostImpl::OnAudioMasterCurrentId(AEffect* effect) { return reinterpret_cast<VstIntPtr>(effect); }
void CVSTHostImpl::OnAudioMasterIdle(AEffect*) {}
bool CVSTHostImpl::OnAudioMasterPinConnected(AEffect*, VstInt32, bool) { return true; }
void CVSTHostImpl::OnAudioMasterWantMidi(AEffect*, VstIntPtr) {}
VstTimeInfo* CVSTHostImpl::OnAudioMasterGetTime(AEffect*, VstIntPtr) { return nullptr; }
bool CVSTHostImpl::OnAudioMasterProcessEvents(AEffect*, void*) { return true; }
bool CVSTHostImpl::OnAudioMasterSetTime(AEffect*, void*, VstIntPtr) { return false; }
VstIntPtr CVSTHostImpl::OnAudioMasterTempoAt(AEffect*, VstIntPtr) { return 0; }
VstIntPtr CVSTHostImpl::OnAudioMasterGetNumAutomatableParameters(AEffect*) { return 0; }
VstIntPtr CVSTHostImpl::OnAudioMasterGetParameterQuantization(AEffect*, VstIntPtr) { return 1; }
bool CVSTHostImpl::OnAudioMasterIOChanged(AEffect*) { return false; }
bool CVSTHostImpl::OnAudioMasterNeedIdle(AEffect*) { return false; }
VstIntPtr CVSTHostImpl::OnAudioMasterSizeWindow(AEffect*, VstInt32, VstIntPtr) { return 0; }
void CVSTHostImpl::OnAudioMasterGetSampleRate(AEffect*) {}
void CVSTHostImpl::OnAudioMasterGetBlockSize(AEffect*) {}
VstIntPtr CVSTHostImpl::OnAudioMasterGetInputLatency(AEffect*) { return 0; }
VstIntPtr CVSTHostImpl::OnAudioMasterGetOutputLatency(AEffect*) { return 0; }
VstIntPtr CVSTHostImpl::OnAudioMasterGetPreviousPlug(AEffect*) { return 0; }
VstIntPtr CVSTHostImpl::OnAudioMasterGetNextPlug(AEffect*) { return 0; }
VstIntPtr CVSTHostImpl::OnAudioMasterWillReplaceOrAccumulate(AEffect*) { return 0; }
VstIntPtr CVSTHostImpl::OnAudioMasterGetCurrentProcessLevel(AEffect*) { return 0; }
VstIntPtr CVSTHostImpl::OnAudioMasterGetAutomationState(AEffect*) { return 0; }
bool CVSTHostImpl::OnAudioMasterOfflineStart(AEffect*, VstInt32, VstIntPtr, void*) { return false; }
bool CVSTHostImpl::OnAudioMasterOfflineRead(AEffect*, bool, VstIntPtr, void*) { return false; }
bool CVSTHostImpl::OnAudioMasterOfflineWrite(AEffect*, VstIntPtr, void*) { return false; }
VstIntPtr CVSTHostImpl::OnAudioMasterOfflineGetCurrentPass(AEffect*) { return 0; }
VstIntPtr CVSTHostImpl::OnAudioMasterOfflineGetCurrentMetaPass(AEffect*) { return 0; }
void CVSTHostImpl::OnAudioMasterSetOutputSampleRate(AEffect*, float) {}
bool CVSTHostImpl::OnAudioMasterGetSpeakerArrangement(AEffect*, VstIntPtr, void*) { return false; }
bool CVSTHostImpl::OnAudioMasterGetVendorString(AEffect*, char*) { return false; }
bool CVSTHostImpl::OnAudioMasterGetProductString(AEffect*, char*) { return false; }
VstIntPtr CVSTHostImpl::OnAudioMasterGetVendorVersion(AEffect*) { return 0; }
VstIntPtr CVSTHostImpl::OnAudioMasterVendorSpecific(AEffect*, VstInt32, VstIntPtr, void*, float) { return 0; }
bool CVSTHostImpl::OnAudioMasterSetIcon(AEffect*, void*) { return false; }
bool CVSTHostImpl::OnAudioMasterCanDo(AEffect*, const char*) { return false; }
VstIntPtr CVSTHostImpl::OnAudioMasterGetLanguage(AEffect*) { return 0; }
VstIntPtr CVSTHostImpl::OnAudioMasterOpenWindow(AEffect*, void*) { return 0; }
bool CVSTHostImpl::OnAudioMasterCloseWindow(AEffect*, void*) { return false; }
VstIntPtr CVSTHostImpl::OnAudioMasterGetDirectory(AEffect*) { return 0; }
bool CVSTHostImpl::OnAudioMasterUpdateDisplay(AEffect*) { return false; }
bool CVSTHostImpl::OnAudioMasterBeginEdit(AEffect*, VstInt32) { return false; }
bool CVSTHostImpl::OnAudioMasterEndEdit(AEffect*, VstInt32) { return false; }
bool CVSTHostImpl::OnAudioMasterOpenFileSelector(AEffect*, void*) { return false; }
bool CVSTHostImpl::OnAudioMasterCloseFileSelector(AEffect*, void*) { return false; }
bool CVSTHostImpl::OnAudioMasterEditFile(AEffect*, void*) { return false; }
bool CVSTHostImpl::OnAudioMasterGetChunkFile(AEffect*, void*) { return false; }
