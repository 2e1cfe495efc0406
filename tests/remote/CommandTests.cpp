// Every command code against the simulated instrument: transfers both ways, writes with
// the instrument refusing them, user scales, the external sets, the setup and the
// hardware backup.
#include <gtest/gtest.h>

#include "synth/image/Banks.h"
#include "synth/image/FactoryData.h"
#include "tests/remote/RemoteFixture.h"
#include "tests/support/TraceCapture.h"

namespace RemoteTest {
namespace {

// Each test starts with a connected editor and an empty log at the simulated instrument, because
// connecting itself leaves messages there that would upset counts and positions such as log[0].
// Fill puts bytes straight into the host's image without using the synth, so the instrument holds
// them only once a command has carried them over.
class Commands : public RemoteFixture {
 protected:
  // The range is not checked, so offset + size must stay inside the image.
  void Fill(uint32_t offset, uint32_t size, uint8_t value) {
    std::memset(host_->GetDataImage() + offset, value, size);
  }
  // Messages the instrument received that begin with the maker header and function.
  size_t Sent(uint8_t function) { return sim_->CountFunction(function); }
  void SetUp() override {
    RemoteFixture::SetUp();
    MakeConnected();
    sim_->ClearReceived();
  }
};

TEST_F(Commands, SendSoundSendsStoredAndCurrentByTheFlags) {
  Fill(kProgramOffset, AllProgramsSize(model_), 0x31);
  Fill(kCurProgramOffset, kProgramSize, 0x32);
  // -1 for bank and number means all of them. The two flags give two messages in a fixed order,
  // the stored programs first and the edit buffer second.
  EXPECT_TRUE(synth_->ExecCommand(CMD_SENDSOUND, 2, -1, -1, CMDF_STORED | CMDF_CURRENT));
  EXPECT_EQ(sim_->Block(kProgramOffset, AllProgramsSize(model_)), Bytes(AllProgramsSize(model_), 0x31));
  EXPECT_EQ(sim_->Block(kCurProgramOffset, kProgramSize), Bytes(kProgramSize, 0x32));
  const auto log = sim_->Received();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(Bytes(log[0].begin(), log[0].begin() + 8), (Bytes{0xF0, 0x42, 0x35, 0x7A, 0x4C, 0x00, 0x00, 0x00}));
  // Index 4 is the function byte, after the four bytes F0 42 35 7A. The edit buffer goes out under
  // a function of its own, 0x40 where the stored programs use 0x4C.
  EXPECT_EQ(log[1][4], 0x40);

  Fill(uint32_t(CombiOffset(1, 0)), kCombiBankSize, 0x41);
  EXPECT_TRUE(synth_->ExecCommand(CMD_SENDSOUND, 1, 1, -1, CMDF_STORED));
  EXPECT_EQ(sim_->Block(uint32_t(CombiOffset(1, 0)), kCombiBankSize), Bytes(kCombiBankSize, 0x41));
  Fill(uint32_t(MultiOffset(5)), kMultiSize, 0x51);
  EXPECT_TRUE(synth_->ExecCommand(CMD_SENDSOUND, 4, 0, 5, CMDF_STORED));
  EXPECT_EQ(sim_->Block(uint32_t(MultiOffset(5)), kMultiSize), Bytes(kMultiSize, 0x51));
}

TEST_F(Commands, SoundArgumentsOutsideTheModelFailBeforeAnythingIsSent) {
  EXPECT_FALSE(synth_->ExecCommand(CMD_SENDSOUND, 2, 4, 0, CMDF_STORED));  // no bank E on the Q70
  EXPECT_FALSE(synth_->ExecCommand(CMD_SENDSOUND, 0, 3, 0, CMDF_STORED));
  EXPECT_FALSE(synth_->ExecCommand(CMD_SENDSOUND, 4, 0, 128, CMDF_STORED));
  EXPECT_FALSE(synth_->ExecCommand(CMD_RECEIVESOUND, 0, 0, 128, CMDF_STORED));
  EXPECT_FALSE(synth_->ExecCommand(CMD_WRITESOUND, 4, 1, 0, 0));
  EXPECT_TRUE(synth_->ExecCommand(CMD_SENDSOUND, 6, 0, 0, CMDF_STORED));  // no sound in global mode: nothing to do
  // An empty log proves nothing while a message could still be under way, so the test settles
  // before looking.
  Settle();
  EXPECT_TRUE(sim_->Received().empty());
}

TEST_F(Commands, ReceiveSoundRequestsStoredAndCurrent) {
  sim_->FillPattern(77);
  EXPECT_TRUE(synth_->ExecCommand(CMD_RECEIVESOUND, 0, 1, 3, CMDF_STORED | CMDF_CURRENT));
  EXPECT_EQ(ImageBlock(uint32_t(CombiOffset(1, 3)), kCombiSize), sim_->Block(uint32_t(CombiOffset(1, 3)), kCombiSize));
  EXPECT_EQ(ImageBlock(kCurCombiOffset, kCombiSize), sim_->Block(kCurCombiOffset, kCombiSize));
  EXPECT_TRUE(synth_->ExecCommand(CMD_RECEIVESOUND, 2, -1, -1, CMDF_STORED));
  EXPECT_EQ(ImageBlock(kProgramOffset, AllProgramsSize(model_)), sim_->Block(kProgramOffset, AllProgramsSize(model_)));
  // The notice may still be waiting in the message pump when the command returns. The -1 for all
  // banks and numbers appears in it as 255.
  EXPECT_TRUE(PumpUntil([&] { return sink_.Has({AM_DATACHANGED, 2, 255, 255}); }));
}

TEST_F(Commands, WriteCombinationAndMulti) {
  Fill(kCurCombiOffset, kCombiSize, 0x61);
  sink_.events.clear();
  // The edit buffer goes to the slot on the instrument and in the image alike. Mode 1, bank 2,
  // slot 10 is reported as mode 0, 2, 10: the notice names combinations by their play mode.
  EXPECT_TRUE(synth_->ExecCommand(CMD_WRITESOUND, 1, 2, 10, 0));
  EXPECT_EQ(sim_->Block(uint32_t(CombiOffset(2, 10)), kCombiSize), Bytes(kCombiSize, 0x61));
  EXPECT_EQ(ImageBlock(uint32_t(CombiOffset(2, 10)), kCombiSize), Bytes(kCombiSize, 0x61));
  Settle();
  EXPECT_TRUE(sink_.Has({AM_DATACHANGED, 0, 2, 10}));
  Fill(kCurMultiOffset, kMultiSize, 0x62);
  EXPECT_TRUE(synth_->ExecCommand(CMD_WRITESOUND, 4, 0, 127, 0));
  EXPECT_EQ(sim_->Block(uint32_t(MultiOffset(127)), kMultiSize), Bytes(kMultiSize, 0x62));
}

TEST_F(Commands, AWriteTheInstrumentRefusesLeavesTheStoredSlot) {
  const Bytes slot = ImageBlock(uint32_t(CombiOffset(0, 4)), kCombiSize);
  Fill(kCurCombiOffset, kCombiSize, 0x61);
  // -1 stands for no error here and in loadError, so 0 is a real error code that the instrument
  // answers with.
  sim_->writeError = 0;  // memory protected
  sink_.events.clear();
  EXPECT_FALSE(synth_->ExecCommand(CMD_WRITESOUND, 0, 0, 4, 0));
  EXPECT_EQ(ImageBlock(uint32_t(CombiOffset(0, 4)), kCombiSize), slot);
  // Nor is anything written after the edit buffer itself was refused.
  sim_->writeError = -1;
  sim_->loadError = 0;
  sim_->ClearReceived();
  EXPECT_FALSE(synth_->ExecCommand(CMD_WRITESOUND, 0, 0, 4, 0));
  // The command sends the edit buffer first and asks for the write afterwards. A refused first
  // step has to end it, or the instrument would store whatever its buffer held before.
  EXPECT_EQ(Sent(0x1A), 0u);
  EXPECT_EQ(ImageBlock(uint32_t(CombiOffset(0, 4)), kCombiSize), slot);
  Settle();
  EXPECT_EQ(sink_.Count(AM_DATACHANGED), 0u);
}

TEST_F(Commands, WriteProgramTakesTheInstrumentsBufferWithTheEditorsName) {
  ISection* edit = synth_->GetSoundSection(kModeProgramEdit);
  edit->SetValueTextEx(0xFF00, "Renamed Program", kSetSilent);
  edit->SetValueEx(0xFF01, 9, kSetSilent);
  ASSERT_TRUE(synth_->ExecCommand(CMD_WRITESOUND, 2, 3, 20, 0));
  const Bytes written = sim_->Block(uint32_t(ProgramOffset(3, 20)), kProgramSize);
  // The name field is 16 bytes: the 15 characters of the new name are padded with one space, with
  // no terminator.
  EXPECT_EQ(std::string(written.begin(), written.begin() + 16), "Renamed Program ");
  EXPECT_EQ(ImageBlock(uint32_t(ProgramOffset(3, 20)), kProgramSize), written);
  // The command reads the instrument's buffer back on its way, which must not cost the editor the
  // value set before.
  EXPECT_EQ(synth_->GetSoundSection(kModeProgramEdit)->GetValue(0xFF01), 9);
  // Program play goes through edit and back so the instrument's buffer is what it plays.
  const auto log = sim_->Received();
  // The messages checked are mode 3, mode 2, the request 0x10 for the current program, the program
  // sent back with 0x40, and last the write 0x11 to bank 3, number 20. The order matters, since
  // the write stores what the instrument's buffer holds at that moment.
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log[0], (Bytes{0xF0, 0x42, 0x35, 0x7A, 0x4E, 0x03, 0xF7}));
  EXPECT_EQ(log[1], (Bytes{0xF0, 0x42, 0x35, 0x7A, 0x4E, 0x02, 0xF7}));
  EXPECT_EQ(log[2], (Bytes{0xF0, 0x42, 0x35, 0x7A, 0x10, 0x00, 0xF7}));
  EXPECT_EQ(log[3][4], 0x40);
  EXPECT_EQ(log.back(), (Bytes{0xF0, 0x42, 0x35, 0x7A, 0x11, 0x03, 20, 0xF7}));
}

TEST_F(Commands, GlobalBothWaysAndUserScales) {
  Fill(kGlobalOffset + 100, 10, 0x0A);
  EXPECT_TRUE(synth_->ExecCommand(CMD_SENDGLOBAL, 0, 0, 0, 0));
  EXPECT_EQ(sim_->Block(kGlobalOffset, kGlobalSize), ImageBlock(kGlobalOffset, kGlobalSize));
  sim_->FillPattern(5);
  EXPECT_TRUE(synth_->ExecCommand(CMD_RECEIVEGLOBAL, 0, 0, 0, 0));
  EXPECT_EQ(ImageBlock(kGlobalOffset, kGlobalSize), sim_->Block(kGlobalOffset, kGlobalSize));
  sim_->ClearReceived();
  EXPECT_TRUE(synth_->ExecCommand(CMD_COPYUSERSCALE, 2, 5, 0, 0));
  // User scales start 8 bytes into the global data and take 12 bytes each. Scale 2 is at 8 + 24 =
  // 32 and scale 5 at 8 + 60 = 68, so bytes 32 to 43 are copied to 68 to 79.
  EXPECT_EQ(ImageBlock(kGlobalOffset + 8 + 5 * 12, 12), ImageBlock(kGlobalOffset + 8 + 2 * 12, 12));
  EXPECT_FALSE(synth_->ExecCommand(CMD_COPYUSERSCALE, 16, 0, 0, 0));
  Settle();
  EXPECT_TRUE(sim_->Received().empty());
}

TEST_F(Commands, DrumKitsPatternsAndSetsByItem) {
  // A renamed kit goes to the instrument whole.
  IBank* kits = synth_->GetDrumKitSection()->GetBank();
  kits->GetSound(3)->Write("Renamed Kit     ", 0, 16);
  EXPECT_TRUE(synth_->ExecCommand(CMD_SENDDRUMKIT, 3, 0, 0, 0));
  EXPECT_EQ(sim_->Block(uint32_t(DrumKitOffset(3)), 16), Bytes({'R', 'e', 'n', 'a', 'm', 'e', 'd', ' ', 'K', 'i', 't', ' ', ' ', ' ', ' ', ' '}));
  EXPECT_FALSE(synth_->ExecCommand(CMD_SENDDRUMKIT, 40, 0, 0, 0));
  EXPECT_FALSE(synth_->ExecCommand(CMD_RECEIVEDRUMKIT, 40, 0, 0, 0));
  sim_->FillPattern(11);
  EXPECT_TRUE(synth_->ExecCommand(CMD_RECEIVEDRUMKIT, -1, 0, 0, 0));
  EXPECT_EQ(ImageBlock(kDrumKitOffset, kAllDrumKitsSize), sim_->Block(kDrumKitOffset, kAllDrumKitsSize));

  Fill(uint32_t(ArpPatternOffset(2)), kArpPatternSize, 0x12);
  EXPECT_TRUE(synth_->ExecCommand(CMD_SENDARPPATTERN, 7, 0, 0, 0));  // item 7 is user pattern 2
  EXPECT_EQ(sim_->Block(uint32_t(ArpPatternOffset(2)), kArpPatternSize), Bytes(kArpPatternSize, 0x12));
  EXPECT_FALSE(synth_->ExecCommand(CMD_RECEIVEARPPATTERN, 3, 0, 0, 0));  // a preset
  sim_->ClearReceived();
  // Items 0 to 4 are presets, so an item less 5 is the user pattern: 7 - 5 = 2 above and 5 - 5 = 0
  // here, the first that can be requested.
  EXPECT_TRUE(synth_->ExecCommand(CMD_RECEIVEARPPATTERN, 5, 0, 0, 0));
  EXPECT_EQ(CountPrefix(sim_->Received(), {0xF0, 0x42, 0x35, 0x7A, 0x34, 0x40, 0x00, 0x00, 0xF7}), 1u);

  EXPECT_FALSE(synth_->ExecCommand(CMD_SENDEXTCONTROL, 64, 0, 0, 0));
  EXPECT_TRUE(synth_->ExecCommand(CMD_SENDEXTCONTROL, -1, 0, 0, 0));
  EXPECT_EQ(sim_->Block(kExtControlOffset, kAllExtControlSetsSize), ImageBlock(kExtControlOffset, kAllExtControlSetsSize));
  sim_->FillPattern(13);
  EXPECT_TRUE(synth_->ExecCommand(CMD_RECEIVEEXTCONTROL, 9, 0, 0, 0));
  EXPECT_EQ(ImageBlock(uint32_t(ExtControlSetOffset(9)), kExtControlSetSize),
            sim_->Block(uint32_t(ExtControlSetOffset(9)), kExtControlSetSize));
  sim_->ClearReceived();
  EXPECT_TRUE(synth_->ExecCommand(CMD_INITEXTCONTROL, 9, 0, 0, 0));
  // Set 9 too is named with 000: the default name does not carry the set's number. Two trailing
  // spaces fill it up to 16 bytes.
  EXPECT_EQ(ImageBlock(uint32_t(ExtControlSetOffset(9)), 16), Bytes({'E', 'x', 't', 'e', 'r', 'n', 'a', 'l', 'S', 'e', 't', '0', '0', '0', ' ', ' '}));
  EXPECT_FALSE(synth_->ExecCommand(CMD_INITEXTCONTROL, 64, 0, 0, 0));
  Settle();
  EXPECT_TRUE(sim_->Received().empty());
}

TEST_F(Commands, TransmitAndReceiveAll) {
  Fill(kMultiOffset, kAllMultisSize, 0x71);
  EXPECT_TRUE(synth_->ExecCommand(CMD_TRANSMITALL, 0, 0, 0, 0));
  EXPECT_EQ(sim_->Block(kMultiOffset, kAllMultisSize), Bytes(kAllMultisSize, 0x71));
  EXPECT_EQ(sim_->mode, synth_->GetMode());  // back in the editor's mode
  sim_->FillPattern(21);
  EXPECT_TRUE(synth_->ExecCommand(CMD_RECEIVEALL, 0, 0, 0, 0));
  ExpectImageIsInstrument();
  sim_->loadError = 0;
  EXPECT_FALSE(synth_->ExecCommand(CMD_RECEIVEALL, 0, 0, 0, 0));
}

TEST_F(Commands, RestoreBackupPutsBackWhatTheInstrumentHeldAtConnect) {
  const Bytes programs = sim_->Block(kProgramOffset, AllProgramsSize(model_));
  // Both sides are changed, the instrument with a pattern and the image in its first program bank,
  // so each comparison below fails unless the restore reaches that side.
  sim_->FillPattern(31);
  Fill(kProgramOffset, kProgramBankSize, 0x44);
  EXPECT_TRUE(synth_->ExecCommand(CMD_RESTOREBACKUP, 0, 0, 0, 0));
  EXPECT_EQ(sim_->Block(kProgramOffset, AllProgramsSize(model_)), programs);
  EXPECT_EQ(ImageBlock(kProgramOffset, AllProgramsSize(model_)), programs);
}

TEST_F(Commands, SaveSetupWritesEveryValue) {
  synth_->GetSetupSection()->SetValueEx(0x9200, 7, kSetNotify);  // MIDI latency
  EXPECT_TRUE(synth_->ExecCommand(CMD_SAVESETUP, 0, 0, 0, 0));
  // A second preferences object reads what has reached the store rather than a value held in the
  // synth. The default -1 keeps a missing entry apart from a stored 7.
  CUfwPreferences prefs(home_);
  ASSERT_TRUE(prefs.Open(CSetupSectionImpl::PreferencesKey(model_)));
  EXPECT_EQ(prefs.ReadInt("MidiLatency", -1), 7);
}

TEST_F(Commands, AnUnknownCodeIsTracedAndFails) {
  bool result = true;
  const std::string trace = TestSupport::CaptureTrace([&] { result = synth_->ExecCommand(99, 0, 0, 0, 0); });
  EXPECT_FALSE(result);
  EXPECT_NE(trace.find("RemoteSynth: command not implemented, code=99\n"), std::string::npos);
}

class Q60Commands : public RemoteFixture {
 public:
  Q60Commands() : RemoteFixture(kModelQ60) {}
};

TEST_F(Q60Commands, SendsProgramBankE) {
  MakeConnected();
  // Bank index 4 is bank E, which the Q70 refuses in the test of arguments above. This model has
  // it, so the same arguments succeed.
  std::memset(host_->GetDataImage() + ProgramOffset(4, 0), 0x29, kProgramSize);
  EXPECT_TRUE(synth_->ExecCommand(CMD_SENDSOUND, 2, 4, 0, CMDF_STORED));
  EXPECT_EQ(sim_->Block(uint32_t(ProgramOffset(4, 0)), kProgramSize), Bytes(kProgramSize, 0x29));
}

}  // namespace
}  // namespace RemoteTest
