// Saving and loading the all-data file and exporting and importing a PCG file, each
// against writing or reading the same number of bytes with plain file I/O in the same
// folder, and the editor's whole load of an all-data file without an instrument. The
// counter "x_plain" is the time of one operation divided by the plain one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "synth/image/DataImageLayout.h"
#include "synth/remote/RemoteSynth.h"
#include "synth/files/FileIO.h"
#include "synth/files/PcgFile.h"
#include "base/MIDIIO_Virtual.h"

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

// One file of `type` from a fixed image, in a scratch folder.
struct BenchFile {
  explicit BenchFile(int32_t type) : image(BenchImage()), path(dir.File("file")) {
    request.type = type;
    request.image = image.data();
  }
  ScratchDir dir;
  std::vector<uint8_t> image;
  FileRequest request;
  std::string path;
};

// A saved file of `type` and the time of one plain read of it.
struct SavedFile : BenchFile {
  explicit SavedFile(int32_t type) : BenchFile(type) {
    FileIO::SaveFile(path, kModelQ60, &request);
    plain.resize(std::filesystem::file_size(path));
    plainSeconds = SecondsPerCall([&] { PlainRead(path, plain); });
  }
  std::vector<char> plain;
  double plainSeconds = 0;
};

// FileIO::Save into a file stream against writing as many bytes with stdio.
void SaveAgainstPlain(benchmark::State& state, int32_t type) {
  BenchFile file(type);
  FileIO::SaveFile(file.path, kModelQ60, &file.request);
  const std::vector<char> plain(std::filesystem::file_size(file.path), 'x');
  const double plainSeconds = SecondsPerCall([&] { PlainWrite(file.dir.File("plain"), plain); });
  LoopTimer loop;
  for (auto _ : state) {
    std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
    if (!FileIO::Save(out, kModelQ60, &file.request)) state.SkipWithError("save failed");
  }
  ReportAgainstPlain(state, loop, plainSeconds, plain.size());
}

// FileIO::LoadFile, opening the file as the editor does, against opening and reading the
// whole file with stdio.
void LoadAgainstPlain(benchmark::State& state, int32_t type) {
  SavedFile file(type);
  std::vector<char>& plain = file.plain;
  const double plainSeconds = file.plainSeconds;
  LoopTimer loop;
  for (auto _ : state) {
    if (!FileIO::LoadFile(file.path, kModelQ60, &file.request)) state.SkipWithError("load failed");
  }
  ReportAgainstPlain(state, loop, plainSeconds, plain.size());
}

void SaveAllData(benchmark::State& state) { SaveAgainstPlain(state, kFileAllData); }
BENCHMARK(SaveAllData)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadAllData(benchmark::State& state) { LoadAgainstPlain(state, kFileAllData); }
BENCHMARK(LoadAllData)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a load that checks the whole file before the image changes cannot go below: the
// file read into a buffer and copied once into an image (the copy a load makes), and the
// same through a read-only mapping in place of the read. `readAndCopy(file, image)` does
// one of them, false when it cannot.
template <typename ReadAndCopy>
void CopyAllDataAgainstPlain(benchmark::State& state, ReadAndCopy readAndCopy) {
  SavedFile file(kFileAllData);
  std::vector<char> image(file.plain.size());
  LoopTimer loop;
  for (auto _ : state) {
    if (!readAndCopy(file, image)) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  ReportAgainstPlain(state, loop, file.plainSeconds, file.plain.size());
}

void ReadAndCopyAllData(benchmark::State& state) {
  CopyAllDataAgainstPlain(state, [](SavedFile& file, std::vector<char>& image) {
    PlainRead(file.path, file.plain);
    std::memcpy(image.data(), file.plain.data(), image.size());
    return true;
  });
}
BENCHMARK(ReadAndCopyAllData)->Unit(benchmark::kMillisecond)->UseRealTime();

void MapAndCopyAllData(benchmark::State& state) {
  CopyAllDataAgainstPlain(state, [](SavedFile& file, std::vector<char>& image) {
    const int fd = open(file.path.c_str(), O_RDONLY);
    void* map = mmap(nullptr, image.size(), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return false;
    std::memcpy(image.data(), map, image.size());
    munmap(map, image.size());
    return true;
  });
}
BENCHMARK(MapAndCopyAllData)->Unit(benchmark::kMillisecond)->UseRealTime();

// The PCG conversion alone, from bytes already in memory, against reading them: a PCG
// import cannot go below one plus this.
void PcgConvertAlone(benchmark::State& state) {
  SavedFile file(FileTypeOfPcgKind(7));
  std::vector<char>& plain = file.plain;
  const double plainSeconds = file.plainSeconds;
  PlainRead(file.path, plain);
  const auto* bytes = reinterpret_cast<const uint8_t*>(plain.data());
  LoopTimer loop;
  for (auto _ : state) {
    if (!PcgImport(bytes, plain.size(), file.image.data(), PcgModelIndex(kModelQ60))) state.SkipWithError("import failed");
  }
  ReportAgainstPlain(state, loop, plainSeconds, plain.size());
}
BENCHMARK(PcgConvertAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The largest export (the ']' kind for model 9).
void PcgExportToFile(benchmark::State& state) { SaveAgainstPlain(state, FileTypeOfPcgKind(7)); }
BENCHMARK(PcgExportToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void PcgImportFromFile(benchmark::State& state) { LoadAgainstPlain(state, FileTypeOfPcgKind(7)); }
BENCHMARK(PcgImportFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The editor's load without an instrument: the file into a copy of the image, kept for
// the next connection, laid into the image and every section reloaded from it. The
// pauses the editor makes between the reloads are left out: they wait, they do not work.
void LoadAllDataIntoTheEditor(benchmark::State& state) {
  SavedFile file(kFileAllData);
  std::vector<char>& plain = file.plain;
  const double plainSeconds = file.plainSeconds;
  RemoteSynthOptions options;
  options.link.createOut = [] { return MIDIIO_Virtual::CreateMIDIOut(); };
  options.link.createIn = [] { return MIDIIO_Virtual::CreateMIDIIn(); };
  options.preferencesHome = file.dir.File("home");
  options.timing.stepPauseMs = 0;
  const std::unique_ptr<IRemoteSynth> synth(CreateRemoteSynth(kModelQ60, options));
  if (!synth) {
    state.SkipWithError("no remote synth");
    return;
  }
  LoopTimer loop;
  for (auto _ : state) {
    if (!synth->LoadFile(file.path, 0)) state.SkipWithError("load failed");
  }
  ReportAgainstPlain(state, loop, plainSeconds, plain.size());
}
BENCHMARK(LoadAllDataIntoTheEditor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Through a temporary file that is synced and renamed, against the same with stdio.
void SaveAllDataFile(benchmark::State& state) {
  BenchFile file(kFileAllData);
  const std::vector<char> plain(899828, 'x');
  const double plainSeconds = SecondsPerCall([&] {
    const std::string temp = file.dir.File("plain.tmp");
    FILE* f = std::fopen(temp.c_str(), "wb");
    std::fwrite(plain.data(), 1, plain.size(), f);
    std::fflush(f);
    fsync(fileno(f));
    std::fclose(f);
    std::rename(temp.c_str(), file.dir.File("plain").c_str());
  });
  LoopTimer loop;
  for (auto _ : state) {
    if (!FileIO::SaveFile(file.path, kModelQ60, &file.request)) state.SkipWithError("save failed");
  }
  ReportAgainstPlain(state, loop, plainSeconds, plain.size());
}
BENCHMARK(SaveAllDataFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace Q27Q0

BENCHMARK_MAIN();
