#pragma once
// The display-format language of the parameter rows.
//
// List rows (converter kinds 3 and 4): one entry per line, "[value TAB] full[|short]";
// a line without a value takes the previous value plus 1, the first one 0.
// Continuous rows (kind 2): one segment per line, "[lo[~hi] TAB [flo[~fhi] TAB]] format"
// where format is a printf format followed by comma-separated expressions in v, or a
// fixed label "full[|short]" when the segment covers a single value.
// A text holding form feeds carries one format per model: "1\f<model 1>\f9\f<model 9>".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Q27Q0 {

// Splits at sep. An empty text has no pieces; an empty piece between two separators
// counts; nothing is added after a final separator.
std::vector<std::string_view> SplitPieces(std::string_view text, char sep);

// The format for one model out of a text with per-model alternatives. A text without
// form feeds is the format of every model. Nothing when the text names other models only.
std::optional<std::string_view> SelectModelFormat(std::string_view text, int model);

struct EnumEntry {
  int32_t value;  // the stored code
  std::string full;
  std::string shortText;  // empty when the line gives none
};
std::vector<EnumEntry> ParseEnumFormat(std::string_view format);
std::vector<int32_t> EnumValues(std::string_view format);

// "full|short" split at the first bar.
void SplitLabel(std::string_view label, std::string& full, std::string& shortText);

// A printf format that takes only floating-point arguments, checked once and then
// applied piece by piece, so a format from the tables can never read an argument it was
// not given: conversions beyond the arguments get 0.0.
class CRealFormat {
 public:
  // False (and an empty format) when the text holds anything but %% and conversions
  // f F e E g G a A with flags, width and precision.
  bool Parse(std::string_view format);
  int ConversionCount() const { return conversions_; }
  // At most 127 characters.
  std::string Format(const double* args, size_t count) const;

 private:
  struct Piece {
    std::string literal;  // printed as it stands
    std::string plan;     // one conversion, or empty
  };
  std::vector<Piece> pieces_;
  int conversions_ = 0;
};

// How well a typed text matches a list entry: 5 equal, 4 equal ignoring case, 3 the
// shorter length equal, 2 that ignoring case, else 0.
int MatchEnumText(std::string_view candidate, std::string_view typed);

// Case-insensitive (ASCII) comparison of the first n characters of both.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace Q27Q0
