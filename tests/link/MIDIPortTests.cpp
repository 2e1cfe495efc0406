#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/ALSAEventCodec.h"
#include "base/MIDIIOCommon.h"
#include "base/MIDIIO_ALSA.h"
#include "base/MIDIIO_Virtual.h"
#include "base/Trace.h"
#include "tests/support/TraceCapture.h"

namespace {

using MIDIIO_Virtual::Side;

// Records what an input delivers and gives every buffer straight back.
class Recorder : public IMIDIInCallback {
 public:
  void OnShortData(IMIDIIn*, uint64_t, const uint8_t* bytes, uint32_t length) override {
    std::lock_guard lock(mutex_);
    shorts_.emplace_back(bytes, bytes + length);
    order_.push_back('s');
    changed_.notify_all();
  }
  void OnLongData(IMIDIIn*, uint64_t, const uint8_t* data, uint32_t count) override {
    std::lock_guard lock(mutex_);
    pieces_.emplace_back(data, data + count);
    sysex_.insert(sysex_.end(), data, data + count);
    order_.push_back('l');
    thread_ = std::this_thread::get_id();
    changed_.notify_all();
  }
  void OnBufferDone(IMIDIIn* port, MIDIInBuffer* buffer) override {
    {
      std::lock_guard lock(mutex_);
      ++done_;
    }
    if (giveBack_) port->AddBuffer(buffer);
    else held_.push_back(buffer);
  }
  // Waits (at most 5 s) until pred holds under the lock.
  template <typename P>
  bool WaitFor(P pred) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), pred);
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::vector<uint8_t>> shorts_, pieces_;
  std::vector<uint8_t> sysex_;
  std::string order_;
  int done_ = 0;
  bool giveBack_ = true;
  std::vector<MIDIInBuffer*> held_;
  std::thread::id thread_;
};

std::vector<uint8_t> SysEx(size_t dataBytes) {
  std::vector<uint8_t> m{0xF0};
  for (size_t i = 0; i < dataBytes; ++i) m.push_back(static_cast<uint8_t>(i & 0x7F));
  m.push_back(0xF7);
  return m;
}

template <typename Port>
MIDIPortDesc DescOf(Port* port, const std::string& name) {
  std::vector<MIDIPortDesc> ports;
  port->EnumPorts(ports);
  for (const auto& p : ports)
    if (p.name == MIDIIO::CutPortName(name)) return p;
  return {};
}

TEST(PortNames, CutTo31CharactersNeverInsideACharacter) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Q70", "Q70"},
      {std::string(31, 'a'), std::string(31, 'a')},
      {std::string(40, 'b'), std::string(31, 'b')},
      {std::string(30, 'c') + "\xC3\xA9", std::string(30, 'c')},  // é would straddle the cut
      {std::string(29, 'd') + "\xC3\xA9", std::string(29, 'd') + "\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(MIDIIO::CutPortName(c.in), c.out) << c.in;
}

