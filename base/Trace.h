#pragma once
// Diagnostic lines of every component. Whether anything is written is decided once,
// when the library is loaded, by the file named like the library with ".ini" beside
// it: section "TRACE", key "enable". 0 (the default) writes nothing; 1 writes each line
// to standard error (the stand-in for a debugger's output); any other value writes it
// to standard output. Callers put their component prefix and the line end into the
// format; nothing is added.
#include <atomic>
#include <cstdarg>
#include <string>

// The process-wide level, set once by a static initializer of the library. Atomic
// because tests change it while other threads trace.
extern std::atomic<int> TraceLevel;

// Reads the switch file beside the module that holds this code.
int ReadTraceLevel();

void TracePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceVPrintf(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

namespace Ufw {

// Full path of the module (shared library or program) that contains address.
std::string ModulePathOf(const void* address);

// path with the extension of its file name replaced by ext (appended when it has none).
// Only the last extension goes: "libq70.so.1" gives "libq70.so.ini".
std::string ReplaceExtension(const std::string& path, const std::string& ext);

// The switch file of the module that holds address.
std::string TraceIniPathFor(const void* address);

// Section "TRACE", key "enable" of that file; 0 when the file, section or key is missing.
int ReadTraceSwitchFile(const std::string& iniPath);

}  // namespace Ufw
