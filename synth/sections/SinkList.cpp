#include "synth/sections/SinkList.h"

#include <algorithm>

namespace Q27Q0 {

int32_t CSinkListCore::Count() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int32_t>(sinks_.size());
}

bool CSinkListCore::AddSink(void* sink) {
  if (sink == nullptr) return false;
  std::lock_guard<std::mutex> hold(lock_);
  if (std::find(sinks_.begin(), sinks_.end(), sink) != sinks_.end()) return false;
  sinks_.push_back(sink);
  return true;
}

bool CSinkListCore::RemoveSink(void* sink) {
  std::unique_lock<std::mutex> hold(lock_);
  const auto it = std::find(sinks_.begin(), sinks_.end(), sink);
  const bool found = it != sinks_.end();
  if (found) sinks_.erase(it);
  // Also when another thread took it out first: its call may still be running.
  callEnded_.wait(hold, [&] { return !CalledElsewhere(sink); });
  return found;
}

std::vector<void*> CSinkListCore::Snapshot() const {
  std::lock_guard<std::mutex> hold(lock_);
  return sinks_;
}

bool CSinkListCore::BeginCall(void* sink) {
  std::lock_guard<std::mutex> hold(lock_);
  if (std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) return false;
  calls_.push_back(Call{sink, std::this_thread::get_id()});
  return true;
}

void CSinkListCore::EndCall(void* sink) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    const std::thread::id self = std::this_thread::get_id();
    // The innermost call of this sink on this thread (a sink's notice may nest).
    const auto it = std::find_if(calls_.rbegin(), calls_.rend(),
                                 [&](const Call& c) { return c.sink == sink && c.thread == self; });
    if (it != calls_.rend()) calls_.erase(std::next(it).base());
  }
  callEnded_.notify_all();
}

bool CSinkListCore::CalledElsewhere(void* sink) const {
  const std::thread::id self = std::this_thread::get_id();
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return c.sink == sink && c.thread != self; });
}

}  // namespace Q27Q0
