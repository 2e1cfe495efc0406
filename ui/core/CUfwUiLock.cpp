#include "ui/core/CUfwUiLock.h"

#include <algorithm>
#include <vector>

namespace {

// The UI locks this thread holds, innermost last, with how often each was entered.
struct HeldLock {
  CUfwUiLock* lock;
  int depth;
};
thread_local std::vector<HeldLock> heldLocks;

}  // namespace

void CUfwUiLock::Enter() {
  m_mutex.lock();
  for (HeldLock& held : heldLocks)
    if (held.lock == this) {
      ++held.depth;
      return;
    }
  heldLocks.push_back(HeldLock{this, 1});
}

void CUfwUiLock::Leave() {
  for (auto it = heldLocks.begin(); it != heldLocks.end(); ++it)
    if (it->lock == this) {
      if (--it->depth == 0) heldLocks.erase(it);
      m_mutex.unlock();
      return;
    }
}

bool CUfwUiLock::IsHeld() const {
  return std::any_of(heldLocks.begin(), heldLocks.end(), [this](const HeldLock& h) { return h.lock == this; });
}

CUfwModalUnlock::CUfwModalUnlock() {
  if (heldLocks.empty()) return;
  m_count = static_cast<int>(heldLocks.size());
  m_held = new Held[m_count];
  for (int i = 0; i < m_count; ++i) m_held[i] = Held{heldLocks[i].lock, heldLocks[i].depth};
  heldLocks.clear();
  for (int i = m_count - 1; i >= 0; --i)
    for (int d = 0; d < m_held[i].depth; ++d) m_held[i].lock->m_mutex.unlock();
}

CUfwModalUnlock::~CUfwModalUnlock() {
  for (int i = 0; i < m_count; ++i) {
    for (int d = 0; d < m_held[i].depth; ++d) m_held[i].lock->m_mutex.lock();
    heldLocks.push_back(HeldLock{m_held[i].lock, m_held[i].depth});
  }
  delete[] m_held;
}
