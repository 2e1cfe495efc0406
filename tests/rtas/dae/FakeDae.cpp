// The audio engine library of the test host, as far as modules see it: it takes their
// open and close procedures when they load. The tests load it (or not) before a module.
#include <cstdint>

using OpenCloseProc = int16_t (*)();

namespace {
OpenCloseProc g_open = nullptr;
OpenCloseProc g_close = nullptr;
}  // namespace

extern "C" __attribute__((visibility("default"))) void SetPlugInOpenAndCloseProcs(OpenCloseProc open,
                                                                                   OpenCloseProc close) {
  g_open = open;
  g_close = close;
}

// What the last module handed over (null before any did).
extern "C" __attribute__((visibility("default"))) void FakeDaeTakenProcs(OpenCloseProc* open, OpenCloseProc* close) {
  *open = g_open;
  *close = g_close;
}
