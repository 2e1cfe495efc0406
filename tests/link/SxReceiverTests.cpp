#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synth/image/SynthMode.h"
#include "synth/link/SxReceiver.h"
#include "tests/support/RecordingReceiver.h"
#include "tests/support/TraceCapture.h"

namespace Q27Q0 {
namespace {

using Bytes = std::vector<uint8_t>;

struct Completion {
  Bytes header;
  RemoteResult result;
};

class FakeMatcher final : public ISxSessionMatcher {
 public:
  bool IdentityWanted() override { return identityWanted; }
  void OnReplyProgress(const uint8_t*, size_t, uint32_t received) override { progress.push_back(received); }
  void OnReplyComplete(const uint8_t* h, size_t n, RemoteResult r) override { done.push_back({Bytes(h, h + n), r}); }
  bool SessionOrDialogActive() override { return busy; }
  void OnLargeDumpStarted(uint64_t serial) override { large.push_back(serial); }

  bool identityWanted = false, busy = false;
  std::vector<uint32_t> progress;
  std::vector<Completion> done;
  std::vector<uint64_t> large;
};

Bytes Dump(uint8_t fc, Bytes args, const Bytes& data, uint8_t g = 3) {
  Bytes m{0xF0, 0x42, static_cast<uint8_t>(0x30 | g), 0x7A, fc};
  for (uint8_t a : args) m.push_back(a);
  const Bytes packed = Pack7(data.data(), data.size());
  m.insert(m.end(), packed.begin(), packed.end());
  m.push_back(0xF7);
  return m;
}

Bytes Program(uint8_t seed) {
  Bytes p(kProgramSize);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * seed + 0x80);
  return p;
}

struct ReceiverFixture : ::testing::Test {
  ReceiverFixture() {
    receiver.SetCallback(&rec);
    receiver.UpdateState([](LinkState& s) { s.globalChannel = 3; });
  }
  void Feed(const Bytes& b) { receiver.OnLongData(b.data(), b.size()); }
  FakeMatcher matcher;
  TestSupport::CRecordingReceiver rec{kModelQ70};
  CSxReceiver receiver{kModelQ70, nullptr, &matcher};
};

TEST_F(ReceiverFixture, ADumpSplitAnywhereArrivesWhole) {
  const Bytes program = Program(7);
  const Bytes m = Dump(CURPROGDUMP, {0}, program);
  for (size_t cut = 1; cut < m.size(); ++cut) {
    receiver.OnLongData(m.data(), cut);
    receiver.OnLongData(m.data() + cut, m.size() - cut);
  }
  const auto calls = rec.Calls();
  EXPECT_EQ(calls.size(), m.size() - 1);
  for (const auto& c : calls) EXPECT_EQ(c, "CurProgDump");
  const Bytes image = rec.Image();
  EXPECT_EQ(Bytes(image.begin() + kCurProgramOffset, image.begin() + kCurProgramOffset + kProgramSize), program);
  ASSERT_FALSE(matcher.done.empty());
  EXPECT_EQ(matcher.done.back().header, (Bytes{0xF0, 0x42, 0x33, 0x7A, CURPROGDUMP, 0}));
  EXPECT_EQ(matcher.done.back().result, QS_OK);
}

TEST_F(ReceiverFixture, ANewF0OrStatusByteEndsAMessageThatLostItsEnd) {
  const Bytes whole = Dump(CURPROGDUMP, {0}, Program(3));
  Bytes cut(whole.begin(), whole.begin() + 200);
  const std::string trace = TestSupport::CaptureTrace([&] {
    Feed(cut);
    Feed({0xF0, 0x42, 0x33, 0x7A, LOADCOMPLETE, 0xF7});  // the next message restarts at its F0
    Feed(cut);
    Feed({0x90, 0x40});  // a stray status byte ends it too
    Feed(whole);
  });
  EXPECT_EQ(rec.Calls(), (std::vector<std::string>{"CurProgDump"}));
  ASSERT_EQ(matcher.done.size(), 2u);
  EXPECT_EQ(matcher.done[0].header, (Bytes{0xF0, 0x42, 0x33, 0x7A, LOADCOMPLETE}));
  EXPECT_NE(trace.find("RemoteMIDI: SysEx cut short"), std::string::npos);
}

TEST_F(ReceiverFixture, WrongSizesBanksAndKindsAreRefusedBeforeTheReceiver) {
  struct Case {
    const char* what;
    Bytes message;
  } cases[] = {
      {"short program", Dump(CURPROGDUMP, {0}, Bytes(kProgramSize - 7, 1))},
      {"long program", Dump(CURPROGDUMP, {0}, Bytes(kProgramSize + 1, 1))},
      {"program bank E on a Q70", Dump(PROGDUMP, {0, 0x14, 0}, Bytes(kProgramBankSize, 1))},
      {"program kind 3", Dump(PROGDUMP, {0, 0x30, 0}, Bytes(kProgramSize, 1))},
      {"combination bank 3", Dump(COMBIDUMP, {0, 0x23, 1}, Bytes(kCombiSize, 1))},
      {"kit 40", Dump(DRUMKITDUMP, {1, 40, 0}, Bytes(kDrumKitSize, 1))},
      {"pattern 251", Dump(ARPPATDUMP, {0x40, 1, 123}, Bytes(kArpPatternSize, 1))},
      {"set 64", Dump(EXTCTRLDUMP, {1, 64, 0}, Bytes(kExtControlSetSize, 1))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    matcher.done.clear();
    Feed(c.message);
    ASSERT_EQ(matcher.done.size(), 1u);
    EXPECT_EQ(matcher.done[0].result, QE_FAIL);
  }
  EXPECT_TRUE(rec.Calls().empty());
  EXPECT_EQ(rec.Image(), Bytes(kImageSize, 0));
}

// The trace of a dump of the wrong size names the size that really came.
TEST_F(ReceiverFixture, AWrongSizeIsTracedWithTheSizeReceived) {
  for (const uint32_t size : {kProgramSize - 7, kProgramSize + 1, kProgramSize + 70}) {
    const std::string trace = TestSupport::CaptureTrace([&] { Feed(Dump(CURPROGDUMP, {0}, Bytes(size, 1))); });
    EXPECT_NE(trace.find("size incorrect, expected=444 actual=" + std::to_string(size) + "\n"), std::string::npos)
        << trace;
  }
}

TEST_F(ReceiverFixture, AllAndOneAreToldApart) {
  Feed(Dump(PROGDUMP, {0, 0x00, 0}, Bytes(AllProgramsSize(kModelQ70), 2)));
  Feed(Dump(COMBIDUMP, {0, 0x12, 0}, Bytes(kCombiBankSize, 3)));
  Feed(Dump(MULTIDUMP, {1, 5, 0}, Bytes(kMultiSize, 4)));
  Feed(Dump(ARPPATDUMP, {0, 0, 0}, Bytes(kAllArpPatternsSize, 5)));
  EXPECT_EQ(rec.Calls(),
            (std::vector<std::string>{"ProgDump -1 -1", "CombiDump 2 -1", "MultiDump 5", "ArpPatternDump -1"}));
}

TEST_F(ReceiverFixture, OthersChannelsAndForeignMessagesAreDroppedOnce) {
  const std::string trace = TestSupport::CaptureTrace([&] {
    Feed(Dump(CURPROGDUMP, {0}, Program(1), 4));  // another channel
    Feed({0xF0, 0x43, 0x10, 0x4C, 0, 0, 0x7E, 0, 0xF7});
  });
  EXPECT_TRUE(rec.Calls().empty());
  EXPECT_TRUE(matcher.done.empty());
  size_t lines = 0;
  for (size_t at = trace.find("unhandled SysEx"); at != std::string::npos; at = trace.find("unhandled SysEx", at + 1))
    ++lines;
  EXPECT_EQ(lines, 2u);
}

TEST_F(ReceiverFixture, IdentityRepliesCountOnlyWhileOneIsWanted) {
  const Bytes reply{0xF0, 0x7E, 0x09, 0x06, 0x02, 0x42, 0x7A, 0, 1, 0, 1, 0, 0, 0, 0xF7};
  Feed(reply);
  EXPECT_EQ(receiver.State().globalChannel, 3);
  matcher.identityWanted = true;
  Feed({0xF0, 0x7E, 0x09, 0x06, 0x02, 0x42, 0x7A, 0, 9, 0, 1, 0, 0, 0, 0xF7});  // a Q60
  Feed({0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x42, 0x7A, 0, 1, 0, 1, 0, 0, 0, 0xF7});  // device id 7F
  EXPECT_EQ(receiver.State().globalChannel, 3);
  EXPECT_TRUE(matcher.done.empty());
  Feed(reply);
  EXPECT_EQ(receiver.State().globalChannel, 9);
  EXPECT_EQ(receiver.State().identity.MemberCode(), 1);
  ASSERT_EQ(matcher.done.size(), 1u);
}

TEST_F(ReceiverFixture, ALongMessageIsCappedAndALargeDumpIsAnnounced) {
  Bytes junk{0xF0, 0x42, 0x33, 0x7A, 0x7F};
  junk.resize(5000, 0x11);
  const std::string trace = TestSupport::CaptureTrace([&] { Feed(junk); });
  EXPECT_NE(trace.find("SysEx too long"), std::string::npos);
  EXPECT_TRUE(receiver.IsAssembling(10000));
  Feed({0xF7});
  EXPECT_FALSE(receiver.IsAssembling(10000));
  EXPECT_TRUE(matcher.done.empty());

  const Bytes bank = Dump(PROGDUMP, {0, 0x11, 0}, Bytes(kProgramBankSize, 9));
  Feed(Bytes(bank.begin(), bank.begin() + 2000));
  ASSERT_EQ(matcher.large.size(), 1u);
  EXPECT_TRUE(receiver.WhileAssembling(matcher.large[0], [](const uint8_t* h, size_t n, uint32_t expected) {
    EXPECT_EQ(Bytes(h, h + n), (Bytes{0xF0, 0x42, 0x33, 0x7A, PROGDUMP, 0, 0x11, 0}));
    EXPECT_EQ(expected, 64960u);
  }));
  Feed(Bytes(bank.begin() + 2000, bank.end()));
  EXPECT_FALSE(receiver.WhileAssembling(matcher.large[0], [](const uint8_t*, size_t, uint32_t) {}));
  EXPECT_EQ(rec.Calls(), (std::vector<std::string>{"ProgDump 1 -1"}));
}

TEST_F(ReceiverFixture, ProgramChangesDeriveTheBankFromTheBankSelect) {
  receiver.UpdateState([](LinkState& s) {
    s.mode = kModeProgramPlay;
    s.bankMapGM = true;
  });
  struct Case {
    uint8_t msb, lsb;
    const char* call;
  } cases[] = {{63, 3, "ProgramChange 3 10"}, {0, 3, "ProgramChange 0 10"}, {121, 0, "ProgramChange 4 10"},
               {120, 0, "ProgramChange 5 10"}};
  for (const auto& c : cases) {
    const uint8_t cc0[] = {0xB3, 0, c.msb}, cc32[] = {0xB3, 32, c.lsb}, pc[] = {0xC3, 10};
    receiver.OnShortData(0, cc0, 3);
    receiver.OnShortData(0, cc32, 3);
    receiver.OnShortData(0, pc, 2);
    EXPECT_EQ(rec.Calls()[rec.Calls().size() - 2], c.call);
  }
  EXPECT_EQ(receiver.State().program[0], 5);
  const uint8_t otherChannel[] = {0xC4, 1};
  receiver.OnShortData(0, otherChannel, 2);
  EXPECT_EQ(rec.Calls().back(), "MIDI 196 1 -1");  // passed on, not taken as a selection
}

}  // namespace
}  // namespace Q27Q0
