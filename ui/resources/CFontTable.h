#pragma once
// The registry of the eight bitmap fonts. Their records are static; the strips are
// bitmaps of the bitmap cache, which must be acquired first.
#include <map>
#include <string>

#include "ui/resources/BitmapFont.h"

class CFontTable {
 public:
  static bool Acquire();
  static void Release();
  static CFontTable* Instance();

  // The record of that font, or null; never loads anything.
  const BitmapFont* FindFont(const std::string& name) const;

 private:
  CFontTable();
  ~CFontTable();

  std::map<std::string, const BitmapFont*> m_fonts;
};
