// Opening the editor as a musician meets it, from outside: a fresh host process
// (editor_open_probe) loads the plug-in, opens the editor in its window, lets it settle,
// closes it and opens it again, while it reads its window from the screen without pause.
// Each figure against a baseline of the same run:
//   load_x_dlopen    plug-in load to resumed / dlopen of a trivial library (load_ms,
//                    trivial_dlopen_ms)
//   made_ms          the host's first idle call after the resume, which makes the core
//   open1_ms, open2_ms      effEditOpen's own time, first open and re-open (a frame is 16.7 ms)
//   frame1_x_getimage, frame2_x_getimage  effEditOpen's call to the first settled picture on
//                    screen / one GetImage of the window
//   black, partial   reads before the settled picture that were all black, or neither the
//                    host's empty window nor the settled picture (both opens)
//   rss_open_mib     growth of the host's resident set at the first open
//   fresh_ms_per_mib the first write to fresh memory (small pages) per MiB: what the first
//                    open's new memory costs on this machine
// Each is the worst of three runs; busy:1 runs with the machine oversubscribed twice (busy
// loops on twice as many threads as cores, only while the probes run).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/Oversubscription.h"
#include "tests/standalone/ProgramRun.h"
#include "tests/support/x11/XServer.h"

namespace {

void BM_EditorOpen(benchmark::State& state) {
  UfwX11Test::XServer x;
  std::string why;
  if (!x.Start(&why, 1024, 768)) {
    state.SkipWithError(why.c_str());
    return;
  }
  char pattern[] = "/tmp/q27-open-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  std::vector<std::map<std::string, std::string>> runs;
  for (auto _ : state) {
    Oversubscription busy(state.range(0) != 0);
    for (int run = 0; run < 3; ++run) {
      const std::string reportFile = dir + "/report" + std::to_string(run);
      StandaloneTests::ProgramRun probe;
      const bool started = probe.Start(EDITOR_OPEN_PROBE, {{"DISPLAY", x.Display()},
                                                           {"HOME", dir},
                                                           {"XDG_CONFIG_HOME", dir + "/.config"},
                                                           {"Q27Q0_COMMON_FILES", EDITOR_COMMON_FILES},
                                                           {"Q27Q0_INSTANCE_SCOPE", dir}},
                                       dir + "/errors", {EDITOR_PLUGIN, TRIVIAL_LIBRARY, reportFile});
      int exitCode = -1;
      if (!started || !probe.WaitExit(120.0, &exitCode) || exitCode != 0) {
        state.SkipWithError(("the probe failed: " + StandaloneTests::ReadFile(dir + "/errors")).c_str());
        return;
      }
      runs.push_back(StandaloneTests::ReadReport(reportFile));
    }
  }
  const auto worst = [&](const std::function<double(std::map<std::string, std::string>&)>& figure) {
    double w = 0;
    for (auto& r : runs) w = std::max(w, figure(r));
    return w;
  };
  const auto num = [](std::map<std::string, std::string>& r, const char* key) { return std::stod(r[key]); };
  state.counters["load_ms"] = worst([&](auto& r) { return num(r, "load_ms"); });
  state.counters["trivial_dlopen_ms"] = worst([&](auto& r) { return num(r, "trivial_dlopen_ms"); });
  state.counters["made_ms"] = worst([&](auto& r) { return num(r, "made_ms"); });
  state.counters["load_x_dlopen"] = worst([&](auto& r) { return num(r, "load_ms") / num(r, "trivial_dlopen_ms"); });
  state.counters["getimage_ms"] = worst([&](auto& r) { return num(r, "getimage_ms"); });
  for (const char* n : {"1", "2"}) {
    const std::string open = std::string("open") + n + "_ms", frame = std::string("frame") + n + "_ms";
    state.counters[open] = worst([&](auto& r) { return num(r, open.c_str()); });
    state.counters[frame] = worst([&](auto& r) { return num(r, frame.c_str()); });
    state.counters[std::string("frame") + n + "_x_getimage"] =
        worst([&](auto& r) { return num(r, frame.c_str()) / num(r, "getimage_ms"); });
  }
  state.counters["black"] = worst([&](auto& r) { return num(r, "black1") + num(r, "black2"); });
  state.counters["partial"] = worst([&](auto& r) { return num(r, "partial1") + num(r, "partial2"); });
  state.counters["rss_open_mib"] = worst([&](auto& r) { return num(r, "rss1_mib"); });
  state.counters["rss_mib"] = worst([&](auto& r) { return num(r, "rss_mib"); });
  state.counters["fresh_ms_per_mib"] = worst([&](auto& r) { return num(r, "fresh_ms_per_mib"); });
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_EditorOpen)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
