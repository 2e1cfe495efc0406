#include "rtas/kit/ResourceFile.h"

#include "rtas/kit/RtkInterface.h"

namespace rtk {

namespace {
constexpr uint32_t kMagic = FourCC('R', 'T', 'K', 'R');
// Far more than any module carries; a count beyond it is a broken file.
constexpr uint32_t kMaxResources = 4096;

uint32_t Big32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
}  // namespace

void PutBig32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutBig16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

std::vector<uint8_t> WriteResourceFile(const std::vector<Resource>& resources) {
  std::vector<uint8_t> out;
  PutBig32(out, kMagic);
  PutBig32(out, static_cast<uint32_t>(resources.size()));
  for (const Resource& r : resources) {
    PutBig32(out, r.type);
    PutBig16(out, static_cast<uint16_t>(r.id));
    PutBig32(out, static_cast<uint32_t>(r.data.size()));
    out.insert(out.end(), r.data.begin(), r.data.end());
  }
  return out;
}

std::optional<std::vector<Resource>> ReadResourceFile(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 8 || Big32(bytes.data()) != kMagic) return std::nullopt;
  const uint32_t count = Big32(bytes.data() + 4);
  if (count > kMaxResources) return std::nullopt;
  std::vector<Resource> out;
  size_t at = 8;
  for (uint32_t i = 0; i < count; ++i) {
    if (bytes.size() - at < 10) return std::nullopt;
    Resource r;
    r.type = Big32(bytes.data() + at);
    r.id = static_cast<int16_t>(bytes[at + 4] << 8 | bytes[at + 5]);
    const uint32_t length = Big32(bytes.data() + at + 6);
    at += 10;
    if (bytes.size() - at < length) return std::nullopt;
    r.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace rtk
