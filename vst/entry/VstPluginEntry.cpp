// Linked into every plug-in library (not into the q27_vst archive, so that no other
// program carries a symbol named main).
#include <dlfcn.h>

#include "vst/PluginEntry.h"
#include "base/ModuleInstance.h"

#define Q27_VST_EXPORT extern "C" __attribute__((visibility("default"), used))

AEffect* VstPluginEntry(audioMasterCallback audioMaster) {
  // A host that does not answer the version is no VST 2 host. The user's locale is left
  // alone: it belongs to the host's process, and our number texts do not depend on it.
  if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  return VstPluginCreate(audioMaster);
}

// C++ does not let a function be called main; the symbol is given its name directly.
Q27_VST_EXPORT AEffect* Q27VstMain(audioMasterCallback audioMaster) __asm__("main");
Q27_VST_EXPORT AEffect* Q27VstMain(audioMasterCallback audioMaster) { return VstPluginEntry(audioMaster); }

Q27_VST_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster) { return VstPluginEntry(audioMaster); }

namespace {
// Runs when the library is loaded, before the host can call an entry point.
__attribute__((constructor)) void RecordModule() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&RecordModule), &info) && info.dli_fbase) UfwSetInstance(info.dli_fbase);
}
}  // namespace
