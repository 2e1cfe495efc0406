#pragma once
// A joinable thread with a name and a scheduling hint. "Time-critical" asks for
// real-time scheduling (SCHED_FIFO) and quietly stays at normal priority when the
// process may not have it. There is no lowered hint: nice 19 or SCHED_IDLE gets a
// thread almost nothing while a host renders.
#include <functional>
#include <string>
#include <thread>

namespace Ufw {

enum class ThreadPriority { Normal, TimeCritical };

// Applies the hint to the calling thread; true when the system granted it (Normal
// always is). Failing is not an error: the thread runs on at its old priority.
bool SetCurrentThreadPriority(ThreadPriority priority);

// Names the calling thread for debuggers and `top` (cut to 15 characters).
void SetCurrentThreadName(const std::string& name);

class Thread {
 public:
  Thread() = default;
  ~Thread() { Join(); }
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts body on a new thread that first takes the name and the priority hint.
  // False when a thread is already running here or none could be started.
  bool Start(std::function<void()> body, ThreadPriority priority = ThreadPriority::Normal,
             const std::string& name = {});
  // Waits for the thread to end; does nothing when none was started.
  void Join();
  bool Joinable() const { return thread_.joinable(); }
  std::thread::id Id() const { return thread_.get_id(); }

 private:
  std::thread thread_;
};

}  // namespace Ufw
