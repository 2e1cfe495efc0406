#include "base/ModuleInstance.h"

#include <atomic>

namespace {
std::atomic<UfwInstanceHandle> instance{nullptr};
}

void UfwSetInstance(UfwInstanceHandle handle) { instance.store(handle, std::memory_order_release); }

UfwInstanceHandle UfwGetInstance() { return instance.load(std::memory_order_acquire); }
