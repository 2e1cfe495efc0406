/*
 * Holds the process-wide window system override in one atomic, non-owning pointer; while it is
 * null, callers get the X11 backend.
 */
#include "ui/platform/NativeWindow.h"

#include <atomic>

#include "ui/platform/XcbWindowSystem.h"

namespace Ufw {

namespace {
std::atomic<INativeWindowSystem*> installed{nullptr};
}

INativeWindowSystem& NativeWindowSystem() {
  INativeWindowSystem* system = installed.load(std::memory_order_acquire);
  return system != nullptr ? *system : UfwXcb::DefaultSystem();
}

INativeWindowSystem* SetNativeWindowSystem(INativeWindowSystem* system) {
  // Answers null if the default was active, so passing the result back restores either state.
  return installed.exchange(system, std::memory_order_acq_rel);
}

}  // namespace Ufw
