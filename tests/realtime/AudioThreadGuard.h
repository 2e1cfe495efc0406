#pragma once
// Counts every allocation and every lock a thread makes while its guard is up. This
// program defines malloc and the pthread locks itself, so that the plug-in library it
// loads calls them here first (the real ones follow).
#include <cstdint>

namespace AudioThreadGuard {

struct Counts {
  uint64_t allocations = 0;
  uint64_t locks = 0;
};

// Raises the calling thread's guard; Lower answers what happened while it was up.
void Raise();
Counts Lower();

}  // namespace AudioThreadGuard
