#include "tests/support/VstTestHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace TestSupport {

namespace {

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

std::vector<VstTestHost*>& Hosts() {
  static std::vector<VstTestHost*> hosts;
  return hosts;
}

// The host whose entry point call is running on this thread: the plug-in calls back
// before its effect is known.
thread_local VstTestHost* t_entryHost = nullptr;

void CopyText(const std::string& text, void* ptr, size_t size) {
  if (!ptr) return;
  auto* out = static_cast<char*>(ptr);
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

VstTestHost::VstTestHost() {
  std::lock_guard<std::mutex> lock(RegistryLock());
  Hosts().push_back(this);
}

VstTestHost::~VstTestHost() {
  Close();
  std::lock_guard<std::mutex> lock(RegistryLock());
  auto& hosts = Hosts();
  hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
}

bool VstTestHost::Load(const std::string& path, const char* entry) { return LoadWith(path, entry, nullptr); }

bool VstTestHost::LoadWrapped(const std::string& path, std::vector<uint8_t>* block) {
  return LoadWith(path, "main", block);
}

bool VstTestHost::LoadWith(const std::string& path, const char* entry, std::vector<uint8_t>* block) {
  Close();
  error_.clear();
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    const char* why = dlerror();
    error_ = why ? why : "dlopen failed";
    return false;
  }
  using EntryProc = AEffect* (*)(audioMasterCallback);
  auto* main = reinterpret_cast<EntryProc>(dlsym(library_, entry));
  AEffect* effect = nullptr;
  if (!main) {
    error_ = std::string("no entry point ") + entry;
  } else {
    t_entryHost = this;
    effect = main(&VstTestHost::Callback);
    t_entryHost = nullptr;
    if (block) block->clear();
    if (block && effect && effect->magic != kEffectMagic) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(effect);
      block->assign(bytes, bytes + 32);
      uintptr_t word = 0, time = 0;
      std::memcpy(&word, bytes + 16, sizeof word);
      std::memcpy(&time, bytes + 24, sizeof time);
      effect = reinterpret_cast<AEffect*>(word ^ time);
    }
    if (!effect)
      error_ = "the entry point made no effect";
    else if (effect->magic != kEffectMagic || !effect->dispatcher)
      error_ = "not an effect";
  }
  if (!error_.empty()) {
    dlclose(library_);
    library_ = nullptr;
    return false;
  }
  std::lock_guard<std::mutex> lock(RegistryLock());
  effect_ = effect;
  return true;
}

void VstTestHost::Start(float sampleRate, VstInt32 blockSize) {
  Dispatch(effOpen);
  Dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
  Dispatch(effSetBlockSize, 0, blockSize);
  Dispatch(effMainsChanged, 0, 1);
  started_ = true;
}

void VstTestHost::Close() {
  if (effect_) {
    if (started_) Dispatch(effMainsChanged, 0, 0);
    Dispatch(effClose);
    std::lock_guard<std::mutex> lock(RegistryLock());
    effect_ = nullptr;
  }
  started_ = false;
  if (library_) dlclose(library_);
  library_ = nullptr;
}

VstIntPtr VstTestHost::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return effect_ ? effect_->dispatcher(effect_, opcode, index, value, ptr, opt) : 0;
}

std::string VstTestHost::Text(VstInt32 opcode, VstInt32 index, size_t bufferSize) {
  std::vector<char> buffer(bufferSize + 1, '\0');
  Dispatch(opcode, index, 0, buffer.data());
  return std::string(buffer.data(), strnlen(buffer.data(), bufferSize));
}

VstIntPtr VstTestHost::CanDo(const std::string& text) {
  std::string copy = text;
  return Dispatch(effCanDo, 0, 0, copy.data());
}

void VstTestHost::SetParameter(VstInt32 index, float value) {
  if (effect_) effect_->setParameter(effect_, index, value);
}

float VstTestHost::GetParameter(VstInt32 index) { return effect_ ? effect_->getParameter(effect_, index) : 0.0f; }

std::vector<uint8_t> VstTestHost::GetChunk(bool isPreset) {
  void* data = nullptr;
  const VstIntPtr size = Dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
  if (size <= 0 || !data) return {};
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

VstIntPtr VstTestHost::SetChunk(const std::vector<uint8_t>& bytes, bool isPreset) {
  // The plug-in gets a copy it may not keep, as from a host's session buffer.
  std::vector<uint8_t> copy = bytes;
  return Dispatch(effSetChunk, isPreset ? 1 : 0, static_cast<VstIntPtr>(copy.size()), copy.data());
}

VstIntPtr VstTestHost::SendMidi(const std::vector<uint8_t>& bytes, VstInt32 deltaFrames) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = sizeof event - 2 * sizeof(VstInt32);
  event.deltaFrames = deltaFrames;
  for (size_t i = 0; i < bytes.size() && i < 3; ++i) event.midiData[i] = static_cast<char>(bytes[i]);
  return SendEvents({reinterpret_cast<VstEvent*>(&event)});
}

