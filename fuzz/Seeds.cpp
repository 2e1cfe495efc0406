#include "fuzz/Seeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzImage.h"
#include "synth/SysExMessages.h"
#include "synth/files/FileIO.h"
#include "synth/files/FileTypes.h"

namespace {

using namespace Q27Q0;
namespace fs = std::filesystem;

bool SaveImageFile(const fs::path& path, uint8_t model, int32_t type, const SelectionRecord& selection = {}) {
  fs::create_directories(path.parent_path());
  FileRequest request;
  request.type = type;
  request.image = Fuzz::Image().data();
  request.selection = selection;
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

SelectionRecord AllData() {
  SelectionRecord s;
  s.combiBank = s.multiBank = s.programBank = SelectionRecord::kAllBanks;
  s.combiCount = s.multiCount = s.programCount = 128;
  s.kitCount = 40;
  s.patternCount = 251;
  s.extCount = 64;
  s.global = 1;
  return s;
}

}  // namespace

namespace Q27Q0::Fuzz {

bool WriteWholeSizeSeeds(const fs::path& root) {
  bool ok = true;
  for (uint8_t model : {kModelQ60, kModelQ70}) {
    const std::string tag = model == kModelQ60 ? "q60" : "q70";
    ok &= SaveImageFile(root / "file_load" / ("all-data-" + tag), model, kFileAllData);
    ok &= SaveAllDump(root / "sysex_receive" / ("all-dump-" + tag), model);
    ok &= SaveImageFile(root / "vst_wrapper" / ("bank-all-data-" + tag), model, kFileVstBank, AllData());
  }
  // The largest export, for the import and for the loader that detects it.
  ok &= SaveImageFile(root / "pcg_import" / "all-q60.PCG", kModelQ60, FileTypeOfPcgKind(7));
  ok &= SaveImageFile(root / "file_load" / "all-q60.PCG", kModelQ60, FileTypeOfPcgKind(7));
  return ok;
}

}  // namespace Q27Q0::Fuzz

