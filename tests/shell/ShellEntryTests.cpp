// The entry library hosts load in front of the plug-in's core: what it answers alone, when
// the core is made, what reaches the core from before, and a missing or broken core.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/shell/ShellFixture.h"
#include "tests/support/CaptureFd.h"
#include "tests/support/ElfSymbols.h"

namespace ShellTest {
namespace {

namespace fs = std::filesystem;

using ShellEntry = ShellFixture;

// Whether the core library is mapped into this process (each test runs in its own).
bool CoreLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find("Q70 Plug-In Editor.core") != std::string::npos;
}

// The identity requests the simulated instrument received.
size_t IdentityRequests(TestSupport::CSimulatedInstrument& sim) {
  size_t n = 0;
  for (const Bytes& m : sim.Received()) n += m.size() >= 5 && m[1] == 0x7E && m[3] == 0x06 && m[4] == 0x01;
  return n;
}

std::string CorePath() { return fs::path(PluginPath()).replace_extension(".core").string(); }

TEST_F(ShellEntry, TheEntryNeedsOnlyTheRuntimesAndTheCoreExportsOnlyItsCreation) {
  // The C and C++ runtimes, and the sanitizers' in an instrumented build.
  const std::vector<std::string> allowed = {"libc.so",   "libstdc++.so", "libm.so",   "libgcc_s.so",
                                            "libasan.so", "libubsan.so", "libtsan.so"};
  const std::vector<std::string> needed = TestSupport::NeededLibraries(PluginPath());
  EXPECT_FALSE(needed.empty());
  for (const std::string& library : needed)
    EXPECT_TRUE(std::any_of(allowed.begin(), allowed.end(), [&](const std::string& a) { return library.rfind(a, 0) == 0; }))
        << library;
  EXPECT_EQ(TestSupport::ExportedSymbols(CorePath()), (std::vector<std::string>{"Q27VstCoreCreate"}));
}

// What a scanning host does: load, open and ask. None of it needs the core.
TEST_F(ShellEntry, AScanNeverLoadsTheCoreAndAResumeAloneNeverMakesIt) {
  AddInstrument();
  ASSERT_TRUE(host_.Load(PluginPath())) << host_.Error();
  host_.Dispatch(effOpen);
  host_.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  host_.Dispatch(effSetBlockSize, 0, 256);
  EXPECT_EQ(host_.Text(effGetEffectName), "Q70 Plug-In Editor");
  EXPECT_EQ(host_.Text(effGetVendorString), "ZOLT");
  EXPECT_EQ(host_.Text(effGetProductString), "Q70 Plug-In Editor");
  EXPECT_EQ(host_.Dispatch(effGetVendorVersion), 0x1000000);
  EXPECT_EQ(host_.Dispatch(effGetVstVersion), 2400);
  EXPECT_EQ(host_.Dispatch(effGetPlugCategory), kPlugCategSynth);
  EXPECT_EQ(host_.Dispatch(effIdentify), kEffectIdentify);
  EXPECT_EQ(host_.CanDo("receiveVstEvents"), 1);
  EXPECT_EQ(host_.CanDo("sendVstTimeInfo"), 0);
  EXPECT_EQ(host_.Effect()->flags, 0x131);
  EXPECT_FALSE(CoreLoaded());

  // Resumed, it asks for the call that makes the core (and may load its library
  // meanwhile), but nothing makes it yet: the instrument hears nothing.
  host_.Dispatch(effMainsChanged, 0, 1);
  EXPECT_EQ(host_.CountOf(audioMasterNeedIdle), 1u);
  EXPECT_EQ(host_.Text(effGetEffectName), "Q70 Plug-In Editor");
  // Audio and automation from another thread neither make nor wait for it.
  std::thread audio([&] {
    const auto out = host_.ProcessReplacing(64, 0.5f);
    ASSERT_EQ(out.size(), 2u);
    for (const auto& channel : out) EXPECT_EQ(channel, std::vector<float>(64, 0.0f));
    EXPECT_EQ(host_.SendMidi({0x90 | kGlobalChannel, 60, 100}), 0);
    EXPECT_EQ(host_.Dispatch(effEditIdle), 0);
  });
  audio.join();
  EXPECT_EQ(host_.CountOf(audioMasterWantMidi), 0u) << "the core was made";
  EXPECT_EQ(IdentityRequests(*sim_), 0u);
  host_.Close();
  EXPECT_EQ(IdentityRequests(*sim_), 0u);
}

TEST_F(ShellEntry, TheHostsNextCallOnItsThreadMakesTheCoreWithTheResumeReplayed) {
  AddInstrument();
  ASSERT_TRUE(host_.Load(PluginPath())) << host_.Error();
  host_.Start(48000.0f, 256);
  ASSERT_EQ(host_.CountOf(audioMasterWantMidi), 0u);
  host_.Dispatch(effIdle);
  EXPECT_TRUE(CoreLoaded());
  EXPECT_GT(IdentityRequests(*sim_), 0u) << "the replayed resume took the instrument";
  EXPECT_EQ(host_.CountOf(audioMasterWantMidi), 1u);
  // From now on the core answers: MIDI from the host's track reaches the instrument.
  sim_->ClearReceived();
  BlockWith({{0x90 | kGlobalChannel, 60, 100}});
  EXPECT_TRUE(WaitForMessage({0x90 | kGlobalChannel, 60, 100}));
  // Every call of the core to the host names the effect the host holds.
  for (const TestSupport::VstHostCall& call : host_.Calls())
    EXPECT_EQ(call.effect, call.duringEntry && call.opcode == audioMasterVersion ? nullptr : host_.Effect())
        << "opcode " << call.opcode;
}

TEST_F(ShellEntry, AutomationSetOnAnotherThreadBeforeTheCoreArrives) {
  ASSERT_TRUE(host_.Load(PluginPath())) << host_.Error();
  host_.Start();
  std::thread automation([&] {
    host_.SetParameter(0, 1.0f);
    host_.SetParameter(3, 0.2f);
    host_.SetParameter(3, 0.0f);
    EXPECT_EQ(host_.GetParameter(0), 1.0f) << "the last value set";
    EXPECT_EQ(host_.GetParameter(5), 0.0f) << "never set";
  });
  automation.join();
  ASSERT_EQ(host_.CountOf(audioMasterWantMidi), 0u) << "not made yet";
  EXPECT_EQ(host_.GetParameter(0), 1.0f) << "made on this thread, the core holds what was set before";
  EXPECT_EQ(host_.CountOf(audioMasterWantMidi), 1u);
  EXPECT_EQ(host_.GetParameter(3), 0.0f) << "the newest value wins";
}

// The entry alone in a folder of its own, with what is given as its core.
class ShellBrokenCore : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    folder_ = fs::path(home_) / "vst";
    fs::create_directories(folder_);
    fs::copy_file(PluginPath(), folder_ / "Q70 Plug-In Editor.so");
  }
  std::string Entry() const { return (folder_ / "Q70 Plug-In Editor.so").string(); }
  fs::path folder_;
};

