// The sections against the simulated instrument, over the link and a virtual port pair:
// what an edit puts on the wire, when the sinks hear of it, and what the instrument's
// own changes do.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/link/LinkFixture.h"
#include "tests/sections/SectionTestHost.h"

using namespace SectionTest;
using TestSupport::Bytes;

namespace {

constexpr uint8_t kChannel = 5;

// Stands in for the remote synth on the receiving side: parameter changes go to the
// sections, everything else is taken and dropped.
class CSectionReceiver final : public IRemoteMIDICallback {
 public:
  explicit CSectionReceiver(CSynthSections& sections) : sections_(sections) {}
  RemoteResult OnRcvParameterChange(IRemoteMIDI*, int code, int id, int value) override {
    return sections_.ApplyParameterChange(code, id, value);
  }
  RemoteResult OnRcvDrumkitParameterChange(IRemoteMIDI*, int kit, int key, int parameter, int value) override {
    return sections_.ApplyDrumkitParameterChange(kit, key, parameter, value);
  }
  RemoteResult OnRcvArppatParameterChange(IRemoteMIDI*, int pattern, int parameter, int index, int value) override {
    return sections_.ApplyArppatParameterChange(pattern, parameter, index, value);
  }
  RemoteResult OnRcvExtControlParameterChange(IRemoteMIDI*, int set, int parameter, int value) override {
    return sections_.ApplyExtControlParameterChange(set, parameter, value);
  }
  RemoteResult OnRcvMIDIMessage(IRemoteMIDI*, uint64_t, const uint8_t*, uint32_t) override { return QS_OK; }
  RemoteResult OnRcvProgramChange(IRemoteMIDI*, int, int) override { return QS_OK; }
  RemoteResult OnRcvModeAndState(IRemoteMIDI*, const ModeData*) override { return QS_OK; }
  RemoteResult OnRcvCurProgDump(IRemoteMIDI*, const uint8_t*, uint32_t) override { return QS_OK; }
  RemoteResult OnRcvProgDump(IRemoteMIDI*, int, int, const uint8_t*, uint32_t) override { return QS_OK; }
  RemoteResult OnRcvCurCombiDump(IRemoteMIDI*, const uint8_t*, uint32_t) override { return QS_OK; }
  RemoteResult OnRcvCombiDump(IRemoteMIDI*, int, int, const uint8_t*, uint32_t) override { return QS_OK; }
  RemoteResult OnRcvCurMultiDump(IRemoteMIDI*, const uint8_t*, uint32_t) override { return QS_OK; }
  RemoteResult OnRcvMultiDump(IRemoteMIDI*, int, const uint8_t*, uint32_t) override { return QS_OK; }
  RemoteResult OnRcvGlobalDump(IRemoteMIDI*, const uint8_t*, uint32_t) override { return QS_OK; }
  RemoteResult OnRcvDrumkitDump(IRemoteMIDI*, int, const uint8_t*, uint32_t) override { return QS_OK; }
  RemoteResult OnRcvArpPatternDump(IRemoteMIDI*, int, const uint8_t*, uint32_t) override { return QS_OK; }
  RemoteResult OnRcvExtControlDump(IRemoteMIDI*, int, const uint8_t*, uint32_t) override { return QS_OK; }
  RemoteResult OnRcvAllDump(IRemoteMIDI*, const uint8_t*, uint32_t) override { return QS_OK; }
  RemoteResult OnRcvMasterVolume(IRemoteMIDI*, int) override { return QS_OK; }
  RemoteResult OnRcvModeChange(IRemoteMIDI*, int) override { return QS_OK; }

 private:
  CSynthSections& sections_;
};

class SectionsOnTheWire : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = std::make_unique<TestSupport::CSimulatedInstrument>(LinkTest::TestName(), kModelQ70, kChannel);
    link.reset(CreateRemoteMIDI(kModelQ70, LinkTest::VirtualOptions(LinkTest::FastTiming(), nullptr)));
    ASSERT_TRUE(link);
    const std::string port = sim->Name().substr(0, 31);
    ASSERT_TRUE(link->ConnectToPorts(&receiver, false, port, port));
    host.SetLink(link.get());
  }
  void TearDown() override {
    host.SetLink(nullptr);
    link.reset();
  }

  // The messages of one function the instrument received, in order.
  std::vector<Bytes> Messages(uint8_t function) {
    std::vector<Bytes> out;
    for (const Bytes& m : sim->Received())
      if (m.size() > 5 && m[0] == 0xF0 && m[1] == 0x42 && m[4] == function) out.push_back(m);
    return out;
  }
  // Pumps the window thread until pred holds (at most two seconds).
  template <typename Pred>
  bool PumpUntil(Pred&& pred) {
    for (int i = 0; i < 400 && !pred(); ++i) LinkTest::Pump();
    return pred();
  }

  CTestHost host{kModelQ70, nullptr};
  CSynthSections& S = host.Sections();
  CSectionReceiver receiver{host.Sections()};
  std::unique_ptr<TestSupport::CSimulatedInstrument> sim;
  std::unique_ptr<IRemoteMIDI> link;
};

