// What the instrument sends (program and mode changes, parameter changes, dumps,
// controllers, master volume), what the poll notices, and the selection and mode
// operations that talk to it.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "synth/image/FactoryData.h"
#include "tests/remote/RemoteFixture.h"

namespace RemoteTest {
namespace {

using Instrument = RemoteFixture;

// Cross-casts from the synth to the interface that receives incoming MIDI, so tests can hand
// messages over directly, without the simulated instrument. The result is null if the object does
// not implement it, and otherwise lives as long as the synth.
IRemoteMIDICallback* Callback(IRemoteSynth* synth) { return dynamic_cast<IRemoteMIDICallback*>(synth); }

TEST_F(Instrument, AProgramChangeLoadsTheStoredProgramIntoTheEditBuffer) {
  MakeConnected();
  sink_.events.clear();
  sim_->SelectSound(1, 5);
  ASSERT_TRUE(PumpUntil([&] { return sink_.Has({AM_CURSOUND, 1, 5, 0}); }));
  EXPECT_EQ(ImageBlock(kCurProgramOffset, kProgramSize), ImageBlock(uint32_t(ProgramOffset(1, 5)), kProgramSize));
  EXPECT_EQ(ImageBlock(kProgramRecordOffset, 2), (Bytes{1, 5}));
}

TEST_F(Instrument, ProgramChangesOutsideTheModelsBanksAreRefused) {
  Make();
  IRemoteMIDICallback* cb = Callback(synth_.get());
  // The mode decides what a program change selects. In program play it means programs; after the
  // switch to combination play below, the same call means combinations, which have no bank 3.
  ASSERT_EQ(synth_->SetMode(kModeProgramPlay), kModeProgramPlay);
  // Bank 5 of the Q70 is the GM drum bank "g(d)": its programs come from the GM data.
  ASSERT_EQ(cb->OnRcvProgramChange(nullptr, 5, 9), QS_OK);
  // The GM data holds its banks one after another, so bank 5 starts after the first kSoundsPerBank
  // programs and its program 9 lies nine programs further on.
  const uint8_t* gm = GetGMBankData(model_) + (kSoundsPerBank + 9) * kProgramSize;
  EXPECT_EQ(ImageBlock(kCurProgramOffset, kProgramSize), Bytes(gm, gm + kProgramSize));
  const Bytes before = ImageBlock(0, kImageSize);
  EXPECT_EQ(cb->OnRcvProgramChange(nullptr, 6, 0), QE_FAIL);
  EXPECT_EQ(cb->OnRcvProgramChange(nullptr, 0, 128), QE_FAIL);
  ASSERT_EQ(synth_->SetMode(kModeCombiPlay), kModeCombiPlay);
  EXPECT_EQ(cb->OnRcvProgramChange(nullptr, 3, 0), QE_FAIL);
  EXPECT_EQ(ImageBlock(kCurProgramOffset, kProgramSize), Bytes(gm, gm + kProgramSize));
  EXPECT_EQ(ImageBlock(kProgramRecordOffset, 2), (Bytes{5, 9}));
  EXPECT_EQ(ImageBlock(kCombiOffset, kAllCombisSize), Bytes(before.begin() + kCombiOffset, before.begin() + kCombiOffset + kAllCombisSize));
}

// Dumps that would land outside the image, or that are too short, change nothing.
TEST_F(Instrument, DumpsTheImageCannotHoldAreRefused) {
  Make();
  IRemoteMIDICallback* cb = Callback(synth_.get());
  // One buffer serves the cases, and a short dump is made by passing a smaller length than the
  // block needs, such as kProgramSize - 1.
  const Bytes big(1100000, 0x5A);
  const uint8_t* d = big.data();
  const Bytes before = ImageBlock(0, kImageSize);
  struct Case {
    const char* what;
    RemoteResult result;
  };
  // The calls run in order while the table is built, so all of them are over before the loop looks
  // at the results and before the single comparison of the whole image.
  const Case cases[] = {
      {"program bank 15", cb->OnRcvProgDump(nullptr, 15, -1, d, kProgramBankSize)},
      {"program bank E on the Q70", cb->OnRcvProgDump(nullptr, 4, 3, d, kProgramSize)},
      {"program 128", cb->OnRcvProgDump(nullptr, 0, 128, d, kProgramSize)},
      {"short program bank", cb->OnRcvProgDump(nullptr, 0, -1, d, kProgramBankSize - 1)},
      {"combination bank 3", cb->OnRcvCombiDump(nullptr, 3, -1, d, kCombiBankSize)},
      {"short combinations", cb->OnRcvCombiDump(nullptr, -1, -1, d, kAllCombisSize - 1)},
      {"multi 128", cb->OnRcvMultiDump(nullptr, 128, d, kMultiSize)},
      {"kit 40", cb->OnRcvDrumkitDump(nullptr, 40, d, kDrumKitSize)},
      {"kit 127", cb->OnRcvDrumkitDump(nullptr, 127, d, kDrumKitSize)},
      {"user pattern 251", cb->OnRcvArpPatternDump(nullptr, 251, d, kArpPatternSize)},
      {"pattern 16383", cb->OnRcvArpPatternDump(nullptr, 16383, d, kArpPatternSize)},
      {"set 64", cb->OnRcvExtControlDump(nullptr, 64, d, kExtControlSetSize)},
      {"short global", cb->OnRcvGlobalDump(nullptr, d, kGlobalSize - 1)},
      {"short current program", cb->OnRcvCurProgDump(nullptr, d, kProgramSize - 1)},
      {"short current multi", cb->OnRcvCurMultiDump(nullptr, d, kMultiSize - 1)},
      {"short all data", cb->OnRcvAllDump(nullptr, d, AllDataSize(model_) - 1)},
      {"null data", cb->OnRcvCurCombiDump(nullptr, nullptr, kCombiSize)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, QE_FAIL) << c.what;
  EXPECT_EQ(ImageBlock(0, kImageSize), before);
}

TEST_F(Instrument, DumpsTakeExactlyTheirSize) {
  Make();
  IRemoteMIDICallback* cb = Callback(synth_.get());
  const Bytes combi = ImageBlock(kCurCombiOffset, kCombiSize);
  // One program and 100 bytes more. The surplus has to be dropped, and the current combination,
  // copied before, shows that it did not spill over there.
  const Bytes big(kProgramSize + 100, 0x5A);
  EXPECT_EQ(cb->OnRcvCurProgDump(nullptr, big.data(), uint32_t(big.size())), QS_OK);
  EXPECT_EQ(ImageBlock(kCurProgramOffset, kProgramSize), Bytes(kProgramSize, 0x5A));
  EXPECT_EQ(ImageBlock(kCurCombiOffset, kCombiSize), combi);
  // "All" may come as 255.
  const Bytes all(AllProgramsSize(model_), 0x21);
  // 255 is taken like -1, for bank and number both, so this is every program bank in one dump.
  EXPECT_EQ(cb->OnRcvProgDump(nullptr, 255, 255, all.data(), uint32_t(all.size())), QS_OK);
  EXPECT_EQ(ImageBlock(kProgramOffset, uint32_t(all.size())), all);
  Settle();
  EXPECT_TRUE(sink_.Has({AM_DATACHANGED, 2, 255, 255}));
}

TEST_F(Instrument, ABankDumpNobodyAskedForIsTakenAndReported) {
  MakeConnected();
  sink_.events.clear();
  sim_->SendProgramBank(2);
  ASSERT_TRUE(PumpUntil([&] { return sink_.Has({AM_DATACHANGED, 2, 2, 255}); }));
  EXPECT_EQ(ImageBlock(uint32_t(ProgramOffset(2, 0)), kProgramBankSize), sim_->Block(uint32_t(ProgramOffset(2, 0)), kProgramBankSize));
}

TEST_F(Instrument, MasterVolumeIsLimitedAndReportedBothWays) {
  MakeConnected();
  sink_.events.clear();
  // The volume has 14 bits, so 16384 is cut to 16383. A negative value is not raised to 0: the
  // call below returns the 16383 already set.
  EXPECT_EQ(synth_->SetMasterVolume(16384), 16383);
  EXPECT_TRUE(sim_->WaitFor([&](const auto&) { return sim_->masterVolume == 16383; }));
  EXPECT_EQ(synth_->SetMasterVolume(-5), 16383);
  EXPECT_TRUE(sink_.Has({AM_MASTERVOLUME, 16383, 0, 0}));
  sim_->ChangeMasterVolume(1000);
  ASSERT_TRUE(PumpUntil([&] { return sink_.Has({AM_MASTERVOLUME, 1000, 0, 0}); }));
  EXPECT_EQ(synth_->GetMasterVolume(), 1000);
}

TEST_F(Instrument, LeavingProgramPlayAsksForTheCurrentProgram) {
  MakeConnected();  // program play
  sink_.events.clear();
  sim_->ClearReceived();
  sim_->ChangeMode(kModeCombiPlay);
  ASSERT_TRUE(PumpUntil([&] { return sink_.Has({AM_MODE, 0, 0, 0}); }));
  EXPECT_EQ(synth_->GetMode(), kModeCombiPlay);
  EXPECT_EQ(synth_->GetSoundMode(), kSoundCombi);
  EXPECT_TRUE(PumpUntil([&] { return sim_->CountFunction(0x10) == 1; }));
  // A mode the instrument does not have is ignored.
  sink_.events.clear();
  sim_->SendRaw({0xF0, 0x42, 0x35, 0x7A, 0x4E, 0x05, 0xF7});
  Settle();
  EXPECT_EQ(synth_->GetMode(), kModeCombiPlay);
  EXPECT_EQ(sink_.Count(AM_MODE), 0u);
}

TEST_F(Instrument, SetModeSwitchesTheInstrumentAndTheImage) {
  MakeConnected();
  sink_.events.clear();
  EXPECT_EQ(synth_->SetMode(kModeMulti), kModeMulti);
  EXPECT_EQ(sim_->mode, kModeMulti);
  EXPECT_EQ(synth_->GetSoundMode(), kSoundMulti);
  EXPECT_EQ(synth_->GetHardwareMode(), kModeMulti);
  EXPECT_TRUE(sink_.Has({AM_MODE, 4, 0, 0}));
  EXPECT_EQ(synth_->SetMode(kModeGlobal), kModeGlobal);
  EXPECT_EQ(synth_->GetHardwareMode(), kModeMulti);  // the last mode other than global
  EXPECT_EQ(synth_->GetSoundMode(), kSoundMulti);
  // Disconnected in global mode, there is no sound.
  synth_->Disconnect();
  uint8_t sound[2];
  synth_->GetCurSound(sound);
  // 255 for both bank and number marks that there is no current sound.
  EXPECT_EQ(sound[0], 255);
  EXPECT_EQ(sound[1], 255);
}

TEST_F(Instrument, PutCurSoundInAnEditModeSelectsInThePlayMode) {
  sim_->mode = kModeProgramEdit;
  MakeConnected();
  sim_->ClearReceived();
  sink_.events.clear();
  const uint8_t wanted[2] = {1, 5};
  uint8_t out[2];
  synth_->PutCurSound(out, wanted);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 5);
  EXPECT_TRUE(sink_.Has({AM_CURSOUND, 1, 5, 0}));
  ASSERT_TRUE(sim_->WaitFor([](const auto& log) { return log.size() >= 5; }));
  const auto log = sim_->Received();
  // Selecting happens in play mode, so mode 2 comes first and mode 3 last. Between them are the
  // two bank select controllers, 0x00 and 0x20, with bank 1 in the second, and the program change
  // to 5, all on channel index 5.
  EXPECT_EQ(log[0], (Bytes{0xF0, 0x42, 0x35, 0x7A, 0x4E, 0x02, 0xF7}));
  EXPECT_EQ(log[1], (Bytes{0xB5, 0x00, 63}));
  EXPECT_EQ(log[2], (Bytes{0xB5, 0x20, 1}));
  EXPECT_EQ(log[3], (Bytes{0xC5, 5}));
  EXPECT_EQ(log[4], (Bytes{0xF0, 0x42, 0x35, 0x7A, 0x4E, 0x03, 0xF7}));
  EXPECT_EQ(sim_->mode, kModeProgramEdit);
  EXPECT_EQ(ImageBlock(kCurProgramOffset, kProgramSize), ImageBlock(uint32_t(ProgramOffset(1, 5)), kProgramSize));
}

TEST_F(Instrument, PutCurSoundInGlobalModeSelectsInTheLastSoundMode) {
  MakeConnected();
  synth_->SetMode(kModeGlobal);
  sim_->ClearReceived();
  const uint8_t wanted[2] = {1, 5};
  uint8_t out[2];
  synth_->PutCurSound(out, wanted);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 5);
  ASSERT_TRUE(sim_->WaitFor([](const auto& log) { return log.size() >= 5; }));
  // Program play was the last sound mode before global, so the selection is made in mode 2, and
  // mode 6, global, is restored at the end.
  EXPECT_EQ(sim_->Received().front(), (Bytes{0xF0, 0x42, 0x35, 0x7A, 0x4E, 0x02, 0xF7}));
  EXPECT_EQ(sim_->Received().back(), (Bytes{0xF0, 0x42, 0x35, 0x7A, 0x4E, 0x06, 0xF7}));
  EXPECT_EQ(synth_->GetMode(), kModeGlobal);
}

TEST_F(Instrument, PutCurSoundWithoutASoundModeDoesNothing) {
  Make();
  // Global mode followed by disconnecting leaves no sound mode to select in. The output then says
  // 255, 255 instead of the wanted 1, 5, and the stored selection stays at 0, 0.
  synth_->SetMode(kModeGlobal);
  synth_->Disconnect();
  const uint8_t wanted[2] = {1, 5};
  uint8_t out[2];
  synth_->PutCurSound(out, wanted);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 255);
  EXPECT_EQ(ImageBlock(kProgramRecordOffset, 2), (Bytes{0, 0}));
}

