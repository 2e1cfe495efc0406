#pragma once
// The plug-in library's entry points. A plug-in built with q27_add_vst_plugin gets the
// exports "main" and "VSTPluginMain" (the only symbols the library exports); both ask the
// host for its interface version and, when it answers one, call VstPluginCreate, which
// the plug-in defines. Loading the library records its module handle (UfwSetInstance) for
// resources and the trace switch beside it.
#include "vst/VstAbi.h"

// Makes the plug-in's effect; null when it cannot be made.
AEffect* VstPluginCreate(audioMasterCallback audioMaster);

// What both exports do.
AEffect* VstPluginEntry(audioMasterCallback audioMaster);