TEST(PortNames, DescriptorIsValidOnlyWhileItsIndexKeepsItsName) {
  const std::vector<std::string> names{"A", "Q70 MIDI 1", std::string(40, 'x')};
  const auto descs = MIDIIO::DescribePorts(names);
  ASSERT_EQ(descs.size(), 3u);
  EXPECT_EQ(descs[1].id, (std::vector<uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(descs[2].name, std::string(31, 'x'));
  uint32_t index = 99;
  EXPECT_TRUE(MIDIIO::DescStillValid(descs[2], names, &index));
  EXPECT_EQ(index, 2u);
  MIDIPortDesc shortId{"A", {0, 0, 0}};
  MIDIPortDesc moved{"Q70 MIDI 1", {0, 0, 0, 0}};
  MIDIPortDesc beyond{"A", {7, 0, 0, 0}};
  for (const auto& d : {shortId, moved, beyond}) EXPECT_FALSE(MIDIIO::DescStillValid(d, names, &index));
}

TEST(ShortMessages, LengthFollowsTheStatusByte) {
  struct Case {
    uint8_t status;
    uint32_t length;
  } cases[] = {{0x90, 3}, {0x80, 3}, {0xB5, 3}, {0xE0, 3}, {0xC0, 2}, {0xDF, 2}, {0xF2, 3}, {0xF3, 2},
               {0xF6, 1}, {0xF8, 1}, {0xFA, 1}, {0xFB, 1}, {0xFC, 1}, {0xFE, 1}, {0xFF, 1}, {0xF0, 0},
               {0xF1, 0}, {0xF4, 0}, {0xF5, 0}, {0xF7, 0}, {0xF9, 0}, {0xFD, 0}, {0x40, 0}};
  for (const auto& c : cases) EXPECT_EQ(MIDIIO::ShortMessageLength(c.status), c.length) << std::hex << int(c.status);
}

TEST(InputBufferPool, BuffersAreHandedOnWhenFullAtF7OrAtTheEndOfAPiece) {
  MIDIIO::CInputBufferPool pool;
  ASSERT_TRUE(pool.Build(3, 8));
  std::vector<std::vector<uint8_t>> got;
  std::vector<MIDIInBuffer*> held;
  const auto deliver = [&](MIDIInBuffer* b) {
    got.emplace_back(b->data, b->data + b->recorded);
    held.push_back(b);
  };
  const uint8_t msg[] = {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xF7, 0xF0, 1};
  EXPECT_EQ(pool.Feed(msg, sizeof msg, deliver), sizeof msg);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].size(), 8u);                                // full
  EXPECT_EQ(got[1], (std::vector<uint8_t>{8, 9, 0xF7}));      // ends at F7
  pool.HandOnPartial(deliver);
  EXPECT_EQ(got.back(), (std::vector<uint8_t>{0xF0, 1}));     // end of piece
  EXPECT_EQ(pool.Feed(msg, 4, deliver), 0u);                  // no buffer queued: nothing taken
  EXPECT_TRUE(pool.AddBuffer(held[0]));
  EXPECT_FALSE(pool.AddBuffer(held[0]));                      // already with the port
  MIDIInBuffer stranger;
  EXPECT_FALSE(pool.AddBuffer(&stranger));
  EXPECT_EQ(pool.Feed(msg, 4, deliver), 4u);
}

struct VirtualFixture : ::testing::Test {
  void SetUp() override {
    name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    pair = MIDIIO_Virtual::CreatePortPair(name);
    hostOut.reset(MIDIIO_Virtual::CreateMIDIOut(Side::Host));
    peerIn.reset(MIDIIO_Virtual::CreateMIDIIn(Side::Peer));
    ASSERT_TRUE(hostOut->Open(DescOf(hostOut.get(), name), 4, 1024));
    ASSERT_TRUE(peerIn->Open(DescOf(peerIn.get(), name), &rec, 4, 2048));
  }
  Recorder rec;  // outlives the ports that call it
  std::string name;
  std::shared_ptr<MIDIIO_Virtual::CPortPair> pair;
  std::unique_ptr<IMIDIOut> hostOut;
  std::unique_ptr<IMIDIIn> peerIn;
};

TEST_F(VirtualFixture, DeliversInOrderOnItsOwnThreadInPieces) {
  pair->SetPieceSize(Side::Peer, 100);
  const auto msg = SysEx(2500);
  const uint8_t noteOn[] = {0x90, 60, 100};
  ASSERT_TRUE(hostOut->SendShort(noteOn, 3, 1000));
  for (size_t at = 0; at < msg.size(); at += 1024) {
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(1024, msg.size() - at));
    ASSERT_TRUE(hostOut->SendLong(msg.data() + at, n, 1000));
  }
  const uint8_t clock = 0xF8;
  ASSERT_TRUE(hostOut->SendShort(&clock, 1, 1000));
  ASSERT_TRUE(rec.WaitFor([&] { return rec.shorts_.size() == 2; }));
  std::lock_guard lock(rec.mutex_);
  EXPECT_EQ(rec.sysex_, msg);
  EXPECT_GE(rec.pieces_.size(), 26u);
  for (const auto& p : rec.pieces_) EXPECT_LE(p.size(), 100u);
  EXPECT_EQ(rec.shorts_[0], (std::vector<uint8_t>{0x90, 60, 100}));
  EXPECT_EQ(rec.shorts_[1], (std::vector<uint8_t>{0xF8}));
  EXPECT_EQ(rec.order_.front(), 's');
  EXPECT_EQ(rec.order_.back(), 's');
  EXPECT_NE(rec.thread_, std::this_thread::get_id());
}

