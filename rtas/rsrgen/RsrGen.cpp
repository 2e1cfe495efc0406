// Writes the module's resource file: rsrgen <output path>.
#include <cstdio>

#include "rtas/ModuleResources.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output .rsr>\n", argv[0]);
    return 2;
  }
  const std::vector<uint8_t> bytes = rtk::WriteResourceFile(ModuleResources());
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
