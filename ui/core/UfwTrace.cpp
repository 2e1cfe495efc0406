#include "ui/core/UfwTrace.h"

#include "base/dialogs/MessageBox.h"
#include "base/Trace.h"

void UfwTraceHook(const char* text) {
  if (TraceLevel != 0 && text) TracePrintf("UFW: %s\n", text);
}

void UfwReportError(const char* text) {
  if (text) UfwMessageBoxNoOwner(text, "UFW Error", 0, 0);
}
