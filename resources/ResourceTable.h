#pragma once
// The resources compiled into the module: PNG images named in upper case, found by name
// ignoring case, the way a module's resource section is searched.
#include <cstddef>
#include <span>

namespace Ufw {

struct ResourceEntry {
  const char* type;  // "PNG"
  const char* name;  // upper case
  const unsigned char* data;
  std::size_t size;
};

// The entry of that type and name (both ignoring case), or null.
const ResourceEntry* FindModuleResource(const char* type, const char* name);

// Every resource of the module, sorted by type then name.
std::span<const ResourceEntry> ModuleResources();

// Tests lay extra entries over the module's (searched first); an empty span removes them.
void SetResourceOverlay(std::span<const ResourceEntry> entries);

}  // namespace Ufw
