// Whatever the bytes, FileIO::Load answers true or false, and on false leaves the image
// and the request exactly as they were.
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzImage.h"
#include "synth/files/FileIO.h"

using namespace Q27Q0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t>& image = Fuzz::Image();
  static std::vector<uint8_t> before(kImageSize);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // Both editor models, chosen by the input so that each run loads once.
  const uint8_t model = size % 2 ? kModelQ60 : kModelQ70;

  std::istringstream probe(bytes);
  int32_t type = 0;
  uint8_t found = 0;
  DetectStreamFileType(probe, &type, &found);

  std::memcpy(before.data(), image.data(), kImageSize);
  FileRequest request;
  request.index = int32_t(size % 5);
  request.image = image.data();
  request.editorState.fill(0x33);
  std::istringstream in(bytes);
  if (!FileIO::Load(in, model, &request)) {
    if (std::memcmp(image.data(), before.data(), kImageSize) != 0 || request.editorState[0] != 0x33 ||
        request.type != 0)
      std::abort();
  }
  return 0;
}
