#pragma once
// Access to the static page-layout table.
#include <span>

#include "ui/resources/LayoutElement.h"

class CLayoutTable {
 public:
  static bool Acquire();
  static void Release();
  static CLayoutTable* Instance();

  // The first page record of that code whose kind is "Layer"; null when none.
  const LayoutElement* FindLayer(int code) const;

  // The page records in table order.
  static std::span<const LayoutElement> Pages();

 private:
  CLayoutTable() = default;
};
