// Saving and loading the all-data file and exporting and importing a PCG file, each
// against writing or reading the same number of bytes with plain file I/O in the same
// folder. The counter "x_plain" is the time of one operation divided by the plain one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "synth/DataImageLayout.h"
#include "synth/files/FileIO.h"
#include "synth/files/PcgFile.h"

namespace Q27Q0 {
namespace {

std::vector<uint8_t> BenchImage() {
  std::vector<uint8_t> image(kImageSize);
  for (uint32_t i = 0; i < kImageSize; ++i) image[i] = uint8_t(i * 2654435761u >> 24);
  image[kProgramRecordOffset] = image[kCombiRecordOffset] = image[kMultiRecordOffset] = 0;
  image[kModeByteOffset] = 2;
  return image;
}

class ScratchDir {
 public:
  ScratchDir() {
    char name[] = "/tmp/q27bench.XXXXXX";
    path_ = mkdtemp(name);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void PlainWrite(const std::string& path, const std::vector<char>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void PlainRead(const std::string& path, std::vector<char>& bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
}

// Seconds per call of f, over enough calls to be steady.
template <typename F>
double SecondsPerCall(F&& f) {
  using Clock = std::chrono::steady_clock;
  f();
  int calls = 0;
  const auto start = Clock::now();
  do {
    f();
    ++calls;
  } while (Clock::now() - start < std::chrono::milliseconds(200));
  return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

// Times the benchmark loop itself so that the ratio needs no rate counter.
class LoopTimer {
 public:
  LoopTimer() : start_(std::chrono::steady_clock::now()) {}
  double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

 private:
  std::chrono::steady_clock::time_point start_;
};

void ReportAgainstPlain(benchmark::State& state, const LoopTimer& loop, double plainSeconds, size_t bytes) {
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
  state.counters["x_plain"] = loop.Seconds() / double(state.iterations()) / plainSeconds;
}

void SaveAllData(benchmark::State& state) {
  ScratchDir dir;
  std::vector<uint8_t> image = BenchImage();
  FileRequest request;
  request.type = kFileAllData;
  request.image = image.data();
  const std::string path = dir.File("all.Qall");
  const std::vector<char> plain(899828, 'x');
  const double plainSeconds = SecondsPerCall([&] { PlainWrite(dir.File("plain"), plain); });
  LoopTimer loop;
  for (auto _ : state) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!FileIO::Save(out, kModelQ60, &request)) state.SkipWithError("save failed");
  }
  ReportAgainstPlain(state, loop, plainSeconds, plain.size());
}
BENCHMARK(SaveAllData)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadAllData(benchmark::State& state) {
  ScratchDir dir;
  std::vector<uint8_t> image = BenchImage();
  FileRequest request;
  request.type = kFileAllData;
  request.image = image.data();
  const std::string path = dir.File("all.Qall");
  FileIO::SaveFile(path, kModelQ60, &request);
  std::vector<char> plain(899828);
  const double plainSeconds = SecondsPerCall([&] { PlainRead(path, plain); });
  LoopTimer loop;
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    if (!FileIO::Load(in, kModelQ60, &request)) state.SkipWithError("load failed");
  }
  ReportAgainstPlain(state, loop, plainSeconds, plain.size());
}
BENCHMARK(LoadAllData)->Unit(benchmark::kMillisecond)->UseRealTime();

// Through a temporary file that is synced and renamed, against the same with plain I/O.
void SaveAllDataFile(benchmark::State& state) {
  ScratchDir dir;
  std::vector<uint8_t> image = BenchImage();
  FileRequest request;
  request.type = kFileAllData;
  request.image = image.data();
  const std::string path = dir.File("all.Qall");
  const std::vector<char> plain(899828, 'x');
  const double plainSeconds = SecondsPerCall([&] {
    const std::string temp = dir.File("plain.tmp");
    FILE* f = std::fopen(temp.c_str(), "wb");
    std::fwrite(plain.data(), 1, plain.size(), f);
    std::fflush(f);
    fsync(fileno(f));
    std::fclose(f);
    std::rename(temp.c_str(), dir.File("plain").c_str());
  });
  LoopTimer loop;
  for (auto _ : state) {
    if (!FileIO::SaveFile(path, kModelQ60, &request)) state.SkipWithError("save failed");
  }
  ReportAgainstPlain(state, loop, plainSeconds, plain.size());
}
BENCHMARK(SaveAllDataFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Export of the largest kind (']', model 9) written to a file.
void PcgExportToFile(benchmark::State& state) {
  ScratchDir dir;
  std::vector<uint8_t> image = BenchImage();
  FileRequest request;
  request.type = 26;
  request.image = image.data();
  const std::string path = dir.File("export.PCG");
  const size_t size = PcgExport(image.data(), 1, nullptr, 0, 7);
  const std::vector<char> plain(size, 'x');
  const double plainSeconds = SecondsPerCall([&] { PlainWrite(dir.File("plain"), plain); });
  LoopTimer loop;
  for (auto _ : state) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!FileIO::Save(out, kModelQ60, &request)) state.SkipWithError("export failed");
  }
  ReportAgainstPlain(state, loop, plainSeconds, size);
}
BENCHMARK(PcgExportToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void PcgImportFromFile(benchmark::State& state) {
  ScratchDir dir;
  std::vector<uint8_t> image = BenchImage();
  FileRequest request;
  request.type = 26;
  request.image = image.data();
  const std::string path = dir.File("export.PCG");
  FileIO::SaveFile(path, kModelQ60, &request);
  std::vector<char> plain(std::filesystem::file_size(path));
  const double plainSeconds = SecondsPerCall([&] { PlainRead(path, plain); });
  LoopTimer loop;
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    if (!FileIO::Load(in, kModelQ60, &request)) state.SkipWithError("import failed");
  }
  ReportAgainstPlain(state, loop, plainSeconds, plain.size());
}
BENCHMARK(PcgImportFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace Q27Q0

BENCHMARK_MAIN();
