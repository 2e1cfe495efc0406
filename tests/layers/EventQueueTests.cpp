// The page's queue of synth events: which runs collapse, what the handlers get back,
// events that arrive while the queue is being drained, and what a held queue keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/layers/QERemoteSynthEventHandler.h"

namespace {

using namespace Q27Q0;

// Records each handled event as "type:a,b,c@source".
class RecordingHandler : public QERemoteSynthEventHandler {
 public:
  std::vector<std::string> handled;
  std::function<void(const SynthEvent&)> during;

  void DispatchEvent(const SynthEvent& e) override {
    handled.push_back(std::to_string(e.type) + ":" + std::to_string(e.a) + "," + std::to_string(e.b) + "," +
                      std::to_string(e.c) + "@" + std::to_string(reinterpret_cast<uintptr_t>(e.source) & 0xFF));
    if (during) during(e);
  }
};

ISection* Section(uintptr_t n) { return reinterpret_cast<ISection*>(n); }
IRemoteSynth* Synth(uintptr_t n) { return reinterpret_cast<IRemoteSynth*>(n); }

TEST(EventQueueTest, OnlyRunsOfCurrentSoundAndWholeSectionEventsCollapse) {
  struct Case {
    const char* name;
    std::function<void(RecordingHandler&)> queue;
    std::vector<std::string> expected;
  };
  const uint8_t s1[2] = {1, 10}, s2[2] = {2, 20}, s5[2] = {5, 50};
  const std::vector<Case> cases = {
      {"five current sounds",
       [&](RecordingHandler& h) {
         for (int i = 0; i < 4; ++i) h.OnCurSoundChanged(Synth(8), s1);
         h.OnCurSoundChanged(Synth(8), s5);
       },
       {"4:5,50,0@8"}},
      {"section changes of different sections",
       [&](RecordingHandler& h) {
         h.OnSectionChanged(Section(16));
         h.OnSectionChanged(Section(32));
       },
       {"8:0,0,0@32"}},
      {"a parameter notice already waiting is not queued again",
       [&](RecordingHandler& h) {
         h.OnParamChanged(Section(16), 0x12);
         h.OnParamChanged(Section(16), 0x12);
         h.OnParamRefresh(Section(16), 3);
         h.OnParamRefresh(Section(16), 3);
         h.OnParamRefresh(Section(16), 0x12);
         h.OnParamChanged(Section(32), 0x12);
         h.OnParamChanged(Section(16), 0x13);
         h.OnParamChanged(Section(16), 0x12);
       },
       {"10:18,0,0@16", "9:3,0,0@16", "9:18,0,0@16", "10:18,0,0@32", "10:19,0,0@16"}},
      {"a run is broken by another type",
       [&](RecordingHandler& h) {
         h.OnCurSoundChanged(Synth(8), s1);
         h.OnSectionChanged(Section(16));
         h.OnCurSoundChanged(Synth(8), s2);
         h.OnCurSoundChanged(Synth(8), s5);
       },
       {"4:1,10,0@8", "8:0,0,0@16", "4:5,50,0@8"}},
      {"other synth events keep every one",
       [&](RecordingHandler& h) {
         h.OnModeChanged(Synth(8), 2);
         h.OnModeChanged(Synth(8), 3);
         h.OnDataChanged(Synth(8), 1, s1);
         h.OnDataChanged(Synth(8), 1, s2);
         h.PostUserEvent(Section(16));
         h.PostUserEvent(Section(16));
       },
       {"3:2,0,0@8", "3:3,0,0@8", "5:1,1,10@8", "5:1,2,20@8", "7:0,0,0@16", "7:0,0,0@16"}},
  };
  for (const Case& c : cases) {
    RecordingHandler h;
    c.queue(h);
    h.DrainEvents();
    EXPECT_EQ(h.handled, c.expected) << c.name;
    EXPECT_EQ(h.GetQueuedEventCount(), 0u) << c.name;
  }
}

TEST(EventQueueTest, EventsQueuedByAHandlerAreHandledInTheSameDrain) {
  RecordingHandler h;
  int depth = 0;
  h.during = [&](const SynthEvent& e) {
    // Each parameter change queues the next one; the queue lock is free meanwhile.
    if (e.type == kSynthEventParamChanged && ++depth < 3) h.OnParamChanged(Section(16), e.a + 1);
  };
  h.OnParamChanged(Section(16), 1);
  h.DrainEvents();
  EXPECT_EQ(h.handled, (std::vector<std::string>{"10:1,0,0@16", "10:2,0,0@16", "10:3,0,0@16"}));
}

TEST(EventQueueTest, AHeldQueueKeepsOnlyTheLatestOfEachSynthNoticeAndOneNoticePerParameter) {
  RecordingHandler h;
  h.OnParamChanged(Section(16), 1);  // waiting when the page goes out of sight
  h.HoldEvents();
  for (int i = 0; i < 1000; ++i) {
    const uint8_t sound[2] = {static_cast<uint8_t>(i / 128), static_cast<uint8_t>(i % 128)};
    h.OnParamChanged(Section(16), i % 3);
    h.OnCurSoundChanged(Synth(8), sound);
    h.OnModeChanged(Synth(8), i % 5);
    h.OnSectionChanged(Section(i % 2 == 0 ? 32 : 48));
  }
  h.OnParamRefresh(Section(48), 5);
  EXPECT_EQ(h.GetQueuedEventCount(), 0u);
  h.DrainEvents();
  EXPECT_TRUE(h.handled.empty());

  EXPECT_TRUE(h.ResumeEvents());
  h.DrainEvents();
  EXPECT_EQ(h.handled, (std::vector<std::string>{"3:4,0,0@8", "4:7,103,0@8", "8:0,0,0@48", "10:0,0,0@16",
                                                 "10:1,0,0@16", "10:2,0,0@16", "9:5,0,0@48"}));
  // Nothing is held twice, and notices queue again.
  EXPECT_FALSE(h.ResumeEvents());
  h.OnParamChanged(Section(16), 1);
  EXPECT_EQ(h.GetQueuedEventCount(), 1u);
}

// The handlers get the arguments of their notice back, bytes as bytes.
class ArgumentHandler : public QERemoteSynthEventHandler {
 public:
  std::vector<std::string> log;
  void HandleConnectionState(IRemoteSynth*, bool c, bool r) override { Add("conn", c, r); }
  void HandleHardwareState(IRemoteSynth*, const uint8_t s[3]) override { Add("hw", s[0], s[1], s[2]); }
  void HandleMasterVolume(IRemoteSynth*, int v) override { Add("vol", v); }
  void HandleModeChanged(IRemoteSynth*, int m) override { Add("mode", m); }
  void HandleCurSoundChanged(IRemoteSynth*, const uint8_t s[2]) override { Add("cur", s[0], s[1]); }
  void HandleDataChanged(IRemoteSynth*, int k, const uint8_t s[2]) override { Add("data", k, s[0], s[1]); }
  void HandleAuditionState(IRemoteSynth*, bool on) override { Add("aud", on); }
  void HandleUserEvent(ISection* s) override { Add("user", s == Section(16)); }
  void HandleSectionChanged(ISection* s) override { Add("sect", s == Section(16)); }
  void HandleParamRefresh(ISection*, ParamId id) override { Add("refresh", id); }
  void HandleParamChanged(ISection*, ParamId id) override { Add("changed", id); }