TEST_F(ShellBrokenCore, AMissingCoreIsSaidAndGivesNoEffect) {
  TestSupport::CaptureFd errors(STDERR_FILENO);
  EXPECT_FALSE(host_.Load(Entry()));
  EXPECT_EQ(host_.Error(), "the entry point made no effect");
  const std::string said = errors.Text();
  EXPECT_NE(said.find("Q70 Plug-In Editor: its core library " + (folder_ / "Q70 Plug-In Editor.core").string() +
                      " is missing"),
            std::string::npos)
      << said;
}

TEST_F(ShellBrokenCore, ACoreThatDoesNotLoadIsSaidOnceAndThePlugInWorksWithoutEditor) {
  std::ofstream(folder_ / "Q70 Plug-In Editor.core") << "not a library";
  TestSupport::CaptureFd errors(STDERR_FILENO);
  ASSERT_TRUE(host_.Load(Entry())) << host_.Error();
  host_.Start();
  EXPECT_EQ(host_.Text(effGetEffectName), "Q70 Plug-In Editor");
  EXPECT_FALSE(host_.EditOpen(0x1234));
  EXPECT_FALSE(host_.EditGetRect().has_value());
  EXPECT_TRUE(host_.GetChunk(false).empty());
  EXPECT_EQ(host_.SetChunk({1, 2, 3}, false), 0);
  host_.SetParameter(2, 0.5f);
  EXPECT_EQ(host_.GetParameter(2), 0.5f);
  EXPECT_EQ(host_.Effect()->flags & effFlagsHasEditor, 0);
  std::thread audio([&] { EXPECT_EQ(host_.ProcessReplacing(16)[0], std::vector<float>(16, 0.0f)); });
  audio.join();
  host_.Close();
  const std::string said = errors.Text();
  const std::string line = "Q70 Plug-In Editor: cannot load its core library";
  EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(said.find(line), said.rfind(line)) << "said once: " << said;
}

}  // namespace
}  // namespace ShellTest
