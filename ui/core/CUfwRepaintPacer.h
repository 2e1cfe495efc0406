#pragma once
// When the repaint thread ticks. While the window changes it ticks at its period, so that
// what moves (a caret, a flash, a held scroll arrow, a drag) keeps its pace. Once nothing
// has been drawn for a second it sleeps until something asks for the window (input, an
// area to compose, MIDI to show, a notice for a page), or at the latest until a slow
// backstop tick for idle work that nobody announces. While the host's idle comes, the
// window thread does the backstop's work in it (TakeBackstop) and the sleeping thread
// only looks now and then whether the host still idles.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CUfwRepaintPacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kQuietAfter{1000};
  static constexpr std::chrono::milliseconds kBackstop{250};

  // Repaint thread, before its first wait: ticking, the first tick due at once, with the
  // stop request cleared.
  void Start(int periodMs, std::chrono::milliseconds quietAfter = kQuietAfter,
             std::chrono::milliseconds backstop = kBackstop);
  // Any thread. Something may need the idle work: a sleeping thread ticks at once.
  void Poke();
  // Window thread, in the host's idle: true when the caller is to do the backstop's idle
  // work now instead of the sleeping repaint thread.
  bool TakeBackstop();
  // Any thread. Something was drawn or is to be composed: it keeps the ticks going.
  void NoteChange() {
    m_changes.fetch_add(1, std::memory_order_relaxed);
    Poke();
  }
  void Stop();

  // Repaint thread: waits for the next tick; false once stopped.
  bool WaitForTick();
  // Repaint thread: a tick ended; the next one is a period from now.
  void TickDone();
  // Whether the thread would sleep until poked now (for tests and benchmarks).
  bool IsQuiet();

 private:
  // Under the mutex: changes counted since it last looked date the last change now.
  void TakeChanges(Clock::time_point now);
  bool BusyAt(Clock::time_point now) const { return now - m_lastChange < m_quietAfter; }
  // How long after the host's last idle the thread leaves the backstop to the host.
  std::chrono::milliseconds HostIdleSpan() const { return 8 * m_backstop; }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::atomic<uint64_t> m_changes{0};
  uint64_t m_seenChanges = 0;
  std::chrono::milliseconds m_period{16};
  std::chrono::milliseconds m_quietAfter{kQuietAfter};
  std::chrono::milliseconds m_backstop{kBackstop};
  Clock::time_point m_lastChange{};
  Clock::time_point m_due{};
  Clock::time_point m_backstopDue{};
  Clock::time_point m_lastHostIdle{};
  bool m_poked = false;
  bool m_sleeping = false;
  bool m_stop = false;
};
