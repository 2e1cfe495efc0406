#include "ui/core/CUfwRepaintPacer.h"

void CUfwRepaintPacer::Start(int periodMs, std::chrono::milliseconds quietAfter, std::chrono::milliseconds backstop) {
  std::lock_guard lock(m_mutex);
  m_period = std::chrono::milliseconds(periodMs > 0 ? periodMs : 1);
  m_quietAfter = quietAfter;
  m_backstop = backstop;
  const Clock::time_point now = Clock::now();
  m_seenChanges = m_changes.load(std::memory_order_relaxed);
  m_lastChange = now;
  // The first tick comes at once: it draws the window's first picture.
  m_due = now;
  m_backstopDue = now + m_backstop;
  m_lastHostIdle = Clock::time_point{};
  m_poked = false;
  m_sleeping = false;
  m_stop = false;
}

bool CUfwRepaintPacer::TakeBackstop() {
  std::lock_guard lock(m_mutex);
  const Clock::time_point now = Clock::now();
  m_lastHostIdle = now;
  if (!m_sleeping || m_poked || now < m_backstopDue) return false;
  m_backstopDue = now + m_backstop;
  return true;
}

void CUfwRepaintPacer::Poke() {
  std::lock_guard lock(m_mutex);
  m_poked = true;
  // A ticking thread comes by itself within a period; only a sleeping one is woken.
  if (m_sleeping) m_wake.notify_one();
}

void CUfwRepaintPacer::Stop() {
  std::lock_guard lock(m_mutex);
  m_stop = true;
  m_wake.notify_all();
}

void CUfwRepaintPacer::TakeChanges(Clock::time_point now) {
  const uint64_t changes = m_changes.load(std::memory_order_relaxed);
  if (changes == m_seenChanges) return;
  m_seenChanges = changes;
  m_lastChange = now;
}

bool CUfwRepaintPacer::WaitForTick() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    if (m_stop) return false;
    const Clock::time_point now = Clock::now();
    // Changes made since the last tick (on other threads) count as activity too.
    TakeChanges(now);
    // Poked or not, ticks stay a period apart: a tick that pokes itself never spins.
    if (m_poked || BusyAt(now)) {
      if (now >= m_due) break;
      m_wake.wait_until(lock, m_due);
      continue;
    }
    // While the host idles, its idle does the backstop's work.
    const bool hostIdles = now - m_lastHostIdle < HostIdleSpan();
    if (!hostIdles && now >= m_backstopDue) break;
    m_sleeping = true;
    m_wake.wait_until(lock, hostIdles ? m_lastHostIdle + HostIdleSpan() : m_backstopDue);
    m_sleeping = false;
  }
  m_poked = false;
  return true;
}

void CUfwRepaintPacer::TickDone() {
  std::lock_guard lock(m_mutex);
  const Clock::time_point now = Clock::now();
  TakeChanges(now);
  m_due = now + m_period;
  m_backstopDue = now + m_backstop;
}

bool CUfwRepaintPacer::IsQuiet() {
  std::lock_guard lock(m_mutex);
  return !BusyAt(Clock::now()) && m_changes.load(std::memory_order_relaxed) == m_seenChanges;
}