const uint8_t kG = 0x30 | kChannel;

TEST_F(SectionsOnTheWire, AnEditIsClampedSentExactlyAndToldAfterTheReply) {
  CRecordingSink sink;
  S.ProgEdit().AddSink(&sink);
  sim->replyDelayMs = 60;
  size_t receivedAtNotice = 0;
  sink.inside = [&](const Notice&) { receivedAtNotice = Messages(0x41).size(); };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(S.ProgEdit().SetValue(0x1C00, 300), 240);
  const auto took = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(Messages(0x41), (std::vector<Bytes>{{0xF0, 0x42, kG, 0x7A, 0x41, 3, 0, 0x1C, 0, 0, 0x01, 0x70, 0xF7}}));
  EXPECT_EQ(sink.Take(), (std::vector<Notice>{{&S.ProgEdit(), kEventParamChanged, 0x1C00}}));
  EXPECT_EQ(receivedAtNotice, 1u);
  EXPECT_GE(took, std::chrono::milliseconds(60));  // the call waited for the reply
  for (std::thread::id id : sink.Threads()) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(SectionsOnTheWire, ARefusedEditKeepsTheValueAndIsStillTold) {
  CRecordingSink sink;
  S.CombiEdit().Track(2)->AddSink(&sink);
  sim->loadError = 0;  // memory protected
  EXPECT_EQ(S.CombiEdit().Track(2)->SetValue(0x0301, 20), 20);
  EXPECT_EQ(S.CombiEdit().Track(2)->GetValue(0x0301), 20);
  EXPECT_EQ(Messages(0x41), (std::vector<Bytes>{{0xF0, 0x42, kG, 0x7A, 0x41, 1, 0, 0x03, 0, 0x01, 0, 20, 0xF7}}));
  EXPECT_EQ(sink.Take().size(), 1u);
}

TEST_F(SectionsOnTheWire, ReadOnlyRowsStayOffTheWire) {
  EXPECT_EQ(S.ProgEdit().SetValue(0x0F0C, 30), 0);
  EXPECT_EQ(S.ProgEdit().SetValueEx(0x0F0C, 30, kSetOverride | 0xFF), 30);
  EXPECT_EQ(Messages(0x41).size(), 1u);  // the override writes and sends
  EXPECT_EQ(S.ProgEdit().SetValueEx(0x0F0C, 31, kSetOverride | kSetNotify), 31);
  EXPECT_EQ(Messages(0x41).size(), 1u);
}

TEST_F(SectionsOnTheWire, AnEffectTypeGoesOutAloneAndRebindsItsRows) {
  EXPECT_EQ(S.Multi().SetValue(0x2700, 49), 49);
  EXPECT_EQ(Messages(0x41), (std::vector<Bytes>{{0xF0, 0x42, kG, 0x7A, 0x41, 4, 0, 0x27, 0, 0, 0, 49, 0xF7}}));
  ISection* unit = S.Multi().GetMFX1Section();
  EXPECT_EQ(unit->GetParamCount(), 29);
  EXPECT_EQ(unit->SetValue(0x2803, 5), 5);  // a row of the new type
  EXPECT_EQ(Messages(0x41).back(), (Bytes{0xF0, 0x42, kG, 0x7A, 0x41, 4, 0, 0x28, 0, 0x03, 0, 5, 0xF7}));
}

TEST_F(SectionsOnTheWire, ArraysSelectAndEditWithTheirOwnMessages) {
  host.SetModes(kModeGlobal, kModeProgramPlay);
  S.DrumKits().Select(12, 36);
  S.DrumKits().SetValue(0x2416, 10);  // PAN of key 36
  EXPECT_EQ(Messages(0x53), (std::vector<Bytes>{{0xF0, 0x42, kG, 0x7A, 0x53, 12, 36, 0, 0x20, 0, 0, 0xF7},
                                                {0xF0, 0x42, kG, 0x7A, 0x53, 12, 36, 0, 0x16, 0, 10, 0xF7}}));
  S.ArpPatterns().SelectIndex(200);
  S.ArpPatterns().SetValue(0x0A06, -3);  // pitch offset of step 10 of user pattern 195
  // The selection is the program's own pattern, sent as a change of the program.
  EXPECT_EQ(Messages(0x41).back(), (Bytes{0xF0, 0x42, kG, 0x7A, 0x41, 2, 0, 0x02, 0, 0x00, 0x01, 0x48, 0xF7}));
  EXPECT_EQ(Messages(0x6D), (std::vector<Bytes>{{0xF0, 0x42, kG, 0x7A, 0x6D, 0, 1, 0x43, 10, 0, 0, 6, 0x7F, 0x7D, 0xF7}}));
  S.ExtControlSets().SelectIndex(3);
  S.ExtControlSets().SetValue(0x000E, 64);
  EXPECT_EQ(Messages(0x6F), (std::vector<Bytes>{{0xF0, 0x42, kG, 0x7A, 0x6F, 3, 0, 24, 0, 0, 0xF7},
                                                {0xF0, 0x42, kG, 0x7A, 0x6F, 3, 0, 0x0E, 0, 64, 0xF7}}));
}

TEST_F(SectionsOnTheWire, TheRealTimePageFollowsTheMode) {
  host.SetModes(kModeProgramEdit, kModeProgramEdit);
  S.RTC().SetValue(0x8000, 2);
  host.SetModes(kModeCombiEdit, kModeCombiEdit);
  S.RTC().SetValue(0x8000, 1);
  S.RTC().SetValue(0x800C, 98);
  const std::vector<Bytes> sent = Messages(0x41);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], (Bytes{0xF0, 0x42, kG, 0x7A, 0x41, 3, 0, 0, 0, 0x19, 0, 1, 0xF7}));
  EXPECT_EQ(sent[1], (Bytes{0xF0, 0x42, kG, 0x7A, 0x41, 1, 0, 0, 0, 0x0E, 0, 1, 0xF7}));
  EXPECT_EQ(sent[2], (Bytes{0xF0, 0x42, kG, 0x7A, 0x41, 1, 0, 0x09, 0, 0x00, 0, 98, 0xF7}));
  S.RTC().SetValue(0x8001, 77);  // cutoff: a control change on the global channel
  EXPECT_TRUE(sim->WaitFor([](const std::vector<Bytes>& all) {
    return !all.empty() && all.back() == Bytes{0xB0 | kChannel, 74, 77};
  }));
}