 private:
  void Add(const char* what, int a = 0, int b = 0, int c = 0) {
    log.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
  }
};

TEST(EventQueueTest, EveryTypeReachesItsHandlerWithItsArguments) {
  ArgumentHandler h;
  const uint8_t state[3] = {7, 200, 9}, sound[2] = {255, 127};
  h.OnConnectionState(Synth(8), true, false);
  h.OnHardwareState(Synth(8), state);
  h.OnMasterVolume(Synth(8), 16383);
  h.OnModeChanged(Synth(8), 6);
  h.OnCurSoundChanged(Synth(8), sound);
  h.OnDataChanged(Synth(8), 9, sound);
  h.OnAuditionState(Synth(8), true);
  h.PostUserEvent(Section(16));
  h.OnSectionChanged(Section(16));
  h.OnParamRefresh(Section(16), 0xFF00);
  h.OnParamChanged(Section(16), 0x8001);
  h.DrainEvents();
  EXPECT_EQ(h.log, (std::vector<std::string>{"conn 1 0 0", "hw 1 200 0", "vol 16383 0 0", "mode 6 0 0",
                                             "cur 255 127 0", "data 9 255 127", "aud 1 0 0", "user 1 0 0",
                                             "sect 1 0 0", "refresh 65280 0 0", "changed 32769 0 0"}));
}

}  // namespace
