// Loading the plug-in: what it publishes, how it tells its hosts apart, the one-instance
// rule, and closing with and without an instrument.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "vst/InstanceMutex.h"
#include "synth/link/SysExMessages.h"
#include "synth/files/FileTypes.h"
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

// Hosts instantiate to scan and to list presets while another copy plays: every
// instantiation answers, and only a resumed instance with the one-instance lock talks to
// the instrument. A refused one works offline and asks again at its next resume.
TEST_F(ShellLoad, ASecondInstanceLoadsAndWorksOfflineUntilTheFirstCloses) {
  ASSERT_TRUE(LoadAndConnect());
  const size_t dumps = sim_->CountFunction(Q27Q0::ALLDUMPREQUEST);
  TestSupport::VstTestHost second;
  ASSERT_TRUE(second.Load(PluginPath())) << second.Error();
  EXPECT_EQ(second.Text(effGetEffectName), "Q70 Plug-In Editor");
  EXPECT_EQ(second.Effect()->numParams, 12);
  second.Start();
  second.Dispatch(effGetVendorVersion);
  EXPECT_EQ(second.Text(effGetParamName, 11), "TEMPO");
  EXPECT_EQ(FileTypeOf(second.GetChunk(false)), Q27Q0::kFileSelection) << "offline, its chunk is the factory image's";
  EXPECT_EQ(sim_->CountFunction(Q27Q0::ALLDUMPREQUEST), dumps) << "only one instance talks to the instrument";

  // Still held: suspended and resumed, the second stays offline.
  second.Dispatch(effMainsChanged, 0, 0);
  second.Dispatch(effMainsChanged, 0, 1);
  EXPECT_EQ(sim_->CountFunction(Q27Q0::ALLDUMPREQUEST), dumps);
  host_.Close();
  second.Dispatch(effMainsChanged, 0, 0);
  second.Dispatch(effMainsChanged, 0, 1);
  EXPECT_GT(sim_->CountFunction(Q27Q0::ALLDUMPREQUEST), dumps) << "free once the first is closed";
  second.Close();
}

TEST_F(ShellLoad, AnInstanceThatIsNeverResumedNeverTakesTheInstrument) {
  AddInstrument();
  TestSupport::VstTestHost scanner;
  ASSERT_TRUE(scanner.Load(PluginPath())) << scanner.Error();
  scanner.Dispatch(effOpen);
  EXPECT_EQ(scanner.Text(effGetVendorString), "ZOLT");
  // A scan holds nothing: a host's instance resumed meanwhile gets the instrument.
  LoadAndStart();
  EXPECT_GT(sim_->CountFunction(Q27Q0::ALLDUMPREQUEST), 0u);
  scanner.Close();
}

// A second program on the machine (another host, the standalone editor) instantiates
// while the first holds the instrument. The child is forked before anything is loaded
// and told when to go.
TEST_F(ShellLoad, ASecondProcessInstantiatesWhileTheFirstHoldsTheInstrument) {
  int go[2], answer[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(answer), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(go[1]);
    close(answer[0]);
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) _exit(2);
    std::string said = "not loaded";
    TestSupport::VstTestHost child;
    if (child.Load(PluginPath())) {
      said = child.Text(effGetEffectName) + "|" + child.Text(effGetVendorString) + "|" +
             std::to_string(child.Effect()->numParams) + "|" + child.Text(effGetParamName, 0) + "|" +
             std::to_string(FileTypeOf(child.GetChunk(false)));
      // Resumed, it works offline: its chunk is still there.
      child.Start();
      said += "|" + std::to_string(FileTypeOf(child.GetChunk(false)));
    }
    child.Close();
    const ssize_t written = write(answer[1], said.data(), said.size());
    _exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  close(go[0]);
  close(answer[1]);
  // The child ends with its pipe closed, whatever this side does.
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } goCloser{go[1]}, answerCloser{answer[0]};

  ASSERT_TRUE(LoadAndConnect());
  ASSERT_EQ(write(go[1], "g", 1), 1);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = read(answer[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string selection = std::to_string(Q27Q0::kFileSelection);
  EXPECT_EQ(said, "Q70 Plug-In Editor|ZOLT|12|CUTOFF|" + selection + "|" + selection);

  // The first keeps working.
  sim_->ClearReceived();
  BlockWith({{0x90 | kGlobalChannel, 60, 100}});
  EXPECT_TRUE(WaitForMessage({0x90 | kGlobalChannel, 60, 100}));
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

TEST_F(ShellLoad, TheConnectionRunsWhenTheHostFirstResumesThePlugIn) {
  AddInstrument();
  ASSERT_TRUE(host_.Load(PluginPath())) << host_.Error();
  host_.Dispatch(effOpen);
  host_.Dispatch(effGetVendorVersion);
  EXPECT_EQ(sim_->CountFunction(Q27Q0::ALLDUMPREQUEST), 0u) << "nothing heavy while the host only loads and asks";
  host_.Dispatch(effMainsChanged, 0, 1);
  EXPECT_GE(host_.CountOf(audioMasterNeedIdle), 1u) << "idle calls asked for at the resume, where the host gives them";
  // The host's next call on its thread.
  EXPECT_EQ(host_.Dispatch(effIdle), 1);
  EXPECT_GT(sim_->CountFunction(Q27Q0::ALLDUMPREQUEST), 0u);
  EXPECT_EQ(host_.Dispatch(effIdle), 1);
}

TEST_F(ShellLoad, AClosedPlugInNeverConnects) {
  AddInstrument();
  ASSERT_TRUE(host_.Load(PluginPath())) << host_.Error();
  host_.Close();
  EXPECT_TRUE(sim_->Received().empty());
}

}  // namespace
}  // namespace ShellTest