TEST_F(Instrument, PutCurSoundFromAnotherThreadRunsOnTheWindowThread) {
  MakeConnected();
  sink_.events.clear();
  std::thread audio([&] {
    const uint8_t wanted[2] = {2, 9};
    uint8_t out[2];
    synth_->PutCurSound(out, wanted);
  });
  audio.join();
  // The other thread has ended and still no notice has come: its call only left the work for the
  // window thread, which does it when the test pumps.
  EXPECT_EQ(sink_.Count(AM_CURSOUND), 0u);
  ASSERT_TRUE(PumpUntil([&] { return sink_.Has({AM_CURSOUND, 2, 9, 0}); }));
  for (const auto& id : sink_.threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_TRUE(sim_->WaitFor([](const auto& log) { return CountPrefix(log, {0xC5, 9}) == 1; }));
}

TEST_F(Instrument, ThePollNoticesALostInstrumentAndItsReturn) {
  // A short poll interval, set before connecting, lets the loss and the return show well within
  // the ten seconds allowed for each.
  pollMs_ = 50;
  MakeConnected();
  sink_.events.clear();
  sim_->noAnswer = true;
  // The first value stays 1 and the second falls to 0: a silent instrument counts as connected but
  // not responding. Its return is noticed without a new Connect.
  ASSERT_TRUE(PumpUntil([&] { return sink_.Has({AM_CONNECTIONSTATE, 1, 0, 0}); }, 10000));
  sim_->noAnswer = false;
  ASSERT_TRUE(PumpUntil([&] { return sink_.Has({AM_CONNECTIONSTATE, 1, 1, 0}); }, 10000));
  bool responding = false;
  synth_->GetConnectionInfo(nullptr, nullptr, nullptr, nullptr, &responding);
  EXPECT_TRUE(responding);
}

TEST_F(Instrument, ThePollReportsTheHardwareStateAndTheMultiTrack) {
  pollMs_ = 50;
  MakeConnected();
  sink_.events.clear();
  // State bytes and flags are changed in one step, because a poll that saw only some of them would
  // cause a notice of its own. The count of one at the end also shows that later polls finding the
  // same state do not report it again.
  sim_->Between([&] {
    sim_->state[0] = 1, sim_->state[1] = 7;
    sim_->flags |= 0x04;  // status value 2
    sim_->multiTrack = 3;
  });
  ASSERT_TRUE(PumpUntil([&] { return sink_.Has({AM_HARDWARESTATE, 1, 7, 2}); }));
  uint8_t state[3];
  synth_->GetHardwareState(state);
  EXPECT_EQ(Bytes(state, state + 3), (Bytes{1, 7, 2}));
  ASSERT_TRUE(PumpUntil([&] { return synth_->GetSoundSection(kModeMulti)->GetValue(0xFF16) == 3; }));
  Settle();
  EXPECT_EQ(sink_.Count(AM_HARDWARESTATE), 1u);
}

TEST_F(Instrument, AParameterChangeIsWrittenRawAndNothingGoesBack) {
  sim_->mode = kModeProgramEdit;
  MakeConnected();
  sim_->ClearReceived();
  // Mode 3 is program edit, and 0x0012 is the id under which the section holds the value, so 13
  // can be read back with the same id. An echo to the instrument would show in the cleared log.
  sim_->ChangeParameter(3, 0x0012, 13);  // knob 1 assignment of the edited program
  ASSERT_TRUE(PumpUntil([&] { return synth_->GetSoundSection(kModeProgramEdit)->GetValue(0x0012) == 13; }));
  Settle();
  EXPECT_TRUE(sim_->Received().empty());
}

// The realtime sink is called on a thread other than the test's, so both lists are kept under the
// mutex and a reader has to take it too. The bytes are copied during the call, and threads[0]
// belongs to messages[0].
class RecordingRT final : public IRTMIDISink {
 public:
  void OnRTMIDIMessage(uint32_t, uint32_t, const uint8_t* bytes, int length) override {
    std::lock_guard lock(mutex);
    messages.emplace_back(bytes, bytes + length);
    threads.push_back(std::this_thread::get_id());
  }
  std::mutex mutex;
  std::vector<Bytes> messages;
  std::vector<std::thread::id> threads;
};

TEST_F(Instrument, ControllersAreMirroredAndReachBothMIDISinks) {
  MakeConnected();  // program play, global channel 5
  RecordingRT rt;
  synth_->SetRTMIDISink(&rt);
  sink_.events.clear();
  sim_->SendShort({0xB5, 74, 100});
  ASSERT_TRUE(PumpUntil([&] { return sink_.Has({AM_MIDIMESSAGE, 0xB5, 74, 100}); }));
  EXPECT_EQ(synth_->GetRTCSection()->GetValue(0x8001), 100);
  std::lock_guard lock(rt.mutex);
  // There is no wait here: the realtime sink must already have been called by the time the window
  // sink gets the message.
  ASSERT_EQ(rt.messages.size(), 1u);
  EXPECT_EQ(rt.messages[0], (Bytes{0xB5, 74, 100}));
  EXPECT_NE(rt.threads[0], std::this_thread::get_id());
  // The recorder is a local of this test while the synth belongs to the fixture and outlives it,
  // so it has to be detached before it goes.
  synth_->SetRTMIDISink(nullptr);
}

TEST_F(Instrument, TrackChannelsAndPrograms) {
  Make();
  // Track 16 is out of range for a multi and gives -1. In program play the answer for track 3 is
  // simply the global channel.
  EXPECT_EQ(synth_->GetTrackMIDIChannel(kModeMulti, 16), -1);
  EXPECT_EQ(synth_->GetTrackMIDIChannel(kModeProgramPlay, 3), synth_->GetGlobalChannel());
  const uint8_t bankProgram[2] = {2, 0x85};
  synth_->SetTrackBankProgram(kModeMulti, 3, bankProgram);
  ISection* multi = synth_->GetSoundSection(kModeMulti);
  ISection* track = nullptr;
  ASSERT_TRUE(synth_->GetSoundSection(kModeMulti)->FindSubSection(0x0400, &track));
  // Bank and program share one value, with the program in the low seven bits. 0x85 is 133 and
  // keeps only its low seven bits, 5, so the value is 256 + 5 = 261. Setting the program alone to
  // 7 keeps bank 2 and gives 263.
  EXPECT_EQ(track->GetValue(0x0400), (2 << 7) | 5);
  synth_->SetTrackProgram(kModeMulti, 3, 7);
  EXPECT_EQ(track->GetValue(0x0400), (2 << 7) | 7);
  (void)multi;
}

TEST_F(Instrument, SinksAreToldInOrderAndMayLeaveDuringANotice) {
  Make();
  // A sink that removes itself from within its own notice. The synth therefore has to cope with a
  // list of sinks that changes while it is telling them, and must still reach the others.
  struct Leaving final : IRemoteSynthSink {
    IRemoteSynth* synth = nullptr;
    int calls = 0;
    void OnConnectionState(IRemoteSynth*, bool, bool) override {}
    void OnHardwareState(IRemoteSynth*, const uint8_t*) override {}
    void OnMasterVolume(IRemoteSynth*, int) override {
      ++calls;
      synth->RemoveSink(this);
    }
    void OnModeChanged(IRemoteSynth*, int) override {}
    void OnCurSoundChanged(IRemoteSynth*, const uint8_t*) override {}
    void OnDataChanged(IRemoteSynth*, int, const uint8_t*) override {}
    void OnAuditionState(IRemoteSynth*, bool) override {}
  } leaving;
  leaving.synth = synth_.get();
  EXPECT_TRUE(synth_->AddSink(&leaving));
  EXPECT_FALSE(synth_->AddSink(&leaving));
  EXPECT_FALSE(synth_->AddSink(nullptr));
  synth_->SetMasterVolume(100);
  synth_->SetMasterVolume(200);
  // Two volume changes but one call, since the sink left during the first. The fixture's sink
  // still gets the second, and removing the absent one again returns false.
  EXPECT_EQ(leaving.calls, 1);
  EXPECT_TRUE(sink_.Has({AM_MASTERVOLUME, 200, 0, 0}));
  EXPECT_FALSE(synth_->RemoveSink(&leaving));
}

}  // namespace
}  // namespace RemoteTest
