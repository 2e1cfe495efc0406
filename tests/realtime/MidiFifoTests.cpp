// The lock-free FIFO between one pushing and one popping thread: order, the full ring,
// index wrap-around, and a long run across two threads where nothing is lost,
// duplicated or reordered.
#include <gtest/gtest.h>

#include <thread>

#include "editor/shell/MidiFifo.h"

namespace {

TEST(MidiFifo, KeepsOrderDropsTheNewestWhenFullAndWrapsAround) {
  CMidiFifo fifo(5);
  ASSERT_EQ(fifo.Capacity(), 8u) << "rounded up to a power of two";
  MidiFifoEntry e{};
  EXPECT_FALSE(fifo.Pop(&e));
  // Many rounds, so that both indexes pass the ring's end again and again.
  for (int round = 0; round < 100; ++round) {
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(fifo.Push(0x90, uint8_t(i), uint8_t(round), i));
    EXPECT_FALSE(fifo.Push(0x80, 0, 0, 99)) << "full";
    for (int i = 0; i < 8; ++i) {
      ASSERT_TRUE(fifo.Pop(&e));
      EXPECT_EQ(e.data1, i);
      EXPECT_EQ(e.data2, round);
      EXPECT_EQ(e.time, i);
    }
    EXPECT_FALSE(fifo.Pop(nullptr));
    ASSERT_TRUE(fifo.Push(0xB0, 1, 2, 3));
    ASSERT_TRUE(fifo.Pop(nullptr)) << "a pop without a target still takes the entry";
  }
}

TEST(MidiFifo, TwoThreadsLoseNothingAndKeepTheOrder) {
  CMidiFifo fifo(64);
  constexpr int32_t kCount = 500000;
  std::thread producer([&] {
    for (int32_t i = 0; i < kCount;) {
      if (fifo.Push(uint8_t(0x90 | (i & 0x0F)), uint8_t(i & 0x7F), uint8_t((i >> 7) & 0x7F), i)) ++i;
      else std::this_thread::yield();
    }
  });
  int32_t next = 0;
  bool ordered = true;
  MidiFifoEntry e{};
  while (next < kCount) {
    if (!fifo.Pop(&e)) continue;
    ordered = ordered && e.time == next && e.status == uint8_t(0x90 | (next & 0x0F)) && e.data1 == (next & 0x7F) &&
              e.data2 == ((next >> 7) & 0x7F);
    ++next;
  }
  producer.join();
  EXPECT_TRUE(ordered);
  EXPECT_FALSE(fifo.Pop(&e)) << "nothing more than was pushed";
}

}  // namespace
