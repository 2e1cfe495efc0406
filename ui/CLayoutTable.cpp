#include "ui/CLayoutTable.h"

#include <cstring>
#include <mutex>
#include <new>

namespace {
std::mutex g_instanceLock;
CLayoutTable* g_instance = nullptr;
int g_useCount = 0;
}  // namespace

bool CLayoutTable::Acquire() {
  std::lock_guard<std::mutex> hold(g_instanceLock);
  if (!g_instance) g_instance = new (std::nothrow) CLayoutTable;
  if (!g_instance) return false;
  ++g_useCount;
  return true;
}

void CLayoutTable::Release() {
  std::lock_guard<std::mutex> hold(g_instanceLock);
  if (g_useCount == 0) return;
  if (--g_useCount == 0) {
    delete g_instance;
    g_instance = nullptr;
  }
}

CLayoutTable* CLayoutTable::Instance() {
  std::lock_guard<std::mutex> hold(g_instanceLock);
  return g_instance;
}

const LayoutElement* CLayoutTable::FindLayer(int code) const {
  for (const LayoutElement& page : Pages())
    if (page.code == code && page.kind && std::strcmp(page.kind, "Layer") == 0) return &page;
  return nullptr;
}
