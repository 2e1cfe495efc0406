// The pace of output towards a hardware port: the kernel's 4,096-byte buffer never holds
// more than it can take, and the bytes leave at 31,250 baud.
#include <gtest/gtest.h>

#include <vector>

#include "base/WirePacer.h"

namespace {

using MIDIIO_ALSA::CWirePacer;
constexpr uint64_t kByte = CWirePacer::kMicrosPerByte;

TEST(WirePacer, AnIdleWireTakesAPieceAtOnceAndEmptiesAtTheBaudRate) {
  CWirePacer pacer;
  EXPECT_EQ(pacer.WaitBefore(1000, 1024), 0u);
  EXPECT_EQ(pacer.Written(1000, 1024), 1000 + 1024 * kByte);
  EXPECT_EQ(pacer.Backlog(1000), 1024u);
  EXPECT_EQ(pacer.Backlog(1000 + 24 * kByte), 1000u);
  EXPECT_EQ(pacer.Backlog(1000 + 1024 * kByte), 0u);
  // 3,125 bytes a second.
  EXPECT_EQ(pacer.Written(5'000'000, 3125), 6'000'000u);
}

// Long messages in the link's pieces of at most 1,024 bytes, each written as soon as the
// pacer allows: the buffer never overflows, and the last byte leaves when the wire has
// carried them all.
TEST(WirePacer, LongMessagesWrittenAsFastAsAllowedNeverOverflowTheBuffer) {
  const struct {
    const char* what;
    uint32_t total;
  } cases[] = {{"a program", 510}, {"a drum kit", 4700}, {"a bank", 73000}, {"all data", 1'028'000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CWirePacer pacer;
    uint64_t now = 0;
    uint64_t leaves = 0;
    uint32_t most = 0;
    for (uint32_t sent = 0; sent < c.total;) {
      const uint32_t piece = std::min<uint32_t>(1024, c.total - sent);
      now += pacer.WaitBefore(now, piece);
      ASSERT_LE(pacer.Backlog(now) + piece, CWirePacer::kPortBufferBytes) << sent;
      leaves = pacer.Written(now, piece);
      most = std::max(most, pacer.Backlog(now));
      sent += piece;
    }
    EXPECT_EQ(leaves, uint64_t{c.total} * kByte);
    EXPECT_LE(most, CWirePacer::kPortBufferBytes);
  }
}

TEST(WirePacer, WaitsAreWhatTheBacklogLeavesRoomFor) {
  const struct {
    uint32_t backlog, piece;
    uint64_t wait;
  } cases[] = {
      {0, 1024, 0},
      {3072, 1024, 0},                  // fits exactly
      {3073, 1024, 1 * kByte},          // one byte too many
      {4096, 3, 3 * kByte},             // a short message behind a full buffer
      {4096, 1024, 1024 * kByte},
      {100, 5000, 100 * kByte},         // larger than the buffer: the wire must be empty
  };
  for (const auto& c : cases) {
    CWirePacer pacer;
    pacer.Written(0, c.backlog);
    EXPECT_EQ(pacer.WaitBefore(0, c.piece), c.wait) << c.backlog << " + " << c.piece;
  }
}

// Short messages between the pieces take their place on the wire too.
TEST(WirePacer, ShortMessagesQueueBehindTheLongOnes) {
  CWirePacer pacer;
  pacer.Written(0, 1024);
  EXPECT_EQ(pacer.Written(10, 3), (1024 + 3) * kByte);
  EXPECT_EQ(pacer.WaitBefore(10, 1024), 0u);
  pacer.Written(10, 1024);
  pacer.Written(10, 1024);
  EXPECT_EQ(pacer.WaitBefore(10, 1024), (3 * 1024 + 3) * kByte - 10 - 3072 * kByte);
}

}  // namespace
