#include "resources/ResourceTable.h"

#include <strings.h>

#include <algorithm>
#include <atomic>

namespace Ufw {

// Written by the skin generator at build time.
extern const ResourceEntry kGeneratedResources[];
extern const std::size_t kGeneratedResourceCount;

namespace {

std::atomic<const ResourceEntry*> g_overlayEntries{nullptr};
std::atomic<std::size_t> g_overlayCount{0};

int Compare(const ResourceEntry& e, const char* type, const char* name) {
  int c = strcasecmp(e.type, type);
  return c != 0 ? c : strcasecmp(e.name, name);
}

}  // namespace

std::span<const ResourceEntry> ModuleResources() {
  return {kGeneratedResources, kGeneratedResourceCount};
}

const ResourceEntry* FindModuleResource(const char* type, const char* name) {
  if (!type || !name) return nullptr;
  const ResourceEntry* overlay = g_overlayEntries.load();
  std::size_t overlayCount = g_overlayCount.load();
  for (std::size_t i = 0; overlay && i < overlayCount; ++i)
    if (Compare(overlay[i], type, name) == 0) return &overlay[i];

  auto all = ModuleResources();
  auto it = std::lower_bound(all.begin(), all.end(), 0, [&](const ResourceEntry& e, int) {
    return Compare(e, type, name) < 0;
  });
  if (it != all.end() && Compare(*it, type, name) == 0) return &*it;
  return nullptr;
}

void SetResourceOverlay(std::span<const ResourceEntry> entries) {
  g_overlayCount.store(0);
  g_overlayEntries.store(entries.empty() ? nullptr : entries.data());
  g_overlayCount.store(entries.size());
}

}  // namespace Ufw
