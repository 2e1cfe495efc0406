#pragma once
// The standalone program started as a process of its own, as a user starts it, with the
// environment a test gives it. Whatever still runs when the object goes is killed.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace StandaloneTests {

class ProgramRun {
 public:
  // Variables to set (an empty value removes the variable).
  using Environment = std::map<std::string, std::string>;

  ProgramRun() = default;
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Starts program with arguments; its standard error goes to errorFile.
  bool Start(const std::string& program, const Environment& environment, const std::string& errorFile,
             const std::vector<std::string>& arguments = {});
  // Waits at most seconds for the end; true with the exit code (128 + signal when killed).
  bool WaitExit(double seconds, int* exitCode);
  bool IsRunning();
  void Signal(int signal);
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// "key=value" lines.
std::map<std::string, std::string> ReadReport(const std::string& path);

}  // namespace StandaloneTests
