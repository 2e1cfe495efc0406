#include "synth/platform/Thread.h"

#include <pthread.h>
#include <sched.h>

#include <system_error>

namespace Ufw {

bool SetCurrentThreadPriority(ThreadPriority priority) {
  switch (priority) {
    case ThreadPriority::Normal:
      return true;
    case ThreadPriority::TimeCritical: {
      sched_param param{};
      param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
      return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    }
  }
  return false;
}

void SetCurrentThreadName(const std::string& name) {
  if (name.empty()) return;
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

bool Thread::Start(std::function<void()> body, ThreadPriority priority, const std::string& name) {
  if (thread_.joinable() || !body) return false;
  try {
    thread_ = std::thread([body = std::move(body), priority, name] {
      SetCurrentThreadName(name);
      SetCurrentThreadPriority(priority);
      body();
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void Thread::Join() {
  if (!thread_.joinable()) return;
  // A thread cannot wait for itself; let it run out on its own instead.
  if (thread_.get_id() == std::this_thread::get_id())
    thread_.detach();
  else
    thread_.join();
}

}  // namespace Ufw
