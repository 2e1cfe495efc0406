// Auditions of every type: begin, commit, discard, and the instrument aborting them.
#include <gtest/gtest.h>

#include "tests/remote/RemoteFixture.h"

namespace RemoteTest {
namespace {

class Audition : public RemoteFixture {
 protected:
  void Select(int bank, int number) {
    const uint8_t sound[2] = {uint8_t(bank), uint8_t(number)};
    uint8_t out[2];
    synth_->PutCurSound(out, sound);
  }
  size_t ProgramChanges() { return CountPrefix(sim_->Received(), {0xC5}); }
};

const Bytes kModeProgPlay = {0xF0, 0x42, 0x35, 0x7A, 0x4E, 0x02, 0xF7};
const Bytes kModeProgEdit = {0xF0, 0x42, 0x35, 0x7A, 0x4E, 0x03, 0xF7};

TEST_F(Audition, SoundsFromProgramEditPlayInProgramPlayAndDiscardGoesBack) {
  sim_->mode = kModeProgramEdit;
  sim_->program[0] = 0, sim_->program[1] = 1;
  MakeConnected();
  const Bytes saved = ImageBlock(kCurProgramOffset, kProgramSize);
  sim_->ClearReceived();
  sink_.events.clear();
  ASSERT_TRUE(synth_->BeginAudition(AUDITION_SOUND));
  EXPECT_FALSE(synth_->BeginAudition(AUDITION_SOUND));
  EXPECT_TRUE(synth_->IsAuditioning());
  EXPECT_TRUE(sink_.Has({AM_AUDITIONSTATE, 1, 0, 0}));
  EXPECT_EQ(sim_->Received().front(), kModeProgPlay);
  for (int n : {4, 5, 6}) Select(1, n);
  EXPECT_TRUE(sim_->WaitFor([](const auto& log) { return CountPrefix(log, {0xC5}) == 3; }));
  EXPECT_EQ(sink_.Count(AM_CURSOUND), 0u);  // the browser's selections load nothing
  EXPECT_EQ(ImageBlock(kCurProgramOffset, kProgramSize), saved);
  sim_->ClearReceived();
  ASSERT_TRUE(synth_->EndAudition(false));
  EXPECT_FALSE(synth_->IsAuditioning());
  EXPECT_TRUE(sink_.Has({AM_AUDITIONSTATE, 0, 0, 0}));
  // One program change back to where it was, the saved edit buffer, and edit mode again.
  const auto log = sim_->Received();
  EXPECT_EQ(ProgramChanges(), 1u);
  EXPECT_EQ(CountPrefix(log, {0xC5, 0x01}), 1u);
  EXPECT_EQ(CountPrefix(log, kModeProgEdit), 1u);
  EXPECT_EQ(sim_->Block(kCurProgramOffset, kProgramSize), saved);
  EXPECT_EQ(ImageBlock(kProgramRecordOffset, 2), (Bytes{0, 1}));
  EXPECT_EQ(synth_->GetMode(), kModeProgramEdit);
  EXPECT_EQ(synth_->GetSoundMode(), kSoundProgram);
  EXPECT_FALSE(synth_->EndAudition(false));
}

TEST_F(Audition, CommitKeepsTheLastAuditionedSound) {
  sim_->mode = kModeProgramEdit;
  MakeConnected();
  ASSERT_TRUE(synth_->BeginAudition(AUDITION_SOUND));
  for (int n : {4, 5, 6}) Select(2, n);
  ASSERT_TRUE(sim_->WaitFor([](const auto& log) { return CountPrefix(log, {0xC5}) == 3; }));
  sim_->ClearReceived();
  ASSERT_TRUE(synth_->EndAudition(true));
  EXPECT_EQ(sim_->Received(), (std::vector<Bytes>{kModeProgEdit}));
  EXPECT_EQ(sim_->mode, kModeProgramEdit);
  EXPECT_EQ(ImageBlock(kCurProgramOffset, kProgramSize), ImageBlock(uint32_t(ProgramOffset(2, 6)), kProgramSize));
  EXPECT_EQ(ImageBlock(kProgramRecordOffset, 2), (Bytes{2, 6}));
  EXPECT_EQ(synth_->GetMode(), kModeProgramEdit);
}

TEST_F(Audition, WithoutModeHandlingCommitSendsNothingAndDiscardSendsTheBuffer) {
  MakeConnected();
  sim_->ClearReceived();
  ASSERT_TRUE(synth_->BeginAudition(AUDITION_SOUND_NOMODE));
  ASSERT_TRUE(synth_->EndAudition(true));
  Settle();
  EXPECT_TRUE(sim_->Received().empty());
  const Bytes saved = ImageBlock(kCurProgramOffset, kProgramSize);
  ASSERT_TRUE(synth_->BeginAudition(AUDITION_SOUND_NOMODE));
  std::memset(host_->GetDataImage() + kCurProgramOffset + 20, 0x11, 10);  // a browser edits the buffer
  ASSERT_TRUE(synth_->EndAudition(false));
  EXPECT_EQ(sim_->CountFunction(0x40), 1u);
  EXPECT_EQ(ImageBlock(kCurProgramOffset, kProgramSize), saved);
  EXPECT_EQ(sim_->Block(kCurProgramOffset, kProgramSize), saved);
}

TEST_F(Audition, ArrayAuditionsNeedGlobalMode) {
  MakeConnected();
  sink_.events.clear();
  for (int type : {AUDITION_DRUMKIT, AUDITION_ARPPATTERN, AUDITION_EXTCONTROL}) EXPECT_FALSE(synth_->BeginAudition(type));
  Settle();
  EXPECT_EQ(sink_.Count(AM_AUDITIONSTATE), 0u);
  // Global mode keeps the last sound mode; without one there is no sound to audition.
  synth_->SetMode(kModeGlobal);
  synth_->Disconnect();
  EXPECT_EQ(synth_->GetSoundMode(), kNoSound);
  EXPECT_FALSE(synth_->BeginAudition(AUDITION_SOUND));
}

TEST_F(Audition, DiscardingAKitSendsItBackAndSelectsIt) {
  MakeConnected();
  synth_->SetMode(kModeGlobal);
  synth_->GetDrumKitSection()->Select(4, 60);
  const Bytes kit = ImageBlock(uint32_t(DrumKitOffset(4)), kDrumKitSize);
  ASSERT_TRUE(synth_->BeginAudition(AUDITION_DRUMKIT));
  std::memset(host_->GetDataImage() + DrumKitOffset(4) + 100, 0x22, 8);
  synth_->GetDrumKitSection()->Select(5, 0);
  sim_->ClearReceived();
  ASSERT_TRUE(synth_->EndAudition(false));
  EXPECT_EQ(ImageBlock(uint32_t(DrumKitOffset(4)), kDrumKitSize), kit);
  EXPECT_EQ(sim_->Block(uint32_t(DrumKitOffset(4)), kDrumKitSize), kit);
  EXPECT_EQ(CountPrefix(sim_->Received(), {0xF0, 0x42, 0x35, 0x7A, 0x52, 0x01, 0x04, 0x00}), 1u);
  EXPECT_EQ(CountPrefix(sim_->Received(), {0xF0, 0x42, 0x35, 0x7A, 0x53, 0x04, 60, 0x00, 0x20}), 1u);
  EXPECT_EQ(synth_->GetDrumKitSection()->GetSelection(), (ArraySelection{4, 60}));
}

TEST_F(Audition, DiscardingPatternItemSevenSendsUserPatternTwo) {
  MakeConnected();
  synth_->SetMode(kModeGlobal);
  synth_->GetArpPatternSection()->Select(7, 0);
  const Bytes pattern = ImageBlock(uint32_t(ArpPatternOffset(2)), kArpPatternSize);
  ASSERT_TRUE(synth_->BeginAudition(AUDITION_ARPPATTERN));
  std::memset(host_->GetDataImage() + ArpPatternOffset(2) + 30, 0x01, 4);
  sim_->ClearReceived();
  ASSERT_TRUE(synth_->EndAudition(false));
  EXPECT_EQ(CountPrefix(sim_->Received(), {0xF0, 0x42, 0x35, 0x7A, 0x69, 0x40, 0x00, 0x02}), 1u);
  EXPECT_EQ(sim_->Block(uint32_t(ArpPatternOffset(2)), kArpPatternSize), pattern);
  EXPECT_EQ(ImageBlock(uint32_t(ArpPatternOffset(2)), kArpPatternSize), pattern);
  // A preset pattern has nothing to send back; commits never send.
  synth_->GetArpPatternSection()->Select(2, 0);
  ASSERT_TRUE(synth_->BeginAudition(AUDITION_ARPPATTERN));
  sim_->ClearReceived();
  ASSERT_TRUE(synth_->EndAudition(false));
  EXPECT_EQ(sim_->CountFunction(0x69), 0u);
}

TEST_F(Audition, DiscardingASetSendsItBack) {
  MakeConnected();
  synth_->SetMode(kModeGlobal);
  Settle();  // the current program asked for on leaving program play
  synth_->GetExtControlSection()->Select(9, 0);
  const Bytes set = ImageBlock(uint32_t(ExtControlSetOffset(9)), kExtControlSetSize);
  ASSERT_TRUE(synth_->BeginAudition(AUDITION_EXTCONTROL));
  std::memset(host_->GetDataImage() + ExtControlSetOffset(9) + 20, 0x05, 4);
  sim_->ClearReceived();
  ASSERT_TRUE(synth_->EndAudition(false));
  EXPECT_EQ(CountPrefix(sim_->Received(), {0xF0, 0x42, 0x35, 0x7A, 0x6E, 0x01, 0x09, 0x00}), 1u);
  EXPECT_EQ(sim_->Block(uint32_t(ExtControlSetOffset(9)), kExtControlSetSize), set);
  ASSERT_TRUE(synth_->BeginAudition(AUDITION_EXTCONTROL));
  sim_->ClearReceived();
  ASSERT_TRUE(synth_->EndAudition(true));
  Settle();
  for (const auto& m : sim_->Received()) ADD_FAILURE() << "sent " << m.size() << " bytes, function " << int(m.size() > 4 ? m[4] : m[0]);
}

TEST_F(Audition, AProgramChangeOnTheInstrumentAbortsAndIsThenSelected) {
  MakeConnected();  // program play
  const Bytes saved = ImageBlock(kCurProgramOffset, kProgramSize);
  ASSERT_TRUE(synth_->BeginAudition(AUDITION_SOUND));
  Select(0, 44);
  sink_.events.clear();
  sim_->SelectSound(1, 9);
  ASSERT_TRUE(PumpUntil([&] { return sink_.Has({AM_CURSOUND, 1, 9, 0}); }));
  EXPECT_FALSE(synth_->IsAuditioning());
  EXPECT_TRUE(sink_.Has({AM_AUDITIONSTATE, 0, 0, 0}));
  EXPECT_EQ(sim_->CountFunction(0x40), 1u);  // the discard's edit buffer
  EXPECT_EQ(ImageBlock(kCurProgramOffset, kProgramSize), ImageBlock(uint32_t(ProgramOffset(1, 9)), kProgramSize));
  (void)saved;
}

TEST_F(Audition, AModeChangeOnTheInstrumentAbortsAndIsThenApplied) {
  MakeConnected();
  ASSERT_TRUE(synth_->BeginAudition(AUDITION_SOUND));
  sink_.events.clear();
  sim_->ChangeMode(kModeMulti);
  ASSERT_TRUE(PumpUntil([&] { return sink_.Has({AM_MODE, 4, 0, 0}); }));
  EXPECT_FALSE(synth_->IsAuditioning());
  EXPECT_EQ(synth_->GetMode(), kModeMulti);
  EXPECT_EQ(sim_->mode, kModeMulti);
}

}  // namespace
}  // namespace RemoteTest
