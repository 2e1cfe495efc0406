// Costs of drawing: composing the window's picture from its layers, and decoding every
// skin at start-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "resources/SkinCatalog.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwOffscreenContext.h"

namespace {

constexpr int kWidth = 822, kHeight = 600;

void FillPattern(CUfwBmp* bmp, uint8_t alpha, int step) {
  for (int y = 0; y < bmp->GetHeight(); ++y)
    for (int x = 0; x < bmp->GetWidth(); ++x) {
      uint8_t* p = bmp->Pixels() + (size_t(y) * bmp->GetWidth() + x) * 4;
      const bool on = (x / step + y / step) % 2 == 0;
      p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x + y), p[3] = on ? alpha : 0;
    }
}

// Seconds for one memcpy of the three layers' pixels into a picture, the reference.
double MemcpySeconds() {
  std::vector<uint8_t> a(size_t(kWidth) * kHeight * 4, 1), b(a.size());
  auto start = std::chrono::steady_clock::now();
  constexpr int kRounds = 50;
  for (int i = 0; i < kRounds * 3; ++i) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

// The window's composition: the root picture is erased and the three layers are blended
// into it, bottom first (an opaque page, a half-covered control layer, a sparse overlay).
void ComposeThreeLayers(benchmark::State& state) {
  CUfwOffscreenContext root(kWidth, kHeight), page(kWidth, kHeight), controls(kWidth, kHeight),
      overlay(kWidth, kHeight);
  FillPattern(page.GetBitmap(), 255, 1 << 20);
  FillPattern(controls.GetBitmap(), 200, 16);
  FillPattern(overlay.GetBitmap(), 128, 64);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    root.EraseRectI(0, 0, kWidth, kHeight);
    for (auto* layer : {&page, &controls, &overlay}) layer->CopyTo(&root, 0, 0, kWidth, kHeight, 0, 0);
    benchmark::DoNotOptimize(root.GetBitmap()->Pixels());
  }
  const double perCompose =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4 * 3);
  // How many memcpy's of the same pixels one composition costs (the goal is at most 5).
  state.counters["x_memcpy"] = perCompose / MemcpySeconds();
}
BENCHMARK(ComposeThreeLayers)->Unit(benchmark::kMillisecond);

// Every skin and glyph strip decoded once, as the first pages of an editor do.
void DecodeAllSkins(benchmark::State& state) {
  size_t pixels = 0;
  for (auto _ : state) {
    for (const auto& plan : Q27Skins::kSkins) {
      CUfwBmp bmp;
      // Art decodes on first use: asking for the pixels is what decodes it.
      if (!bmp.LoadPngResource(plan.name) || bmp.Pixels() == nullptr) state.SkipWithError("a skin failed to decode");
      pixels += size_t(bmp.GetWidth()) * bmp.GetHeight();
    }
  }
  state.counters["skins"] = double(Q27Skins::kSkinCount);
  state.counters["pixels_per_second"] = benchmark::Counter(double(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeAllSkins)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
