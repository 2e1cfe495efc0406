#pragma once
// The parts of the host's libraries that a module reaches while it loads, before the
// host has handed it anything: the audio engine's hand-over of the module's open and
// close procedures (found in the engine library when the host has loaded it) and the
// resource manager (found among the host program's symbols). What is missing is done
// without: no hand-over, no resource file.
#include <cstdint>

#include "rtas/kit/RtkInterface.h"

namespace rtk {

// The engine library as the host loads it, and the names looked up.
inline constexpr const char* kAudioEngineLibrary = "DAE.so";
inline constexpr const char* kSetOpenAndCloseProcsName = "SetPlugInOpenAndCloseProcs";
inline constexpr const char* kRegisterResourceFileName = "DigiExt_RegisterResourceFile";
inline constexpr const char* kUnregisterResourceFileName = "DigiExt_UnregisterResourceFile";
inline constexpr const char* kShowAlertName = "DigiExt_ShowAlert";

// The engine's hand-over, when the engine library is already loaded; null otherwise.
RtkSetPlugInOpenAndCloseProcs FindSetOpenAndCloseProcs();

// The resource manager; false when the host has none.
bool RegisterResourceFile(const char* path, RtkSwapResourceCallback swap);
void UnregisterResourceFile(const char* path);

// A system-modal message: the host's alert when it has one, else standard error.
void ShowSystemModalMessage(const char* caption, const char* text);

// Big-endian resource fields turned around in place (any alignment).
void Swap16(void* field);
void Swap32(void* field);

// A view port's place in its window, and its window.
void GetPortOffset(const ViewPort& port, int32_t* x, int32_t* y);
uint32_t GetPortWindow(const ViewPort& port);

// Set by the module's WinPlugInOpen entry: the module was opened through it.
void SetOpenedThroughWinEntry(bool opened);
bool OpenedThroughWinEntry();

}  // namespace rtk
