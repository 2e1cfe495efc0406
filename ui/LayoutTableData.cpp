#include "ui/CLayoutTable.h"

// The page records; the table's content arrives with the layout pages.
std::span<const LayoutElement> CLayoutTable::Pages() { return {}; }
