// Loading the plug-in: what it publishes, how it tells its hosts apart, the one-instance
// rule, and closing with and without an instrument.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "vst/InstanceMutex.h"
#include "synth/link/SysExMessages.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/ElfSymbols.h"

namespace ShellTest {
namespace {

using ShellLoad = ShellFixture;

TEST_F(ShellLoad, TheLibraryExportsOnlyItsEntryPoints) {
  EXPECT_EQ(TestSupport::ExportedSymbols(PluginPath()), (std::vector<std::string>{"VSTPluginMain", "main"}));
}

TEST_F(ShellLoad, PublishesItsPropertiesAndNames) {
  LoadAndStart();
  const AEffect* e = host_.Effect();
  EXPECT_EQ(e->magic, kEffectMagic);
  EXPECT_EQ(e->numPrograms, 128);
  EXPECT_EQ(e->numParams, 12);
  EXPECT_EQ(e->numInputs, 2);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->uniqueID, VstFourCC('Z', 'Q', '7', '0'));
  EXPECT_EQ(e->version, 1);
  EXPECT_EQ(e->flags, 0x131);
  EXPECT_NE(e->processReplacing, nullptr);

  EXPECT_EQ(host_.Dispatch(effIdentify), kEffectIdentify);
  EXPECT_EQ(host_.Dispatch(effGetVendorVersion), 0x1000000);
  EXPECT_EQ(host_.Dispatch(effGetPlugCategory), kPlugCategSynth);
  EXPECT_EQ(host_.Text(effGetEffectName), "Q70 Plug-In Editor");
  EXPECT_EQ(host_.Text(effGetVendorString), "ZOLT");
  EXPECT_EQ(host_.Text(effGetProductString), "Q70 Plug-In Editor");

  const auto rect = host_.EditGetRect();
  ASSERT_TRUE(rect.has_value()) << "the size is known before the window ever opened";
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->right, 822);
  EXPECT_EQ(rect->bottom, 600);
}

TEST_F(ShellLoad, CanDoAnswersExactlyItsOwnCapabilities) {
  LoadAndStart();
  const struct {
    const char* text;
    VstIntPtr answer;
  } cases[] = {
      {"Q27Q0", 1},           {"sendVstEvents", 1},       {"sendVstMidiEvent", 1},
      {"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1}, {"receiveVstTimeInfo", 1},
      {"sendVstEvent", 0},    {"q27q0", 0},               {"Q27Q0 ", 0},
      {"sendVstTimeInfo", 0}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(host_.CanDo(c.text), c.answer) << '"' << c.text << '"';
  EXPECT_EQ(host_.Dispatch(effCanDo, 0, 0, nullptr), 0);
}

TEST_F(ShellLoad, AsksForMidiWhenResumedAndNeverSendsMidiToTheHost) {
  LoadAndStart();
  EXPECT_EQ(host_.CountOf(audioMasterWantMidi), 1u);
  host_.SendMidi({0x90 | kGlobalChannel, 60, 100});
  Block();
  EXPECT_EQ(host_.CountOf(audioMasterProcessEvents), 0u);
}

TEST_F(ShellLoad, TheStandaloneHostIsNamedInTheProductString) {
  host_.productString = "Q70 Editor";
  LoadAndStart();
  EXPECT_EQ(host_.Text(effGetProductString), "Q70 Editor");
  EXPECT_EQ(host_.Text(effGetEffectName), "Q70 Plug-In Editor");
}

TEST_F(ShellLoad, ProductStringsOfOtherHostsKeepThePlugInsName) {
  for (const char* product : {"Q70 Editor ", "q70 editor", "RTA", "", "Q70 Plug-In Editor"}) {
    host_.productString = product;
    LoadAndStart();
    EXPECT_EQ(host_.Text(effGetProductString), "Q70 Plug-In Editor") << '"' << product << '"';
    host_.Close();
  }
}

TEST_F(ShellLoad, AnRTASWrapperGetsTheBindingBlockInPlaceOfTheEffect) {
  host_.productString = "Some Wrapper RTAS";
  std::vector<uint8_t> block;
  ASSERT_TRUE(host_.LoadWrapped(PluginPath(), &block)) << host_.Error();
  ASSERT_EQ(block.size(), 32u);
  EXPECT_EQ(std::string(block.begin() + 8, block.begin() + 16).size(), 8u);
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7}) EXPECT_EQ(block[i], 0) << "byte " << i << " is not left unset";
  // The effect recovered from the block is the plug-in itself.
  EXPECT_EQ(host_.Dispatch(effIdentify), kEffectIdentify);
  EXPECT_EQ(host_.Effect()->uniqueID, VstFourCC('Z', 'Q', '7', '0'));
  EXPECT_EQ(host_.Text(effGetProductString), "Q70 Plug-In Editor");

  // A host that does not know the form reads no effect from the block.
  host_.Close();
  EXPECT_FALSE(host_.Load(PluginPath()));
  EXPECT_EQ(host_.Error(), "not an effect");
}

