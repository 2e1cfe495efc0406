#include "ui/UfwModal.h"

#include <atomic>

namespace {
std::atomic<int> blockers{0};
}

CUfwModalScope::CUfwModalScope(bool blockEditorInput) : m_blocks(blockEditorInput) {
  if (m_blocks) ++blockers;
}

CUfwModalScope::~CUfwModalScope() {
  if (m_blocks) --blockers;
}

bool UfwEditorInputBlocked() { return blockers.load() > 0; }
