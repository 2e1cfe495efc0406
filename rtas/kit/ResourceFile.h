#pragma once
// The resource file a module registers with the host: resources of a type and a number,
// stored big-endian whatever the machine, as the host's resource manager expects them.
// The module fixes the byte order of each resource it knows when the manager loads it.
//
//   "RTKR"  u32 count, then per resource: u32 type, i16 id, u32 length, length bytes
//
// Every number is big-endian.
#include <cstdint>
#include <optional>
#include <vector>

namespace rtk {

struct Resource {
  uint32_t type;
  int16_t id;
  std::vector<uint8_t> data;
};

std::vector<uint8_t> WriteResourceFile(const std::vector<Resource>& resources);
// Nothing when the bytes are no resource file or run short.
std::optional<std::vector<Resource>> ReadResourceFile(const std::vector<uint8_t>& bytes);

// Big-endian writing into a growing buffer.
void PutBig32(std::vector<uint8_t>& out, uint32_t value);
void PutBig16(std::vector<uint8_t>& out, uint16_t value);

}  // namespace rtk
