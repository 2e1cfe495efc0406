#include "ui/resources/UfwArtRows.h"

#include <sys/mman.h>
#include <unistd.h>

void UfwArtRows::MapInRows(uint8_t* pixels, size_t stride, int from, int to) {
  if (to <= from) return;
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t start = reinterpret_cast<uintptr_t>(pixels + size_t(from) * stride) & ~(page - 1);
  madvise(reinterpret_cast<void*>(start), reinterpret_cast<uintptr_t>(pixels + size_t(to) * stride) - start,
          MADV_POPULATE_WRITE);
}
