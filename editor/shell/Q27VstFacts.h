#pragma once
// The plug-in's facts, shared by its object (Q27Vst) and its thin entry library, which
// answers a host's scan from them.
#include <iterator>

#include "vst/entry/PlugInFacts.h"

namespace Q27VstFacts {

inline constexpr char kEffectName[] = "Q70 Plug-In Editor";
inline constexpr char kVendorName[] = "ZOLT";
inline constexpr char kStandaloneProduct[] = "Q70 Editor";
inline constexpr char kPlugInProduct[] = "Q70 Plug-In Editor";
inline constexpr char kRTASSuffix[] = "RTAS";
inline constexpr VstInt32 kVendorVersion = 0x1000000;
inline constexpr VstInt32 kUniqueID = VstFourCC('Z', 'Q', '7', '0');
inline constexpr VstInt32 kVersion = 1;
inline constexpr VstInt32 kProgramCount = 128;
inline constexpr VstInt32 kParamCount = 12;
inline constexpr VstInt32 kInputs = 2;
inline constexpr VstInt32 kOutputs = 2;
inline constexpr VstInt32 kFlags = effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth;
inline constexpr const char* kCanDo[] = {"Q27Q0",           "sendVstEvents",       "sendVstMidiEvent",
                                         "receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo"};

// The plug-in object, made by the entry library when a call needs it; beside the entry,
// under a name no host takes for a plug-in.
inline constexpr char kCoreFileName[] = "Q70 Plug-In Editor.core";

inline constexpr VstPlugInFacts kFacts = {
    kEffectName, kVendorName, kPlugInProduct, kStandaloneProduct, kRTASSuffix, kVendorVersion, kUniqueID,
    kVersion,    kProgramCount, kParamCount,  kInputs,           kOutputs,    kFlags,         kCanDo,
    std::size(kCanDo)};

}  // namespace Q27VstFacts
