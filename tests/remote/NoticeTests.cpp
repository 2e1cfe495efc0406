// Notices from the MIDI input thread while the window thread is not pumped: what only
// the latest value matters for arrives once with that value, the rest is bounded.
#include <gtest/gtest.h>

#include <thread>

#include "synth/NoticeCoalescer.h"
#include "tests/remote/RemoteFixture.h"

namespace RemoteTest {
namespace {

using Notices = RemoteFixture;

TEST_F(Notices, AFloodWhileTheWindowThreadIsBusyArrivesCoalescedAndBounded) {
  MakeConnected();
  Settle();
  sink_.events.clear();
  auto* input = dynamic_cast<IRemoteMIDICallback*>(synth_.get());
  ASSERT_NE(input, nullptr);
  // As the MIDI input thread delivers them; nobody pumps this thread meanwhile.
  std::thread feeder([&] {
    const auto send = [&](std::initializer_list<uint8_t> m) {
      input->OnRcvMIDIMessage(nullptr, 0, m.begin(), static_cast<uint32_t>(m.size()));
    };
    for (int i = 0; i < 200000; ++i) {
      send({0xF8});
      if (i % 50 == 0) send({0xFE});
      if (i % 10 == 0) send({0xB3, 11, uint8_t(i / 10 % 128)});
      if (i % 100 == 0) send({0x93, 60, 100});
    }
    send({0xB3, 11, 5});
    send({0xB3, 12, 6});
  });
  feeder.join();
  Settle();
  size_t clocks = 0, sensing = 0, notes = 0;
  std::vector<std::pair<int, int>> controllers;
  for (const auto& e : sink_.events) {
    if (e.code != AM_MIDIMESSAGE) continue;
    if (e.a == 0xF8) ++clocks;
    if (e.a == 0xFE) ++sensing;
    if (e.a == 0x93) ++notes;
    if (e.a == 0xB3) controllers.emplace_back(e.b, e.c);
  }
  EXPECT_EQ(clocks, 1u);
  EXPECT_EQ(sensing, 1u);
  EXPECT_EQ(controllers, (std::vector<std::pair<int, int>>{{11, 5}, {12, 6}})) << "the latest value of each";
  EXPECT_EQ(notes, size_t(CNoticeCoalescer::kMaxQueuedMessages));

  // Taken as they come once the thread is pumped again.
  sink_.events.clear();
  for (int i = 0; i < 3; ++i) {
    const uint8_t clock = 0xF8;
    std::thread([&] { input->OnRcvMIDIMessage(nullptr, 0, &clock, 1); }).join();
    Settle();
  }
  EXPECT_EQ(sink_.Count(AM_MIDIMESSAGE), 3u);
}

}  // namespace
}  // namespace RemoteTest
