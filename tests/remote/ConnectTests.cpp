// Connecting: the stored ports, the search, the rescan question, Local Control, the
// instrument's mode and selections, synchronisation with retries, and disconnecting.
#include <gtest/gtest.h>

#include "tests/remote/RemoteFixture.h"

namespace RemoteTest {
namespace {

using Ufw::MessageBoxAnswer;

const Bytes kIdentityRequest = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

using Connecting = RemoteFixture;

// Mode and selections are set on the instrument before connecting, to values other than zero, so
// that matching values in the editor cannot come from a zeroed start.
TEST_F(Connecting, StoredPortsSynchroniseTheImageWithTheInstrument) {
  sim_->mode = kModeProgramEdit;
  sim_->program[0] = 1, sim_->program[1] = 5;
  sim_->combi[0] = 2, sim_->combi[1] = 7;
  sim_->multi = 9;
  MakeConnected();
  EXPECT_TRUE(boxes_.asked.empty());
  ExpectImageIsInstrument();
  EXPECT_EQ(synth_->GetMode(), kModeProgramEdit);
  EXPECT_EQ(synth_->GetHardwareMode(), kModeProgramEdit);
  EXPECT_EQ(synth_->GetSoundMode(), kSoundProgram);
  uint8_t sound[2];
  synth_->GetCurSound(sound);
  EXPECT_EQ(sound[0], 1);
  EXPECT_EQ(sound[1], 5);
  // Each record is a bank and a number. A multi has no bank to choose, so its record is 0 and 9.
  EXPECT_EQ(ImageBlock(kCombiRecordOffset, 2), (Bytes{2, 7}));
  EXPECT_EQ(ImageBlock(kMultiRecordOffset, 2), (Bytes{0, 9}));
  EXPECT_TRUE(sink_.Has({AM_CONNECTIONSTATE, 1, 1, 0}));
  bool responding = false;
  MIDIPortDesc out, in;
  // Every output pointer is optional: other tests pass null for all of them and use the result
  // alone, which tells whether a connection exists.
  EXPECT_TRUE(synth_->GetConnectionInfo(&out, &in, nullptr, nullptr, &responding));
  EXPECT_TRUE(responding);
  EXPECT_EQ(in.name, portName_);
  EXPECT_EQ(synth_->GetGlobalChannel(), 5);
  // The first poll follows at once.
  EXPECT_TRUE(sim_->WaitFor([](const std::vector<Bytes>& log) { return CountPrefix(log, {0xF0, 0x42, 0x35, 0x7A, 0x12}) >= 2; }));
}

TEST_F(Connecting, OneDialogShowsTheSearchAndEveryStepOfTheReception) {
  StorePorts();
  Make();
  std::vector<std::string> shown;
  // The hook has to be in place before Connect, because the dialog is opened and closed within
  // that call; afterwards only the recorded texts remain.
  ui_->SetOnShow([&](LinkTest::CAsyncProgressUIHeadless& ui) { shown.push_back(ui.ShownText()); });
  ASSERT_TRUE(synth_->Connect(false, true));
  const auto seen = [&](const std::string& text) {
    return std::any_of(shown.begin(), shown.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(seen("Searching..."));
  for (const char* step : {"synchronizing...", "CURRENT PROGRAM", "CURRENT COMBINATION", "CURRENT MULTI"})
    EXPECT_TRUE(seen(step)) << step;
  EXPECT_EQ(ui_->Title(), "Q70 Plug-In Editor");
  EXPECT_FALSE(ui_->IsOpen());
}

TEST_F(Connecting, EmptyNamesSearchWithoutAskingAndKeepTheFoundPorts) {
  Make();
  ASSERT_TRUE(synth_->Connect(false, false));
  EXPECT_TRUE(boxes_.asked.empty());
  EXPECT_EQ(StoredText("MIDIInName"), portName_);
  EXPECT_EQ(StoredText("MIDIOutName"), portName_);
  EXPECT_EQ(std::string(synth_->GetSetupSection()->GetValueText(0x9300).Full()), portName_);
}

TEST_F(Connecting, WrongNamesAskBeforeSearchingAll) {
  StoreSetting("MIDIInName", "Gone");
  StoreSetting("MIDIOutName", "Gone");
  // Unlike empty names, a stored name that no port bears leads to a question first. Ok starts the
  // full search, and the port it finds replaces the stored name.
  boxes_.answer = [](const Ufw::MessageBoxRequest&) { return MessageBoxAnswer::Ok; };
  Make();
  ASSERT_TRUE(synth_->Connect(false, false));
  ASSERT_EQ(boxes_.asked.size(), 1u);
  EXPECT_EQ(boxes_.asked[0].text, "Q70 Hardware is not found.\nRescan whole all MIDI devices?");
  EXPECT_EQ(boxes_.asked[0].caption, "Q70 Plug-In Editor");
  EXPECT_EQ(boxes_.asked[0].buttons, Ufw::MessageBoxButtons::OkCancel);
  EXPECT_EQ(StoredText("MIDIInName"), portName_);
}

TEST_F(Connecting, CancelOnTheRescanQuestionLeavesItUnconnected) {
  StoreSetting("MIDIInName", "Gone");
  StoreSetting("MIDIOutName", "Gone");
  boxes_.answer = [](const Ufw::MessageBoxRequest&) { return MessageBoxAnswer::Cancel; };
  Make();
  // What the musician did offline stays.
  host_->GetDataImage()[kProgramOffset] = 'Z';
  // Taken after the edit, so the comparison covers the marked byte as well as everything else: a
  // cancelled connection may not touch the image.
  const Bytes before = ImageBlock(0, kImageSize);
  EXPECT_FALSE(synth_->Connect(true, true));
  EXPECT_EQ(ImageBlock(0, kImageSize), before);
  ASSERT_EQ(boxes_.asked.size(), 1u);
  // The first argument of Connect decides the caption: true gives "Q70 Editor" here, false gives
  // "Q70 Plug-In Editor" in the other tests.
  EXPECT_EQ(boxes_.asked[0].caption, "Q70 Editor");
  EXPECT_FALSE(synth_->GetConnectionInfo(nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(StoredText("MIDIInName"), "Gone");
  EXPECT_FALSE(ui_->IsOpen());
  EXPECT_EQ(sim_->CountFunction(0x12), 0u);
}

TEST_F(Connecting, AnInstrumentInGlobalModeIsSwitchedToCombinationPlay) {
  // Global mode has no sound to edit, so the connection moves both sides to mode 0 and sends the
  // mode message exactly once.
  sim_->mode = kModeGlobal;
  MakeConnected();
  EXPECT_EQ(synth_->GetMode(), kModeCombiPlay);
  EXPECT_EQ(synth_->GetSoundMode(), kSoundCombi);
  EXPECT_EQ(sim_->mode, kModeCombiPlay);
  EXPECT_EQ(CountPrefix(sim_->Received(), {0xF0, 0x42, 0x35, 0x7A, 0x4E, 0x00, 0xF7}), 1u);
}

TEST_F(Connecting, ConnectingAgainOnlyTellsTheState) {
  MakeConnected();
  sim_->ClearReceived();
  // Needed because the whole list is compared below: one state notice is all that may follow. The
  // count of 0x0F then shows that no second reception was started, which would overwrite edits
  // made since.
  sink_.events.clear();
  EXPECT_TRUE(synth_->Connect(false, true));
  EXPECT_EQ(sink_.events, (std::vector<Event>{{AM_CONNECTIONSTATE, 1, 1, 0}}));
  Settle();
  EXPECT_EQ(sim_->CountFunction(0x0F), 0u);
}

// One combination of host, instrument and setting with the traffic expected from it. The switch is
// sent only where the instrument's state differs from the wanted one, on for standalone and off
// for a sequencer, and where the setting allows it.
struct LocalControlCase {
  bool standalone;
  bool instrumentOn;
  int autoLocal;
  int atConnect;     // the value of control change 122 sent, -1 none
  // -1 means no message here too. Where connecting sent a value, this is the opposite one, which
  // restores what the instrument had.
  int atDisconnect;
};

class LocalControl : public RemoteFixture, public ::testing::WithParamInterface<LocalControlCase> {};

TEST_P(LocalControl, IsSwitchedAtConnectAndPutBackAtDisconnect) {
  const LocalControlCase c = GetParam();
  // Bit 0 of the flags is the instrument's Local Control as found at connect: 0x10 | 1 = 0x11 is
  // on, 0x10 is off.
  sim_->flags = static_cast<uint8_t>(0x10 | (c.instrumentOn ? 1 : 0));
  StoreSetting("AutoLocalCtrl", c.autoLocal);
  MakeConnected(c.standalone);
  // Control change 122 on channel index 5, the global channel: 127 is on, 0 is off.
  const Bytes lcOn = {0xB5, 122, 127}, lcOff = {0xB5, 122, 0};
  const auto count = [&](const Bytes& m) { return CountPrefix(sim_->Received(), m); };
  if (c.atConnect >= 0) {
    EXPECT_TRUE(sim_->WaitFor([&](const auto& log) { return CountPrefix(log, {0xB5, 122, uint8_t(c.atConnect)}) == 1; }));
  }
  Settle();
  // Both values are counted together after settling, so a repeated message or one with the
  // opposite value fails as well.
  EXPECT_EQ(count(lcOn) + count(lcOff), c.atConnect >= 0 ? 1u : 0u);
  sim_->ClearReceived();
  synth_->Disconnect();
  EXPECT_TRUE(sink_.Has({AM_CONNECTIONSTATE, 0, 0, 0}));
  if (c.atDisconnect >= 0) {
    // Sent before the ports closed.
    EXPECT_TRUE(sim_->WaitFor([&](const auto& log) { return CountPrefix(log, {0xB5, 122, uint8_t(c.atDisconnect)}) == 1; }));
  } else {
    Settle();
    EXPECT_EQ(count(lcOn) + count(lcOff), 0u);
  }
  EXPECT_EQ(sim_->LocalControl(), c.instrumentOn ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Hosts, LocalControl,
                         ::testing::Values(LocalControlCase{true, false, 1, 127, 0},   // standalone turns it on
                                           LocalControlCase{false, true, 1, 0, 127},   // a sequencer turns it off
                                           LocalControlCase{false, true, 0, -1, -1},   // unless told not to
                                           LocalControlCase{true, true, 1, -1, -1},
                                           LocalControlCase{false, false, 1, -1, -1}),
                         [](const ::testing::TestParamInfo<LocalControlCase>& info) {
                           // Google Test needs unique names without spaces or punctuation. The
                           // second and third cases differ only in the ending, SequencerOnAuto
                           // against SequencerOnManual, so the setting has to be part of the name.
                           const LocalControlCase& c = info.param;
                           return std::string(c.standalone ? "Standalone" : "Sequencer") +
                                  (c.instrumentOn ? "On" : "Off") + (c.autoLocal ? "Auto" : "Manual");
                         });

TEST_F(Connecting, AFailedReceptionIsRetriedOnOk) {
  sim_->loadError = 1;
  // The answer also clears the error, so the first reception fails and the retry succeeds. That
  // makes two 0x0F requests below, one for each attempt.
  boxes_.answer = [this](const Ufw::MessageBoxRequest&) {
    sim_->loadError = -1;
    return MessageBoxAnswer::Ok;
  };
  MakeConnected();
  ASSERT_EQ(boxes_.asked.size(), 1u);
  EXPECT_EQ(boxes_.asked[0].text,
            "The data failed to synchronize.\nBe sure not to touch the instrument or the computer's mouse\n"
            "and keyboard while data is being sent or received.\n\nRetry?");
  EXPECT_EQ(sim_->CountFunction(0x0F), 2u);
  ExpectImageIsInstrument();
  // The reception made a valid backup, which restores.
  EXPECT_TRUE(synth_->ExecCommand(CMD_RESTOREBACKUP, 0, 0, 0, 0));
}

TEST_F(Connecting, CancelOnTheRetryKeepsTheConnectionWithoutABackup) {
  sim_->loadError = 1;
  boxes_.answer = [](const Ufw::MessageBoxRequest&) { return MessageBoxAnswer::Cancel; };
  MakeConnected();
  EXPECT_EQ(boxes_.asked.size(), 1u);
  EXPECT_TRUE(synth_->GetConnectionInfo(nullptr, nullptr, nullptr, nullptr, nullptr));
  // Factory defaults never go over the instrument's memory.
  sim_->loadError = -1;
  sim_->ClearReceived();
  // Loads work again by now, so the failure comes from the missing backup and not from the
  // instrument refusing data.
  EXPECT_FALSE(synth_->ExecCommand(CMD_RESTOREBACKUP, 0, 0, 0, 0));
  EXPECT_EQ(sim_->CountFunction(0x50), 0u);
}

TEST_F(Connecting, DisconnectForgetsTheBackupAndTellsTheSinks) {
  MakeConnected();
  sink_.events.clear();
  synth_->Disconnect();
  EXPECT_EQ(sink_.events, (std::vector<Event>{{AM_CONNECTIONSTATE, 0, 0, 0}}));
  EXPECT_FALSE(synth_->GetConnectionInfo(nullptr, nullptr, nullptr, nullptr, nullptr));
  uint8_t state[3];
  synth_->GetHardwareState(state);
  EXPECT_EQ(Bytes(state, state + 3), (Bytes{0, 0, 0}));
  EXPECT_FALSE(synth_->ExecCommand(CMD_RESTOREBACKUP, 0, 0, 0, 0));
}

// The whole connection under the sanitizers too, with the instrument's answers arriving
// in small pieces with pauses between them.
TEST_F(Connecting, SynchronisesWithAnswersInSmallSlowPieces) {
  // A program bank is far larger than 384 bytes, so one message arrives in many pieces and has to
  // be put together before it can be used. That no question was asked means the first attempt
  // succeeded.
  sim_->Pair().SetPieceSize(MIDIIO_Virtual::Side::Host, 384);
  sim_->Pair().SetPieceDelay(MIDIIO_Virtual::Side::Host, 1);
  MakeConnected();
  EXPECT_TRUE(boxes_.asked.empty());
  ExpectImageIsInstrument();
}

class ConnectingQ60 : public RemoteFixture {
 public:
  ConnectingQ60() : RemoteFixture(kModelQ60) {}
};

TEST_F(ConnectingQ60, SynchronisesEveryBankAndTheExternalSets) {
  MakeConnected();
  ExpectImageIsInstrument();
  EXPECT_EQ(ImageBlock(kExtControlOffset, kAllExtControlSetsSize), sim_->Block(kExtControlOffset, kAllExtControlSetsSize));
}

// Only the model given to the fixture differs from the Q70 tests, so the name in the text and in
// the caption has to come from it.
TEST_F(ConnectingQ60, TheRescanQuestionNamesTheModel) {
  StoreSetting("MIDIInName", "Gone");
  StoreSetting("MIDIOutName", "Gone");
  boxes_.answer = [](const Ufw::MessageBoxRequest&) { return MessageBoxAnswer::Cancel; };
  Make();
  EXPECT_FALSE(synth_->Connect(false, false));
  ASSERT_EQ(boxes_.asked.size(), 1u);
  EXPECT_EQ(boxes_.asked[0].text, "Q60 Hardware is not found.\nRescan whole all MIDI devices?");
  EXPECT_EQ(boxes_.asked[0].caption, "Q60 Plug-In Editor");
}

}  // namespace
}  // namespace RemoteTest
