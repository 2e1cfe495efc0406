#include "ui/dialogs/UfwModal.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<int> blockers{0};
thread_local std::vector<CUfwWindow*> threadWindows;
}  // namespace

CUfwInputBlock::CUfwInputBlock() { ++blockers; }

CUfwInputBlock::~CUfwInputBlock() { --blockers; }

CUfwModalScope::CUfwModalScope(bool blockEditorInput) {
  if (blockEditorInput) m_block.emplace();
}

bool UfwEditorInputBlocked() { return blockers.load() > 0; }

void UfwAddThreadWindow(CUfwWindow* window) {
  if (window != nullptr && std::find(threadWindows.begin(), threadWindows.end(), window) == threadWindows.end())
    threadWindows.push_back(window);
}

void UfwRemoveThreadWindow(CUfwWindow* window) { std::erase(threadWindows, window); }

const std::vector<CUfwWindow*>& UfwThreadWindows() { return threadWindows; }
