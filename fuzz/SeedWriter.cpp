// Writes the whole-size seeds that the fuzz run adds to the committed small ones: an
// all-data file of each model, the largest PCG export, and an all-data dump as the
// instrument sends it. Made at run time from a filled image, so that nothing of this
// size is committed.
//   fuzz_seeds <folder>   writes <folder>/<corpus>/<seed> for every target's corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzImage.h"
#include "synth/link/SysExMessages.h"
#include "synth/files/FileIO.h"
#include "synth/files/FileTypes.h"

namespace {

using namespace Q27Q0;
namespace fs = std::filesystem;

bool SaveImageFile(const fs::path& path, uint8_t model, int32_t type) {
  fs::create_directories(path.parent_path());
  FileRequest request;
  request.type = type;
  request.image = Fuzz::Image().data();
  if (FileIO::SaveFile(path.string(), model, &request)) return true;
  std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", path.c_str());
  return false;
}

// The receive target's three leading bytes (model, piece size, channel), then the dump.
bool SaveAllDump(const fs::path& path, int model) {
  fs::create_directories(path.parent_path());
  const std::vector<uint8_t>& image = Fuzz::Image();
  CSysExBuilder builder(0, model);
  const auto request = builder.AllDump(image.data(), AllDataSize(model));
  if (!request) return false;
  std::vector<uint8_t> bytes = {uint8_t(model == kModelQ60 ? 1 : 0), 255, 0};
  bytes.insert(bytes.end(), request->message.begin(), request->message.end());
  const auto packed = Pack7(request->payload, request->payloadLength);
  bytes.insert(bytes.end(), packed.begin(), packed.end());
  bytes.push_back(0xF7);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  const fs::path root = argv[1];
  bool ok = true;
  for (uint8_t model : {kModelQ60, kModelQ70}) {
    const std::string tag = model == kModelQ60 ? "q60" : "q70";
    ok &= SaveImageFile(root / "file_load" / ("all-data-" + tag), model, kFileAllData);
    ok &= SaveAllDump(root / "sysex_receive" / ("all-dump-" + tag), model);
  }
  // The largest export, for the import and for the loader that detects it.
  ok &= SaveImageFile(root / "pcg_import" / "all-q60.PCG", kModelQ60, FileTypeOfPcgKind(7));
  ok &= SaveImageFile(root / "file_load" / "all-q60.PCG", kModelQ60, FileTypeOfPcgKind(7));
  return ok ? 0 : 1;
}
