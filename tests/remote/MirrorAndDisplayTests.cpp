// The control-change mirror and the realtime knobs, and the display helpers, on a remote
// synth without an instrument (global channel 0).
#include <gtest/gtest.h>

#include <set>

#include "synth/params/DisplayHelpers.h"
#include "tests/remote/RemoteFixture.h"

namespace RemoteTest {
namespace {

class Mirror : public RemoteFixture {
 protected:
  void SetUp() override {
    RemoteFixture::SetUp();
    Make();
  }
  void CC(int channel, int controller, int value) {
    const uint8_t m[3] = {uint8_t(0xB0 | channel), uint8_t(controller), uint8_t(value)};
    synth_->SendMIDIMessage(m, 3);
  }
  ISection* Track(int mode, int t) {
    ISection* track = nullptr;
    synth_->GetSoundSection(mode)->FindSubSection(((t + 1) << 8) | 4, &track);
    return track;
  }
  int TrackValue(int mode, int t, int p) { return Track(mode, t)->GetValue(((t + 1) << 8) | p); }
  void SetTrack(int mode, int t, int p, int v) { Track(mode, t)->SetValueEx(((t + 1) << 8) | p, v, kSetSilent); }
  ISection* RTC() { return synth_->GetRTCSection(); }
};

TEST_F(Mirror, CutoffOnTheKnobChannelSetsTheKnob) {
  synth_->SetMode(kModeProgramPlay);
  CC(0, 74, 100);
  EXPECT_EQ(RTC()->GetValue(0x8001), 100);
  CC(1, 74, 20);  // another channel
  EXPECT_EQ(RTC()->GetValue(0x8001), 100);
  CC(0, 71, 11);
  CC(0, 79, 12);
  CC(0, 72, 13);
  EXPECT_EQ(RTC()->GetValue(0x8002), 11);
  EXPECT_EQ(RTC()->GetValue(0x8003), 12);
  EXPECT_EQ(RTC()->GetValue(0x8004), 13);
  // A program change from the instrument puts the knobs back to the centre.
  dynamic_cast<IRemoteMIDICallback*>(synth_.get())->OnRcvProgramChange(nullptr, 0, 3);
  for (ParamId id = 0x8001; id <= 0x8008; ++id) EXPECT_EQ(RTC()->GetValue(id), 64) << id;
}

TEST_F(Mirror, AnAssignedKnobFollowsItsController) {
  synth_->SetMode(kModeProgramEdit);
  synth_->GetSoundSection(kModeProgramEdit)->SetValueEx(0x13, 13, kSetSilent);  // knob 2: Cutoff (CC 74)
  CC(0, 74, 90);
  EXPECT_EQ(RTC()->GetValue(0x8001), 90);
  EXPECT_EQ(RTC()->GetValue(0x8006), 90);
  EXPECT_EQ(RTC()->GetValue(0x8005), 64);
  synth_->GetSoundSection(kModeProgramEdit)->SetValueEx(0x12, 29 + 40, kSetSilent);  // knob 1: CC 40
  CC(0, 40, 33);
  EXPECT_EQ(RTC()->GetValue(0x8005), 33);
}

TEST_F(Mirror, MultiPanReachesThePlayingTracksOfTheChannel) {
  synth_->SetMode(kModeMulti);
  for (int t = 0; t < 16; ++t) SetTrack(4, t, 4, t < 3 ? 3 : 9);
  SetTrack(4, 0, 3, 0);  // INT
  SetTrack(4, 1, 3, 1);  // Off
  SetTrack(4, 2, 3, 2);  // BTH
  for (int t = 0; t < 3; ++t) SetTrack(4, t, 1, 64);
  CC(3, 10, 0);
  EXPECT_EQ(TrackValue(4, 0, 1), 1);
  EXPECT_EQ(TrackValue(4, 1, 1), 64);
  EXPECT_EQ(TrackValue(4, 2, 1), 1);
  CC(3, 7, 99);
  EXPECT_EQ(TrackValue(4, 0, 2), 99);
  CC(3, 93, 40);
  CC(3, 91, 41);
  EXPECT_EQ(TrackValue(4, 2, 0x29), 40);
  EXPECT_EQ(TrackValue(4, 2, 0x2A), 41);
  // The multi's own pan follows controller 8 on its control channel.
  synth_->GetSoundSection(kModeMulti)->SetValueEx(0x2506, 17, kSetSilent);  // the channel of any track
  CC(3, 8, 20);
  EXPECT_EQ(synth_->GetSoundSection(kModeMulti)->GetValue(0x2502), 20);
  CC(5, 8, 30);
  EXPECT_EQ(synth_->GetSoundSection(kModeMulti)->GetValue(0x2502), 20);
}

TEST_F(Mirror, CombinationTracksTakePortamentoOnlyWhenItIsOnAndNeverVolume) {
  synth_->SetMode(kModeCombiEdit);
  for (int t = 0; t < 2; ++t) {
    SetTrack(1, t, 4, 16);  // the global channel
    SetTrack(1, t, 3, 0);
    SetTrack(1, t, 2, 80);
  }
  SetTrack(1, 0, 9, -1);
  SetTrack(1, 1, 9, 10);
  CC(0, 5, 50);
  EXPECT_EQ(TrackValue(1, 0, 9), -1);
  EXPECT_EQ(TrackValue(1, 1, 9), 50);
  CC(0, 7, 5);
  EXPECT_EQ(TrackValue(1, 0, 2), 80);
  EXPECT_EQ(TrackValue(1, 1, 2), 80);
  synth_->GetSoundSection(kModeCombiEdit)->SetValueEx(0x0C06, 16, kSetSilent);
  CC(0, 8, 77);
  EXPECT_EQ(synth_->GetSoundSection(kModeCombiEdit)->GetValue(0x0C02), 77);
}

// ---------------------------------------------------------------------------------------

using Display = Mirror;

TEST_F(Display, SoundNumbersAndIds) {
  IRemoteSynth* s = synth_.get();
  EXPECT_EQ(FormatSoundId(s, kSoundProgram, 4, 0), "G001");  // the Q70's fifth program bank is GM "G"
  EXPECT_EQ(FormatSoundId(s, kSoundProgram, 0, 0), "A000");
  EXPECT_EQ(FormatSoundNumber(s, kSoundProgram, 0, 255), "---");
  EXPECT_EQ(ParseSoundNumber(s, kSoundProgram, 4, "001"), 0);
  EXPECT_EQ(ParseSoundNumber(s, kSoundProgram, 0, "001"), 1);
  EXPECT_EQ(ParseSoundNumber(s, kSoundProgram, 0, "x1"), -1);
  EXPECT_TRUE(IsGMBank(s, kSoundProgram, 5));
  EXPECT_FALSE(IsGMBank(s, kSoundCombi, 0));
  EXPECT_EQ(GetBankName(s, kSoundProgram, 5), "g(d)");
  EXPECT_EQ(GetBankName(s, kSoundProgram, 9), "-");
  EXPECT_EQ(GetBankCount(s, kSoundProgram), 6);
  EXPECT_EQ(GetBankCount(s, kSoundCombi), 3);
  EXPECT_EQ(GetSoundName(s, kSoundCombi, 0, 255), "---------------");
  EXPECT_EQ(GetDrumKitName(s, 40), "");
  EXPECT_EQ(MapBankIndex(3), 3);
}

TEST_F(Display, ControllerNames) {
  EXPECT_EQ(GetControllerName(29), "CC#00");
  EXPECT_EQ(GetControllerName(124), "CC#95");
  EXPECT_EQ(GetControllerName(-1), "---");
  EXPECT_EQ(GetControllerName(13), "Cutoff");
  EXPECT_EQ(GetControllerName(28), "Send2");
}

TEST_F(Display, CategoryNamesAreTrimmedOnRequest) {
  IRemoteSynth* s = synth_.get();
  synth_->GetGlobalSection()->SetValueTextEx(0x9003, "Keys", kSetSilent);
  synth_->GetGlobalSection()->SetValueTextEx(0x9004, "                ", kSetSilent);
  std::string name;
  EXPECT_TRUE(GetCategoryName(s, &name, 2, 3, true));
  EXPECT_EQ(name, "Keys");
  EXPECT_TRUE(GetCategoryName(s, &name, 2, 3, false));
  EXPECT_EQ(name, "Keys            ");
  EXPECT_TRUE(GetCategoryName(s, &name, 2, 4, true));
  EXPECT_EQ(name, std::string(16, ' '));
  EXPECT_FALSE(GetCategoryName(s, &name, 4, 3, true));
  EXPECT_EQ(name, "-----");
}

// The browsers' category buttons and the write browser show these before any
// instrument was heard: the factory data names all sixteen, differently.
TEST_F(Display, TheFactoryDataNamesEveryCategoryOfProgramsAndCombinations) {
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    std::set<std::string> names;
    for (int c = 0; c < 16; ++c) {
      std::string name;
      ASSERT_TRUE(GetCategoryName(synth_.get(), &name, mode, c, true));
      EXPECT_FALSE(name.empty()) << c;
      EXPECT_EQ(name.find_first_not_of(' '), 0u) << c;
      names.insert(name);
    }
    EXPECT_EQ(names.size(), 16u);
    std::string first, last;
    GetCategoryName(synth_.get(), &first, mode, 0, true);
    GetCategoryName(synth_.get(), &last, mode, 15, true);
    EXPECT_EQ(first, "Keyboard");
    EXPECT_EQ(last, "Drums");
  }
}

TEST_F(Display, TempoIsLimitedAndFollowsTheMode) {
  IRemoteSynth* s = synth_.get();
  synth_->SetMode(kModeProgramPlay);
  SetTempo(s, 300);
  EXPECT_EQ(GetTempo(s), 240);
  SetTempo(s, 10);
  EXPECT_EQ(GetTempo(s), 40);
  ISection* section = nullptr;
  synth_->SetMode(kModeProgramEdit);
  EXPECT_EQ(GetTempoParam(s, &section), 0x1C00);
  EXPECT_EQ(section, synth_->GetSoundSection(kModeProgramEdit));
  synth_->SetMode(kModeGlobal);
  EXPECT_EQ(GetTempoParam(s, &section), 0x7C13);
  EXPECT_EQ(section, synth_->GetGlobalSection());
}

TEST_F(Display, StoredAssignmentsAndCategories) {
  IRemoteSynth* s = synth_.get();
  uint8_t* program = host_->GetDataImage() + ProgramOffset(1, 2);
  program[116] = 0x80 | 13;  // knob 1: Cutoff, with the realtime-controls bit set
  program[110] = 7;
  EXPECT_EQ(GetStoredKnobAssign(s, kSoundProgram, 1, 2, 0), 13);
  EXPECT_EQ(GetStoredKnobAssign(s, kSoundProgram, 255, 2, 0), -1);
  EXPECT_EQ(GetStoredKnobAssign(s, kModeGlobal, 1, 2, 0), -1);
  EXPECT_EQ(GetStoredCategory(s, kSoundProgram, 1, 2), 7);
  EXPECT_EQ(GetStoredCategory(s, kSoundProgram, 1, 255), -1);
  uint8_t* combi = host_->GetDataImage() + CombiOffset(0, 0);
  combi[118] = 0xF5;
  EXPECT_EQ(GetStoredCategory(s, kSoundCombi, 0, 0), 5);
  EXPECT_EQ(GetStoredSwitchAssignText(s, kSoundProgram, 255, 0, 0), "-----");
  EXPECT_FALSE(GetStoredSwitchAssignText(s, kSoundProgram, 1, 2, 0).empty());
  synth_->SetMode(kModeProgramPlay);
  EXPECT_TRUE(SetCurrentCategory(s, kSoundProgram, 4));
  EXPECT_EQ(GetCurrentCategory(s, kSoundProgram), 4);
  EXPECT_EQ(GetCurrentCategory(s, kSoundMulti), -1);
  EXPECT_EQ(GetCurrentCategory(nullptr, kSoundProgram), 0);
}

TEST_F(Display, PortsOfTheLink) {
  IRemoteSynth* s = synth_.get();
  EXPECT_EQ(GetMIDIInPortName(s, -1), "");
  EXPECT_EQ(GetMIDIOutPortName(s, GetMIDIOutPortCount(s)), "");
}

}  // namespace
}  // namespace RemoteTest
