#pragma once
// What a plug-in tells a host about itself before it does anything: names, versions,
// counts, flags and capabilities. The plug-in object publishes them, and the thin entry
// library answers a host's scan from them without loading the plug-in itself.
#include <cstddef>

#include "vst/VstAbi.h"

struct VstPlugInFacts {
  const char* effectName;
  const char* vendor;
  const char* product;
  // The product of our own host program: run by it, the plug-in names it as its product.
  const char* ownHostProduct;
  // A host whose product ends with this is an RTAS wrapper, which takes the wrapper block
  // (vst/Q27VstRecords.h) from the entry point in place of the effect.
  const char* wrapperHostSuffix;
  VstInt32 vendorVersion;
  VstInt32 uniqueID;
  VstInt32 version;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  VstInt32 flags;  // AEffect::flags
  const char* const* canDo;
  size_t canDoCount;
};
