#include <gtest/gtest.h>

#include <functional>

#include "synth/link/SysExMessages.h"
#include "tests/link/LinkFixture.h"

namespace LinkTest {
namespace {

using namespace Q27Q0;

struct Region {
  uint32_t offset, size;
};

TEST_F(LinkFixture, EveryDumpRequestFillsTheImageFromTheInstrument) {
  struct Case {
    const char* call;
    std::function<RemoteResult(IRemoteMIDI&)> request;
    Region region;
  } cases[] = {
      {"CurProgDump", [](IRemoteMIDI& l) { return l.RequestCurProgDump(); }, {kCurProgramOffset, kProgramSize}},
      {"CurCombiDump", [](IRemoteMIDI& l) { return l.RequestCurCombiDump(); }, {kCurCombiOffset, kCombiSize}},
      {"CurMultiDump", [](IRemoteMIDI& l) { return l.RequestCurMultiDump(); }, {kCurMultiOffset, kMultiSize}},
      {"GlobalDump", [](IRemoteMIDI& l) { return l.RequestGlobalDump(); }, {kGlobalOffset, kGlobalSize}},
      {"ProgDump -1 -1", [](IRemoteMIDI& l) { return l.RequestProgDump(-1, -1); }, {kProgramOffset, 4 * kProgramBankSize}},
      {"ProgDump 3 -1", [](IRemoteMIDI& l) { return l.RequestProgDump(3, -1); }, {kProgramOffset + 3 * kProgramBankSize, kProgramBankSize}},
      {"ProgDump 1 5", [](IRemoteMIDI& l) { return l.RequestProgDump(1, 5); }, {kProgramOffset + kProgramBankSize + 5 * kProgramSize, kProgramSize}},
      {"CombiDump -1 -1", [](IRemoteMIDI& l) { return l.RequestCombiDump(-1, -1); }, {kCombiOffset, kAllCombisSize}},
      {"CombiDump 2 -1", [](IRemoteMIDI& l) { return l.RequestCombiDump(2, -1); }, {kCombiOffset + 2 * kCombiBankSize, kCombiBankSize}},
      {"CombiDump 0 127", [](IRemoteMIDI& l) { return l.RequestCombiDump(0, 127); }, {kCombiOffset + 127 * kCombiSize, kCombiSize}},
      {"MultiDump -1", [](IRemoteMIDI& l) { return l.RequestMultiDump(-1); }, {kMultiOffset, kAllMultisSize}},
      {"MultiDump 9", [](IRemoteMIDI& l) { return l.RequestMultiDump(9); }, {kMultiOffset + 9 * kMultiSize, kMultiSize}},
      {"DrumkitDump -1", [](IRemoteMIDI& l) { return l.RequestDrumkitDump(-1); }, {kDrumKitOffset, kAllDrumKitsSize}},
      {"DrumkitDump 39", [](IRemoteMIDI& l) { return l.RequestDrumkitDump(39); }, {kDrumKitOffset + 39 * kDrumKitSize, kDrumKitSize}},
      {"ArpPatternDump -1", [](IRemoteMIDI& l) { return l.RequestArpPatternDump(-1); }, {kArpPatternOffset, kAllArpPatternsSize}},
      {"ArpPatternDump 250", [](IRemoteMIDI& l) { return l.RequestArpPatternDump(250); }, {kArpPatternOffset + 250 * kArpPatternSize, kArpPatternSize}},
      {"ExtControlDump -1", [](IRemoteMIDI& l) { return l.RequestExtControlDump(-1); }, {kExtControlOffset, kAllExtControlSetsSize}},
      {"ExtControlDump 3", [](IRemoteMIDI& l) { return l.RequestExtControlDump(3); }, {kExtControlOffset + 3 * kExtControlSetSize, kExtControlSetSize}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(c.request(*link_), QS_OK);
    EXPECT_TRUE(rec_.WaitForCall(c.call, 0));
    EXPECT_EQ(ImageBlock(c.region.offset, c.region.size), sim_->Block(c.region.offset, c.region.size));
  }
  EXPECT_FALSE(ui_->IsOpen());  // each dialog closed with the session that opened it
}

TEST_F(LinkFixture, TheAllDataDumpLandsWhereTheImageKeepsEachBlock) {
  EXPECT_EQ(link_->RequestAllDump(), QS_OK);
  EXPECT_TRUE(rec_.WaitForCall("AllDump", 0));
  for (Region r : {Region{kGlobalOffset, kGlobalSize}, Region{kDrumKitOffset, kAllDrumKitsSize},
                   Region{kArpPatternOffset, kAllArpPatternsSize}, Region{kCombiOffset, kAllCombisSize},
                   Region{kProgramOffset, 4 * kProgramBankSize}, Region{kMultiOffset, kAllMultisSize}})
    EXPECT_EQ(ImageBlock(r.offset, r.size), sim_->Block(r.offset, r.size)) << r.offset;
  // The Q70 transfer leaves out bank E and the external-control sets.
  EXPECT_EQ(ImageBlock(kExtControlOffset, kAllExtControlSetsSize), Bytes(kAllExtControlSetsSize, 0));
}

TEST_F(LinkFixture, EveryDumpSentIsStoredByTheInstrumentAndAnswered) {
  Bytes data(AllDataSize(kModelQ70));
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
  const uint8_t* d = data.data();
  struct Case {
    const char* what;
    std::function<RemoteResult(IRemoteMIDI&)> send;
    Region region;
  } cases[] = {
      {"cur prog", [&](IRemoteMIDI& l) { return l.SendCurProgDump(d, kProgramSize); }, {kCurProgramOffset, kProgramSize}},
      {"cur combi", [&](IRemoteMIDI& l) { return l.SendCurCombiDump(d, kCombiSize); }, {kCurCombiOffset, kCombiSize}},
      {"cur multi", [&](IRemoteMIDI& l) { return l.SendCurMultiDump(d, kMultiSize); }, {kCurMultiOffset, kMultiSize}},
      {"global", [&](IRemoteMIDI& l) { return l.SendGlobalDump(d, kGlobalSize); }, {kGlobalOffset, kGlobalSize}},
      {"progs", [&](IRemoteMIDI& l) { return l.SendProgDump(-1, -1, d, 4 * kProgramBankSize); }, {kProgramOffset, 4 * kProgramBankSize}},
      {"prog bank", [&](IRemoteMIDI& l) { return l.SendProgDump(2, -1, d, kProgramBankSize); }, {kProgramOffset + 2 * kProgramBankSize, kProgramBankSize}},
      {"prog", [&](IRemoteMIDI& l) { return l.SendProgDump(0, 7, d, kProgramSize); }, {kProgramOffset + 7 * kProgramSize, kProgramSize}},
      {"combis", [&](IRemoteMIDI& l) { return l.SendCombiDump(-1, -1, d, kAllCombisSize); }, {kCombiOffset, kAllCombisSize}},
      {"combi", [&](IRemoteMIDI& l) { return l.SendCombiDump(1, 1, d, kCombiSize); }, {kCombiOffset + kCombiBankSize + kCombiSize, kCombiSize}},
      {"multis", [&](IRemoteMIDI& l) { return l.SendMultiDump(-1, d, kAllMultisSize); }, {kMultiOffset, kAllMultisSize}},
      {"multi", [&](IRemoteMIDI& l) { return l.SendMultiDump(127, d, kMultiSize); }, {kMultiOffset + 127 * kMultiSize, kMultiSize}},
      {"kits", [&](IRemoteMIDI& l) { return l.SendDrumkitDump(-1, d, kAllDrumKitsSize); }, {kDrumKitOffset, kAllDrumKitsSize}},
      {"kit", [&](IRemoteMIDI& l) { return l.SendDrumkitDump(4, d, kDrumKitSize); }, {kDrumKitOffset + 4 * kDrumKitSize, kDrumKitSize}},
      {"patterns", [&](IRemoteMIDI& l) { return l.SendArpPatternDump(-1, d, kAllArpPatternsSize); }, {kArpPatternOffset, kAllArpPatternsSize}},
      {"pattern", [&](IRemoteMIDI& l) { return l.SendArpPatternDump(200, d, kArpPatternSize); }, {kArpPatternOffset + 200 * kArpPatternSize, kArpPatternSize}},
      {"sets", [&](IRemoteMIDI& l) { return l.SendExtControlDump(-1, d, kAllExtControlSetsSize); }, {kExtControlOffset, kAllExtControlSetsSize}},
      {"set", [&](IRemoteMIDI& l) { return l.SendExtControlDump(63, d, kExtControlSetSize); }, {kExtControlOffset + 63 * kExtControlSetSize, kExtControlSetSize}},
      {"all", [&](IRemoteMIDI& l) { return l.SendAllDump(d, AllDataSize(kModelQ70)); }, {kGlobalOffset, kGlobalSize}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.send(*link_), QS_OK);
    EXPECT_EQ(sim_->Block(c.region.offset, c.region.size), Bytes(data.begin(), data.begin() + c.region.size));
  }
  EXPECT_EQ(link_->SendCurProgDump(d, kProgramSize - 1), QE_FAIL);  // not the size of a program
}

TEST_F(LinkFixture, ChangesAndWritesAreAnsweredByTheInstrument) {
  EXPECT_EQ(link_->SendParameterChange(3, 0x1234, -1), QS_OK);
  EXPECT_EQ(link_->SendDrumkitParameterChange(3, 60, 0x20, 0), QS_OK);
  EXPECT_EQ(link_->SendArppatParameterChange(10, 7, 2, 5), QS_OK);
  EXPECT_EQ(link_->SendExtControlParameterChange(5, 24, 0), QS_OK);
  EXPECT_EQ(link_->SendModeChange(kModeMulti), QS_OK);
  EXPECT_EQ(link_->GetMode(), kModeMulti);
  EXPECT_EQ(sim_->mode, kModeMulti);
  EXPECT_EQ(link_->RequestMultiWrite(12), QS_OK);
  EXPECT_EQ(sim_->Block(kMultiOffset + 12 * kMultiSize, kMultiSize), sim_->Block(kCurMultiOffset, kMultiSize));
  EXPECT_EQ(link_->RequestProgWrite(3, 127), QS_OK);
  EXPECT_EQ(link_->RequestCombiWrite(2, 0), QS_OK);
  EXPECT_EQ(link_->SendMasterVolume(16384), QS_OK);  // no answer expected
  EXPECT_TRUE(sim_->WaitFor([&](const auto&) { return sim_->masterVolume == 16383; }));
  const auto got = sim_->Received();
  EXPECT_NE(std::find(got.begin(), got.end(), Bytes{0xF0, 0x42, 0x35, 0x7A, 0x41, 3, 0, 0x12, 0, 0x34, 0x7F, 0x7F, 0xF7}),
            got.end());

  sim_->loadError = 0;
  EXPECT_EQ(link_->SendParameterChange(3, 0x10, 1), QE_FAIL);
  EXPECT_EQ(link_->SendModeChange(kModeProgramPlay), QE_FAIL);
  EXPECT_EQ(link_->GetMode(), kModeProgramPlay);  // the link takes the mode whatever the answer
  sim_->writeError = 0;
  EXPECT_EQ(link_->RequestProgWrite(0, 0), QE_FAIL);
}

TEST_F(LinkFixture, AFastReplyIsNeverLost) {
  // The simulator answers as soon as the message is through; every session sees it.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(link_->SendParameterChange(2, i, i), QS_OK) << i;
}

TEST_F(LinkFixture, ShortMessagesGoOutInTimeOrderAndTheQueueHolds1024) {
  const uint64_t later = MIDIIO::NowMicros() + 60'000'000;  // a minute from now: none is due
  const uint8_t note[] = {0x90, 60, 1};
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(link_->SendShortMessage(later, note, 3), QS_OK) << i;
  EXPECT_EQ(link_->SendShortMessage(later, note, 3), QE_QUEUEFULL);
  EXPECT_TRUE(link_->OpenProgress());  // empties the queue and sends All Sound Off
  link_->CloseProgress();
  const uint64_t now = MIDIIO::NowMicros();
  const uint8_t a[] = {0x90, 1, 1}, b[] = {0x90, 2, 2}, c[] = {0x90, 3, 3};
  EXPECT_EQ(link_->SendShortMessage(now + 60'000, a, 3), QS_OK);
  EXPECT_EQ(link_->SendShortMessage(now + 30'000, b, 3), QS_OK);
  EXPECT_EQ(link_->SendShortMessage(now + 30'000, c, 3), QS_OK);
  ASSERT_TRUE(sim_->WaitFor([](const std::vector<Bytes>& got) { return !got.empty() && got.back() == Bytes{0x90, 1, 1}; }));
  std::vector<Bytes> shorts;
  for (const auto& m : sim_->Received())
    if (m[0] != 0xF0) shorts.push_back(m);
  ASSERT_EQ(shorts.size(), 4u);  // none of the 1024 went out
  EXPECT_EQ(shorts[0], (Bytes{0xB5, 120, 0}));
  EXPECT_EQ(shorts[1], (Bytes{0x90, 2, 2}));
  EXPECT_EQ(shorts[2], (Bytes{0x90, 3, 3}));
}

TEST_F(LinkFixture, ProgramChangesFollowTheModeAndTheBankMap) {
  EXPECT_EQ(link_->SendProgramChange(4, 9), QS_OK);  // "G" on the Q70
  link_->SendModeChange(kModeMulti);
  EXPECT_EQ(link_->SendProgramChange(0, 17), QS_OK);
  link_->SendModeChange(kModeGlobal);
  EXPECT_EQ(link_->SendProgramChange(0, 1), QE_FAIL);
  ASSERT_TRUE(sim_->WaitFor([](const std::vector<Bytes>& got) {
    return std::find(got.begin(), got.end(), Bytes{0xF3, 17}) != got.end();
  }));
  std::vector<Bytes> shorts;
  for (const auto& m : sim_->Received())
    if (m[0] != 0xF0) shorts.push_back(m);
  EXPECT_EQ(shorts, (std::vector<Bytes>{{0xB5, 0, 121}, {0xB5, 32, 0}, {0xC5, 9}, {0xF3, 17}}));
}

}  // namespace
}  // namespace LinkTest
