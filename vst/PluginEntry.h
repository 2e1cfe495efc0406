#pragma once
// The plug-in library's entry points. A plug-in built with q27_add_vst_plugin gets the
// exports "main" and "VSTPluginMain" (the only symbols the library exports); both ask the
// host for its interface version and, when it answers one, call VstPluginCreate, which
// the plug-in defines. Loading the library records its module handle (UfwSetInstance) for
// resources and the trace switch beside it.
//
// A plug-in built as a core (q27_add_vst_core) exports only kVstCoreCreateSymbol, which
// calls VstCoreCreate: its thin entry library (vst/entry/DeferredEffect.h) answers the
// host and makes the core when a call needs it.
#include "vst/VstAbi.h"

// Makes the plug-in's effect; null when it cannot be made.
AEffect* VstPluginCreate(audioMasterCallback audioMaster);

// What both exports do.
AEffect* VstPluginEntry(audioMasterCallback audioMaster);

// Makes a core plug-in's effect for the host's callback; every call it makes to the host
// names hostEffect, the effect the host holds. Null when it cannot be made.
AEffect* VstCoreCreate(audioMasterCallback audioMaster, AEffect* hostEffect);
using VstCoreCreateProc = AEffect* (*)(audioMasterCallback audioMaster, AEffect* hostEffect);
inline constexpr const char* kVstCoreCreateSymbol = "Q27VstCoreCreate";
