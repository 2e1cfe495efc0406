// A wrapper header followed by anything: the reader either recognises it and stands at
// the native file inside, or refuses it; loading never fails uncleanly.
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzImage.h"
#include "synth/files/FileIO.h"
#include "synth/files/VstWrapper.h"

using namespace Q27Q0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream header(bytes);
  bool bank = false;
  if (ReadVstHeader(header, &bank)) {
    const std::streamoff at = header.tellg();
    if (at != (bank ? kVstBankHeaderSize : kVstProgramHeaderSize)) std::abort();
  }
  std::vector<uint8_t>& image = Fuzz::Image();
  static std::vector<uint8_t> before(kImageSize);
  std::memcpy(before.data(), image.data(), kImageSize);
  FileRequest request;
  request.image = image.data();
  std::istringstream in(bytes);
  if (!FileIO::Load(in, size % 2 ? kModelQ60 : kModelQ70, &request) &&
      std::memcmp(image.data(), before.data(), kImageSize) != 0)
    std::abort();
  return 0;
}
