// The one-instance lock, in one process and across processes. Every test takes a name of
// its own: tests run in parallel processes, and the real name belongs to a real plug-in.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "vst/InstanceMutex.h"

namespace {

std::string UniqueName(const char* what) {
  static std::atomic<int> counter{0};
  return std::string("Global\\Q27Q0:test-") + what + "-" + std::to_string(getpid()) + "-" +
         std::to_string(counter++);
}

// Runs f in a child process; answers its exit code (-1 when it did not exit).
template <typename F>
int InChild(F&& f) {
  const pid_t pid = fork();
  if (pid == 0) _exit(f());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceMutex, NameCarriesTheModelsLowByteAndTheUsersId) {
  EXPECT_EQ(CInstanceMutex::NameFor(1, 1000), "Global\\Q27Q0:1:u1000");
  EXPECT_EQ(CInstanceMutex::NameFor(9, 0), "Global\\Q27Q0:9:u0");
  EXPECT_EQ(CInstanceMutex::NameFor(0x101, 1000), "Global\\Q27Q0:1:u1000");
  EXPECT_EQ(CInstanceMutex::NameFor(1), CInstanceMutex::NameFor(1, getuid()));
}

// Another local user holding the lock under their id does not keep ours from loading.
TEST(InstanceMutex, AnotherUsersLockIsNotOurs) {
  const std::string scope = "@" + UniqueName("user");
  CInstanceMutex theirs(CInstanceMutex::NameFor(1, getuid() + 1) + scope);
  ASSERT_TRUE(theirs.CreatedHere());
  CInstanceMutex ours(CInstanceMutex::NameFor(1) + scope);
  EXPECT_TRUE(ours.CreatedHere());
}

TEST(InstanceMutex, SecondHolderInTheSameProcessIsRefusedUntilTheFirstCloses) {
  const std::string name = UniqueName("same");
  auto first = std::make_unique<CInstanceMutex>(name);
  EXPECT_TRUE(first->CreatedHere());
  EXPECT_TRUE(first->IsHeld());
  {
    CInstanceMutex second(name);
    EXPECT_FALSE(second.CreatedHere());
    EXPECT_FALSE(second.IsHeld());
  }
  CInstanceMutex other(UniqueName("other"));
  EXPECT_TRUE(other.CreatedHere()) << "names do not meet";
  first->Close();
  first->Close();
  CInstanceMutex third(name);
  EXPECT_TRUE(third.CreatedHere()) << "closing lets the name go";
  first.reset();
  CInstanceMutex fourth(name);
  EXPECT_FALSE(fourth.CreatedHere()) << "a closed holder's destruction does not free another's name";
}

TEST(InstanceMutex, AnotherProcessIsRefusedWhileTheNameIsHeld) {
  const std::string name = UniqueName("cross");
  auto holder = std::make_unique<CInstanceMutex>(name);
  ASSERT_TRUE(holder->CreatedHere());
  auto tryInChild = [&] { return InChild([&] { return CInstanceMutex(name).CreatedHere() ? 1 : 0; }); };
  EXPECT_EQ(tryInChild(), 0);
  holder.reset();
  EXPECT_EQ(tryInChild(), 1);
}

TEST(InstanceMutex, NameIsFreedWhenTheHoldingProcessDies) {
  const std::string name = UniqueName("dies");
  int ready[2], hold[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(hold), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    CInstanceMutex lock(name);
    char byte = lock.CreatedHere() ? 1 : 0;
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    read(hold[0], &byte, 1);  // until killed
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 1);
  EXPECT_FALSE(CInstanceMutex(name).CreatedHere());
  kill(pid, SIGKILL);  // no destructor runs
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(CInstanceMutex(name).CreatedHere());
  for (int fd : {ready[0], ready[1], hold[0], hold[1]}) close(fd);
}

}  // namespace
