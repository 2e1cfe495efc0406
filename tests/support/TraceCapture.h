#pragma once
// Switches the process-wide trace on for one test (lines go to standard output) and
// collects what is written.
#include <string>

#include "base/Trace.h"
#include "tests/support/CaptureFd.h"

namespace TestSupport {

// Sets the trace level for one scope and puts it back.
class TraceLevelScope {
 public:
  explicit TraceLevelScope(int level) : saved_(TraceLevel) { TraceLevel = level; }
  ~TraceLevelScope() { TraceLevel = saved_; }
  TraceLevelScope(const TraceLevelScope&) = delete;
  TraceLevelScope& operator=(const TraceLevelScope&) = delete;

 private:
  int saved_;
};

// Runs f with tracing to standard output and returns the trace lines it wrote.
template <typename F>
std::string CaptureTrace(F&& f) {
  TraceLevelScope level(2);
  CaptureFd out(1);
  f();
  return out.Text();
}

}  // namespace TestSupport
