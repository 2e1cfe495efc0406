#include "ui/resources/CLayoutTable.h"

#include <cstring>
#include <new>

#include "ui/core/UfwSharedInstance.h"

namespace {
UfwSharedInstance<CLayoutTable> g_instance;
}  // namespace

bool CLayoutTable::Acquire() {
  return g_instance.Acquire([] { return new (std::nothrow) CLayoutTable; });
}

void CLayoutTable::Release() {
  g_instance.Release([](CLayoutTable* instance) { delete instance; });
}

CLayoutTable* CLayoutTable::Instance() { return g_instance.Get(); }

const LayoutElement* CLayoutTable::FindLayer(int code) const {
  for (const LayoutElement& page : Pages())
    if (page.code == code && page.kind && std::strcmp(page.kind, "Layer") == 0) return &page;
  return nullptr;
}
