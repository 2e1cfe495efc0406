// Prints every page record of the compiled layout table and its children, one per line, so
// that tools/transcribe_layouts.py --check can compare the compiled data with its source
// document.
#include <cstdio>
#include <string>

#include "ui/resources/CLayoutTable.h"

namespace {

std::string Quote(const char* s) {
  std::string out = "\"";
  for (; s && *s; ++s) {
    if (*s == '"' || *s == '\\') out += '\\';
    out += *s;
  }
  return out + "\"";
}

}  // namespace

int main() {
  for (const LayoutElement& page : CLayoutTable::Pages()) {
    std::printf("L 0x%04X %d %d %d\n", page.code, page.w, page.h, page.childCount);
    for (int i = 0; i < page.childCount; ++i) {
      const LayoutElement& c = page.children[i];
      std::printf("E %s %s %s %d %d %d %d %d %d\n", Quote(c.kind).c_str(), Quote(c.text).c_str(),
                  Quote(c.fontName).c_str(), c.code, c.paramId, c.x, c.y, c.w, c.h);
    }
  }
  return 0;
}
