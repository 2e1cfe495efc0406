#include "ui/CBitmapCache.h"

#include <memory>

#include "ui/CUfwBmp.h"

namespace {
std::mutex g_instanceLock;
CBitmapCache* g_instance = nullptr;
int g_useCount = 0;
}  // namespace

bool CBitmapCache::Acquire() {
  std::lock_guard<std::mutex> hold(g_instanceLock);
  if (!g_instance) g_instance = new (std::nothrow) CBitmapCache;
  if (!g_instance) return false;
  ++g_useCount;
  return true;
}

void CBitmapCache::Release() {
  std::lock_guard<std::mutex> hold(g_instanceLock);
  if (g_useCount == 0) return;
  if (--g_useCount == 0) {
    delete g_instance;
    g_instance = nullptr;
  }
}

CBitmapCache* CBitmapCache::Instance() {
  std::lock_guard<std::mutex> hold(g_instanceLock);
  return g_instance;
}

CBitmapCache::~CBitmapCache() {
  for (auto& entry : m_bitmaps) delete entry.second;
}

CUfwBmp* CBitmapCache::GetBitmap(const std::string& name) {
  if (name.empty()) return nullptr;
  std::lock_guard<std::mutex> hold(m_lock);
  auto it = m_bitmaps.find(name);
  if (it != m_bitmaps.end()) return it->second;
  auto bmp = std::make_unique<CUfwBmp>();
  if (!bmp->LoadPngResource(name.c_str())) return nullptr;
  CUfwBmp* loaded = bmp.release();
  m_bitmaps.emplace(name, loaded);
  return loaded;
}

void CBitmapCache::RemoveBitmap(const std::string& name) {
  std::lock_guard<std::mutex> hold(m_lock);
  auto it = m_bitmaps.find(name);
  if (it == m_bitmaps.end()) return;
  delete it->second;
  m_bitmaps.erase(it);
}

size_t CBitmapCache::CachedCount() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_bitmaps.size();
}
