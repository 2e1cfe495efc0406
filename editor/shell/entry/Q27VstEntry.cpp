// The library hosts load, "Q70 Plug-In Editor.so": the plug-in's entry points in front of
// its core, answering a host's scan from the plug-in's facts alone. Built with nothing
// but the C and C++ runtimes (q27_add_vst_entry).
#include "editor/shell/Q27VstFacts.h"
#include "vst/entry/DeferredEffect.h"

#define Q27_VST_EXPORT extern "C" __attribute__((visibility("default"), used))

namespace {
AEffect* Entry(audioMasterCallback audioMaster) {
  return VstDeferredEntry(audioMaster, Q27VstFacts::kFacts, Q27VstFacts::kCoreFileName);
}
}  // namespace

// C++ does not let a function be called main; the symbol is given its name directly.
Q27_VST_EXPORT AEffect* Q27VstMain(audioMasterCallback audioMaster) __asm__("main");
Q27_VST_EXPORT AEffect* Q27VstMain(audioMasterCallback audioMaster) { return Entry(audioMaster); }

Q27_VST_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster) { return Entry(audioMaster); }
