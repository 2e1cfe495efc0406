// One host process as a musician meets it: the plug-in loaded and resumed, then its
// editor opened in the host's window and, once it has settled, closed and opened again.
// A second connection reads the host's window over and over meanwhile, so the probe sees
// every frame the screen showed. Writes key=value lines to the report file:
//   trivial_dlopen_ms  dlopen of a library that holds one function (median of five)
//   load_ms            dlopen, entry point, effOpen, rate, block size and resume
//   made_ms            the host's first idle call a host's idle period (30 ms) after the
//                      resume, in which the plug-in's core is made
//   getimage_ms        the median time of one GetImage of the window
//   open<N>_ms         effEditOpen's own time (N = 1 first open, 2 re-open)
//   frame<N>_ms        from effEditOpen's call to the first read that shows the
//                      settled window
//   black<N>, partial<N>  reads before it that were all black / neither the host's
//                      empty window nor the settled one
//   rss<N>_mib         growth of the resident set to the settled window: for the first open
//                      from before the host's size question (a host asks it just before it
//                      opens, and what the editor prepares there is part of the open), for
//                      the re-open from before the open
//   rss_mib            the resident set at the end
//   fresh_ms_per_mib   the first write to fresh memory (small pages), per MiB: what a first
//                      open's new memory costs here (in a virtual machine, often the larger
//                      part of that open)
// Arguments: <plug-in> <trivial library> <report file>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/VstTestHost.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0, Clock::time_point t1) {
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Writes each page of a fresh mapping of bytes once; the time per MiB.
double FreshWriteMsPerMiB(size_t bytes) {
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return -1;
  madvise(block, bytes, MADV_NOHUGEPAGE);
  const Clock::time_point t0 = Clock::now();
  for (size_t i = 0; i < bytes; i += 4096) static_cast<volatile uint8_t*>(block)[i] = 1;
  const double ms = MsSince(t0, Clock::now());
  munmap(block, bytes);
  return ms / (static_cast<double>(bytes) / (1024.0 * 1024.0));
}

constexpr uint32_t kHostGrey = 0x505050;

struct Read {
  Clock::time_point at;
  size_t hash;
  bool black;
  bool hostOnly;
};

// Reads the window as fast as the server answers, on a connection of its own.
class Watcher {
 public:
  Watcher(xcb_window_t window, int width, int height) : window_(window), width_(width), height_(height) {
    conn_ = xcb_connect(nullptr, nullptr);
    thread_ = std::thread([this] { Run(); });
  }
  ~Watcher() {
    stop_ = true;
    thread_.join();
    xcb_disconnect(conn_);
  }
  std::vector<Read> Reads() {
    std::lock_guard<std::mutex> hold(lock_);
    return reads_;
  }
  // The window took the editor's size: the reads that follow are of that size.
  void Resize(int width, int height) {
    std::lock_guard<std::mutex> hold(lock_);
    width_ = width;
    height_ = height;
  }
  double MedianReadMs() {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<double> d = durations_;
    if (d.empty()) return 0;
    std::nth_element(d.begin(), d.begin() + static_cast<long>(d.size() / 2), d.end());
    return d[d.size() / 2];
  }

 private:
  void Run() {
    while (!stop_) {
      int width = 0, height = 0;
      {
        std::lock_guard<std::mutex> hold(lock_);
        width = width_;
        height = height_;
      }
      const Clock::time_point t0 = Clock::now();
      xcb_get_image_reply_t* image = xcb_get_image_reply(
          conn_,
          xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0, static_cast<uint16_t>(width),
                        static_cast<uint16_t>(height), ~0u),
          nullptr);
      const Clock::time_point t1 = Clock::now();
      if (image == nullptr) continue;
      const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
      const int n = xcb_get_image_data_length(image) / 4;
      bool black = true, host = true;
      for (int i = 0; i < n && (black || host); ++i) {
        const uint32_t rgb = px[i] & 0xFFFFFF;
        black = black && rgb == 0;
        host = host && rgb == kHostGrey;
      }
      const size_t hash =
          std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(px), size_t(n) * 4));
      free(image);
      std::lock_guard<std::mutex> hold(lock_);
      reads_.push_back({t0, hash, black, host});
      durations_.push_back(MsSince(t0, t1));
    }
  }

  xcb_connection_t* conn_;
  xcb_window_t window_;
  int width_, height_;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::vector<Read> reads_;
  std::vector<double> durations_;
  std::thread thread_;
};

