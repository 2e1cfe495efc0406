#include "vst/entry/DeferredEffect.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "vst/PluginEntry.h"
#include "vst/VstText.h"
#include "vst/Q27VstRecords.h"

namespace {

// Parameters beyond this many are not kept before the core exists.
constexpr VstInt32 kMaxKeptParams = 64;

bool EndsWith(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return n != 0 && text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// The folder of the file that holds this code, links resolved; empty when unknown.
std::string OwnFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<const void*>(&OwnFolder), &info) || !info.dli_fname) return {};
  char resolved[PATH_MAX];
  std::string path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

class DeferredEffect;

// Effects answered as the wrapper block until closed: a host that does not know the block
// never closes them, and they stay reachable here (the library is never unloaded).
std::mutex& WrappedLock() {
  static std::mutex lock;
  return lock;
}
std::vector<DeferredEffect*>& Wrapped() {
  // Never destroyed: they stay reachable until the process ends.
  static auto* effects = new std::vector<DeferredEffect*>;
  return *effects;
}

class DeferredEffect {
 public:
  DeferredEffect(audioMasterCallback master, const VstPlugInFacts& facts, std::string corePath)
      : master_(master), facts_(facts), corePath_(std::move(corePath)), hostThread_(std::this_thread::get_id()) {
    std::memset(&effect_, 0, sizeof effect_);
    effect_.magic = kEffectMagic;
    effect_.dispatcher = &Dispatch;
    effect_.process = &Process;
    effect_.setParameter = &SetParameter;
    effect_.getParameter = &GetParameter;
    effect_.numPrograms = facts.numPrograms;
    effect_.numParams = facts.numParams;
    effect_.numInputs = facts.numInputs;
    effect_.numOutputs = facts.numOutputs;
    effect_.flags = facts.flags;
    effect_.ioRatio = 1.0f;
    effect_.object = this;
    effect_.uniqueID = facts.uniqueID;
    effect_.version = facts.version;
    effect_.processReplacing = &ProcessReplacing;
    effect_.processDoubleReplacing = &ProcessDoubleReplacing;
    for (auto& value : values_) value.store(0.0f, std::memory_order_relaxed);
  }

  AEffect* Effect() { return &effect_; }

  // At the entry point: what the host calls itself decides the product string and
  // whether the host takes the wrapper block.
  AEffect* Answer() {
    char product[kVstMaxProductStrLen + 1] = {};
    master_(&effect_, audioMasterGetProductString, 0, 0, product, 0.0f);
    hostProduct_.assign(product, strnlen(product, kVstMaxProductStrLen));
    if (!facts_.wrapperHostSuffix || !EndsWith(hostProduct_, facts_.wrapperHostSuffix)) return &effect_;
    block_ = std::make_unique<WrapperBindingBlock>();
    std::memset(block_->bytes, 0, sizeof block_->bytes);
    std::memcpy(block_->bytes + WrapperBindingBlock::kTagOffset, WrapperBindingBlock::kTag,
                WrapperBindingBlock::kTagSize);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uintptr_t time = static_cast<uintptr_t>(now.tv_sec) * 1000u + static_cast<uintptr_t>(now.tv_nsec / 1000000);
    const uintptr_t effect = reinterpret_cast<uintptr_t>(&effect_) ^ time;
    std::memcpy(block_->bytes + WrapperBindingBlock::kEffectWordOffset, &effect, sizeof effect);
    std::memcpy(block_->bytes + WrapperBindingBlock::kTimeWordOffset, &time, sizeof time);
    std::lock_guard<std::mutex> hold(WrappedLock());
    Wrapped().push_back(this);
    return reinterpret_cast<AEffect*>(block_.get());
  }

 private:
  static DeferredEffect* Of(AEffect* effect) { return effect ? static_cast<DeferredEffect*>(effect->object) : nullptr; }

