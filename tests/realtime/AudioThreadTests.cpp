// The plug-in's calls on the host's audio thread (events, blocks, automation) take no
// lock and allocate nothing, with a real instrument connected and every kind of message
// the shell maps; what they handed over still reaches the instrument.
#include <array>
#include <mutex>

#include "tests/realtime/AudioThreadGuard.h"
#include "tests/shell/ShellFixture.h"

namespace ShellTest {
namespace {

using AudioThread = ShellFixture;

constexpr uint8_t kCC = 0xB0 | kGlobalChannel;
constexpr uint8_t kPC = 0xC0 | kGlobalChannel;
constexpr uint8_t kNoteOn = 0x90 | kGlobalChannel;

TEST(AudioThreadGuard, SeesAllocationsAndLocks) {
  std::mutex lock;
  AudioThreadGuard::Raise();
  { std::lock_guard hold(lock); }
  auto* p = new std::vector<int>(3);
  const AudioThreadGuard::Counts counts = AudioThreadGuard::Lower();
  delete p;
  EXPECT_EQ(counts.locks, 1u);
  EXPECT_GE(counts.allocations, 1u);
}

TEST_F(AudioThread, TakesNoLockAndAllocatesNothing) {
  ASSERT_TRUE(LoadAndConnect());
  AEffect* effect = host_.Effect();
  ASSERT_NE(effect, nullptr);
  const std::vector<Bytes> block = {
      {kNoteOn, 60, 100}, {kCC, 7, 90}, {kCC, 0, 0}, {kCC, 32, 1}, {kPC, 5}, {0xE0 | kGlobalChannel, 0, 64}};
  // Everything the host hands over is made before the guard goes up.
  std::vector<VstMidiEvent> events(block.size());
  struct {
    VstInt32 numEvents;
    VstIntPtr reserved;
    std::array<VstEvent*, 8> events;
  } list{};
  for (size_t i = 0; i < block.size(); ++i) {
    events[i].type = kVstMidiType;
    events[i].byteSize = sizeof events[i] - 2 * sizeof(VstInt32);
    events[i].deltaFrames = static_cast<VstInt32>(i * 10);
    for (size_t b = 0; b < block[i].size(); ++b) events[i].midiData[b] = static_cast<char>(block[i][b]);
    list.events[i] = reinterpret_cast<VstEvent*>(&events[i]);
  }
  list.numEvents = static_cast<VstInt32>(block.size());
  std::vector<float> samples(4 * 512);
  float* inputs[2] = {&samples[0], &samples[512]};
  float* outputs[2] = {&samples[1024], &samples[1536]};

  constexpr int kBlocks = 20;
  std::vector<AudioThreadGuard::Counts> counts(kBlocks);
  std::thread audio([&] {
    for (int i = 0; i < kBlocks; ++i) {
      AudioThreadGuard::Raise();
      effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0.0f);
      effect->processReplacing(effect, inputs, outputs, 512);
      effect->setParameter(effect, i % 12, 0.25f);
      counts[i] = AudioThreadGuard::Lower();
    }
  });
  audio.join();
  for (int i = 0; i < kBlocks; ++i) {
    EXPECT_EQ(counts[i].allocations, 0u) << "block " << i;
    EXPECT_EQ(counts[i].locks, 0u) << "block " << i;
  }
  host_.EditIdle();
  EXPECT_TRUE(WaitForMessage(block[0], kBlocks)) << "the notes were handed on";
  EXPECT_TRUE(WaitForMessage({kPC, 5})) << "the program change reached the instrument through the window thread";
  EXPECT_EQ(host_.Dispatch(effGetProgram), 5);
}

}  // namespace
}  // namespace ShellTest
