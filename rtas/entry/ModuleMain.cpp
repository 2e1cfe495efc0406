// The module's entries: its load and unload, opening and closing (by the host's audio
// engine when it took the procedures, else by the load itself), the group and the
// resource file with its byte-order fixing.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "rtas/DebugPrint.h"
#include "rtas/Q27Q0Group.h"
#include "rtas/kit/HostLibraries.h"
#include "rtas/kit/PlugInKit.h"
#include "base/ModuleInstance.h"
#include "base/Trace.h"

#define Q27_RTAS_EXPORT extern "C" __attribute__((visibility("default"), used))

namespace {

// Module-wide state, changed on the host's main thread under the kit's lock. All of it
// is constant-initialised: the load runs before anything else of the module.
int g_openCount = 0;
bool g_openSucceeded = false;
bool g_procsHandedOver = false;
CQ27Q0Group* g_group = nullptr;
char g_resourceFile[256] = {};

rtk::IPlugInGroup* GetPlugInGroup() {
  std::lock_guard<std::recursive_mutex> hold(rtk::KitLock());
  return g_group;
}

constexpr rtk::ModuleDescriptor kDescriptor = {rtk::kRtkInterfaceVersion, &GetPlugInGroup};

void ReleasePlugInGroup() {
  std::lock_guard<std::recursive_mutex> hold(rtk::KitLock());
  try {
    delete g_group;
  } catch (...) {
  }
  g_group = nullptr;
}

// The 32-bit and 16-bit fields of a component resource, in order.
void SwapThngResource(uint8_t* data) {
  for (size_t offset : {0, 4, 8, 12, 16, 20}) rtk::Swap32(data + offset);
  rtk::Swap16(data + 24);
  rtk::Swap32(data + 26);
  rtk::Swap16(data + 30);
  rtk::Swap32(data + 32);
  rtk::Swap16(data + 36);
  rtk::Swap32(data + 38);
  rtk::Swap16(data + 42);
}

}  // namespace

Q27_RTAS_EXPORT int16_t NewPlugIn();

extern "C" int32_t SwapResourceCallback(uint32_t type, void* data) {
  if (!data) return 0;
  auto* bytes = static_cast<uint8_t*>(data);
  if (type == rtk::FourCC('c', 'f', 'r', 'g')) {
    rtk::Swap32(bytes + 32);
    return 1;
  }
  if (type == rtk::FourCC('t', 'h', 'n', 'g')) {
    SwapThngResource(bytes);
    return 1;
  }
  return 0;
}

extern "C" int16_t OpenPlugIn() {
  std::lock_guard<std::recursive_mutex> hold(rtk::KitLock());
  if (g_openCount++ > 0) return 0;
  std::snprintf(g_resourceFile, sizeof g_resourceFile, "%s.rsr",
                Ufw::ModulePathOf(reinterpret_cast<const void*>(&OpenPlugIn)).c_str());
  rtk::RegisterResourceFile(g_resourceFile, &SwapResourceCallback);
  const int16_t result = NewPlugIn();
  g_openSucceeded = result == 0;
  if (!g_openSucceeded) {
    ReleasePlugInGroup();
    rtk::UnregisterResourceFile(g_resourceFile);
  }
  return result;
}

extern "C" int16_t ClosePlugIn() {
  std::lock_guard<std::recursive_mutex> hold(rtk::KitLock());
  if (g_openCount == 0) return 0;
  if (--g_openCount == 0 && g_openSucceeded) {
    ReleasePlugInGroup();
    rtk::UnregisterResourceFile(g_resourceFile);
    g_openSucceeded = false;
  }
  return 0;
}

Q27_RTAS_EXPORT int16_t NewPlugIn() {
  std::lock_guard<std::recursive_mutex> hold(rtk::KitLock());
  // The one group stays while the module is open: instances may be running.
  if (g_group) return rtk::kRtkNoError;
  try {
    g_group = CreateQ27Q0Group();
    if (!g_group) return rtk::kRtkCannotMakeGroup;
    g_group->Initialize();
    return rtk::kRtkNoError;
  } catch (const rtk::CKitError& error) {
    return error.Code();
  } catch (...) {
    return rtk::kRtkUnexpectedFailure;
  }
}

// The entry a host opens the module through by number; only 73 is ours.
Q27_RTAS_EXPORT int16_t WinPlugInOpen(int32_t magic) {
  constexpr int32_t kOpenMagic = 73;
  if (magic != kOpenMagic) return -1;
  rtk::SetOpenedThroughWinEntry(true);
  return OpenPlugIn();
}

Q27_RTAS_EXPORT int16_t WinPlugInClose() { return ClosePlugIn(); }

// The kit's interface (see rtas/kit/RtkInterface.h).
Q27_RTAS_EXPORT const void* _PI_GetRoutineDescriptor(uint32_t selector) {
  return selector == rtk::kRtkDescriptorSelector ? &kDescriptor : nullptr;
}

namespace {

// The load: the host's audio engine, when loaded, opens and closes the module itself;
// otherwise the load opens it. A failed open leaves the module without a group, so
// every entry answers as for a module that is not open.
__attribute__((constructor)) void ProcessAttach() {
  DebugPrint("QEditor: DLL_PROCESS_ATTACH\n");
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&ProcessAttach), &info) && info.dli_fbase) UfwSetInstance(info.dli_fbase);
  try {
    if (RtkSetPlugInOpenAndCloseProcs handOver = rtk::FindSetOpenAndCloseProcs()) {
      handOver(&OpenPlugIn, &ClosePlugIn);
      g_procsHandedOver = true;
    } else if (OpenPlugIn() != 0) {
      DebugPrint("QEditor: the module could not be opened\n");
    }
  } catch (...) {
    DebugPrint("QEditor: the module could not be opened\n");
  }
}

__attribute__((destructor)) void ProcessDetach() {
  DebugPrint("QEditor: DLL_PROCESS_DETACH\n");
  if (!g_procsHandedOver) ClosePlugIn();
}

}  // namespace
