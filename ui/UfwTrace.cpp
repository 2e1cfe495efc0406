#include "ui/UfwTrace.h"

#include "synth/platform/Trace.h"

void UfwTraceHook(const char* text) {
  if (TraceLevel != 0 && text) TracePrintf("UFW: %s\n", text);
}

void UfwReportError(const char* text) {
  // Until the message-box service is linked in, the box's text goes to the trace.
  if (text) TracePrintf("UFW Error: %s\n", text);
}
