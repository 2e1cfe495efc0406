#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "synth/image/SynthMode.h"
#include "synth/link/SevenBitPlain.h"
#include "synth/link/SevenBitWide.h"
#include "synth/link/SysExMessages.h"

namespace Q27Q0 {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

TEST(SignedValues, FourteenBitsHighFirst) {
  struct Case {
    int value;
    uint8_t high, low;
  } cases[] = {{-1, 0x7F, 0x7F}, {100, 0x00, 0x64}, {200, 0x01, 0x48}, {-64, 0x7F, 0x40},
               {8191, 0x3F, 0x7F}, {-8192, 0x40, 0x00}, {0, 0, 0}};
  for (const auto& c : cases) {
    uint8_t h, l;
    Put14(c.value, &h, &l);
    EXPECT_EQ(h, c.high) << c.value;
    EXPECT_EQ(l, c.low) << c.value;
    EXPECT_EQ(Get14(c.high, c.low), c.value);
  }
}

// The plain codec, group by group: the definition the fast paths are held against.
Bytes PackPlain(const Bytes& data) {
  Bytes packed(PackedSize(data.size()));
  for (size_t at = 0, to = 0; at < data.size(); at += 7, to += 8)
    PackGroupPlain(data.data() + at, std::min<size_t>(7, data.size() - at), packed.data() + to);
  return packed;
}

TEST(SevenBitPacking, GroupsOfSevenBehindATopBitsByte) {
  const Bytes data{0x80, 0x01, 0xFF};
  const Bytes packed{0x05, 0x00, 0x01, 0x7F};
  EXPECT_EQ(PackPlain(data), packed);
  Bytes unpacked(3);
  UnpackGroupPlain(packed.data(), 3, unpacked.data());
  EXPECT_EQ(unpacked, data);
  EXPECT_EQ(Pack7(data.data(), data.size()), packed);
  EXPECT_EQ(PackedSize(444), 508u);
  EXPECT_EQ(DumpMessageSize(6, 444), 515u);
  struct Case {
    size_t raw, packed;
  } sizes[] = {{0, 0}, {1, 2}, {6, 7}, {7, 8}, {8, 10}, {14, 16}, {544, 622}, {1220, 1395}, {850, 972},
               {56832, 64951}, {227328, 259804}, {284160, 324755}, {838034, 957754}, {897426, 1025630}};
  for (const auto& c : sizes) {
    EXPECT_EQ(PackedSize(c.raw), c.packed) << c.raw;
    EXPECT_EQ(UnpackedSize(c.packed), c.raw) << c.raw;
  }
}

TEST(SevenBitPacking, RoundTripsWhateverThePiecesAre) {
  for (size_t n : {0u, 1u, 5u, 6u, 7u, 8u, 13u, 15u, 444u, 544u}) {
    const Bytes data = RandomBytes(n, static_cast<unsigned>(n));
    const Bytes packed = Pack7(data.data(), n);
    for (uint8_t b : packed) ASSERT_LT(b, 0x80);
    EXPECT_EQ(Unpack7(packed.data(), packed.size()), data) << n;
    // Packing into small rooms and unpacking in small pieces gives the same bytes.
    for (size_t room : {1u, 3u, 7u, 8u, 9u, 1024u}) {
      C7BitPackStream stream(data.data(), n);
      Bytes streamed;
      uint8_t buf[1024];
      while (!stream.Done()) {
        const size_t got = stream.Read(buf, room);
        ASSERT_GT(got, 0u);
        streamed.insert(streamed.end(), buf, buf + got);
      }
      EXPECT_EQ(streamed, packed) << n << " in rooms of " << room;
      C7BitUnpacker u;
      u.Reset(n);
      for (size_t at = 0; at < packed.size(); at += room) u.Feed(packed.data() + at, std::min(room, packed.size() - at));
      u.Finish();
      EXPECT_EQ(Bytes(u.Data().begin(), u.Data().end()), data);
    }
  }
}

TEST(SevenBitPacking, EveryLengthPacksAsThePlainCodec) {
  // Lengths around every step of the wide and the word codecs.
  for (size_t n = 0; n < 120; ++n) {
    const Bytes data = RandomBytes(n, static_cast<unsigned>(1000 + n));
    const Bytes expected = PackPlain(data);
    ASSERT_EQ(Pack7(data.data(), n), expected) << n;
    ASSERT_EQ(Unpack7(expected.data(), expected.size()), data) << n;
  }
}

TEST(SevenBitPacking, TheWideCodecsAreThePlainOneOnWholeGroups) {
  // Exactly the groups' bytes readable, so that no group may load past its own.
  for (size_t groups = 0; groups < 20; ++groups) {
    const Bytes data = RandomBytes(7 * groups, static_cast<unsigned>(groups));
    const Bytes expected = PackPlain(data);
    Bytes packed(8 * groups);
    PackGroupsWide(data.data(), data.size(), packed.data(), groups);
    ASSERT_EQ(packed, expected) << groups;
    Bytes unpacked(7 * groups);
    UnpackGroupsWide(packed.data(), unpacked.data(), groups);
    ASSERT_EQ(unpacked, data) << groups;
  }
}

TEST(SevenBitPacking, UnpackingStopsAtTheCap) {
  const Bytes data = RandomBytes(100, 1);
  const Bytes packed = Pack7(data.data(), data.size());
  C7BitUnpacker u;
  u.Reset(50);
  u.Feed(packed.data(), packed.size());
  u.Finish();
  EXPECT_EQ(Bytes(u.Data().begin(), u.Data().end()), Bytes(data.begin(), data.begin() + 50));
  EXPECT_TRUE(u.Overflow());
}

TEST(Requests, BytesFlagsAndSizesOfEveryRequest) {
  const CSysExBuilder q70(5, kModelQ70), q60(5, kModelQ60);
  const uint32_t wr = SX_SEND | SX_WAIT, rx = SX_SEND | SX_WAIT | SX_RXPROGRESS;
  struct Case {
    const char* what;
    SxRequest r;
    Bytes message;
    uint32_t flags, total, expected;
    uint8_t reply;
    int error;
  } cases[] = {
      {"mode", q70.ModeRequest(), {0xF0, 0x42, 0x35, 0x7A, 0x12, 0xF7}, wr, 6, 11, MODEDATA, -1},
      {"cur prog", q70.CurrentDumpRequest(CURPROGDUMPREQUEST), {0xF0, 0x42, 0x35, 0x7A, 0x10, 0, 0xF7}, wr, 7, 515, CURPROGDUMP, LOADERROR},
      {"cur combi", q70.CurrentDumpRequest(CURCOMBIDUMPREQUEST), {0xF0, 0x42, 0x35, 0x7A, 0x19, 0, 0xF7}, wr, 7, 629, CURCOMBIDUMP, LOADERROR},
      {"cur multi", q70.CurrentDumpRequest(CURMULTIDUMPREQUEST), {0xF0, 0x42, 0x35, 0x7A, 0x16, 0, 0xF7}, wr, 7, 1402, CURMULTIDUMP, LOADERROR},
      {"global", q70.CurrentDumpRequest(GLOBALDUMPREQUEST), {0xF0, 0x42, 0x35, 0x7A, 0x0E, 0, 0xF7}, wr, 7, 979, GLOBALDUMP, LOADERROR},
      {"progs all q70", *q70.ProgDumpRequest(-1, -1), {0xF0, 0x42, 0x35, 0x7A, 0x1C, 0, 0, 0, 0xF7}, rx, 9, 259813, PROGDUMP, LOADERROR},
      {"progs all q60", *q60.ProgDumpRequest(-1, -1), {0xF0, 0x42, 0x35, 0x7A, 0x1C, 0, 0, 0, 0xF7}, rx, 9, 324764, PROGDUMP, LOADERROR},
      {"prog bank 2", *q70.ProgDumpRequest(2, -1), {0xF0, 0x42, 0x35, 0x7A, 0x1C, 0x12, 0, 0, 0xF7}, rx, 9, 64960, PROGDUMP, LOADERROR},
      {"prog 1:5", *q70.ProgDumpRequest(1, 5), {0xF0, 0x42, 0x35, 0x7A, 0x1C, 0x21, 5, 0, 0xF7}, wr, 9, 517, PROGDUMP, LOADERROR},
      {"combis", *q70.CombiDumpRequest(-1, -1), {0xF0, 0x42, 0x35, 0x7A, 0x1D, 0, 0, 0, 0xF7}, rx, 9, 238748, COMBIDUMP, LOADERROR},
      {"combi bank", *q70.CombiDumpRequest(2, -1), {0xF0, 0x42, 0x35, 0x7A, 0x1D, 0x12, 0, 0, 0xF7}, rx, 9, 79589, COMBIDUMP, LOADERROR},
      {"combi", *q70.CombiDumpRequest(0, 127), {0xF0, 0x42, 0x35, 0x7A, 0x1D, 0x20, 127, 0, 0xF7}, wr, 9, 631, COMBIDUMP, LOADERROR},
      {"multis", *q70.MultiDumpRequest(-1), {0xF0, 0x42, 0x35, 0x7A, 0x18, 0, 0, 0, 0xF7}, rx, 9, 178478, MULTIDUMP, LOADERROR},
      {"multi", *q70.MultiDumpRequest(9), {0xF0, 0x42, 0x35, 0x7A, 0x18, 1, 9, 0, 0xF7}, wr, 9, 1404, MULTIDUMP, LOADERROR},
      {"kits", *q70.DrumkitDumpRequest(-1), {0xF0, 0x42, 0x35, 0x7A, 0x0D, 0, 0, 0, 0xF7}, rx, 9, 187987, DRUMKITDUMP, LOADERROR},
      {"kit", *q70.DrumkitDumpRequest(39), {0xF0, 0x42, 0x35, 0x7A, 0x0D, 1, 39, 0, 0xF7}, wr, 9, 4709, DRUMKITDUMP, LOADERROR},
      {"patterns", *q70.ArpPatternDumpRequest(-1), {0xF0, 0x42, 0x35, 0x7A, 0x34, 0, 0, 0, 0xF7}, rx, 9, 91804, ARPPATDUMP, LOADERROR},
      {"pattern 250", *q70.ArpPatternDumpRequest(250), {0xF0, 0x42, 0x35, 0x7A, 0x34, 0x40, 1, 122, 0xF7}, wr, 9, 375, ARPPATDUMP, LOADERROR},
      {"sets", *q70.ExtControlDumpRequest(-1), {0xF0, 0x42, 0x35, 0x7A, 0x1E, 0, 0, 0, 0xF7}, rx, 9, 2935, EXTCTRLDUMP, LOADERROR},
      {"set 3", *q70.ExtControlDumpRequest(3), {0xF0, 0x42, 0x35, 0x7A, 0x1E, 1, 0, 3, 0xF7}, wr, 9, 55, EXTCTRLDUMP, LOADERROR},
      {"all q70", q70.AllDumpRequest(), {0xF0, 0x42, 0x35, 0x7A, 0x0F, 0, 0xF7}, rx, 7, 957762, ALLDUMP, LOADERROR},
      {"all q60", q60.AllDumpRequest(), {0xF0, 0x42, 0x35, 0x7A, 0x0F, 0, 0xF7}, rx, 7, 1025638, ALLDUMP, LOADERROR},
      {"prog write", *q70.WriteRequest(PROGWRITEREQUEST, 3, 7), {0xF0, 0x42, 0x35, 0x7A, 0x11, 3, 7, 0xF7}, wr, 8, 8, WRITECOMPLETE, WRITEERROR},
      {"combi write", *q70.WriteRequest(COMBIWRITEREQUEST, 2, 1), {0xF0, 0x42, 0x35, 0x7A, 0x1A, 2, 1, 0xF7}, wr, 8, 8, WRITECOMPLETE, WRITEERROR},
      {"multi write", *q70.WriteRequest(MULTIWRITEREQUEST, 9, 4), {0xF0, 0x42, 0x35, 0x7A, 0x17, 0, 4, 0xF7}, wr, 8, 8, WRITECOMPLETE, WRITEERROR},
      {"mode change", q70.ModeChange(kModeMulti), {0xF0, 0x42, 0x35, 0x7A, 0x4E, 4, 0xF7}, wr, 7, 8, LOADCOMPLETE, LOADERROR},
      {"param", q70.ParameterChange(3, 0x1234, -1), {0xF0, 0x42, 0x35, 0x7A, 0x41, 3, 0, 0x12, 0, 0x34, 0x7F, 0x7F, 0xF7}, wr, 13, 8, LOADCOMPLETE, LOADERROR},
      {"kit param", q70.DrumkitParameterChange(12, 60, 0x20, 0), {0xF0, 0x42, 0x35, 0x7A, 0x53, 12, 60, 0, 0x20, 0, 0, 0xF7}, wr, 12, 8, LOADCOMPLETE, LOADERROR},
      {"pattern step", q70.ArppatParameterChange(200, 7, 3, 100), {0xF0, 0x42, 0x35, 0x7A, 0x6D, 0, 1, 72, 3, 0, 0, 7, 0, 100, 0xF7}, wr, 15, 8, LOADCOMPLETE, LOADERROR},
      {"pattern 5", q70.ArppatParameterChange(2, 5, 9, -2), {0xF0, 0x42, 0x35, 0x7A, 0x6D, 0, 0, 2, 0, 9, 0, 5, 0x7F, 0x7E, 0xF7}, wr, 15, 8, LOADCOMPLETE, LOADERROR},
      {"set param", q70.ExtControlParameterChange(63, 24, 0), {0xF0, 0x42, 0x35, 0x7A, 0x6F, 63, 0, 24, 0, 0, 0xF7}, wr, 11, 8, LOADCOMPLETE, LOADERROR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.r.message, c.message);
    EXPECT_EQ(c.r.flags, c.flags);
    EXPECT_EQ(c.r.transmitTotal, c.total);
    EXPECT_EQ(c.r.expectedSize, c.expected);
    EXPECT_EQ(c.r.replyPattern, (Bytes{0xF0, 0x42, 0x35, 0x7A, c.reply}));
    const Bytes error = c.error < 0 ? Bytes() : Bytes({0xF0, 0x42, 0x35, 0x7A, static_cast<uint8_t>(c.error)});
    EXPECT_EQ(c.r.errorPattern, error);
  }
}

TEST(Requests, UniversalMessages) {
  const SxRequest id = CSysExBuilder::IdentityRequest();
  EXPECT_EQ(id.message, (Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
  EXPECT_EQ(id.replyPattern, (Bytes{0xF0, 0x7E, 0xFF, 0x06, 0x02, 0x42}));
  const CSysExBuilder b(3, kModelQ70);
  EXPECT_EQ(b.MasterVolume(16383).message, (Bytes{0xF0, 0x7F, 3, 0x04, 0x01, 0x7F, 0x7F, 0xF7}));
  EXPECT_EQ(b.MasterVolume(-5).message, (Bytes{0xF0, 0x7F, 3, 0x04, 0x01, 0x7F, 0x7F, 0xF7}));
  EXPECT_EQ(b.MasterVolume(8192).message, (Bytes{0xF0, 0x7F, 3, 0x04, 0x01, 0x00, 0x40, 0xF7}));
  EXPECT_EQ(b.MasterVolume(1).flags, static_cast<uint32_t>(SX_SEND));
}

TEST(Requests, ArgumentsTheInstrumentDoesNotHaveGiveNoRequest) {
  const CSysExBuilder q70(0, kModelQ70), q60(0, kModelQ60);
  EXPECT_FALSE(q70.ProgDumpRequest(4, -1));  // bank E is the Q60's
  EXPECT_TRUE(q60.ProgDumpRequest(4, -1));
  EXPECT_FALSE(q70.CombiDumpRequest(3, 0));
  EXPECT_FALSE(q70.MultiDumpRequest(128));
  EXPECT_FALSE(q70.DrumkitDumpRequest(40));
  EXPECT_FALSE(q70.ArpPatternDumpRequest(251));
  EXPECT_FALSE(q70.ExtControlDumpRequest(64));
  EXPECT_FALSE(q70.WriteRequest(PROGWRITEREQUEST, 0, 128));
  const Bytes prog(kProgramSize);
  EXPECT_FALSE(q70.CurrentDump(CURPROGDUMP, prog.data(), kProgramSize - 1));  // wrong size
  EXPECT_FALSE(q70.ProgDump(0, -1, prog.data(), kProgramSize));
}

TEST(Dumps, HeadersFlagsAndSizesOfEveryDump) {
  const CSysExBuilder q60(2, kModelQ60);
  const Bytes data(AllDataSize(kModelQ60), 0x55);
  const uint32_t wr = SX_SEND | SX_WAIT, tx = SX_SEND | SX_WAIT | SX_TXPROGRESS;
  struct Case {
    const char* what;
    std::optional<SxRequest> r;
    Bytes header;
    uint32_t flags, total;
  } cases[] = {
      {"cur prog", q60.CurrentDump(CURPROGDUMP, data.data(), 444), {0xF0, 0x42, 0x32, 0x7A, 0x40, 0}, wr, 515},
      {"cur combi", q60.CurrentDump(CURCOMBIDUMP, data.data(), 544), {0xF0, 0x42, 0x32, 0x7A, 0x49, 0}, wr, 629},
      {"cur multi", q60.CurrentDump(CURMULTIDUMP, data.data(), 1220), {0xF0, 0x42, 0x32, 0x7A, 0x4A, 0}, wr, 1402},
      {"global", q60.CurrentDump(GLOBALDUMP, data.data(), 850), {0xF0, 0x42, 0x32, 0x7A, 0x51, 0}, wr, 979},
      {"progs", q60.ProgDump(-1, -1, data.data(), 284160), {0xF0, 0x42, 0x32, 0x7A, 0x4C, 1, 0, 0}, tx, 324764},
      {"prog bank", q60.ProgDump(4, -1, data.data(), 56832), {0xF0, 0x42, 0x32, 0x7A, 0x4C, 1, 0x14, 0}, tx, 64960},
      {"prog", q60.ProgDump(4, 9, data.data(), 444), {0xF0, 0x42, 0x32, 0x7A, 0x4C, 1, 0x24, 9}, wr, 517},
      {"combis", q60.CombiDump(-1, -1, data.data(), 208896), {0xF0, 0x42, 0x32, 0x7A, 0x4D, 0, 0, 0}, tx, 238748},
      {"combi", q60.CombiDump(1, 2, data.data(), 544), {0xF0, 0x42, 0x32, 0x7A, 0x4D, 0, 0x21, 2}, wr, 631},
      {"multis", q60.MultiDump(-1, data.data(), 156160), {0xF0, 0x42, 0x32, 0x7A, 0x48, 0, 0, 0}, tx, 178478},
      {"multi", q60.MultiDump(7, data.data(), 1220), {0xF0, 0x42, 0x32, 0x7A, 0x48, 1, 7, 0}, wr, 1404},
      {"kits", q60.DrumkitDump(-1, data.data(), 164480), {0xF0, 0x42, 0x32, 0x7A, 0x52, 0, 0, 0}, tx, 187987},
      {"kit", q60.DrumkitDump(3, data.data(), 4112), {0xF0, 0x42, 0x32, 0x7A, 0x52, 1, 3, 0}, wr, 4709},
      {"patterns", q60.ArpPatternDump(-1, data.data(), 80320), {0xF0, 0x42, 0x32, 0x7A, 0x69, 0, 0, 0}, tx, 91804},
      {"pattern", q60.ArpPatternDump(130, data.data(), 320), {0xF0, 0x42, 0x32, 0x7A, 0x69, 0x40, 1, 2}, wr, 375},
      {"sets", q60.ExtControlDump(-1, data.data(), 2560), {0xF0, 0x42, 0x32, 0x7A, 0x6E, 0, 0, 0}, tx, 2935},
      {"set 3", q60.ExtControlDump(3, data.data(), 40), {0xF0, 0x42, 0x32, 0x7A, 0x6E, 1, 3, 0}, wr, 55},
      {"all", q60.AllDump(data.data(), 897426), {0xF0, 0x42, 0x32, 0x7A, 0x50, 1, 0}, tx, 1025638},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.r);
    EXPECT_EQ(c.r->message, c.header);
    EXPECT_EQ(c.r->flags, c.flags);
    EXPECT_EQ(c.r->transmitTotal, c.total);
    EXPECT_EQ(c.r->expectedSize, 8u);
    EXPECT_EQ(c.r->payload, data.data());
    EXPECT_EQ(c.r->replyPattern, (Bytes{0xF0, 0x42, 0x32, 0x7A, LOADCOMPLETE}));
    EXPECT_EQ(c.r->errorPattern, (Bytes{0xF0, 0x42, 0x32, 0x7A, LOADERROR}));
  }
}

TEST(Dumps, ReceivedHeadersNameTheirTargetAndSize) {
  struct Case {
    const char* what;
    Bytes header;
    int model, bank, number;
    uint32_t expected;
    bool inRange;
  } cases[] = {
      {"all progs are bank and number -1", {0xF0, 0x42, 0x30, 0x7A, 0x4C, 0, 0x00, 0}, 1, -1, -1, 227328, true},
      {"all progs q60", {0xF0, 0x42, 0x30, 0x7A, 0x4C, 1, 0x00, 0}, 9, -1, -1, 284160, true},
      {"prog bank D", {0xF0, 0x42, 0x30, 0x7A, 0x4C, 0, 0x13, 0}, 1, 3, -1, 56832, true},
      {"prog bank E on q70", {0xF0, 0x42, 0x30, 0x7A, 0x4C, 0, 0x14, 0}, 1, 4, -1, 56832, false},
      {"prog bank 15", {0xF0, 0x42, 0x30, 0x7A, 0x4C, 0, 0x1F, 0}, 9, 15, -1, 56832, false},
      {"one prog", {0xF0, 0x42, 0x30, 0x7A, 0x4C, 0, 0x21, 5}, 1, 1, 5, 444, true},
      {"prog kind 3", {0xF0, 0x42, 0x30, 0x7A, 0x4C, 0, 0x31, 5}, 1, -1, -1, 0, false},
      {"combi bank 3", {0xF0, 0x42, 0x30, 0x7A, 0x4D, 0, 0x13, 0}, 1, 3, -1, 69632, false},
      {"one combi", {0xF0, 0x42, 0x30, 0x7A, 0x4D, 0, 0x22, 127}, 1, 2, 127, 544, true},
      {"one multi", {0xF0, 0x42, 0x30, 0x7A, 0x48, 1, 127, 0}, 1, -1, 127, 1220, true},
      {"all multis", {0xF0, 0x42, 0x30, 0x7A, 0x48, 0, 0, 0}, 1, -1, -1, 156160, true},
      {"kit 40", {0xF0, 0x42, 0x30, 0x7A, 0x52, 1, 40, 0}, 1, -1, 40, 4112, false},
      {"set 63", {0xF0, 0x42, 0x30, 0x7A, 0x6E, 1, 63, 0}, 1, -1, 63, 40, true},
      {"set 64", {0xF0, 0x42, 0x30, 0x7A, 0x6E, 1, 64, 0}, 1, -1, 64, 40, false},
      {"pattern 250", {0xF0, 0x42, 0x30, 0x7A, 0x69, 0x40, 1, 122}, 1, -1, 250, 320, true},
      {"pattern 16383", {0xF0, 0x42, 0x30, 0x7A, 0x69, 0x40, 0x7F, 0x7F}, 1, -1, 16383, 320, false},
      {"all patterns", {0xF0, 0x42, 0x30, 0x7A, 0x69, 0x3F, 0, 0}, 1, -1, -1, 80320, true},
      {"all data", {0xF0, 0x42, 0x30, 0x7A, 0x50, 1, 0}, 1, -1, -1, 838034, true},
      {"current prog", {0xF0, 0x42, 0x30, 0x7A, 0x40, 0}, 1, -1, -1, 444, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DumpTarget t = ReadDumpTarget(c.header.data(), static_cast<uint32_t>(c.header.size()), c.model);
    EXPECT_EQ(DumpHeaderLength(c.header[4]), c.header.size());
    EXPECT_EQ(t.bank, c.bank);
    EXPECT_EQ(t.number, c.number);
    EXPECT_EQ(t.expectedSize, c.expected);
    EXPECT_EQ(t.inRange, c.inRange);
  }
}

TEST(Texts, ModeNamesAndReasons) {
  EXPECT_EQ(ModeName(2), "PROGPLAY");
  EXPECT_EQ(ModeName(6), "GLOBAL");
  EXPECT_EQ(ModeName(5), "0x05");
  EXPECT_EQ(ModeName(255), "0xFF");
  EXPECT_STREQ(LoadErrorText(3), "Rcv: LOADERROR - Memory over flow (code %u)\n");
  EXPECT_STREQ(WriteErrorText(0x40), "Rcv: WRITEERROR - Another type error (code %u)\n");
  EXPECT_STREQ(WriteErrorText(3), "Rcv: WRITEERROR - Undefined type error (code %u)\n");
  EXPECT_STREQ(FormatErrorText(1), "Rcv: FORMATERROR - Received Function code is not registered (code %u)\n");
}

}  // namespace
}  // namespace Q27Q0
