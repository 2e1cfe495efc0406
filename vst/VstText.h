#pragma once
// How every text answer to the host is written: at most maxChars characters, then a NUL.
#include <algorithm>
#include <cstring>
#include <string_view>

inline void VstPutText(void* out, std::string_view text, size_t maxChars) {
  if (!out) return;
  const size_t n = std::min(text.size(), maxChars);
  std::memcpy(out, text.data(), n);
  static_cast<char*>(out)[n] = '\0';
}
