#include "rtas/kit/HostLibraries.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace rtk {

namespace {
std::atomic<bool> g_openedThroughWinEntry{false};

template <typename Proc>
Proc FindInProcess(const char* name) {
  return reinterpret_cast<Proc>(dlsym(RTLD_DEFAULT, name));
}
}  // namespace

RtkSetPlugInOpenAndCloseProcs FindSetOpenAndCloseProcs() {
  // Only an engine the host loaded counts: this never loads one.
  void* engine = dlopen(kAudioEngineLibrary, RTLD_LAZY | RTLD_NOLOAD);
  if (!engine) return nullptr;
  auto proc = reinterpret_cast<RtkSetPlugInOpenAndCloseProcs>(dlsym(engine, kSetOpenAndCloseProcsName));
  // The host's own reference keeps the library loaded.
  dlclose(engine);
  return proc;
}

bool RegisterResourceFile(const char* path, RtkSwapResourceCallback swap) {
  auto proc = FindInProcess<RtkRegisterResourceFile>(kRegisterResourceFileName);
  return proc && path && proc(path, swap) != 0;
}

void UnregisterResourceFile(const char* path) {
  auto proc = FindInProcess<RtkUnregisterResourceFile>(kUnregisterResourceFileName);
  if (proc && path) proc(path);
}

void ShowSystemModalMessage(const char* caption, const char* text) {
  auto proc = FindInProcess<RtkShowAlert>(kShowAlertName);
  if (proc) {
    proc(caption ? caption : "", text ? text : "");
    return;
  }
  std::fprintf(stderr, "%s%s%s\n", caption && *caption ? caption : "", caption && *caption ? ": " : "", text ? text : "");
}

void Swap16(void* field) {
  uint16_t v;
  std::memcpy(&v, field, sizeof v);
  v = __builtin_bswap16(v);
  std::memcpy(field, &v, sizeof v);
}

void Swap32(void* field) {
  uint32_t v;
  std::memcpy(&v, field, sizeof v);
  v = __builtin_bswap32(v);
  std::memcpy(field, &v, sizeof v);
}

void GetPortOffset(const ViewPort& port, int32_t* x, int32_t* y) {
  if (x) *x = port.offsetX;
  if (y) *y = port.offsetY;
}

uint32_t GetPortWindow(const ViewPort& port) { return port.window; }

void SetOpenedThroughWinEntry(bool opened) { g_openedThroughWinEntry.store(opened); }
bool OpenedThroughWinEntry() { return g_openedThroughWinEntry.load(); }

}  // namespace rtk
