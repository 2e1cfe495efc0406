#pragma once
// Figures of a process's threads from /proc, for the idle benchmarks: how often each has
// gone to sleep and the processor time all of them took.
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// "/proc/self" or "/proc/<pid>".
inline std::string ProcDir(pid_t pid = 0) { return pid > 0 ? "/proc/" + std::to_string(pid) : "/proc/self"; }

// Times each thread went to sleep so far, by thread name (the main thread under the
// program's name).
inline std::map<std::string, long> WakeUps(const std::string& proc) {
  std::map<std::string, long> counts;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(proc + "/task", error)) {
    std::ifstream comm(task.path() / "comm"), status(task.path() / "status");
    std::string name, line;
    std::getline(comm, name);
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) counts[name] += std::stol(line.substr(24));
  }
  return counts;
}

// Processor time of the threads running now, in seconds (the scheduler's own count in
// nanoseconds, finer than the clock-tick one).
inline double ThreadCpuSeconds(const std::string& proc) {
  double ns = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(proc + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    double run = 0;
    if (schedstat >> run) ns += run;
  }
  return ns / 1e9;
}
