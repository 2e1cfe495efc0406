#pragma once
// Images filled with varied bytes, and saving and loading through string streams.
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "synth/image/DataImageLayout.h"
#include "synth/files/FileIO.h"

namespace Q27Q0::FileTest {

using Image = std::vector<uint8_t>;

// Every byte random, except what the loader puts back in range: the current records name
// real sounds and the mode byte is a real mode, so that a round trip must give the same
// bytes back.
inline Image RandomImage(uint32_t seed) {
  Image image(kImageSize);
  // splitmix64, eight bytes a step: quick enough under the sanitizers.
  uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  auto next = [&state] {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  for (size_t i = 0; i < image.size(); i += 8) {
    uint64_t v = next();
    std::memcpy(&image[i], &v, std::min<size_t>(8, image.size() - i));
  }
  for (uint32_t record : {kProgramRecordOffset, kCombiRecordOffset, kMultiRecordOffset}) {
    image[record] = 0;
    image[record + 1] = uint8_t(next() % 128);
  }
  image[kModeByteOffset] = 2;
  return image;
}

inline FileRequest Request(int32_t type, Image& image, int32_t index = 0) {
  FileRequest r;
  r.type = type;
  r.index = index;
  r.image = image.data();
  return r;
}

inline SelectionRecord FullSelection() {
  SelectionRecord s;
  s.combiBank = SelectionRecord::kAllBanks;
  s.combiCount = 128;
  s.multiBank = SelectionRecord::kAllBanks;
  s.multiCount = 128;
  s.programBank = SelectionRecord::kAllBanks;
  s.programCount = 128;
  s.kitCount = 40;
  s.patternCount = 251;
  s.extCount = 64;
  s.global = 1;
  return s;
}

// The bytes FileIO::Save writes, or an empty string when it fails.
inline std::string SaveToString(uint8_t model, FileRequest request) {
  std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
  if (!FileIO::Save(out, model, &request)) return {};
  return out.str();
}

inline bool LoadFromString(const std::string& bytes, uint8_t model, FileRequest* request) {
  std::istringstream in(bytes, std::ios::binary);
  return FileIO::Load(in, model, request);
}

inline uint32_t BE32At(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
         uint8_t(s[at + 3]);
}

inline void PutBE32At(std::string& s, size_t at, uint32_t v) {
  s[at] = char(v >> 24);
  s[at + 1] = char(v >> 16);
  s[at + 2] = char(v >> 8);
  s[at + 3] = char(v);
}

}  // namespace Q27Q0::FileTest
