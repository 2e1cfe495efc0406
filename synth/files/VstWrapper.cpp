#include "synth/files/VstWrapper.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "synth/files/NativeFile.h"

namespace Q27Q0 {

// "Ccnk" with a lower-case k, unlike the published magic; files written by the published
// format are therefore not taken for ours.
static constexpr char kWrapperMagic[] = "Ccnk";

bool WriteVstHeader(std::ostream& os, uint8_t model, const FileRequest& request) {
  const char* id = ModelIdentifier(model);
  if (!id || !IsVstFileType(request.type)) return false;
  bool bank = request.type == kFileVstBank;
  uint8_t h[kVstBankHeaderSize] = {};
  std::memcpy(h, kWrapperMagic, 4);
  std::memcpy(h + 8, bank ? "FBCh" : "FPCh", 4);
  std::memcpy(h + 16, id, 4);
  os.write(reinterpret_cast<const char*>(h), bank ? kVstBankHeaderSize : kVstProgramHeaderSize);
  return bool(os);
}

bool ReadVstHeader(std::istream& is, bool* isBank) {
  try {
    auto start = is.tellg();
    if (start < 0) return false;
    uint8_t h[28];
    if (!is.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    if (std::memcmp(h, kWrapperMagic, 4) != 0 || !ModelOfIdentifier(h + 16)) return false;
    bool bank;
    if (std::memcmp(h + 8, "FBCh", 4) == 0) {
      bank = true;
    } else if (std::memcmp(h + 8, "FPCh", 4) == 0) {
      bank = false;
    } else {
      return false;
    }
    if (!is.seekg(start + std::streamoff(bank ? kVstBankHeaderSize : kVstProgramHeaderSize))) return false;
    if (isBank) *isBank = bank;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace Q27Q0