VstIntPtr VstTestHost::SendSysex(const std::vector<uint8_t>& bytes, VstInt32 deltaFrames) {
  std::vector<uint8_t> dump = bytes;
  VstMidiSysexEvent event{};
  event.type = kVstSysExType;
  event.byteSize = sizeof event - 2 * sizeof(VstInt32);
  event.deltaFrames = deltaFrames;
  event.dumpBytes = static_cast<VstInt32>(dump.size());
  event.sysexDump = reinterpret_cast<char*>(dump.data());
  return SendEvents({reinterpret_cast<VstEvent*>(&event)});
}

VstIntPtr VstTestHost::SendEvents(const std::vector<VstEvent*>& events) {
  // The record holds two pointers; a longer list needs a larger block behind it.
  const size_t extra = events.size() > 2 ? events.size() - 2 : 0;
  std::vector<uint8_t> block(sizeof(VstEvents) + extra * sizeof(VstEvent*), 0);
  auto* list = reinterpret_cast<VstEvents*>(block.data());
  list->numEvents = static_cast<VstInt32>(events.size());
  for (size_t i = 0; i < events.size(); ++i) list->events[i] = events[i];
  return Dispatch(effProcessEvents, 0, 0, list);
}

std::vector<std::vector<float>> VstTestHost::ProcessReplacing(VstInt32 frames, float inputValue) {
  if (!effect_ || !effect_->processReplacing) return {};
  std::vector<std::vector<float>> inputs(std::max(effect_->numInputs, 0), std::vector<float>(frames, inputValue));
  // Outputs start with a value the plug-in must overwrite.
  std::vector<std::vector<float>> outputs(std::max(effect_->numOutputs, 0), std::vector<float>(frames, -99.0f));
  std::vector<float*> in, out;
  for (auto& channel : inputs) in.push_back(channel.data());
  for (auto& channel : outputs) out.push_back(channel.data());
  effect_->processReplacing(effect_, in.data(), out.data(), frames);
  return outputs;
}

std::optional<ERect> VstTestHost::EditGetRect() {
  ERect* rect = nullptr;
  if (!Dispatch(effEditGetRect, 0, 0, &rect) || !rect) return std::nullopt;
  return *rect;
}

bool VstTestHost::EditOpen(uintptr_t parentWindow) {
  return Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parentWindow)) != 0;
}

void VstTestHost::EditIdle() { Dispatch(effEditIdle); }

void VstTestHost::EditClose() { Dispatch(effEditClose); }

std::vector<VstHostCall> VstTestHost::Calls() const {
  std::lock_guard<std::mutex> lock(callsLock_);
  return calls_;
}

size_t VstTestHost::CountOf(VstInt32 opcode) const {
  std::lock_guard<std::mutex> lock(callsLock_);
  return static_cast<size_t>(
      std::count_if(calls_.begin(), calls_.end(), [&](const VstHostCall& c) { return c.opcode == opcode; }));
}

void VstTestHost::ClearCalls() {
  std::lock_guard<std::mutex> lock(callsLock_);
  calls_.clear();
}

VstIntPtr VstTestHost::Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
  VstTestHost* host = t_entryHost;
  const bool duringEntry = host != nullptr;
  if (!host) {
    std::lock_guard<std::mutex> lock(RegistryLock());
    const auto& hosts = Hosts();
    auto owner = std::find_if(hosts.begin(), hosts.end(), [&](VstTestHost* h) { return h->effect_ == effect; });
    if (owner != hosts.end())
      host = *owner;
    else if (hosts.size() == 1)
      host = hosts.front();
  }
  if (!host) return 0;
  VstHostCall call;
  call.effect = effect;
  call.opcode = opcode;
  call.index = index;
  call.value = value;
  call.opt = opt;
  call.duringEntry = duringEntry;
  call.thread = std::this_thread::get_id();
  if (opcode == audioMasterCanDo && ptr) call.text = static_cast<const char*>(ptr);
  return host->Answer(call, ptr);
}

VstIntPtr VstTestHost::Answer(VstHostCall& call, void* ptr) {
  {
    std::lock_guard<std::mutex> lock(callsLock_);
    calls_.push_back(call);
  }
  VstIntPtr answer = 0;
  if (hook && hook(call, ptr, &answer)) return answer;
  switch (call.opcode) {
    case audioMasterVersion:
      return version;
    case audioMasterGetTime:
      return reinterpret_cast<VstIntPtr>(&timeInfo);
    case audioMasterGetVendorString:
      CopyText(vendorString, ptr, kVstMaxVendorStrLen);
      return 1;
    case audioMasterGetProductString:
      CopyText(productString, ptr, kVstMaxProductStrLen);
      return 1;
    case audioMasterGetVendorVersion:
      return vendorVersion;
    case audioMasterCanDo:
      return canDo.count(call.text) ? 1 : 0;
    case audioMasterUpdateDisplay:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
      return 1;
    default:
      return 0;
  }
}

}  // namespace TestSupport
