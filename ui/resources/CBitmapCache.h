#pragma once
// The process-wide cache of skins: each is decoded once, on first request, from the
// module's PNG resources, and lives until RemoveBitmap or the last Release.
#include <map>
#include <mutex>
#include <string>

class CUfwBmp;

class CBitmapCache {
 public:
  // Counted: the first call creates the cache, the release that reaches 0 destroys it.
  static bool Acquire();
  static void Release();
  static CBitmapCache* Instance();

  // The bitmap of that name (exact string key; the resource lookup ignores case), loaded
  // on a miss. Null for an empty name or a missing or undecodable resource, which is not
  // remembered, so a later call tries again. The cache owns the bitmap.
  CUfwBmp* GetBitmap(const std::string& name);
  // Deletes the cached bitmap of that name; nothing when absent.
  void RemoveBitmap(const std::string& name);
  size_t CachedCount() const;

 private:
  CBitmapCache() = default;
  ~CBitmapCache();

  // The window thread and the repaint thread both build pages.
  mutable std::mutex m_lock;
  std::map<std::string, CUfwBmp*> m_bitmaps;
};
