// The standalone host's own parts in-process: its answers to the plug-in, its time
// information and audio clock, its string table and where it looks for the plug-in.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "standalone/AudioTimer.h"
#include "standalone/HostStrings.h"
#include "standalone/MainFrame.h"
#include "base/Clock.h"
#include "tests/support/x11/XServer.h"

namespace {

VstIntPtr Ask(CMainFrame& frame, VstInt32 opcode, void* ptr = nullptr, VstIntPtr value = 0) {
  return frame.Dispatch(nullptr, opcode, 0, value, ptr, 0.0f);
}

std::string AskText(CMainFrame& frame, VstInt32 opcode) {
  char text[kVstMaxVendorStrLen];
  std::memset(text, 'x', sizeof text);
  if (Ask(frame, opcode, text) != 1) return "(refused)";
  return text;
}

TEST(StandaloneHostAnswers, NamesItselfAsTheStandaloneHost) {
  CMainFrame frame;
  EXPECT_EQ(AskText(frame, audioMasterGetProductString), "Q70 Editor");
  EXPECT_EQ(AskText(frame, audioMasterGetVendorString), "ZOLT");
  EXPECT_EQ(Ask(frame, audioMasterGetVendorVersion), 1);
  EXPECT_EQ(Ask(frame, audioMasterGetProductString, nullptr), 0) << "no buffer, nothing written";
  EXPECT_EQ(Ask(frame, audioMasterVersion), 2300);
}

TEST(StandaloneHostAnswers, CanDoIgnoresCaseAndKnowsThreeThings) {
  CMainFrame frame;
  const struct {
    const char* text;
    VstIntPtr answer;
  } cases[] = {
      {"Q27Q0", 1},           {"q27q0", 1},           {"supplyIdle", 1},     {"SUPPLYIDLE", 1},
      {"sendVstTimeInfo", 1}, {"SendVstTimeInfo", 1}, {"receiveVstEvents", 0}, {"sendVstEvents", 0},
      {"Q27Q0 ", 0},          {"supplyIdl", 0},       {"", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Ask(frame, audioMasterCanDo, const_cast<char*>(c.text)), c.answer) << '"' << c.text << '"';
  EXPECT_EQ(Ask(frame, audioMasterCanDo, nullptr), 0);
}

TEST(StandaloneHostAnswers, OtherCallsKeepTheSharedDefaults) {
  CMainFrame frame;
  const struct {
    VstInt32 opcode;
    VstIntPtr answer;
  } cases[] = {
      {audioMasterAutomate, 0},       {audioMasterIdle, 0},
      {audioMasterWantMidi, 0},       {audioMasterPinConnected, 1},
      {audioMasterProcessEvents, 1},  {audioMasterGetParameterQuantization, 1},
      {audioMasterWillReplaceOrAccumulate, 0}, {audioMasterUpdateDisplay, 0},
      {audioMasterBeginEdit, 0},      {audioMasterEndEdit, 0},
      {audioMasterGetSampleRate, 0},  {audioMasterGetBlockSize, 0},
      {5, 0},                         {49, 0},
      {-1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Ask(frame, c.opcode), c.answer) << "opcode " << c.opcode;
}

TEST(StandaloneHostAnswers, TimeInformationIsTheSameWhateverIsAskedFor) {
  CMainFrame frame;
  for (VstIntPtr wanted : {0, 0x100, 0x2F00, -1}) {
    const auto* info = reinterpret_cast<const VstTimeInfo*>(Ask(frame, audioMasterGetTime, nullptr, wanted));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->flags, 0x0502);
    EXPECT_EQ(info->sampleRate, 44100.0);
    EXPECT_EQ(info->tempo, 120.0);
    EXPECT_EQ(info->samplePos, 0.0);
    EXPECT_EQ(info->ppqPos, 0.0);
    EXPECT_EQ(info->barStartPos, 0.0);
    EXPECT_EQ(info->timeSigNumerator, 0);
    EXPECT_GT(info->nanoSeconds, 0.0);
  }
}

TEST(StandaloneHostAnswers, AudioClockMovesTheTimeOnByOneBlockPerTick) {
  Ufw::SimulatedClock clock(5000);
  Ufw::ScopedProcessClock useClock(clock);
  CMainFrame frame;
  const auto* info = reinterpret_cast<const VstTimeInfo*>(Ask(frame, audioMasterGetTime));
  EXPECT_EQ(info->nanoSeconds, 5000.0 * 1e6);
  // One second of ticks: 100 blocks of 441 frames.
  for (int tick = 0; tick < 100; ++tick) {
    clock.AdvanceMs(10);
    frame.OnAudioTimer();  // no plug-in loaded: only the time moves
  }
  info = reinterpret_cast<const VstTimeInfo*>(Ask(frame, audioMasterGetTime));
  EXPECT_EQ(info->samplePos, 44100.0);
  EXPECT_EQ(info->nanoSeconds, 6000.0 * 1e6);

  // Another thread reads a copy of its own, which the clock does not change under it.
  const VstTimeInfo* seen = nullptr;
  double before = 0;
  std::thread reader([&] {
    seen = reinterpret_cast<const VstTimeInfo*>(Ask(frame, audioMasterGetTime));
    before = seen->samplePos;
  });
  reader.join();
  EXPECT_NE(seen, info);
  frame.OnAudioTimer();
  EXPECT_EQ(before, 44100.0);
  EXPECT_EQ(frame.CurrentTimeInfo().samplePos, 44541.0);
}

TEST(StandaloneEditorIdle, ThePointerIsOverTheEditorAfterEnteringItsChildWindow) {
  // Crossing notices of the child window that holds the editor's window.
  struct Case {
    uint8_t type, detail;
    bool over;
  };
  const Case cases[] = {
      {XCB_ENTER_NOTIFY, XCB_NOTIFY_DETAIL_NONLINEAR, true},        // from another program's window
      {XCB_ENTER_NOTIFY, XCB_NOTIFY_DETAIL_ANCESTOR, true},         // from the frame
      {XCB_ENTER_NOTIFY, XCB_NOTIFY_DETAIL_VIRTUAL, true},          // straight into the editor's window
      {XCB_ENTER_NOTIFY, XCB_NOTIFY_DETAIL_INFERIOR, true},         // back from the editor's window
      {XCB_LEAVE_NOTIFY, XCB_NOTIFY_DETAIL_INFERIOR, true},         // into the editor's window
      {XCB_LEAVE_NOTIFY, XCB_NOTIFY_DETAIL_VIRTUAL, false},         // out of the editor's window
      {XCB_LEAVE_NOTIFY, XCB_NOTIFY_DETAIL_ANCESTOR, false},        // to the frame
      {XCB_LEAVE_NOTIFY, XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL, false},
      {XCB_LEAVE_NOTIFY | 0x80, XCB_NOTIFY_DETAIL_NONLINEAR, false},  // a sent one reads the same
  };
  for (const Case& c : cases)
    EXPECT_EQ(CMainFrame::PointerOverAfterCrossing(c.type, c.detail), c.over) << int(c.type) << " " << int(c.detail);
  EXPECT_EQ(CMainFrame::kPointerIdlePeriodMs, static_cast<uint32_t>(CMainFrame::kAudioPeriodMs));
  CMainFrame frame;
  EXPECT_EQ(frame.IdlePeriodMs(), 0u) << "no editor, no idle";
}

// The idle comes every audio block while the pointer moves over the editor, a short
// while after, and while a button is held (a drag, whose motion the host never sees);
// otherwise at the frame's period, asking now and then about the buttons while the
// pointer rests there, or told of every press and release. Input may have reached the
// editor unseen while the pointer is over it, moving or pressing there.
TEST(StandaloneEditorIdle, ComesWithTheAudioClockOnlyWhileThePointerMovesOrPresses) {
  enum Op { Enter, Leave, Move, Idle, Notices, Buttons };
  struct Step {
    Op op;
    uint64_t t;
    bool expected;  // Move, Buttons: it turned the pace fast; Idle: the buttons were asked for
    bool held;      // Idle: the answer when asked; Buttons: held after the change
    uint32_t period;
    bool reach;  // input can reach the editor
  };
  const Step steps[] = {
      {Idle, 0, false, false, 50, false},      // away: nothing asked
      {Enter, 10, false, false, 10, true},     // coming over is moving there
      {Move, 20, false, false, 10, true},      // already fast
      {Idle, 200, false, false, 10, true},     // within the hold after the motion
      {Idle, 270, true, false, 50, true},      // the hold ran out and no button is held
      {Idle, 320, false, false, 50, true},     // resting: asked only every so often
      {Idle, 470, true, true, 10, true},       // a press without motion: a drag may be on
      {Idle, 520, false, true, 10, true},      // dragging
      {Leave, 600, false, false, 10, true},    // the drag left the editor and goes on
      {Idle, 670, true, true, 10, true},
      {Idle, 870, true, false, 50, false},     // released
      {Idle, 1200, false, false, 50, false},   // away again: nothing asked
      {Move, 1300, true, false, 10, true},
      {Move, 1301, false, false, 10, true},
      {Leave, 1310, false, false, 50, false},  // leaving without a button ends the fast pace at once
      // The server tells of every press and release from now on: nothing is asked.
      {Notices, 1400, false, false, 50, false},
      {Enter, 1500, false, false, 10, true},
      {Idle, 1800, false, false, 50, false},    // resting: no click can go unseen
      {Buttons, 1900, true, true, 10, true},    // a press without motion
      {Idle, 2500, false, false, 10, true},     // dragging
      {Buttons, 2600, false, false, 10, true},  // released: what it did goes out soon
      {Idle, 2850, false, false, 50, false},
      {Leave, 2900, false, false, 50, false},
      {Buttons, 3000, false, true, 50, false},  // a press elsewhere is not ours
  };
  CIdlePace pace;
  for (const Step& s : steps) {
    switch (s.op) {
      case Enter: pace.Crossed(true, s.t); break;
      case Leave: pace.Crossed(false, s.t); break;
      case Move: EXPECT_EQ(pace.Moved(s.t), s.expected) << s.t; break;
      case Notices: pace.ButtonNotices(); break;
      case Buttons: EXPECT_EQ(pace.ButtonsChanged(s.held, s.t), s.expected) << s.t; break;
      case Idle: {
        const bool asked = pace.WantsButtons(s.t);
        EXPECT_EQ(asked, s.expected) << s.t;
        if (asked) pace.Buttons(s.held, s.t);
        break;
      }
    }
    EXPECT_EQ(pace.PeriodMs(s.t), s.period) << s.t;
    EXPECT_EQ(pace.InputMayReach(s.t), s.reach) << s.t;
  }
}

TEST(StandaloneHostStrings, TableHoldsTheProgramsTexts) {
  const struct {
    int id;
    const char* text;
  } cases[] = {
      {kIdsVendor, "ZOLT"},
      {kIdsVendorVersion, "1"},
      {kIdsProduct, "Q70 Editor"},
      {kIdsProductCode, "Q2790"},
      {kIdsPlugInPath, "ZOLT/Plug-Ins/VST/Q70 Plug-In Editor.so"},
      {kIdsTitle, "Q70 Editor"},
      {kIdsActivationFailed, "Plug-in activation failed"},
      {0, ""},
      {130, ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(LoadHostString(c.id), c.text) << c.id;
}

TEST(StandaloneHostPlugInPath, IsTheLibraryBelowTheCommonFilesFolderWhenItIsThere) {
  char pattern[] = "/tmp/q27-standalone-path-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path common = pattern;
  setenv("Q27Q0_COMMON_FILES", pattern, 1);
  EXPECT_EQ(CMainFrame::GetPlugInPath(), "") << "no library there";
  const std::filesystem::path library = common / "ZOLT/Plug-Ins/VST/Q70 Plug-In Editor.so";
  std::filesystem::create_directories(library.parent_path());
  std::ofstream(library) << "x";
  EXPECT_EQ(CMainFrame::GetPlugInPath(), library.string());
  std::filesystem::remove(library);
  std::filesystem::create_directory(library);
  EXPECT_EQ(CMainFrame::GetPlugInPath(), "") << "a folder of that name is no library";
  unsetenv("Q27Q0_COMMON_FILES");
  std::filesystem::remove_all(common);
}

TEST(StandaloneAudioTimer, TicksUntilStoppedAndNeverAfter) {
  CAudioTimer timer;
  std::atomic<int> ticks{0};
  std::atomic<bool> stopped{false};
  std::atomic<int> late{0};
  ASSERT_TRUE(timer.Start(std::chrono::milliseconds(1), [&] {
    if (stopped) ++late;
    ++ticks;
  }));
  EXPECT_FALSE(timer.Start(std::chrono::milliseconds(1), [] {})) << "one at a time";
  while (ticks < 5) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  timer.Stop();
  stopped = true;
  const int seen = ticks;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ticks, seen);
  EXPECT_EQ(late, 0);
  EXPECT_FALSE(timer.IsRunning());
  // It starts again after a stop.
  ASSERT_TRUE(timer.Start(std::chrono::milliseconds(1), [&] { ++ticks; }));
  while (ticks < seen + 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  timer.Stop();
}

TEST(StandaloneAudioTimer, OnDemandRunsTheBlocksOfTheTimeGoneByAndSleepsBetween) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::milliseconds kPeriod(5);
  CAudioTimer timer;
  std::atomic<long> blocks{0};
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(timer.Start(kPeriod, [&] { ++blocks; }, CAudioTimer::Pace::OnDemand));
  // The first block comes by itself; then none without a demand.
  ASSERT_TRUE(UfwX11Test::WaitUntil([&] { return blocks >= 1; }, 10.0));
  const Clock::time_point first = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const long settled = blocks;
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(blocks, settled) << "no demand, no tick";
  // A demand runs every block begun meanwhile.
  const Clock::time_point demanded = Clock::now();
  timer.Demand();
  const long begun = static_cast<long>((demanded - first) / kPeriod);
  EXPECT_TRUE(UfwX11Test::WaitUntil([&] { return blocks >= begun; }, 10.0)) << blocks << " of " << begun;
  // Demands faster than the blocks never run them more than a block ahead of time.
  for (int i = 0; i < 300; ++i) {
    timer.Demand();
    std::this_thread::yield();
  }
  timer.Stop();
  EXPECT_LE(blocks, static_cast<long>((Clock::now() - start) / kPeriod) + 2);
}

}  // namespace
