// Linked into every core library in place of VstPluginEntry.cpp: its one export makes the
// plug-in for the entry library in front of it.
#include <dlfcn.h>

#include "vst/PluginEntry.h"
#include "base/ModuleInstance.h"

extern "C" __attribute__((visibility("default"), used)) AEffect* Q27VstCoreCreate(audioMasterCallback audioMaster,
                                                                                   AEffect* hostEffect) {
  return audioMaster && hostEffect ? VstCoreCreate(audioMaster, hostEffect) : nullptr;
}

namespace {
// Runs when the library is loaded, before its creation function can be called.
__attribute__((constructor)) void RecordModule() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&RecordModule), &info) && info.dli_fbase) UfwSetInstance(info.dli_fbase);
}
}  // namespace
