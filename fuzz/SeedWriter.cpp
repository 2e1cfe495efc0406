// Writes the whole-size seeds of every fuzz target (see Seeds.h).
//   fuzz_seeds <folder>   writes <folder>/<corpus>/<seed> for every target's corpus
#include <cstdio>

#include "fuzz/Seeds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  return Q27Q0::Fuzz::WriteWholeSizeSeeds(argv[1]) ? 0 : 1;
}
