#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "synth/link/SysExMessages.h"
#include "base/MIDIIO_Virtual.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/TraceCapture.h"

namespace LinkTest {
namespace {

using namespace Q27Q0;
using Sim = TestSupport::CSimulatedInstrument;

// The instrument's faults each end in a clear result, and the receiver's image never
// changes for them.
TEST_F(LinkFixture, EveryFaultEndsInAClearResultWithTheImageUnchanged) {
  SxTiming t = FastTiming();
  t.replyWaitMs = 150;
  t.progressWaitMs = 150;
  Open(t);
  struct Case {
    const char* what;
    std::function<void(Sim&)> fault;
    std::function<RemoteResult(IRemoteMIDI&)> request;
    RemoteResult expected;
  } cases[] = {
      {"no answer", [](Sim& s) { s.noAnswer = true; }, [](IRemoteMIDI& l) { return l.RequestCurProgDump(); }, QE_TIMEOUT},
      {"no answer with progress", [](Sim& s) { s.noAnswer = true; }, [](IRemoteMIDI& l) { return l.RequestProgDump(1, -1); }, QE_TIMEOUT},
      {"load error", [](Sim& s) { s.loadError = 0; }, [](IRemoteMIDI& l) { return l.RequestGlobalDump(); }, QE_FAIL},
      {"truncated", [](Sim& s) { s.dumpFault = Sim::DumpFault::Truncated; }, [](IRemoteMIDI& l) { return l.RequestProgDump(1, -1); }, QE_TIMEOUT},
      {"short", [](Sim& s) { s.dumpFault = Sim::DumpFault::Short; }, [](IRemoteMIDI& l) { return l.RequestCurCombiDump(); }, QE_FAIL},
      {"oversize", [](Sim& s) { s.dumpFault = Sim::DumpFault::Oversize; }, [](IRemoteMIDI& l) { return l.RequestMultiDump(-1); }, QE_FAIL},
      {"program bank 15", [](Sim& s) { s.dumpFault = Sim::DumpFault::OutOfRange; }, [](IRemoteMIDI& l) { return l.RequestProgDump(1, -1); }, QE_FAIL},
      {"combination bank 15", [](Sim& s) { s.dumpFault = Sim::DumpFault::OutOfRange; }, [](IRemoteMIDI& l) { return l.RequestCombiDump(0, -1); }, QE_FAIL},
      {"kit 100", [](Sim& s) { s.dumpFault = Sim::DumpFault::OutOfRange; }, [](IRemoteMIDI& l) { return l.RequestDrumkitDump(2); }, QE_FAIL},
      {"set 64", [](Sim& s) { s.dumpFault = Sim::DumpFault::OutOfRange; }, [](IRemoteMIDI& l) { return l.RequestExtControlDump(2); }, QE_FAIL},
      {"wrong channel", [](Sim& s) { s.wrongChannel = true; }, [](IRemoteMIDI& l) { return l.RequestCurMultiDump(); }, QE_TIMEOUT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes before = rec_.Image();
    c.fault(*sim_);
    EXPECT_EQ(c.request(*link_), c.expected);
    sim_->ResetFaults();
    EXPECT_EQ(rec_.Image(), before);
    // The link is fine afterwards (a truncated message is dropped once the next begins).
    EXPECT_EQ(link_->RequestCurProgDump(), QS_OK);
  }
}

}  // namespace
}  // namespace LinkTest

namespace LinkTest {
namespace {

using namespace Q27Q0;

TEST_F(LinkFixture, CancelStopsTheTransferWithALoneF7) {
  // The caller's data is gone as soon as the call returns: the transfer must be over.
  auto data = std::make_unique<Bytes>(kAllCombisSize, 0x2A);
  sim_->Pair().SetSendPace(MIDIIO_Virtual::Side::Host, 2);  // the whole dump takes about half a second
  ASSERT_TRUE(link_->OpenProgress());  // a dialog of the caller's: it outlives the session
  int shown = 0;
  ui_->SetOnShow([&](CAsyncProgressUIHeadless& ui) {
    if (++shown == 3) ui.PressCancel();
  });
  const std::string trace = TestSupport::CaptureTrace([&] {
    EXPECT_EQ(link_->SendCombiDump(-1, -1, data->data(), kAllCombisSize), QE_CANCEL);
    data.reset();
  });
  EXPECT_NE(trace.find("RemoteMIDI: SX session failed"), std::string::npos);
  // The instrument saw the message end early: a lone F7 closed it.
  ASSERT_TRUE(sim_->WaitFor([](const std::vector<Bytes>& got) {
    return !got.empty() && got.back().size() > 8 && got.back()[4] == COMBIDUMP && got.back().back() == 0xF7;
  }));
  EXPECT_LT(sim_->Received().back().size(), 238748u);
  EXPECT_EQ(link_->RequestCurProgDump(), QE_CANCEL);  // until the dialog closes
  EXPECT_TRUE(ui_->IsOpen());
  link_->CloseProgress();
  EXPECT_EQ(link_->RequestCurProgDump(), QS_OK);
}

TEST_F(LinkFixture, ATimeOutIsTracedWithItsName) {
  SxTiming t = FastTiming();
  t.replyWaitMs = 50;
  Open(t);
  sim_->noAnswer = true;
  const std::string trace = TestSupport::CaptureTrace([&] { EXPECT_EQ(link_->SendParameterChange(3, 1, 1), QE_TIMEOUT); });
  EXPECT_NE(trace.find("Return 0x80000004 [QE_TIMEOUT]\n"), std::string::npos);
}

TEST_F(LinkFixture, AnUnrequestedBankDumpOpensAReceivingDialogAndIsStored) {
  std::vector<std::string> texts;
  ui_->SetOnShow([&](CAsyncProgressUIHeadless& ui) { texts.push_back(ui.ShownText()); });
  sim_->Pair().SetPieceSize(MIDIIO_Virtual::Side::Host, 512);
  sim_->Pair().SetPieceDelay(MIDIIO_Virtual::Side::Host, 2);  // the dump is still arriving when the post runs
  sim_->SendProgramBank(2);
  ASSERT_TRUE(rec_.WaitForCall("ProgDump 2 -1", 5000, Pump));
  EXPECT_EQ(ImageBlock(kProgramOffset + 2 * kProgramBankSize, kProgramBankSize),
            sim_->Block(kProgramOffset + 2 * kProgramBankSize, kProgramBankSize));
  for (int i = 0; i < 20 && ui_->IsOpen(); ++i) Pump();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().rfind("Receiving...\n", 0), 0u);
  EXPECT_FALSE(ui_->IsOpen());
  EXPECT_EQ(link_->RequestCurProgDump(), QS_OK);
}

TEST_F(LinkFixture, SlowPiecesKeepALongDumpAliveAndAStallEndsIt) {
  SxTiming t = FastTiming();
  // Each gap is a tenth of the time-out, so a loaded machine cannot turn one into a stall.
  t.progressWaitMs = 400;
  Open(t);
  sim_->Pair().SetPieceSize(MIDIIO_Virtual::Side::Host, 256);
  sim_->Pair().SetPieceDelay(MIDIIO_Virtual::Side::Host, 40);  // 12 pieces, each well within the time-out
  const uint64_t start = Ufw::ProcessClock().NowMs();
  EXPECT_EQ(link_->RequestExtControlDump(-1), QS_OK);
  EXPECT_GT(Ufw::ProcessClock().NowMs() - start, 400u);  // longer than the time-out in all
  sim_->Pair().SetPieceDelay(MIDIIO_Virtual::Side::Host, 0);
  sim_->unplugAfterPieces = 3;  // the cable is pulled in the middle of the dump
  const Bytes before = rec_.Image();
  EXPECT_EQ(link_->RequestProgDump(-1, -1), QE_TIMEOUT);
  EXPECT_EQ(rec_.Image(), before);
  EXPECT_EQ(link_->RequestCurProgDump(), QE_FAIL);  // the port is gone
  link_->Disconnect();
}

TEST_F(LinkFixture, AWedgedPortFailsTheTransferAndNeverHangsDisconnect) {
  SxTiming t = FastTiming();
  t.sendLongTimeoutMs = 50;
  Open(t);
  sim_->Pair().SetOutputStalled(MIDIIO_Virtual::Side::Host, true);
  Bytes data(kAllMultisSize, 1);
  EXPECT_EQ(link_->SendMultiDump(-1, data.data(), kAllMultisSize), QE_FAIL);
  link_->Disconnect();
  EXPECT_FALSE(link_->GetConnectionInfo(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(link_->RequestCurProgDump(), QE_FAIL);
}

// An output port that counts the sends that waited for the port in vain. A wedged one
// takes nothing at all: each send fails at once, as if it had waited as long as it was
// allowed, and that allowance is added up.
class CCountingOut final : public IMIDIOut {
 public:
  CCountingOut(std::atomic<int>* waitedInVain, std::atomic<bool>* wedged = nullptr,
               std::atomic<uint64_t>* allowedMs = nullptr)
      : port_(MIDIIO_Virtual::CreateMIDIOut()), waited_(waitedInVain), wedged_(wedged), allowed_(allowedMs) {}
  void EnumPorts(std::vector<MIDIPortDesc>& ports) override { port_->EnumPorts(ports); }
  bool Open(const MIDIPortDesc& d, uint32_t count, uint32_t size) override { return port_->Open(d, count, size); }
  void Close() override { port_->Close(); }
  bool IsOpen() override { return port_->IsOpen(); }
  bool SendShort(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override {
    const bool sent = !(wedged_ && *wedged_) && port_->SendShort(bytes, length, timeoutMs);
    if (!sent && allowed_) *allowed_ += timeoutMs;
    return sent;
  }
  bool SendLong(const uint8_t* data, uint32_t length, uint32_t timeoutMs) override {
    const bool sent = !(wedged_ && *wedged_) && port_->SendLong(data, length, timeoutMs);
    if (!sent && timeoutMs > 0) ++*waited_;
    if (!sent && allowed_) *allowed_ += timeoutMs;
    return sent;
  }

 private:
  std::unique_ptr<IMIDIOut> port_;
  std::atomic<int>* waited_;
  std::atomic<bool>* wedged_;
  std::atomic<uint64_t>* allowed_;
};

TEST_F(LinkFixture, AWedgedPortCostsOneTimeOutPerCallAndWorksAgainOnceItDrains) {
  SxTiming t = FastTiming();
  t.sendLongTimeoutMs = 50;
  std::atomic<int> waited{0};
  LinkOptions o = VirtualOptions(t, &ui_);
  o.createOut = [&waited] { return new CCountingOut(&waited); };
  link_.reset(CreateRemoteMIDI(model_, o));
  ASSERT_TRUE(link_->ConnectToPorts(&rec_, false, sim_->Name().substr(0, 31), sim_->Name().substr(0, 31)));
  sim_->Pair().SetOutputStalled(MIDIIO_Virtual::Side::Host, true);
  Bytes data(kAllMultisSize, 1);
  EXPECT_EQ(link_->SendMultiDump(-1, data.data(), kAllMultisSize), QE_FAIL);
  EXPECT_EQ(waited, 1);  // the closing F7 does not wait again
  for (int i = 0; i < 4; ++i) EXPECT_EQ(link_->RequestCurProgDump(), QE_FAIL);
  EXPECT_EQ(waited, 5);
  sim_->Pair().SetOutputStalled(MIDIIO_Virtual::Side::Host, false);
  EXPECT_EQ(link_->RequestCurProgDump(), QS_OK);
  EXPECT_EQ(link_->RequestGlobalDump(), QS_OK);
}

// An edit waits for its answer without a dialog, holding the window thread: with the
// port wedged, what the call lets the port wait stays within the call's own wait, however
// many short messages are queued ahead of it. The sender thread may meet the wedge before
// the call begins; that costs one short message's wait, outside the call.
TEST_F(LinkFixture, AWedgedPortHoldsACallWithoutDialogNoLongerThanItsWait) {
  SxTiming t = FastTiming();
  t.replyWaitMs = SxTiming().replyWaitMs;
  t.sendLongTimeoutMs = SxTiming().sendLongTimeoutMs;
  std::atomic<int> waited{0};
  std::atomic<bool> wedged{false};
  std::atomic<uint64_t> allowed{0};
  LinkOptions o = VirtualOptions(t, &ui_);
  o.createOut = [&] { return new CCountingOut(&waited, &wedged, &allowed); };
  link_.reset(CreateRemoteMIDI(model_, o));
  ASSERT_TRUE(link_->ConnectToPorts(&rec_, false, sim_->Name().substr(0, 31), sim_->Name().substr(0, 31)));
  wedged = true;
  const uint8_t note[] = {0x95, 60, 100};
  const struct {
    const char* what;
    int queuedAhead;  // short messages due when the call begins
    std::function<RemoteResult()> call;
  } calls[] = {
      {"parameter", 0, [&] { return link_->SendParameterChange(3, 1, 1); }},
      {"drum kit parameter", 0, [&] { return link_->SendDrumkitParameterChange(1, 60, 2, 3); }},
      {"mode", 0, [&] { return link_->SendModeChange(kModeProgramPlay); }},
      {"parameter behind notes", 8, [&] { return link_->SendParameterChange(3, 1, 1); }},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.what);
    allowed = 0;
    for (int i = 0; i < c.queuedAhead; ++i) ASSERT_EQ(link_->SendShortMessage(MIDIIO::NowMicros(), note, 3), QS_OK);
    EXPECT_EQ(c.call(), QE_FAIL);
    EXPECT_GT(allowed, 0u);
    EXPECT_LE(allowed, t.replyWaitMs + (c.queuedAhead > 0 ? 1000u : 0u));
  }
  wedged = false;
  EXPECT_EQ(link_->SendParameterChange(3, 1, 1), QS_OK);
}

TEST_F(LinkFixture, AnIdentityReplyOutsideASessionChangesNothing) {
  sim_->SendRaw({0xF0, 0x7E, 0x09, 0x06, 0x02, 0x42, 0x7A, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7});
  sim_->ChangeMasterVolume(8192);  // sent after it: once it arrived, so had the reply
  ASSERT_TRUE(rec_.WaitForCall("MasterVolume 8192"));
  EXPECT_EQ(link_->GetGlobalChannel(), 5);
}

TEST_F(LinkFixture, WhatTheInstrumentSendsReachesTheReceiver) {
  sim_->ChangeMode(kModeCombiPlay);
  ASSERT_TRUE(rec_.WaitForCall("ModeChange 0"));
  EXPECT_EQ(link_->GetMode(), kModeCombiPlay);
  sim_->SelectSound(2, 77);
  ASSERT_TRUE(rec_.WaitForCall("ProgramChange 2 77"));
  uint8_t current[2];
  link_->GetCurNumber(current);
  EXPECT_EQ(current[0], 2);
  EXPECT_EQ(current[1], 77);
  sim_->ChangeParameter(3, 0x1234, -5);
  ASSERT_TRUE(rec_.WaitForCall("ParameterChange 3 4660 -5"));
  sim_->ChangeMode(kModeMulti);
  sim_->SelectMulti(9);
  ASSERT_TRUE(rec_.WaitForCall("ProgramChange 0 9"));
  EXPECT_TRUE(rec_.WaitForCall("MIDI 243 9 -1"));  // every short message goes on as it is
}

TEST(LinkSearch, FindsTheModelOnItsOwnPairAmongOthers) {
  TestSupport::CSimulatedInstrument q60("LinkSearch Q60", kModelQ60, 1);
  auto empty = MIDIIO_Virtual::CreatePortPair("LinkSearch nobody");
  TestSupport::CSimulatedInstrument q70("LinkSearch Q70", kModelQ70, 7);
  TestSupport::CRecordingReceiver rec(kModelQ70);
  CAsyncProgressUIHeadless* ui = nullptr;
  std::unique_ptr<IRemoteMIDI> link(CreateRemoteMIDI(kModelQ70, VirtualOptions(FastTiming(), &ui)));
  EXPECT_FALSE(link->ConnectToPorts(&rec, false, "LinkSearch Q60", "LinkSearch Q60"));  // a Q60 answers
  ASSERT_TRUE(link->SearchPorts(&rec, true));
  MIDIPortDesc out, in;
  link->GetConnectionInfo(&out, &in, nullptr, nullptr);
  EXPECT_EQ(out.name, "LinkSearch Q70");
  EXPECT_EQ(in.name, "LinkSearch Q70");
  EXPECT_EQ(link->GetGlobalChannel(), 7);
  EXPECT_EQ(link->GetMIDIOutPorts().size(), link->GetMIDIInPorts().size());
  EXPECT_EQ(link->RequestCurProgDump(), QS_OK);
  EXPECT_FALSE(ui->IsOpen());
}

TEST(LinkSearch, NothingAnsweringLeavesTheLinkUnconnected) {
  auto empty = MIDIIO_Virtual::CreatePortPair("LinkSearch silent");
  TestSupport::CRecordingReceiver rec(kModelQ70);
  std::unique_ptr<IRemoteMIDI> link(CreateRemoteMIDI(kModelQ70, VirtualOptions(FastTiming(), nullptr)));
  EXPECT_FALSE(link->SearchPorts(&rec, false));
  EXPECT_FALSE(link->ConnectToPorts(&rec, false, "", "LinkSearch silent"));
  EXPECT_EQ(link->RequestModeAndState(), QE_FAIL);
  EXPECT_EQ(link->SendShortMessage(0, reinterpret_cast<const uint8_t*>("\x90\x3C\x40"), 3), QE_FAIL);
}

}  // namespace
}  // namespace LinkTest