TEST_F(ShellLoad, AHostThatAnswersNoVersionGetsNoPlugIn) {
  host_.version = 0;
  EXPECT_FALSE(host_.Load(PluginPath()));
  EXPECT_EQ(host_.Error(), "the entry point made no effect");
  // Nothing was made: the lock is free for the next load.
  host_.version = 2400;
  EXPECT_TRUE(host_.Load(PluginPath())) << host_.Error();
}

TEST_F(ShellLoad, OneInstanceAtATimeWithinAProcess) {
  LoadAndStart();
  TestSupport::VstTestHost second;
  EXPECT_FALSE(second.Load(PluginPath()));
  EXPECT_EQ(second.Error(), "the entry point made no effect");
  host_.Close();
  EXPECT_TRUE(second.Load(PluginPath())) << "free again once the first is closed: " << second.Error();
  second.Close();
}

TEST_F(ShellLoad, OneInstanceAtATimeAcrossProcesses) {
  // A second program of the same scope on the machine.
  const auto loadsInChild = [&]() {
    const pid_t pid = fork();
    if (pid == 0) {
      TestSupport::VstTestHost child;
      const bool loaded = child.Load(PluginPath());
      child.Close();
      _exit(loaded ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  LoadAndStart();
  EXPECT_FALSE(loadsInChild()) << "a second process must not load it while the first holds it";
  host_.Close();
  EXPECT_TRUE(loadsInChild());
}

TEST_F(ShellLoad, ClosesCleanlyWithoutAnInstrumentAndLoadsAgain) {
  for (int round = 0; round < 3; ++round) {
    LoadAndStart();
    host_.EditOpen(0x1234);
    host_.EditIdle();
    Block();
    // Closed with the window still open.
    host_.Close();
  }
}

TEST_F(ShellLoad, ClosingRestoresTheInstrumentsLocalControl) {
  AddInstrument();
  sim_->flags |= 1;  // Local Control on
  LoadAndStart();
  const Bytes localOff = {0xB0 | kGlobalChannel, 122, 0};
  const Bytes localOn = {0xB0 | kGlobalChannel, 122, 127};
  EXPECT_EQ(CountReceived(localOff), 1u) << "a plug-in turns the instrument's Local Control off";
  host_.Close();
  EXPECT_TRUE(WaitForMessage(localOn)) << "and on again when it goes";
  EXPECT_EQ(sim_->LocalControl(), 1);
}

TEST_F(ShellLoad, TheConnectionRunsInTheHostsFirstCallAfterLoading) {
  AddInstrument();
  ASSERT_TRUE(host_.Load(PluginPath())) << host_.Error();
  EXPECT_EQ(sim_->CountFunction(Q27Q0::ALLDUMPREQUEST), 0u) << "nothing heavy while the host only loads";
  host_.Dispatch(effGetVendorVersion);
  EXPECT_GT(sim_->CountFunction(Q27Q0::ALLDUMPREQUEST), 0u);
}

TEST_F(ShellLoad, AClosedPlugInNeverConnects) {
  AddInstrument();
  ASSERT_TRUE(host_.Load(PluginPath())) << host_.Error();
  host_.Close();
  EXPECT_TRUE(sim_->Received().empty());
}

}  // namespace
}  // namespace ShellTest
