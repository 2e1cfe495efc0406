#include "vsthost/VstPlugInModule.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "vsthost/GenericError.h"
#include "vsthost/LibraryFile.h"
#include "base/Clock.h"

bool CVstPlugInModule::Load(audioMasterCallback callback, const char* path, const char* entryName, float sampleRate,
                            int blockSize) {
  Close();
  failure_.clear();
  // An empty path would open the host program itself, whose own main is no plug-in.
  if (!path || !*path || !entryName || !callback) {
    failure_ = "no plug-in library found";
    return false;
  }
  try {
    // A truncated library crashes dlopen: look at the file first.
    if (!CheckLibraryFile(path, &failure_)) throw genericerror("LoadLibrary");
    module_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!module_) {
      const char* error = dlerror();
      failure_ = std::string(path) + " cannot be loaded (" + (error ? error : "unknown reason") + ")";
      throw genericerror("LoadLibrary");
    }
    using EntryProc = AEffect* (*)(audioMasterCallback);
    auto* entry = reinterpret_cast<EntryProc>(dlsym(module_, entryName));
    failure_ = std::string(path) + " is no plug-in of this editor";
    if (!entry) throw genericerror("effectmain missing");
    effect_ = entry(callback);
    if (!effect_) {
      failure_ = "the plug-in did not start";
      throw genericerror("effectmain returns null");
    }
    if (!effect_->dispatcher) throw genericerror("dispatcher missing");
    if (effect_->magic != kEffectMagic) throw genericerror("invalid magic code");
    if (Identify() != kEffectIdentify) throw genericerror("invalid idetify code");
    failure_.clear();
    SetSampleRate(sampleRate);
    SetBlockSize(blockSize);
    Open();
    opened_ = true;
    return true;
  } catch (...) {
    // The hosts show their own message; an effect that failed the checks is not closed.
    effect_ = nullptr;
    opened_ = false;
    if (module_) dlclose(module_);
    module_ = nullptr;
    return false;
  }
}

void CVstPlugInModule::Close() {
  if (opened_) Dispatch(effClose);
  opened_ = false;
  effect_ = nullptr;
  if (module_) dlclose(module_);
  module_ = nullptr;
}

VstIntPtr CVstPlugInModule::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  if (!effect_ || !effect_->dispatcher) return 0;
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string CVstPlugInModule::GetParamName(int index) {
  char name[256] = {};
  Dispatch(effGetParamName, index, 0, name);
  name[sizeof name - 1] = '\0';
  return name;
}

namespace {
VstIntPtr SendOneEvent(CVstPlugInModule& module, VstEvent* event) {
  VstEvents events{};
  events.numEvents = 1;
  events.events[0] = event;
  return module.Dispatch(effProcessEvents, 0, 0, &events);
}

// The size of an event record after its type and byteSize fields.
template <typename Event>
constexpr VstInt32 EventByteSize() {
  return static_cast<VstInt32>(sizeof(Event) - 2 * sizeof(VstInt32));
}
}  // namespace

VstIntPtr CVstPlugInModule::SendMidiEvent(int deltaFrames, const unsigned char* data, int length) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = EventByteSize<VstMidiEvent>();
  event.deltaFrames = deltaFrames;
  const int count = data ? std::clamp(length, 0, 3) : 0;
  for (int i = 0; i < count; ++i) event.midiData[i] = static_cast<char>(data[i]);
  return SendOneEvent(*this, reinterpret_cast<VstEvent*>(&event));
}

VstIntPtr CVstPlugInModule::SendSysexEvent(int deltaFrames, const char* data, int length) {
  VstMidiSysexEvent event{};
  event.type = kVstSysExType;
  event.byteSize = EventByteSize<VstMidiSysexEvent>();
  event.deltaFrames = deltaFrames;
  event.dumpBytes = data ? std::max(length, 0) : 0;
  event.sysexDump = const_cast<char*>(data);
  return SendOneEvent(*this, reinterpret_cast<VstEvent*>(&event));
}

double GetSystemNanoSeconds() { return static_cast<double>(Ufw::ProcessClock().NowMs()) * 1000000.0; }
