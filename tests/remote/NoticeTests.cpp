// Notices from the MIDI input thread while the window thread is not pumped: what only
// the latest value matters for (a section's parameters too) arrives once with that value,
// the rest is bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "synth/link/NoticeCoalescer.h"
#include "tests/remote/RemoteFixture.h"
#include "tests/support/TestNoticeLock.h"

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

// Counts a section's parameter notices and the value each read when it came.
class CParamCounter final : public ISectionSink {
 public:
  std::vector<std::pair<ParamId, int32_t>> told;
  void OnSectionChanged(ISection*) override {}
  void OnParamRefresh(ISection*, ParamId) override {}
  void OnParamChanged(ISection* section, ParamId id) override { told.emplace_back(id, section->GetValue(id)); }
};

TEST_F(Notices, ProgramStepsAndParameterChangesWhileTheWindowThreadIsBusyArriveOnceWithTheLatest) {
  MakeConnected();
  Settle();
  ISection* edit = synth_->GetSoundSection(kModeProgramEdit);
  ASSERT_NE(edit, nullptr);
  CParamCounter counter;
  edit->AddSink(&counter);
  sink_.events.clear();
  auto* input = dynamic_cast<IRemoteMIDICallback*>(synth_.get());
  ASSERT_NE(input, nullptr);
  std::thread([&] {
    for (int i = 0; i < 20000; ++i) {
      input->OnRcvProgramChange(nullptr, 0, i % 128);
      input->OnRcvParameterChange(nullptr, 3, 0x1C00, i % 100);
      input->OnRcvParameterChange(nullptr, 3, 0x1C02, i % 50);
    }
  }).join();
  Settle();
  EXPECT_EQ(sink_.events, (std::vector<Event>{{AM_CURSOUND, 0, 19999 % 128, 0}}));
  std::sort(counter.told.begin(), counter.told.end());
  EXPECT_EQ(counter.told, (std::vector<std::pair<ParamId, int32_t>>{{0x1C00, 19999 % 100}, {0x1C02, 19999 % 50}}));
  edit->RemoveSink(&counter);
}

// Writes down, for each notice, whether the calling thread held the UI lock.
class CLockWitness final : public IRemoteSynthSink, public IRemoteSynthMIDISink, public ISectionSink {
 public:
  explicit CLockWitness(const TestSupport::CTestNoticeLock& ui) : ui_(ui) {}
  std::vector<std::pair<char, bool>> told;  // 's' synth, 'm' MIDI, 'p' section

  void OnConnectionState(IRemoteSynth*, bool, bool) override { Note('s'); }
  void OnHardwareState(IRemoteSynth*, const uint8_t[3]) override { Note('s'); }
  void OnMasterVolume(IRemoteSynth*, int) override { Note('s'); }
  void OnModeChanged(IRemoteSynth*, int) override { Note('s'); }
  void OnCurSoundChanged(IRemoteSynth*, const uint8_t[2]) override { Note('s'); }
  void OnDataChanged(IRemoteSynth*, int, const uint8_t[2]) override { Note('s'); }
  void OnAuditionState(IRemoteSynth*, bool) override { Note('s'); }
  void OnMIDIMessage(IRemoteSynth*, const uint8_t*, unsigned) override { Note('m'); }
  void OnSectionChanged(ISection*) override { Note('p'); }
  void OnParamRefresh(ISection*, ParamId) override { Note('p'); }
  void OnParamChanged(ISection*, ParamId) override { Note('p'); }

 private:
  void Note(char kind) { told.emplace_back(kind, ui_.HeldHere()); }
  const TestSupport::CTestNoticeLock& ui_;
};

TEST_F(Notices, EveryNoticeOfTheSynthAndItsSectionsComesUnderTheInstalledLockWhileItIsInstalled) {
  MakeConnected();
  Settle();
  TestSupport::CTestNoticeLock ui, other;
  CLockWitness witness(ui);
  synth_->AddSink(&witness);
  synth_->AddMIDISink(&witness);
  ISection* edit = synth_->GetSoundSection(kModeProgramEdit);
  ASSERT_NE(edit, nullptr);
  edit->AddSink(&witness);
  auto* input = dynamic_cast<IRemoteMIDICallback*>(synth_.get());
  ASSERT_NE(input, nullptr);
  const auto tellAll = [&](int value) {
    witness.told.clear();
    synth_->SetMode(value % 2 == 0 ? kModeProgramEdit : kModeProgramPlay);
    edit->SetValue(0x1C02, value);
    const uint8_t controller[3] = {0xB0, 11, static_cast<uint8_t>(value)};
    std::thread([&] { input->OnRcvMIDIMessage(nullptr, 0, controller, 3); }).join();
    Settle();
    std::string kinds;
    for (const auto& [kind, held] : witness.told)
      if (kinds.find(kind) == std::string::npos) kinds += kind;
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, "mps") << "a notice of each list";
  };

  synth_->InstallNoticeLock(&ui);
  tellAll(10);
  for (const auto& [kind, held] : witness.told) EXPECT_TRUE(held) << kind;

  // Another editor's lock stays; the one uninstalled is no longer taken.
  synth_->UninstallNoticeLock(&other);
  tellAll(11);
  for (const auto& [kind, held] : witness.told) EXPECT_TRUE(held) << kind;
  synth_->UninstallNoticeLock(&ui);
  tellAll(12);
  for (const auto& [kind, held] : witness.told) EXPECT_FALSE(held) << kind;

  edit->RemoveSink(&witness);
  synth_->RemoveMIDISink(&witness);
  synth_->RemoveSink(&witness);
}

}  // namespace
}  // namespace RemoteTest