TEST_F(VirtualFixture, LongSendsAreRefusedWhenTooLongStalledOrUnplugged) {
  TestSupport::TraceLevelScope trace(2);
  const auto big = SysEx(1023);  // 1025 bytes
  TestSupport::CaptureFd out(1);
  EXPECT_FALSE(hostOut->SendLong(big.data(), 1025, 1000));
  EXPECT_NE(out.Text().find("MIDIOutVirtual: SysEx too long (1024 < 1025)"), std::string::npos);

  pair->SetOutputStalled(Side::Host, true);
  EXPECT_FALSE(hostOut->SendLong(big.data(), 10, 20));  // times out
  pair->SetOutputStalled(Side::Host, false);
  EXPECT_TRUE(hostOut->SendLong(big.data(), 10, 20));

  pair->Unplug();
  EXPECT_FALSE(hostOut->SendLong(big.data(), 10, 20));
  const uint8_t noteOn[] = {0x90, 60, 100};
  EXPECT_FALSE(hostOut->SendShort(noteOn, 3, 20));
  std::vector<MIDIPortDesc> ports;
  hostOut->EnumPorts(ports);
  for (const auto& p : ports) EXPECT_NE(p.name, name);
}

// A wedged port fails each send once; when it drains, it works again without reopening.
TEST_F(VirtualFixture, TimedOutSendsLeaveNoBufferBehind) {
  pair->SetOutputStalled(Side::Host, true);
  const uint8_t piece[] = {0xF0, 1, 0xF7};
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(hostOut->SendLong(piece, 3, 1));
  pair->SetOutputStalled(Side::Host, false);
  EXPECT_TRUE(hostOut->SendLong(piece, 3, 1000));
}

TEST_F(VirtualFixture, ClosingTheInputNeverCallsBackAgain) {
  rec.giveBack_ = false;  // the client keeps every buffer: the rest waits in the cable
  const auto msg = SysEx(3 * 2048);
  for (size_t at = 0; at < msg.size(); at += 1024)
    hostOut->SendLong(msg.data() + at, static_cast<uint32_t>(std::min<size_t>(1024, msg.size() - at)), 1000);
  ASSERT_TRUE(rec.WaitFor([&] { return rec.pieces_.size() == 4; }));
  peerIn->Close();
  const auto seen = rec.pieces_.size();
  EXPECT_FALSE(peerIn->AddBuffer(rec.held_[0]));  // the pool is gone
  EXPECT_EQ(rec.pieces_.size(), seen);
  EXPECT_FALSE(peerIn->IsOpen());
}

TEST(VirtualPorts, ADescriptorFailsOnceItsIndexNamesAnotherPort) {
  auto first = MIDIIO_Virtual::CreatePortPair("VirtualPorts first");
  auto second = MIDIIO_Virtual::CreatePortPair("VirtualPorts second");
  std::unique_ptr<IMIDIOut> out(MIDIIO_Virtual::CreateMIDIOut());
  const MIDIPortDesc desc = DescOf(out.get(), "VirtualPorts second");
  ASSERT_FALSE(desc.id.empty());
  first->Unplug();
  EXPECT_FALSE(out->Open(desc, 4, 1024));
  EXPECT_TRUE(out->Open(DescOf(out.get(), "VirtualPorts second"), 4, 1024));
  Recorder rec;
  std::unique_ptr<IMIDIIn> in1(MIDIIO_Virtual::CreateMIDIIn()), in2(MIDIIO_Virtual::CreateMIDIIn());
  EXPECT_TRUE(in1->Open(DescOf(in1.get(), "VirtualPorts second"), &rec, 2, 64));
  EXPECT_FALSE(in2->Open(DescOf(in2.get(), "VirtualPorts second"), &rec, 2, 64));  // one reader
}

