#pragma once
// The real plug-in library loaded by the test host, as a sequencer would load it: the
// library found below the build tree's common files folder, the user's configuration in
// a temporary folder, a lock scope of the test's own (tests run side by side), and, when
// a test asks for one, a simulated instrument on a virtual port pair that this program
// lends to the plug-in (see base/MIDIPortHook.h).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vst/VstAbi.h"
#include "tests/support/SimulatedInstrument.h"
#include "tests/support/VstTestHost.h"

namespace ShellTest {

using TestSupport::Bytes;

// The global channel of the simulated instrument (0-based).
constexpr uint8_t kGlobalChannel = 5;

// The name of the running test, fit for a port and a lock scope.
std::string TestName();
// The plug-in library of the build tree; empty when it is not there.
std::string PluginPath();

// The file code of a chunk as the editor's own file reader finds it; -1 when it reads
// no file there.
int FileTypeOf(const Bytes& chunk);

// Waits for pred, serving nothing in between; false after timeoutMs.
bool WaitFor(const std::function<bool()>& pred, uint32_t timeoutMs = 10000);

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A simulated instrument whose ports the setup names, so that the plug-in opens them
  // when it connects (it replaces an instrument made before). Call before loading.
  void AddInstrument(int mode = Q27Q0::kModeProgramPlay, const std::string& nameSuffix = "");
  // A setup value as the preferences keep it (before loading).
  void StoreSetting(const char* name, int value);
  void StoreSetting(const char* name, const std::string& text);

  // Loads and starts the plug-in (effOpen, rate, block size, resume) and gives it the idle
  // call a host gives after the resume.
  void LoadAndStart(float sampleRate = 44100.0f);
  // Loads, starts and lets the posted connection run (it runs in the first host call on
  // this thread); true when the instrument took the plug-in's synchronisation.
  bool LoadAndConnect(int mode = Q27Q0::kModeProgramPlay);
  // One audio block of frames on an audio thread of its own, as a host runs it; then the
  // window thread's turn (effEditIdle), where the plug-in does what the block posted.
  std::vector<std::vector<float>> Block(VstInt32 frames = 512);
  // The events of one block, then the block, both on an audio thread; no call on this
  // thread.
  void AudioBlockWith(const std::vector<Bytes>& messages, const std::vector<VstInt32>& deltaFrames = {});
  // The same, then the window thread's turn.
  void BlockWith(const std::vector<Bytes>& messages, const std::vector<VstInt32>& deltaFrames = {});

  // Short messages the instrument received (System Exclusive left out).
  std::vector<Bytes> ShortReceived();
  // Waits until the instrument received message (count times).
  bool WaitForMessage(const Bytes& message, size_t count = 1, uint32_t timeoutMs = 5000);
  size_t CountReceived(const Bytes& message);

  std::string home_;
  std::unique_ptr<TestSupport::CSimulatedInstrument> sim_;
  TestSupport::VstTestHost host_;
};

}  // namespace ShellTest
