#pragma once
// The module as an RTAS host loads it, in a process of the test's own: the user's
// configuration in a temporary folder, a lock scope of the test's own, the plug-in the
// build made (or one the test chooses) in the common files folder, and, when a test asks
// for one, a simulated instrument on a virtual port pair this program lends the plug-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/rtas/RtasTestHost.h"
#include "tests/support/SimulatedInstrument.h"

namespace RtasTest {

constexpr double kSampleRate = 44100.0;
// The plug-in's parameters as controls: "CUTOFF" to "TEMPO".
constexpr int kPlugInControls = 12;
// The session chunk's id, "ZQ70".
constexpr uint32_t kSessionChunk = rtk::FourCC('Z', 'Q', '7', '0');
constexpr uint8_t kGlobalChannel = 5;

std::string ModulePath();
std::string TestPlugInPath(const char* variant);

// What the process holds: open files and threads.
struct ProcessCounts {
  size_t files = 0;
  size_t threads = 0;
  bool operator==(const ProcessCounts&) const = default;
};
ProcessCounts CountProcess();
// Waits (up to 5 s) for the process to hold what it held before: a thread told to end
// may take a moment to be gone. Answers the counts it saw last.
ProcessCounts SettleTo(const ProcessCounts& before);

class RtasFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The plug-in library the module finds: library, or nothing at all (empty).
  void UsePlugIn(const std::string& library);
  // A simulated instrument whose ports the setup names (before the instance is made).
  void AddInstrument(int mode = Q27Q0::kModeProgramPlay);
  // A copy of the module beside its trace switch, on.
  std::string TracedModuleCopy();

  bool LoadModule(bool withEngine = true, const std::string& path = ModulePath());
  // A new instance (the one made before goes first); false when the group gives none.
  bool CreateInstance(int inputs = 2, int outputs = 2);
  rtk::IProcess& Process() { return *instance_->Process(); }

  std::string dir_;
  RtasTestHost host_;
  std::unique_ptr<TestInstance> instance_;
  std::unique_ptr<TestSupport::CSimulatedInstrument> sim_;
};

}  // namespace RtasTest
