#include "synth/params/DisplayText.h"

namespace Q27Q0 {

namespace {
std::string_view UpToZero(std::string_view s) {
  const size_t zero = s.find('\0');
  return zero == std::string_view::npos ? s : s.substr(0, zero);
}
}  // namespace

DisplayText::DisplayText(std::string_view full, std::string_view shortText) {
  full = UpToZero(full);
  shortText = UpToZero(shortText);
  if (shortText.empty()) shortText = full;
  fullLength_ = full.size();
  text_.reserve(full.size() + shortText.size() + 2);
  text_.append(full);
  text_.push_back('\0');
  text_.append(shortText);
  text_.push_back('\0');
}

}  // namespace Q27Q0
