#pragma once
// A bitmap font held for the life of a framework window of our own (menu, message box):
// the bitmap cache and the font table stay acquired until it goes. Font() is null when
// the font cannot be had; the window then draws without text.
#include "ui/resources/BitmapFont.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"

class CUfwFontHold {
 public:
  explicit CUfwFontHold(const char* name) {
    m_cache = CBitmapCache::Acquire();
    m_fonts = m_cache && CFontTable::Acquire();
    m_font = m_fonts ? CFontTable::Instance()->FindFont(name) : nullptr;
    if (m_font != nullptr && m_font->strip == nullptr) m_font = nullptr;
  }
  ~CUfwFontHold() {
    if (m_fonts) CFontTable::Release();
    if (m_cache) CBitmapCache::Release();
  }
  CUfwFontHold(const CUfwFontHold&) = delete;
  CUfwFontHold& operator=(const CUfwFontHold&) = delete;

  const BitmapFont* Font() const { return m_font; }

 private:
  bool m_cache = false;
  bool m_fonts = false;
  const BitmapFont* m_font = nullptr;
};
