// A whole frame of the editor's window (822 x 600) put on a private X server through the
// window system, timed until the server has it (a one-pixel read after it): through shared
// memory and through the socket (a server started without MIT-SHM), on a quiet server and
// on one that another client keeps busy reading the window, as the open benchmark's
// watcher or a screen recorder does. Counter present_ms: one frame, median of the run.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/support/x11/XServer.h"
#include "ui/platform/NativeWindow.h"

namespace {

constexpr int kWidth = 822, kHeight = 600;

struct NoListener final : Ufw::INativeWindowListener {
  void OnNativeEvent(const Ufw::NativeEvent&) override {}
};

// Reads the whole window over and over on a connection of its own.
class BusyReader {
 public:
  BusyReader(const std::string& display, uint32_t window) {
    conn_ = xcb_connect(display.c_str(), nullptr);
    thread_ = std::thread([this, window] {
      while (!stop_) {
        std::free(xcb_get_image_reply(
            conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, kWidth, kHeight, ~0u), nullptr));
      }
    });
  }
  ~BusyReader() {
    stop_ = true;
    thread_.join();
    xcb_disconnect(conn_);
  }

 private:
  xcb_connection_t* conn_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_PresentFullFrame(benchmark::State& state) {
  const bool shared = state.range(0) != 0, busy = state.range(1) != 0;
  UfwX11Test::XServer server;
  std::string why;
  if (!server.Start(&why, 1024, 768, shared ? std::vector<std::string>{} : std::vector<std::string>{"-extension", "MIT-SHM"})) {
    state.SkipWithError(why.c_str());
    return;
  }
  const uint32_t host = server.MakeHostWindow(0, 0, kWidth, kHeight);
  NoListener listener;
  std::unique_ptr<Ufw::INativeWindow> window =
      Ufw::NativeWindowSystem().CreateChild(host, 0, 0, kWidth, kHeight, &listener);
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  std::vector<uint8_t> frame(size_t(kWidth) * kHeight * 4);
  uint8_t pixel[4];
  std::unique_ptr<BusyReader> reader;
  if (busy) reader = std::make_unique<BusyReader>(server.Display(), static_cast<uint32_t>(window->Id()));
  std::vector<double> times;
  uint8_t shade = 0;
  for (auto _ : state) {
    std::fill(frame.begin(), frame.end(), ++shade);
    const auto t0 = std::chrono::steady_clock::now();
    window->Present(0, 0, kWidth, kHeight, frame.data(), kWidth * 4);
    window->ReadPixels(0, 0, 1, 1, pixel, 4);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    state.SetIterationTime(times.back() / 1000.0);
  }
  reader.reset();
  std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
  state.counters["present_ms"] = times.empty() ? 0 : times[times.size() / 2];
}
BENCHMARK(BM_PresentFullFrame)
    ->ArgNames({"shm", "busy"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
