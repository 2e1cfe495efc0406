#pragma once
// Figures of a process's threads from /proc, for the idle benchmarks: how often each has
// gone to sleep and the processor time each and all of them took.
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

// Processor time of the threads running now, in seconds, by thread name (the
// scheduler's own count in nanoseconds, finer than the clock-tick one).
inline std::map<std::string, double> ThreadCpuSecondsByName(const std::string& proc) {
  std::map<std::string, double> seconds;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(proc + "/task", error)) {
    std::ifstream comm(task.path() / "comm"), schedstat(task.path() / "schedstat");
    std::string name;
    std::getline(comm, name);
    double run = 0;
    if (schedstat >> run) seconds[name] += run / 1e9;
  }
  return seconds;
}

inline double ThreadCpuSeconds(const std::string& proc) {
  double total = 0;
  for (const auto& [name, seconds] : ThreadCpuSecondsByName(proc)) total += seconds;
  return total;
}

// The resident set of the process, in MiB (VmRSS); 0 when it cannot be read.
inline double ResidentMiB(const std::string& proc) {
  std::ifstream status(proc + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}
