// The standalone program idling with its full main window open and nothing changing: the
// program runs as a user starts it, with the editor's own plug-in, on a private X server,
// with no instrument. Counters: cpu_percent (percent of one core the whole process used),
// wake-ups per second of each thread (the times it went to sleep: main, audio_clock,
// repaint, forwarder, other_threads) and each one's share of a core (<thread>_cpu, in
// percent), and its resident set at the end (rss_mib). Once with the pointer away from
// the window and once resting over the editor.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/ThreadFigures.h"
#include "tests/standalone/ProgramRun.h"
#include "tests/support/x11/XServer.h"

namespace {

// The frame once it shows with the editor's window inside it; 0 when it does not.
xcb_window_t WaitForEditor(UfwX11Test::XServer& x) {
  xcb_window_t frame = 0;
  UfwX11Test::WaitUntil(
      [&] {
        frame = x.SelectionOwner("MainFrame:Q2790");
        if (!frame || !x.IsViewable(frame)) return false;
        const std::vector<xcb_window_t> children = x.Children(frame);
        return !children.empty() && !x.Children(children.front()).empty();
      },
      30.0);
  return frame;
}

// state.range(0): 0 with the pointer away from the window, 1 with it resting over the
// editor.
void BM_StandaloneIdle(benchmark::State& state) {
  UfwX11Test::XServer x;
  std::string why;
  if (!x.Start(&why, 1600, 1200)) {
    state.SkipWithError(why.c_str());
    return;
  }
  // A scratch home, preferences and one-instance scope of its own.
  char pattern[] = "/tmp/q27-idle-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  StandaloneTests::ProgramRun program;
  const bool started = program.Start(STANDALONE_PROGRAM,
                                     {{"DISPLAY", x.Display()},
                                      {"HOME", dir},
                                      {"XDG_CONFIG_HOME", dir + "/.config"},
                                      {"Q27Q0_COMMON_FILES", EDITOR_COMMON_FILES},
                                      {"Q27Q0_INSTANCE_SCOPE", dir}},
                                     "/dev/null");
  const xcb_window_t frame = started ? WaitForEditor(x) : 0;
  int width = 0, height = 0;
  if (!frame || !x.Size(frame, &width, &height)) {
    state.SkipWithError("the program did not show its editor");
    return;
  }
  if (state.range(0) == 0)
    x.MovePointer(1599, 1199);
  else
    x.MovePointer(width / 2, height / 2);
  x.Sync();
  // The window is drawn and the start-up notices handled; the repaint thread goes quiet.
  std::this_thread::sleep_for(std::chrono::seconds(3));

  const std::string proc = ProcDir(program.Pid());
  std::map<std::string, long> before, after;
  std::map<std::string, double> cpuBefore, cpuAfter;
  double wall = 0;
  for (auto _ : state) {
    before = WakeUps(proc);
    cpuBefore = ThreadCpuSecondsByName(proc);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    cpuAfter = ThreadCpuSecondsByName(proc);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    after = WakeUps(proc);
  }
  const std::map<std::string, std::string> counters = {
      {"Q70 Editor", "main"}, {"audio timer", "audio_clock"}, {"UfwRepaint", "repaint"}, {"MIDI forwarder", "forwarder"}};
  const auto counterOf = [&](const std::string& thread) {
    const auto named = counters.find(thread);
    return named != counters.end() ? named->second : std::string("other_threads");
  };
  for (const auto& [thread, counter] : counters) state.counters[counter] = state.counters[counter + "_cpu"] = 0;
  state.counters["other_threads"] = state.counters["other_threads_cpu"] = 0;
  state.counters["cpu_percent"] = 0;
  for (const auto& [thread, count] : after)
    state.counters[counterOf(thread)] += static_cast<double>(count - before[thread]) / wall;
  for (const auto& [thread, seconds] : cpuAfter) {
    const double percent = 100.0 * (seconds - cpuBefore[thread]) / wall;
    state.counters[counterOf(thread) + "_cpu"] += percent;
    state.counters["cpu_percent"] += percent;
  }
  state.counters["rss_mib"] = ResidentMiB(proc);
  // Closed as the window manager closes it, so that it leaves nothing behind.
  x.SendDeleteRequest(frame);
  int exitCode = 0;
  program.WaitExit(30.0, &exitCode);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_StandaloneIdle)->ArgName("pointer_over")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
