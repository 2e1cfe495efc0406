#include "ui/resources/CBitmapCache.h"

#include <memory>
#include <new>

#include "ui/core/CUfwBmp.h"
#include "ui/core/UfwSharedInstance.h"

namespace {
UfwSharedInstance<CBitmapCache> g_instance;
}  // namespace

bool CBitmapCache::Acquire() {
  return g_instance.Acquire([] { return new (std::nothrow) CBitmapCache; });
}

void CBitmapCache::Release() {
  g_instance.Release([](CBitmapCache* instance) { delete instance; });
}

CBitmapCache* CBitmapCache::Instance() { return g_instance.Get(); }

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
