#include "rtas/DebugPrint.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/Trace.h"

bool TraceSwitch = false;

bool ReadTraceSwitch() {
  return Ufw::ReadTraceSwitchFile(Ufw::TraceIniPathFor(reinterpret_cast<const void*>(&ReadTraceSwitch))) != 0;
}

namespace {
// Before anything else of the module runs, its entry included.
__attribute__((constructor(101))) void InitTraceSwitch() { TraceSwitch = ReadTraceSwitch(); }
}  // namespace

void DebugPrintV(const char* format, va_list args) {
  if (!TraceSwitch) return;
  char buffer[1024];
  if (vsnprintf(buffer, sizeof buffer, format, args) < 0) return;
  // One write per line, so that lines of different threads never mix.
  const ssize_t written = write(STDERR_FILENO, buffer, strnlen(buffer, sizeof buffer - 1));
  (void)written;
}

void DebugPrint(const char* format, ...) {
  if (!TraceSwitch) return;
  va_list args;
  va_start(args, format);
  DebugPrintV(format, args);
  va_end(args);
}
