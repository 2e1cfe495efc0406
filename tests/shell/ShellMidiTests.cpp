// MIDI from the host's track to the instrument: time stamps, the setup's latency, bank
// and program selections read for the instrument's mode, bypass and silence.
#include <chrono>

#include "synth/image/DataImageLayout.h"
#include "synth/link/SysExMessages.h"
#include "tests/shell/ShellFixture.h"

namespace ShellTest {
namespace {

using ShellMidi = ShellFixture;
using namespace Q27Q0;
using Clock = std::chrono::steady_clock;

constexpr uint8_t kCC = 0xB0 | kGlobalChannel;
constexpr uint8_t kPC = 0xC0 | kGlobalChannel;
constexpr uint8_t kNoteOn = 0x90 | kGlobalChannel;

uint64_t NowMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

TEST_F(ShellMidi, EventsAreSentAtTheirFrameWithTheSetupsLatency) {
  StoreSetting("MidiLatency", 10);
  ASSERT_TRUE(LoadAndConnect());
  const Bytes now = {kNoteOn, 60, 100}, later = {kNoteOn, 62, 100};
  // 22050 frames at 44100 Hz: half a second after the block began.
  const uint64_t blockMs = NowMs();
  std::thread audio([&] {
    std::vector<VstMidiEvent> events(2);
    for (int i = 0; i < 2; ++i) {
      events[i].type = kVstMidiType;
      events[i].deltaFrames = i == 0 ? 0 : 22050;
      for (int b = 0; b < 3; ++b) events[i].midiData[b] = static_cast<char>((i == 0 ? now : later)[b]);
    }
    host_.SendEvents({reinterpret_cast<VstEvent*>(&events[0]), reinterpret_cast<VstEvent*>(&events[1])});
    host_.ProcessReplacing(22051);
  });
  audio.join();
  ASSERT_TRUE(WaitForMessage(now));
  const uint64_t firstMs = NowMs();
  EXPECT_GE(firstMs, blockMs + 10) << "the latency of the setup comes first";
  if (firstMs < blockMs + 400) {
    EXPECT_EQ(CountReceived(later), 0u) << "sent before its frame";
  }
  ASSERT_TRUE(WaitForMessage(later));
  EXPECT_GE(NowMs(), blockMs + 500 + 10);
  const auto received = ShortReceived();
  EXPECT_EQ(received[received.size() - 2], now);
  EXPECT_EQ(received.back(), later);
}

TEST_F(ShellMidi, ProgramChangesOnTheGlobalChannelSelectTheSoundForTheMode) {
  // Each case: what the host sends on the global channel, and the selection the plug-in
  // then sends to the instrument (bank select MSB, LSB, program). Bank selects are
  // remembered from one case to the next, as the plug-in keeps them until the mode changes.
  struct Case {
    const char* what;
    std::vector<Bytes> host;
    uint8_t msb, lsb, program;
  };
  const Case cases[] = {
      {"no bank select keeps the current bank", {{kPC, 11}}, 0, 2, 11},
      {"MSB 0 LSB 1", {{kCC, 0, 0}, {kCC, 32, 1}, {kPC, 5}}, 0, 1, 5},
      {"the remembered bank", {{kPC, 6}}, 0, 1, 6},
      {"MSB 121: the first GM bank", {{kCC, 0, 121}, {kCC, 32, 0}, {kPC, 7}}, 121, 0, 7},
      {"MSB 120: the drum bank", {{kCC, 0, 120}, {kPC, 9}}, 120, 0, 9},
      {"MSB 63 without the GM bank map: bank A", {{kCC, 0, 63}, {kCC, 32, 2}, {kPC, 1}}, 0, 0, 1},
  };
  AddInstrument(kModeProgramPlay);
  sim_->flags = 0;  // bank map off
  sim_->program[0] = 2, sim_->program[1] = 0;
  LoadAndStart();
  ASSERT_GT(sim_->CountFunction(Q27Q0::ALLDUMPREQUEST), 0u);
  for (const Case& c : cases) {
    sim_->ClearReceived();
    BlockWith(c.host);
    const Bytes pc = {kPC, c.program};
    ASSERT_TRUE(WaitForMessage(pc)) << c.what;
    const std::vector<Bytes> expected = {{kCC, 0, c.msb}, {kCC, 32, c.lsb}, pc};
    EXPECT_EQ(ShortReceived(), expected) << c.what << ": nothing of the host's own messages is passed on";
    EXPECT_EQ(host_.Dispatch(effGetProgram), c.program) << c.what;
  }
}

TEST_F(ShellMidi, InCombinationModeTheLSBNamesTheBank) {
  AddInstrument(kModeCombiPlay);
  sim_->flags = 0;  // bank map off
  LoadAndStart();
  sim_->ClearReceived();
  BlockWith({{kCC, 0, 0}, {kCC, 32, 1}, {kPC, 3}});
  ASSERT_TRUE(WaitForMessage({kPC, 3}));
  EXPECT_EQ(ShortReceived(), (std::vector<Bytes>{{kCC, 0, 0}, {kCC, 32, 1}, {kPC, 3}}));
  EXPECT_EQ(sim_->combi[0], 1);
  EXPECT_EQ(sim_->combi[1], 3);
}

TEST_F(ShellMidi, InMultiModeSelectionsGoToTheTracksAndOnToTheInstrument) {
  ASSERT_TRUE(LoadAndConnect(kModeMulti));
  // Every channel, the global one too: the tracks listening on it take the selection,
  // and the instrument gets the messages as they are.
  for (uint8_t channel : {uint8_t(kGlobalChannel), uint8_t(2)}) {
    const std::vector<Bytes> host = {{static_cast<uint8_t>(0xB0 | channel), 0, 0},
                                     {static_cast<uint8_t>(0xB0 | channel), 32, 1},
                                     {static_cast<uint8_t>(0xC0 | channel), 5}};
    sim_->ClearReceived();
    BlockWith(host);
    ASSERT_TRUE(WaitForMessage(host.back())) << int(channel);
    EXPECT_EQ(ShortReceived(), host) << int(channel);
  }
}

TEST_F(ShellMidi, OtherMessagesAndChannelsArePassedOnUnchangedInOrder) {
  ASSERT_TRUE(LoadAndConnect());
  const uint8_t other = (kGlobalChannel + 1) & 0x0F;
  const std::vector<Bytes> host = {
      {kNoteOn, 60, 100},                      // a note
      {kCC, 0, 0},                             // consumed: the global channel's bank select
      {static_cast<uint8_t>(0xB0 | other), 0, 3},  // another channel's bank select goes on
      {static_cast<uint8_t>(0xC0 | other), 4},     // and its program change
      {kCC, 7, 90},                            // other controllers go on
      {0xE0 | kGlobalChannel, 0, 64},          // pitch bend
      {0xF8},                                  // clock
  };
  sim_->ClearReceived();
  BlockWith(host);
  ASSERT_TRUE(WaitForMessage({0xF8}));
  std::vector<Bytes> expected = host;
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(ShortReceived(), expected);
}

TEST_F(ShellMidi, BypassStopsTheHostsMessagesOnly) {
  ASSERT_TRUE(LoadAndConnect());
  EXPECT_EQ(host_.Dispatch(effSetBypass, 0, 1), 0) << "the answer is always false";
  sim_->ClearReceived();
  BlockWith({{kNoteOn, 60, 100}});
  host_.Dispatch(effSetBypass, 0, 0);
  BlockWith({{kNoteOn, 61, 100}});
  ASSERT_TRUE(WaitForMessage({kNoteOn, 61, 100}));
  EXPECT_EQ(CountReceived({kNoteOn, 60, 100}), 0u);
}

TEST_F(ShellMidi, EveryBlockIsSilentAndTakesBadEventListsInStride) {
  LoadAndStart();
  for (VstInt32 frames : {1, 64, 4096}) {
    const auto out = Block(frames);
    ASSERT_EQ(out.size(), 2u);
    for (const auto& channel : out)
      for (float sample : channel) ASSERT_EQ(sample, 0.0f);
  }
  EXPECT_EQ(host_.Dispatch(effProcessEvents, 0, 0, nullptr), 1);
  VstEvents none{};
  none.numEvents = -5;
  EXPECT_EQ(host_.Dispatch(effProcessEvents, 0, 0, &none), 1);
  VstEvents holes{};
  holes.numEvents = 2;
  EXPECT_EQ(host_.Dispatch(effProcessEvents, 0, 0, &holes), 1);
  EXPECT_EQ(host_.SendSysex({0xF0, 0x42, 0xF7}), 1) << "other kinds of events are ignored";
  host_.Dispatch(effSetSampleRate, 0, 0, nullptr, 0.0f);
  host_.SendMidi({kNoteOn, 60, 1}, -20);
  Block();
}

TEST_F(ShellMidi, AFullQueueDropsTheNewestMessages) {
  ASSERT_TRUE(LoadAndConnect());
  sim_->ClearReceived();
  std::vector<Bytes> many;
  for (int i = 0; i < 1100; ++i) many.push_back({kNoteOn, static_cast<uint8_t>(i & 0x7F), static_cast<uint8_t>(1 + i / 128)});
  BlockWith(many);
  ASSERT_TRUE(WaitForMessage(many[1023]));
  EXPECT_EQ(CountReceived(many[1024]), 0u);
  EXPECT_EQ(ShortReceived().size(), 1024u);
}

}  // namespace
}  // namespace ShellTest
