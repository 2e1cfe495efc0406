#pragma once
// Where the framework's own diagnostics go.

// The framework's trace hook: texts of failures nobody is told about. It discards them
// unless tracing is switched on for the module.
void UfwTraceHook(const char* text);

// A failure the user is shown in a box captioned "UFW Error" without owner.
void UfwReportError(const char* text);