TEST_F(SectionsOnTheWire, WhatTheInstrumentChangesReachesTheSinksOnTheWindowThread) {
  CRecordingSink edit, kits;
  S.ProgEdit().AddSink(&edit);
  S.DrumKits().AddSink(&kits);
  sim->ChangeParameter(3, 0x1C00, 99);
  ASSERT_TRUE(PumpUntil([&] { return edit.Count() > 0; }));
  EXPECT_EQ(S.ProgEdit().GetValue(0x1C00), 99);
  EXPECT_EQ(edit.Take(), (std::vector<Notice>{{&S.ProgEdit(), kEventParamChanged, 0x1C00}}));
  for (std::thread::id id : edit.Threads()) EXPECT_EQ(id, std::this_thread::get_id());
  sim->ChangeParameter(3, 0x0F0C, 5);  // read-only now: passed over
  sim->ChangeParameter(3, 0x1C02, -7);
  ASSERT_TRUE(PumpUntil([&] { return edit.Count() > 0; }));
  EXPECT_EQ(edit.Take(), (std::vector<Notice>{{&S.ProgEdit(), kEventParamChanged, 0x1C02}}));
  EXPECT_EQ(S.ProgEdit().GetValue(0x0F0C), 1);
  EXPECT_EQ(S.ProgEdit().GetValue(0x1C02), -7);
  EXPECT_EQ(Messages(0x41).size(), 0u);  // nothing is sent back
}

// The input thread writes what the instrument sends while the window thread edits
// through the link and a third thread adds and removes sinks.
TEST_F(SectionsOnTheWire, InstrumentAndEditorChangeTheSameSoundAtOnce) {
  std::atomic<bool> done{false};
  std::thread panel([&] {
    for (int i = 0; i < 150; ++i) sim->ChangeParameter(3, 0x1C00, 40 + i);
    sim->ChangeParameter(3, 0x1E00, 7);
    done = true;
  });
  std::thread repaint([&] {
    CRecordingSink sink;
    while (!done) {
      S.ProgEdit().AddSink(&sink);
      S.ProgEdit().GetValueText(0x1C00);
      S.ProgEdit().GetIFXSection()->GetParamCount();
      S.ProgEdit().RemoveSink(&sink);
    }
  });
  CRecordingSink window;
  S.ProgEdit().AddSink(&window);
  for (int i = 0; !done || i < 20; ++i) {
    S.ProgEdit().SetValue(0x1C03, i % 60);
    LinkTest::Pump();
  }
  panel.join();
  repaint.join();
  ASSERT_TRUE(PumpUntil([&] { return S.ProgEdit().GetValue(0x1E00) == 7; }));
  EXPECT_EQ(S.ProgEdit().GetValue(0x1C00), 189);
  EXPECT_EQ(static_cast<CFXSectionImpl*>(S.ProgEdit().GetIFXSection())->GetType(), 7u);
  for (std::thread::id id : window.Threads()) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
