#include "editor/layers/VersionString.h"

#include <algorithm>

#ifndef Q27_FILE_VERSION
#define Q27_FILE_VERSION ""
#endif

std::string CutVersionText(std::string_view fileVersion) {
  std::string text(fileVersion);
  std::replace(text.begin(), text.end(), ',', '.');
  size_t dots = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.' && ++dots == 3) return text.substr(0, i);
  }
  return text;
}

std::string GetPlugInVersionString() { return CutVersionText(Q27_FILE_VERSION); }
