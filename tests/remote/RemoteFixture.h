#pragma once
// A remote synth on the test's thread (the window thread) with fast time constants, its
// setup kept in a temporary folder, questions answered by the test, and a simulated
// instrument on a virtual port pair.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "synth/image/DataImageLayout.h"
#include "synth/image/IHostProxy.h"
#include "synth/remote/RemoteSynth.h"
#include "synth/sections/SetupSection.h"
#include "base/dialogs/MessageBox.h"
#include "base/Preferences.h"
#include "tests/link/LinkFixture.h"

namespace RemoteTest {

using namespace Q27Q0;
using LinkTest::Bytes;
using LinkTest::TestName;

// Answers each question through a function of the test and records it.
class AnsweringBoxes final : public Ufw::IMessageBoxBackend {
 public:
  std::function<Ufw::MessageBoxAnswer(const Ufw::MessageBoxRequest&)> answer;

  Ufw::MessageBoxAnswer Show(const Ufw::MessageBoxRequest& request) override {
    asked.push_back(request);
    return answer ? answer(request) : Ufw::MessageBoxAnswer::Closed;
  }
  std::vector<Ufw::MessageBoxRequest> asked;
};

// One notice as a sink got it: the event code and its three numbers.
struct Event {
  int code;
  int a, b, c;
  friend bool operator==(const Event&, const Event&) = default;
};

class RecordingSynthSink final : public IRemoteSynthSink, public IRemoteSynthMIDISink {
 public:
  void OnConnectionState(IRemoteSynth*, bool connected, bool responding) override {
    Add({AM_CONNECTIONSTATE, connected, responding, 0});
  }
  void OnHardwareState(IRemoteSynth*, const uint8_t s[3]) override { Add({AM_HARDWARESTATE, s[0], s[1], s[2]}); }
  void OnMasterVolume(IRemoteSynth*, int volume) override { Add({AM_MASTERVOLUME, volume, 0, 0}); }
  void OnModeChanged(IRemoteSynth*, int mode) override { Add({AM_MODE, mode, 0, 0}); }
  void OnCurSoundChanged(IRemoteSynth*, const uint8_t s[2]) override { Add({AM_CURSOUND, s[0], s[1], 0}); }
  void OnDataChanged(IRemoteSynth*, int kind, const uint8_t s[2]) override {
    Add({AM_DATACHANGED, kind, s[0], s[1]});
  }
  void OnAuditionState(IRemoteSynth*, bool on) override { Add({AM_AUDITIONSTATE, on, 0, 0}); }
  void OnMIDIMessage(IRemoteSynth*, const uint8_t* bytes, unsigned length) override {
    Add({AM_MIDIMESSAGE, bytes[0], length > 1 ? bytes[1] : -1, length > 2 ? bytes[2] : -1});
  }

  std::vector<Event> events;
  std::vector<std::thread::id> threads;
  bool Has(const Event& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
  size_t Count(int code) const {
    return std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.code == code; });
  }

 private:
  void Add(const Event& e) {
    events.push_back(e);
    threads.push_back(std::this_thread::get_id());
  }
};

// Pumps the test thread's loop until pred holds or timeoutMs of real time pass.
inline bool PumpUntil(const std::function<bool()>& pred, uint32_t timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    LinkTest::Pump();
  }
  return true;
}

class RemoteFixture : public ::testing::Test {
 protected:
  explicit RemoteFixture(int model = kModelQ70) : model_(model) {}

  void SetUp() override {
    char pattern[] = "/tmp/q27-remote-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    sim_ = std::make_unique<TestSupport::CSimulatedInstrument>(TestName(), model_, 5);
    portName_ = TestName().substr(0, 31);
  }

  void TearDown() override {
    synth_.reset();
    sim_.reset();
    std::filesystem::remove_all(home_);
  }

  // A setup value in the preferences before the synth reads them.
  void StoreSetting(const char* name, const std::string& text) {
    CUfwPreferences prefs(home_);
    ASSERT_TRUE(prefs.Open(CSetupSectionImpl::PreferencesKey(model_)));
    prefs.WriteString(name, text.c_str());
  }
  void StoreSetting(const char* name, int value) {
    CUfwPreferences prefs(home_);
    ASSERT_TRUE(prefs.Open(CSetupSectionImpl::PreferencesKey(model_)));
    prefs.WriteInt(name, value);
  }
  std::string StoredText(const char* name) {
    CUfwPreferences prefs(home_);
    prefs.Open(CSetupSectionImpl::PreferencesKey(model_));
    char text[64] = {};
    prefs.ReadString(name, text, sizeof text, "<none>");
    return text;
  }
  void StorePorts() {
    StoreSetting("MIDIInName", portName_);
    StoreSetting("MIDIOutName", portName_);
  }

  RemoteSynthOptions Options() {
    RemoteSynthOptions o;
    o.link = LinkTest::VirtualOptions(LinkTest::FastTiming(), &ui_);
    o.preferencesHome = home_;
    o.timing.pollMs = pollMs_;
    o.timing.curProgRequestMs = 10;
    o.timing.stepPauseMs = 0;
    return o;
  }

  void Make() {
    synth_.reset(CreateRemoteSynth(model_, Options()));
    ASSERT_TRUE(synth_);
    host_ = dynamic_cast<IHostProxy*>(synth_.get());
    synth_->AddSink(&sink_);
    synth_->AddMIDISink(&sink_);
  }

  // Stored ports, a plug-in (not standalone) that synchronises.
  void MakeConnected(bool standalone = false) {
    StorePorts();
    Make();
    ASSERT_TRUE(synth_->Connect(standalone, true));
  }

  Bytes ImageBlock(uint32_t offset, uint32_t size) {
    const uint8_t* image = host_->GetDataImage();
    return Bytes(image + offset, image + offset + size);
  }
  void Settle() { PumpUntil([] { return false; }, 30); }

  // Every block of the all-data transfer and the three edit buffers hold what the
  // instrument holds.
  void ExpectImageIsInstrument() {
    const AllDataBlockList list = AllDataBlocks(model_);
    for (int i = 0; i < list.count; ++i)
      EXPECT_EQ(ImageBlock(list.blocks[i].offset, list.blocks[i].size),
                sim_->Block(list.blocks[i].offset, list.blocks[i].size))
          << "block " << i;
    const uint32_t buffers[3][2] = {
        {kCurProgramOffset, kProgramSize}, {kCurCombiOffset, kCombiSize}, {kCurMultiOffset, kMultiSize}};
    for (const auto& b : buffers) EXPECT_EQ(ImageBlock(b[0], b[1]), sim_->Block(b[0], b[1])) << "buffer at " << b[0];
  }

  const int model_;
  uint32_t pollMs_ = 600000;  // tests poll when they mean to
  std::string home_;
  std::string portName_;
  std::unique_ptr<TestSupport::CSimulatedInstrument> sim_;
  AnsweringBoxes boxes_;
  Ufw::ScopedMessageBoxBackend scopedBoxes_{boxes_};
  LinkTest::CAsyncProgressUIHeadless* ui_ = nullptr;  // owned by the link
  std::unique_ptr<IRemoteSynth> synth_;
  IHostProxy* host_ = nullptr;
  RecordingSynthSink sink_;
};

// The messages of the simulator's log whose bytes start with prefix.
inline size_t CountPrefix(const std::vector<Bytes>& log, const Bytes& prefix) {
  size_t n = 0;
  for (const Bytes& m : log)
    if (m.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), m.begin())) ++n;
  return n;
}

}  // namespace RemoteTest