  static VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    DeferredEffect* self = Of(effect);
    return self ? self->Dispatcher(opcode, index, value, ptr, opt) : 0;
  }

  static void Process(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
    DeferredEffect* self = Of(effect);
    AEffect* core = self ? self->Core() : nullptr;
    if (core && core->process) core->process(core, inputs, outputs, frames);
  }

  static void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
    DeferredEffect* self = Of(effect);
    if (!self) return;
    AEffect* core = self->Core();
    if (core && core->processReplacing)
      core->processReplacing(core, inputs, outputs, frames);
    else
      self->Silence(outputs, frames);
  }

  static void ProcessDoubleReplacing(AEffect* effect, double** inputs, double** outputs, VstInt32 frames) {
    DeferredEffect* self = Of(effect);
    if (!self) return;
    AEffect* core = self->Core();
    if (core && core->processDoubleReplacing) {
      core->processDoubleReplacing(core, inputs, outputs, frames);
      return;
    }
    for (VstInt32 channel = 0; outputs && frames > 0 && channel < self->effect_.numOutputs; ++channel)
      if (outputs[channel]) std::memset(outputs[channel], 0, sizeof(double) * static_cast<size_t>(frames));
  }

  static void SetParameter(AEffect* effect, VstInt32 index, float value) {
    if (DeferredEffect* self = Of(effect)) self->Set(index, value);
  }

  static float GetParameter(AEffect* effect, VstInt32 index) {
    DeferredEffect* self = Of(effect);
    return self ? self->Get(index) : 0.0f;
  }

  // The core's effect once made (any thread).
  AEffect* Core() const { return core_.load(std::memory_order_acquire); }
  bool OnHostThread() const { return std::this_thread::get_id() == hostThread_; }
  // True where a call may make the core now.
  bool MayMake() const { return OnHostThread() && !failed_ && !making_; }

  void Silence(float** outputs, VstInt32 frames) const {
    for (VstInt32 channel = 0; outputs && frames > 0 && channel < effect_.numOutputs; ++channel)
      if (outputs[channel]) std::memset(outputs[channel], 0, sizeof(float) * static_cast<size_t>(frames));
  }

  VstIntPtr Dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (opcode == effClose) return Close();
    if (AEffect* core = Core()) return core->dispatcher(core, opcode, index, value, ptr, opt);
    switch (opcode) {
      case effGetEffectName:
        VstPutText(ptr, facts_.effectName, kVstMaxEffectNameLen - 1);
        return 1;
      case effGetVendorString:
        VstPutText(ptr, facts_.vendor, kVstMaxVendorStrLen - 1);
        return 1;
      case effGetProductString: {
        const bool ownHost = facts_.ownHostProduct && hostProduct_ == facts_.ownHostProduct;
        VstPutText(ptr, ownHost ? facts_.ownHostProduct : facts_.product, kVstMaxProductStrLen - 1);
        return 1;
      }
      case effGetVendorVersion:
        return facts_.vendorVersion;
      case effGetVstVersion:
        return kVstVersion;
      case effGetPlugCategory:
        return (facts_.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
      case effIdentify:
        return kEffectIdentify;
      case effCanDo:
        for (size_t i = 0; ptr && i < facts_.canDoCount; ++i)
          if (std::strcmp(static_cast<const char*>(ptr), facts_.canDo[i]) == 0) return 1;
        return 0;
      case effOpen:
        opened_.store(true, std::memory_order_relaxed);
        return 0;
      case effSetSampleRate:
        sampleRate_.store(opt, std::memory_order_relaxed);
        rateSet_.store(true, std::memory_order_relaxed);
        return 0;
      case effSetBlockSize:
        blockSize_.store(value, std::memory_order_relaxed);
        return 0;
      case effMainsChanged:
        resumed_.store(value != 0, std::memory_order_relaxed);
        // The host's next call on its thread makes the core, which then takes the
        // instrument: hosts that give idle calls give one soon.
        if (value && !askedForIdle_.exchange(true)) master_(&effect_, audioMasterNeedIdle, 0, 0, nullptr, 0.0f);
        return 0;
      case effIdle:
      case effEditIdle:
        if (!resumed_.load(std::memory_order_relaxed) || !MayMake()) return opcode == effIdle ? 1 : 0;
        break;
      default:
        // Events from another thread are dropped, as is every other call there.
        if (!MayMake()) return 0;
        break;
    }
    AEffect* core = MakeCore();
    return core ? core->dispatcher(core, opcode, index, value, ptr, opt) : 0;
  }

  void Set(VstInt32 index, float value) {
    AEffect* core = Core();
    if (!core && MayMake()) core = MakeCore();
    if (core) {
      core->setParameter(core, index, value);
      return;
    }
    if (index < 0 || index >= effect_.numParams || index >= kMaxKeptParams) return;
    values_[index].store(value, std::memory_order_relaxed);
    pending_.fetch_or(uint64_t{1} << index, std::memory_order_release);
    // Made meanwhile on the host's thread, which may have applied the pending values
    // before this one came: apply it here.
    if ((core = Core())) ApplyPending(core);
  }

  float Get(VstInt32 index) {
    AEffect* core = Core();
    if (!core && MayMake()) core = MakeCore();
    if (core) return core->getParameter(core, index);
    if (index < 0 || index >= effect_.numParams || index >= kMaxKeptParams) return 0.0f;
    return values_[index].load(std::memory_order_relaxed);
  }

  void ApplyPending(AEffect* core) {
    const uint64_t pending = pending_.exchange(0, std::memory_order_acquire);
    for (VstInt32 index = 0; pending && index < kMaxKeptParams; ++index)
      if (pending & (uint64_t{1} << index)) core->setParameter(core, index, values_[index].load(std::memory_order_relaxed));
  }

  // Host's thread only.
  AEffect* MakeCore() {
    making_ = true;
    AEffect* core = nullptr;
    if (!library_) library_ = dlopen(corePath_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
      const char* why = dlerror();
      return Fail(std::string("cannot load its core library: ") + (why ? why : corePath_));
    }
    auto create = reinterpret_cast<VstCoreCreateProc>(dlsym(library_, kVstCoreCreateSymbol));
    if (!create) return Fail("its core library " + corePath_ + " has no " + kVstCoreCreateSymbol);
    core = create(master_, &effect_);
    if (!core || core->magic != kEffectMagic || !core->dispatcher) return Fail("its core could not be made");
    // What the host said before, in the order a host says it.
    if (opened_.load(std::memory_order_relaxed)) core->dispatcher(core, effOpen, 0, 0, nullptr, 0.0f);
    if (rateSet_.load(std::memory_order_relaxed))
      core->dispatcher(core, effSetSampleRate, 0, 0, nullptr, sampleRate_.load(std::memory_order_relaxed));
    if (const VstIntPtr block = blockSize_.load(std::memory_order_relaxed); block >= 0)
      core->dispatcher(core, effSetBlockSize, 0, block, nullptr, 0.0f);
    if (resumed_.load(std::memory_order_relaxed)) core->dispatcher(core, effMainsChanged, 0, 1, nullptr, 0.0f);
    core_.store(core, std::memory_order_release);
    ApplyPending(core);
    making_ = false;
    return core;
  }

  // From now on an effect without an editor; making_ stays set, so nothing tries again.
  AEffect* Fail(const std::string& why) {
    std::fprintf(stderr, "%s: %s; it runs without its editor\n", facts_.effectName, why.c_str());
    failed_ = true;
    effect_.flags &= ~effFlagsHasEditor;
    return nullptr;
  }

  VstIntPtr Close() {
    if (AEffect* core = Core()) core->dispatcher(core, effClose, 0, 0, nullptr, 0.0f);
    if (library_) dlclose(library_);
    if (block_) {
      std::lock_guard<std::mutex> hold(WrappedLock());
      Wrapped().erase(std::remove(Wrapped().begin(), Wrapped().end(), this), Wrapped().end());
    }
    delete this;
    return 1;
  }

  AEffect effect_;
  const audioMasterCallback master_;
  const VstPlugInFacts& facts_;
  const std::string corePath_;
  const std::thread::id hostThread_;
  std::string hostProduct_;
  std::unique_ptr<WrapperBindingBlock> block_;

  // Host's thread only.
  void* library_ = nullptr;
  bool making_ = false;
  bool failed_ = false;

  std::atomic<AEffect*> core_{nullptr};
  // What the host said before the core existed.
  std::atomic<bool> opened_{false};
  std::atomic<bool> rateSet_{false};
  std::atomic<float> sampleRate_{0.0f};
  std::atomic<VstIntPtr> blockSize_{-1};
  std::atomic<bool> resumed_{false};
  std::atomic<bool> askedForIdle_{false};
  // Parameter values set before the core existed: the newest per parameter, a bit each.
  std::atomic<float> values_[kMaxKeptParams];
  std::atomic<uint64_t> pending_{0};
};

}  // namespace

AEffect* VstDeferredEntry(audioMasterCallback audioMaster, const VstPlugInFacts& facts, const char* coreFileName) {
  // A host that does not answer the version is no VST 2 host.
  if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  const std::string core = OwnFolder() + "/" + coreFileName;
  if (access(core.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "%s: its core library %s is missing; install the plug-in again\n", facts.effectName,
                 core.c_str());
    return nullptr;
  }
  auto* entry = new (std::nothrow) DeferredEffect(audioMaster, facts, core);
  return entry ? entry->Answer() : nullptr;
}
