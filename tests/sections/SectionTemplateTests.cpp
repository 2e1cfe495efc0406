// What every section does: clamping, flags, read-only rows, the order of image, send
// and notice, texts, bulk data, and its sinks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "tests/sections/SectionTestHost.h"

using namespace SectionTest;

namespace {

constexpr ParamId kSend1 = 0x1E04;      // program edit, 0..127 at byte 38
constexpr ParamId kTempo = 0x1C00;      // program edit, 40..240 at byte 96
constexpr ParamId kOsc2VelLow = 0x0F0C;  // read-only unless the oscillator mode is double
constexpr int kTempoByte = 96;

using Sent = CRecordingLink::Sent;

class SectionTemplate : public ::testing::Test {
 protected:
  SectionTemplate() { edit.AddSink(&sink); }
  uint8_t* Program() { return host.Image() + kCurProgramOffset; }

  CRecordingLink link;
  CTestHost host{kModelQ70, &link};
  CProgEditSectionImpl& edit = host.Sections().ProgEdit();
  CRecordingSink sink;
};

TEST_F(SectionTemplate, ClampsWritesAndSendsTheStoredValue) {
  struct Case {
    ParamId id;
    int32_t value, stored;
  } cases[] = {{kSend1, 300, 127}, {kSend1, -5, 0}, {kSend1, 64, 64}, {kTempo, 10, 40}, {kTempo, 241, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(edit.SetValue(c.id, c.value), c.stored);
    EXPECT_EQ(edit.GetValue(c.id), c.stored);
    EXPECT_EQ(link.Take(), (std::vector<Sent>{{Sent::Param, {kCodeProgEdit, c.id, c.stored}}}));
    EXPECT_EQ(sink.Take(), (std::vector<Notice>{{&edit, kEventParamChanged, c.id}}));
  }
}

TEST_F(SectionTemplate, FlagsChooseSendAndNotice) {
  struct Case {
    uint32_t flags;
    bool sent, told;
  } cases[] = {{0, false, false}, {kSetNotify, false, true}, {kSetSend, true, false}, {0xFF, true, true}};
  int32_t value = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(edit.SetValueEx(kSend1, ++value, c.flags), value);
    EXPECT_EQ(Program()[38], value);  // written whatever the flags
    EXPECT_EQ(link.Take().size(), c.sent ? 1u : 0u);
    EXPECT_EQ(sink.Take().size(), c.told ? 1u : 0u);
  }
}

TEST_F(SectionTemplate, ReadOnlyRowsRefuseWritesUnlessOverridden) {
  ParamDef row;
  ASSERT_TRUE(edit.GetParamInfoById(kOsc2VelLow, &row));
  EXPECT_NE(row.flags & 0x03, 0u);  // oscillator mode single
  const uint8_t before = Program()[row.offset];

  EXPECT_EQ(edit.SetValue(kOsc2VelLow, 50), 0);
  EXPECT_TRUE(edit.SetValueText(kOsc2VelLow, "50").IsEmpty());
  EXPECT_EQ(Program()[row.offset], before);
  EXPECT_TRUE(link.Take().empty());
  EXPECT_TRUE(sink.Take().empty());

  EXPECT_EQ(edit.SetValueEx(kOsc2VelLow, 50, kSetOverride | kSetNotify), 50);
  EXPECT_EQ(Program()[row.offset], 50);
  EXPECT_TRUE(link.Take().empty());
  EXPECT_EQ(sink.Take().size(), 1u);
}

TEST_F(SectionTemplate, ImageIsWrittenBeforeTheSendAndSinksAreToldAfterIt) {
  int imageDuringSend = -1;
  size_t noticesDuringSend = 99;
  link.duringSend = [&] {
    imageDuringSend = Program()[kTempoByte];
    noticesDuringSend = sink.Count();
  };
  edit.SetValue(kTempo, 150);
  EXPECT_EQ(imageDuringSend, 150);
  EXPECT_EQ(noticesDuringSend, 0u);
  EXPECT_EQ(sink.Count(), 1u);
}

TEST_F(SectionTemplate, FailedOrTimedOutSendKeepsTheValueAndStillTells) {
  for (RemoteResult r : {QE_FAIL, QE_TIMEOUT, QE_BUSY}) {
    link.result = r;
    EXPECT_EQ(edit.SetValue(kTempo, 99), 99);
    EXPECT_EQ(edit.GetValue(kTempo), 99);
    EXPECT_EQ(sink.Take().size(), 1u);
    edit.SetValueEx(kTempo, 120, 0);
  }
}

TEST_F(SectionTemplate, StoredValueOutsideTheRangeShowsAsStoredAndReadsClamped) {
  Program()[kTempoByte] = 250;
  EXPECT_EQ(edit.GetValue(kTempo), 240);
  EXPECT_EQ(edit.GetValueText(kTempo).Full(), "250");
}

TEST_F(SectionTemplate, TextsAreParsedClampedAndSent) {
  EXPECT_EQ(edit.SetValueText(kTempo, "150").Full(), "150");
  EXPECT_EQ(edit.SetValueText(kTempo, "999").Full(), "240");
  EXPECT_EQ(link.Take().size(), 2u);

  // The name is a text row: stored blank padded, never sent.
  EXPECT_EQ(edit.SetValueText(0xFF00, "Grand").Full(), "Grand           ");
  EXPECT_EQ(std::memcmp(Program(), "Grand           ", 16), 0);
  EXPECT_TRUE(link.Take().empty());
  EXPECT_TRUE(Has(sink.Take(), &edit, kEventParamChanged, 0xFF00));
}

TEST_F(SectionTemplate, AbsentIdsAnswerNothing) {
  EXPECT_EQ(edit.GetValue(0x7777), 0);
  EXPECT_EQ(edit.SetValue(0x7777, 1), 0);
  EXPECT_TRUE(edit.GetValueText(0x7777).IsEmpty());
  EXPECT_EQ(edit.GetParamIndex(-1), -1);
  EXPECT_EQ(edit.GetParamId(edit.GetParamCount()), -1);
  ParamDef row;
  EXPECT_FALSE(edit.GetParamInfo(-1, &row));
  EXPECT_TRUE(link.Take().empty());
  EXPECT_TRUE(sink.Take().empty());
}

TEST_F(SectionTemplate, RowsCarryIdBaseDataAndInitialValue) {
  CTrackSectionImpl* track = host.Sections().CombiEdit().Track(2);
  ParamDef row;
  ASSERT_TRUE(track->GetParamInfoById(0x0301, &row));  // PAN of track 3
  EXPECT_EQ(row.id, 0x0301);
  EXPECT_EQ(row.data, host.Image() + kCurCombiOffset + 128 + 2 * 28);
  EXPECT_EQ(row.initValue, 64);
  EXPECT_EQ(track->GetParamId(track->GetParamIndex(0x0301)), 0x0301);

  // Rows kept outside the sound report their default.
  CProgPlaySectionImpl& play = host.Sections().ProgPlay();
  ASSERT_TRUE(play.GetParamInfoById(0x0000, &row));
  EXPECT_NE(row.data, host.Image() + kCurProgramOffset);
  EXPECT_EQ(row.initValue, row.defaultValue);
}

TEST_F(SectionTemplate, BulkDataIsCutToTheBlock) {
  CStdSectionImpl* timbre = host.Sections().CombiPlay().Timbre(0);
  CRecordingSink timbreSink;
  timbre->AddSink(&timbreSink);
  uint8_t buffer[100];
  const int32_t size = timbre->GetDataSize();
  EXPECT_EQ(size, 28);
  EXPECT_EQ(timbre->ReadData(buffer, size - 4, 100), 4);
  EXPECT_EQ(timbre->ReadData(buffer, size, 1), 0);
  EXPECT_EQ(timbre->ReadData(buffer, -1, 10), 0);
  EXPECT_EQ(timbre->ReadData(buffer, 0, -1), 0);
  EXPECT_EQ(timbre->WriteData(buffer, -4, 8), 0);
  EXPECT_TRUE(timbreSink.Take().empty());
  std::memset(buffer, 0x11, sizeof buffer);
  const uint8_t next = host.Image()[kCurCombiOffset + 128 + 28];  // the next timbre's first byte
  EXPECT_EQ(timbre->WriteData(buffer, 20, 100), 8);
  EXPECT_EQ(host.Image()[kCurCombiOffset + 128 + 27], 0x11);
  EXPECT_EQ(host.Image()[kCurCombiOffset + 128 + 28], next);
  EXPECT_EQ(timbreSink.Take(), (std::vector<Notice>{{timbre, kEventSectionChanged, 0}}));
}

TEST_F(SectionTemplate, SetupIsNeverSent) {
  CSetupSectionImpl& setup = host.Sections().Setup();
  setup.SetValue(0x9200, 5);
  setup.SetValueEx(0x9200, 6, 0xFFFF);
  EXPECT_EQ(setup.GetValue(0x9200), 6);
  EXPECT_TRUE(link.Take().empty());
}

// ---------------------------------------------------------------------------------------
// Sinks

TEST_F(SectionTemplate, EachSinkOnceInOrderOfRegistration) {
  CRecordingSink second;
  std::vector<int> order;
  sink.inside = [&](const Notice&) { order.push_back(1); };
  second.inside = [&](const Notice&) { order.push_back(2); };
  EXPECT_FALSE(edit.AddSink(&sink));
  EXPECT_FALSE(edit.AddSink(nullptr));
  EXPECT_TRUE(edit.AddSink(&second));
  edit.SetValue(kTempo, 130);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(edit.RemoveSink(&second));
  EXPECT_FALSE(edit.RemoveSink(&second));
}

TEST_F(SectionTemplate, SinksMayAddAndRemoveSinksFromInsideANotice) {
  CRecordingSink a, b, c, late;
  edit.RemoveSink(&sink);
  for (CRecordingSink* s : {&a, &b, &c}) edit.AddSink(s);
  a.inside = [&](const Notice&) {
    edit.RemoveSink(&a);  // itself
    edit.RemoveSink(&c);  // one not yet told
    edit.AddSink(&late);  // told from the next notice on
  };
  edit.SetValue(kTempo, 100);
  EXPECT_EQ(a.Count(), 1u);
  EXPECT_EQ(b.Count(), 1u);
  EXPECT_EQ(c.Count(), 0u);
  EXPECT_EQ(late.Count(), 0u);
  edit.SetValue(kTempo, 101);
  EXPECT_EQ(a.Count(), 1u);
  EXPECT_EQ(b.Count(), 2u);
  EXPECT_EQ(late.Count(), 1u);
}

TEST_F(SectionTemplate, ChangesFromAnotherThreadReachSinksOnTheWindowThreadWhenItPumps) {
  std::thread input([&] { edit.ApplyReceived(kTempo, 77); });
  input.join();
  EXPECT_EQ(edit.GetValue(kTempo), 77);  // written at once
  EXPECT_EQ(sink.Count(), 0u);            // told later
  host.Pump();
  EXPECT_EQ(sink.Take(), (std::vector<Notice>{{&edit, kEventParamChanged, kTempo}}));
  for (std::thread::id id : sink.Threads()) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_TRUE(link.Take().empty());  // received values are not sent back
}

TEST_F(SectionTemplate, ReceivedChangesSkipReadOnlyAndUnknownRowsAndAreNotClamped) {
  EXPECT_FALSE(edit.ApplyReceived(kOsc2VelLow, 5));
  EXPECT_FALSE(edit.ApplyReceived(0x7777, 5));
  EXPECT_FALSE(edit.ApplyReceived(0xFF00, 5));  // text
  EXPECT_TRUE(edit.ApplyReceived(kTempo, 250));
  EXPECT_EQ(Program()[kTempoByte], 250);
  EXPECT_EQ(sink.Take().size(), 1u);
}

TEST_F(SectionTemplate, RemovingFromAnotherThreadWaitsForADeliveryInProgress) {
  std::atomic<bool> removed{false};
  std::thread other;
  bool removedDuringNotice = true;
  sink.inside = [&](const Notice&) {
    other = std::thread([&] {
      edit.RemoveSink(&sink);
      removed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    removedDuringNotice = removed;
  };
  edit.SetValue(kTempo, 111);
  other.join();
  EXPECT_FALSE(removedDuringNotice);
  EXPECT_TRUE(removed);
  EXPECT_EQ(edit.SinkCount(), 0);
}

}  // namespace
