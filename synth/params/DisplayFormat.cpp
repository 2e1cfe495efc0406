#include "synth/params/DisplayFormat.h"

#include <algorithm>
#include <cstdio>

#include "synth/params/NumberText.h"

namespace Q27Q0 {

namespace {

constexpr size_t kMaxFormattedLength = 127;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::vector<std::string_view> SplitPieces(std::string_view text, char sep) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find(sep, start);
    if (end == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::optional<std::string_view> SelectModelFormat(std::string_view text, int model) {
  const std::vector<std::string_view> pieces = SplitPieces(text, '\f');
  if (pieces.empty()) return std::string_view();
  if (pieces.size() == 1) return text;
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    const std::string number(pieces[i]);
    const char* p = number.c_str();
    int32_t n = 0;
    if (!ReadInteger(p, n)) n = 0;
    if (n == model) return pieces[i + 1];
  }
  return std::nullopt;
}

void SplitLabel(std::string_view label, std::string& full, std::string& shortText) {
  const size_t bar = label.find('|');
  full.assign(label.substr(0, bar));
  shortText.assign(bar == std::string_view::npos ? std::string_view() : label.substr(bar + 1));
}

// An entry's value: the number before its tab, else the one after the entry before. The
// line is left holding the label.
int32_t TakeEntryValue(std::string_view& line, int32_t next) {
  const size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return next;
  const std::string number(line.substr(0, tab));
  const char* p = number.c_str();
  int32_t v = 0;
  line = line.substr(tab + 1);
  return ReadInteger(p, v) ? v : next;
}

std::vector<EnumEntry> ParseEnumFormat(std::string_view format) {
  std::vector<EnumEntry> entries;
  int32_t next = 0;
  for (std::string_view line : SplitPieces(format, '\n')) {
    EnumEntry e{TakeEntryValue(line, next), {}, {}};
    SplitLabel(line, e.full, e.shortText);
    next = e.value + 1;
    entries.push_back(std::move(e));
  }
  return entries;
}

std::vector<int32_t> EnumValues(std::string_view format) {
  // As ParseEnumFormat numbers its entries, without making their labels: every list row of
  // the factory tables asks for these.
  std::vector<int32_t> values;
  int32_t next = 0;
  for (std::string_view line : SplitPieces(format, '\n')) {
    values.push_back(TakeEntryValue(line, next));
    next = values.back() + 1;
  }
  return values;
}

bool CRealFormat::Parse(std::string_view format) {
  pieces_.clear();
  conversions_ = 0;
  Piece piece;
  for (size_t i = 0; i < format.size();) {
    if (format[i] != '%') {
      piece.literal.push_back(format[i++]);
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      piece.literal.push_back('%');
      i += 2;
      continue;
    }
    size_t j = i + 1;
    while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos) ++j;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
    if (j < format.size() && format[j] == '.') {
      ++j;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
    }
    if (j < format.size() && format[j] == 'l') ++j;  // "%lf" is a double too
    if (j >= format.size() || std::string_view("fFeEgGaA").find(format[j]) == std::string_view::npos) {
      pieces_.clear();
      conversions_ = 0;
      return false;
    }
    piece.plan.assign(format.substr(i, j + 1 - i));
    pieces_.push_back(std::move(piece));
    piece = Piece();
    ++conversions_;
    i = j + 1;
  }
  if (!piece.literal.empty()) pieces_.push_back(std::move(piece));
  return true;
}

std::string CRealFormat::Format(const double* args, size_t count) const {
  std::string out;
  CNumericLocaleScope cLocale;
  size_t arg = 0;
  for (const Piece& p : pieces_) {
    out += p.literal;
    if (!p.plan.empty()) {
      char buf[kMaxFormattedLength + 1];
      const double value = arg < count ? args[arg] : 0.0;
      ++arg;
      const int n = snprintf(buf, sizeof buf, p.plan.c_str(), value);
      if (n > 0) out.append(buf, std::min(static_cast<size_t>(n), kMaxFormattedLength));
    }
    if (out.size() >= kMaxFormattedLength) break;
  }
  if (out.size() > kMaxFormattedLength) out.resize(kMaxFormattedLength);
  return out;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

int MatchEnumText(std::string_view candidate, std::string_view typed) {
  if (candidate == typed) return 5;
  if (EqualIgnoringCase(candidate, typed)) return 4;
  const size_t n = std::min(candidate.size(), typed.size());
  if (candidate.substr(0, n) == typed.substr(0, n)) return 3;
  if (EqualIgnoringCase(candidate.substr(0, n), typed.substr(0, n))) return 2;
  return 0;
}

}  // namespace Q27Q0
