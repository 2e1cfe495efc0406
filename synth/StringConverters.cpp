#include "synth/StringConverters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "synth/Accessors.h"
#include "synth/MathExp.h"
#include "synth/NumberText.h"

namespace Q27Q0 {

namespace {

// "lo" or "lo~hi" as sscanf's "%i~%i" reads it: nothing read keeps both defaults, one
// number read gives hi = lo.
void ReadValueRange(std::string_view field, int32_t& lo, int32_t& hi) {
  const std::string text(field);
  const char* p = text.c_str();
  int32_t a = 0;
  if (!ReadInteger(p, a)) return;
  lo = hi = a;
  if (*p == '~') {
    ++p;
    int32_t b = 0;
    if (ReadInteger(p, b)) hi = b;
  }
}

// The same for the display range ("%f~%f").
void ReadDisplayRange(std::string_view field, float& lo, float& hi) {
  const std::string text(field);
  const char* p = text.c_str();
  double a = 0;
  if (!ReadReal(p, a)) return;
  lo = hi = static_cast<float>(a);
  if (*p == '~') {
    ++p;
    double b = 0;
    if (ReadReal(p, b)) hi = static_cast<float>(b);
  }
}

constexpr int kNoteCount = 128;

}  // namespace

std::string_view TrimTyped(const char* text) {
  std::string_view t = text != nullptr ? std::string_view(text) : std::string_view();
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

bool ReadTypedNote(const char* text, int32_t* note) {
  const std::string_view t = TrimTyped(text);
  if (t.empty()) return false;
  int32_t n = 0;
  size_t i = 0;
  const bool sign = t[0] == '-' || t[0] == '+';
  if ((t[0] >= '0' && t[0] <= '9') || (sign && t.size() > 1 && t[1] >= '0' && t[1] <= '9')) {
    // A MIDI note number, always decimal; one beyond the keyboard stops at its end.
    i = sign ? 1 : 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) n = std::min(n * 10 + (t[i] - '0'), kNoteCount);
    if (t[0] == '-') n = 0;
    n = std::min(n, kNoteCount - 1);
  } else {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A to G
    const char letter = static_cast<char>(t[0] | 0x20);
    if (letter < 'a' || letter > 'g') return false;
    int semitone = kSemitone[letter - 'a'];
    ++i;
    if (i < t.size() && t[i] == '#') ++semitone, ++i;
    const bool below = i < t.size() && t[i] == '-';
    if (below) ++i;
    if (i >= t.size() || t[i] < '0' || t[i] > '9') return false;
    const int octave = (below ? -1 : 1) * (t[i++] - '0');
    n = (octave + 1) * 12 + semitone;
  }
  if (i != t.size() || n < 0 || n >= kNoteCount) return false;
  *note = n;
  return true;
}

DisplayText CStringConverterStr::ToText(int32_t value) const { return DisplayText(std::to_string(value)); }

int32_t CStringConverterStr::FromText(const char* text) const { return IntegerOrZero(text); }

bool CStringConverterStr::ReadTyped(const char* text, int32_t* value) const {
  const char* p = text;
  int32_t v = 0;
  if (!ReadInteger(p, v)) return false;
  *value = v;
  return true;
}

CStringConverterCont::CStringConverterCont(int32_t min, int32_t max, std::string_view format) : range_{min, max} {
  for (std::string_view line : SplitPieces(format, '\n')) {
    Segment s{min, max, static_cast<float>(min), static_cast<float>(max), {}, {}, {}, true, {}};
    const std::vector<std::string_view> fields = SplitPieces(line, '\t');
    std::string_view last = fields.empty() ? std::string_view() : fields.back();
    if (fields.size() >= 2) {
      ReadValueRange(fields[0], s.lo, s.hi);
      s.flo = static_cast<float>(s.lo);
      s.fhi = static_cast<float>(s.hi);
    }
    if (fields.size() >= 3) {
      s.flo = static_cast<float>(min);
      s.fhi = static_cast<float>(max);
      ReadDisplayRange(fields[1], s.flo, s.fhi);
      last = fields[2];
    }
    const std::vector<std::string_view> parts = SplitPieces(last, ',');
    const std::string_view head = parts.empty() ? std::string_view() : parts[0];
    if (s.lo == s.hi) {
      SplitLabel(head, s.full, s.shortText);  // a label, never a printf format
    } else {
      for (size_t i = 1; i < parts.size(); ++i) s.expressions.emplace_back(parts[i]);
      s.formatValid = s.format.Parse(head);
    }
    range_.min = std::min(range_.min, s.lo);
    range_.max = std::max(range_.max, s.hi);
    segments_.push_back(std::move(s));
  }
}

DisplayText CStringConverterCont::ToText(int32_t value) const {
  for (const Segment& s : segments_) {
    if (value < s.lo || value > s.hi) continue;
    if (s.lo == s.hi) return DisplayText(s.full, s.shortText);
    if (s.flo == s.fhi || s.expressions.empty() || !s.formatValid) return DisplayText();
    const float x = static_cast<float>(static_cast<double>(s.flo) + (static_cast<double>(value) - s.lo) *
                                                                       (static_cast<double>(s.fhi) - s.flo) /
                                                                       (static_cast<double>(s.hi) - s.lo));
    double args[8];
    std::vector<double> more;
    double* out = args;
    if (s.expressions.size() > std::size(args)) {
      more.resize(s.expressions.size());
      out = more.data();
    }
    for (size_t i = 0; i < s.expressions.size(); ++i) {
      float r = 0;
      out[i] = mathexp(s.expressions[i].c_str(), x, &r) ? r : 0.0;
    }
    return DisplayText(s.format.Format(out, s.expressions.size()));
  }
  return DisplayText(std::to_string(value));
}

int32_t CStringConverterCont::FromText(const char* text) const {
  const std::string_view typed = text ? std::string_view(text) : std::string_view();
  for (const Segment& s : segments_) {
    if (s.lo == s.hi) {
      const size_t n = std::min(typed.size(), s.full.size());
      if (EqualIgnoringCase(typed.substr(0, n), std::string_view(s.full).substr(0, n))) return s.lo;
      continue;
    }
    if (s.flo == s.fhi || s.expressions.empty()) continue;
    const char* p = text;
    double number = 0;
    if (!ReadReal(p, number)) continue;
    const double y = std::round(static_cast<double>(s.lo) + (static_cast<double>(s.hi) - s.lo) * (number - s.flo) /
                                                                (static_cast<double>(s.fhi) - s.flo));
    if (y >= s.lo && y <= s.hi) return static_cast<int32_t>(y);
  }
  return IntegerOrZero(text);
}

bool CStringConverterCont::ReadTyped(const char* text, int32_t* value) const {
  const std::string_view typed = TrimTyped(text);
  if (typed.empty()) return false;
  // What FromText reads, less its fall-back to 0: a label, a number of a segment or a
  // plain integer.
  bool reads = false;
  for (const Segment& s : segments_) {
    if (s.lo == s.hi) {
      const size_t n = std::min(typed.size(), s.full.size());
      reads = reads || (n > 0 && EqualIgnoringCase(typed.substr(0, n), std::string_view(s.full).substr(0, n)));
    }
  }
  const char* p = text;
  double number = 0;
  reads = reads || ReadReal(p, number);
  if (!reads) return false;
  *value = FromText(text);
  return true;
}

CStringConverterEnum::CStringConverterEnum(std::string_view format) {
  for (const EnumEntry& e : ParseEnumFormat(format)) texts_.emplace_back(e.full, e.shortText);
  notes_ = texts_.size() == kNoteCount && texts_.front().Full() == "C-1" && texts_.back().Full() == "G9";
}

DisplayText CStringConverterEnum::ToText(int32_t value) const {
  if (value < 0 || static_cast<size_t>(value) >= texts_.size()) return DisplayText();
  return texts_[static_cast<size_t>(value)];
}

int32_t CStringConverterEnum::FromText(const char* text) const {
  return BestMatch(static_cast<int32_t>(texts_.size()), text ? text : "",
                   [&](int32_t i) { return texts_[static_cast<size_t>(i)].Full(); });
}

bool CStringConverterEnum::ReadTyped(const char* text, int32_t* value) const {
  if (notes_) return ReadTypedNote(text, value);
  const std::string_view typed = TrimTyped(text);
  if (typed.empty()) return false;
  int score = 0;
  const int32_t best = BestMatch(static_cast<int32_t>(texts_.size()), typed,
                                 [&](int32_t i) { return texts_[static_cast<size_t>(i)].Full(); }, &score);
  if (score == 0) return false;
  *value = best;
  return true;
}

DisplayText CStringConverterSparseWrap::ToText(int32_t value) const {
  return inner_->ToText(allowed_->Unwrap(value));
}

int32_t CStringConverterSparseWrap::FromText(const char* text) const {
  return allowed_->Wrap(inner_->FromText(text));
}

bool CStringConverterSparseWrap::ReadTyped(const char* text, int32_t* value) const {
  int32_t inner = 0;
  if (!inner_->ReadTyped(text, &inner)) return false;
  *value = allowed_->Wrap(inner);
  return true;
}

ValueRange CStringConverterSparseWrap::GetRange() const { return {0, allowed_->AllowedCount() - 1}; }

}  // namespace Q27Q0
