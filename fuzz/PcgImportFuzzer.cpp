// PCG detection and import over any bytes, for both models; the import writes only
// inside the image (the sanitizers watch) and answers true or false.
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzImage.h"
#include "synth/files/PcgFile.h"

using namespace Q27Q0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  DetectPcgKind(in);
  std::vector<uint8_t>& image = Fuzz::Image();
  for (int modelIndex : {0, 1}) {
    int error = 0;
    PcgImport(data, size, image.data(), modelIndex, &error);
  }
  return 0;
}