TEST(ALSACodec, EventsBecomeOurBytes) {
  MIDIIO_ALSA::CEventCodec codec;
  ASSERT_TRUE(codec.IsValid());
  struct Case {
    std::vector<uint8_t> bytes;
    bool passed;
  } cases[] = {{{0x93, 60, 100}, true}, {{0xC2, 5}, true},      {{0xB0, 0x7A, 0x7F}, true},
               {{0xE1, 0, 64}, true},   {{0xF8}, true},         {{0xF3, 7}, true},
               {{0xF2, 1, 2}, true}};
  for (const auto& c : cases) {
    snd_seq_event_t ev;
    ASSERT_TRUE(codec.EncodeShort(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &ev)) << int(c.bytes[0]);
    const auto a = codec.Classify(&ev);
    if (!c.passed) {
      EXPECT_EQ(a.kind, MIDIIO_ALSA::InputAction::None);
      continue;
    }
    ASSERT_EQ(a.kind, MIDIIO_ALSA::InputAction::Short) << int(c.bytes[0]);
    EXPECT_EQ(std::vector<uint8_t>(a.bytes, a.bytes + a.length), c.bytes);
  }
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  ev.type = SND_SEQ_EVENT_QFRAME;  // time code quarter frames are not passed on
  ev.data.control.value = 0x12;
  EXPECT_EQ(codec.Classify(&ev).kind, MIDIIO_ALSA::InputAction::None);
  const uint8_t partial[] = {0x90, 60};
  EXPECT_FALSE(codec.EncodeShort(partial, 2, &ev));
  const uint8_t data[] = {0x42, 0x30, 0x7A};  // a middle fragment: neither F0 nor F7
  snd_seq_ev_clear(&ev);
  snd_seq_ev_set_sysex(&ev, sizeof data, const_cast<uint8_t*>(data));
  const auto a = codec.Classify(&ev);
  EXPECT_EQ(a.kind, MIDIIO_ALSA::InputAction::SysEx);
  EXPECT_EQ(a.length, 3u);
  snd_seq_ev_clear(&ev);
  ev.type = SND_SEQ_EVENT_PORT_SUBSCRIBED;
  EXPECT_EQ(codec.Classify(&ev).kind, MIDIIO_ALSA::InputAction::None);
}

TEST(ALSACodec, OnlyRoutablePortsOfOtherProgramsAreListed) {
  const unsigned rd = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
  const unsigned wr = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
  EXPECT_TRUE(MIDIIO_ALSA::IsListedPort(rd, true, false));
  EXPECT_FALSE(MIDIIO_ALSA::IsListedPort(rd, false, false));
  EXPECT_TRUE(MIDIIO_ALSA::IsListedPort(rd | wr, false, false));
  EXPECT_FALSE(MIDIIO_ALSA::IsListedPort(SND_SEQ_PORT_CAP_READ, true, false));  // no subscription
  EXPECT_FALSE(MIDIIO_ALSA::IsListedPort(rd | SND_SEQ_PORT_CAP_NO_EXPORT, true, false));
  EXPECT_FALSE(MIDIIO_ALSA::IsListedPort(rd | wr, true, true));  // our own ports
}

TEST(ALSAPorts, WithoutASequencerNothingIsListedAndOpenFails) {
  if (access("/dev/snd/seq", F_OK) == 0) GTEST_SKIP() << "this machine has a sequencer";
  TestSupport::TraceLevelScope trace(2);
  std::unique_ptr<IMIDIIn> in(MIDIIO_ALSA::CreateMIDIIn());
  std::unique_ptr<IMIDIOut> out(MIDIIO_ALSA::CreateMIDIOut());
  std::vector<MIDIPortDesc> ports{{"stale", {}}};
  MIDIIO_ALSA::ForgetUnavailableNotice();
  // The line names the program that set its name (the plug-in names itself).
  MIDIIO_ALSA::SetConsoleName("Q70 Plug-In Editor");
  TestSupport::CaptureFd console(2);
  TestSupport::CaptureFd capture(1);
  in->EnumPorts(ports);
  EXPECT_TRUE(ports.empty());
  out->EnumPorts(ports);
  EXPECT_TRUE(ports.empty());
  Recorder rec;
  EXPECT_FALSE(in->Open({"Q70", {0, 0, 0, 0}}, &rec, 128, 2048));
  EXPECT_FALSE(out->Open({"Q70", {0, 0, 0, 0}}, 4, 1024));
  EXPECT_FALSE(in->IsOpen());
  const std::string traced = capture.Text();
  EXPECT_NE(traced.find("MIDIInALSA: no sequencer"), std::string::npos);
  EXPECT_NE(traced.find("ALSA: "), std::string::npos);  // ALSA's own line, in the trace
  // The console hears it once, plainly, and nothing of ALSA's own.
  const std::string said = console.Text();
  MIDIIO_ALSA::SetConsoleName("Q70 Editor");
  const std::string notice = "Q70 Plug-In Editor: MIDI is unavailable (no ALSA sequencer: ";
  const size_t first = said.find(notice);
  ASSERT_NE(first, std::string::npos) << said;
  EXPECT_NE(said.find("the editor works offline.\n", first), std::string::npos);
  EXPECT_EQ(said.find(notice, first + 1), std::string::npos) << said;
  EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
}

}  // namespace