// Serves the host's idle, as a host's UI thread does, until the window has shown the same
// picture for settleMs (or maxMs passed).
void IdleUntilSettled(TestSupport::VstTestHost& host, Watcher& watcher, Clock::time_point from, int settleMs,
                      int maxMs) {
  while (MsSince(from, Clock::now()) < maxMs) {
    host.EditIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::vector<Read> reads = watcher.Reads();
    if (reads.empty() || reads.back().at < from || reads.back().hostOnly) continue;
    const size_t last = reads.back().hash;
    Clock::time_point since = reads.back().at;
    for (auto it = reads.rbegin(); it != reads.rend() && it->hash == last && it->at >= from; ++it) since = it->at;
    if (MsSince(since, reads.back().at) >= settleMs) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <plug-in> <trivial library> <report>\n", argv[0]);
    return 2;
  }
  std::ofstream report(argv[3]);

  // The median of a few loads, each unloaded again.
  std::vector<double> trivialMs;
  for (int i = 0; i < 5; ++i) {
    const Clock::time_point start = Clock::now();
    void* trivial = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    trivialMs.push_back(MsSince(start, Clock::now()));
    if (trivial == nullptr) return 3;
    dlclose(trivial);
  }
  std::sort(trivialMs.begin(), trivialMs.end());
  report << "trivial_dlopen_ms=" << trivialMs[trivialMs.size() / 2] << "\n";
  Clock::time_point t0;

  TestSupport::VstTestHost host;
  t0 = Clock::now();
  if (!host.Load(argv[1])) {
    std::fprintf(stderr, "%s\n", host.Error().c_str());
    return 4;
  }
  host.Start();
  report << "load_ms=" << MsSince(t0, Clock::now()) << "\n";
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  t0 = Clock::now();
  host.Dispatch(effIdle);
  report << "made_ms=" << MsSince(t0, Clock::now()) << "\n";

  // The host's window, at first as large as the screen: the reader's buffers, settled on
  // reads of that size, are not counted as the host's memory when the window shrinks.
  xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(conn)) return 6;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
  const xcb_window_t window = xcb_generate_id(conn);
  const uint32_t values[] = {kHostGrey};
  xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, screen->width_in_pixels,
                    screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL, values);
  xcb_map_window(conn, window);
  free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
  Watcher watcher(window, screen->width_in_pixels, screen->height_in_pixels);
  for (const Clock::time_point start = Clock::now(); watcher.Reads().size() < 3 && MsSince(start, Clock::now()) < 5000;)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));

  const double rssBeforeSize = ResidentMiB();
  const std::optional<ERect> rect = host.EditGetRect();
  if (!rect) return 5;
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  const uint32_t size[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  xcb_configure_window(conn, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
  watcher.Resize(width, height);
  for (int round = 1; round <= 2; ++round) {
    const double rss0 = round == 1 ? rssBeforeSize : ResidentMiB();
    t0 = Clock::now();
    host.EditOpen(window);
    const Clock::time_point opened = Clock::now();
    IdleUntilSettled(host, watcher, t0, 500, 10000);
    const double rss1 = ResidentMiB();
    const std::vector<Read> reads = watcher.Reads();
    const size_t settled = reads.empty() ? 0 : reads.back().hash;
    int black = 0, partial = 0;
    double frame = -1;
    for (const Read& r : reads) {
      if (r.at < t0) continue;
      if (r.hash == settled) {
        frame = MsSince(t0, r.at);
        break;
      }
      black += r.black ? 1 : 0;
      partial += !r.black && !r.hostOnly ? 1 : 0;
    }
    const std::string n = std::to_string(round);
    report << "open" << n << "_ms=" << MsSince(t0, opened) << "\n"
           << "frame" << n << "_ms=" << frame << "\n"
           << "black" << n << "=" << black << "\n"
           << "partial" << n << "=" << partial << "\n"
           << "rss" << n << "_mib=" << rss1 - rss0 << "\n";
    host.EditClose();
    // Back to the host's empty window before the next open.
    const Clock::time_point closed = Clock::now();
    while (MsSince(closed, Clock::now()) < 5000) {
      host.EditIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const std::vector<Read> after = watcher.Reads();
      if (!after.empty() && after.back().at > closed && after.back().hostOnly) break;
    }
  }
  report << "getimage_ms=" << watcher.MedianReadMs() << "\n";
  report << "rss_mib=" << ResidentMiB() << "\n";
  report << "fresh_ms_per_mib=" << FreshWriteMsPerMiB(8u << 20) << "\n";
  report.flush();
  host.Close();
  xcb_disconnect(conn);
  return 0;
}
