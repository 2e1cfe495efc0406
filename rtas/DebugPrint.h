#pragma once
// The module's own trace switch: read once while the module loads, from the file named
// like the module with ".ini" beside it (section "TRACE", key "enable"); any value but 0
// switches tracing on. Lines go to the debugger's stand-in, standard error, never to
// standard output. Callers put the "CQ27Q0Process: " or "QEditor: " prefix and the line
// end into the format.
#include <cstdarg>

extern bool TraceSwitch;

bool ReadTraceSwitch();
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugPrintV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
