#pragma once
// The text of a value as converters and text accessors give it: the full text and the
// short text for narrow displays, stored as "full\0short\0". Where no short text is
// given it equals the full text; an empty DisplayText is two zero characters.
#include <string>
#include <string_view>

namespace Q27Q0 {

class DisplayText {
 public:
  DisplayText() : text_(2, '\0') {}
  // A missing or empty short text gives the full text twice. Each text ends at its
  // first zero character, if it holds one.
  explicit DisplayText(std::string_view full, std::string_view shortText = {});

  // Reads "full\0short\0" as a row name or a stored pair holds it; null gives empty.
  static DisplayText FromPair(const char* full, const char* shortText) {
    return DisplayText(full ? std::string_view(full) : std::string_view(),
                       shortText ? std::string_view(shortText) : std::string_view());
  }

  std::string_view Full() const { return std::string_view(text_.data(), fullLength_); }
  std::string_view Short() const {
    return std::string_view(text_.data() + fullLength_ + 1, text_.size() - fullLength_ - 2);
  }
  bool IsEmpty() const { return fullLength_ == 0 && text_.size() == 2; }

  // Both texts with their zeros, as one block of Size() bytes.
  const char* Data() const { return text_.data(); }
  size_t Size() const { return text_.size(); }

  friend bool operator==(const DisplayText& a, const DisplayText& b) { return a.text_ == b.text_; }

 private:
  std::string text_;
  size_t fullLength_ = 0;
};

}  // namespace Q27Q0
