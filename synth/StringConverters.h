#pragma once
// Converters turn a parameter value into the text the pages show, a text back into a
// value, and report the value range. FromText, for data from the instrument and files,
// never fails: unreadable texts give 0 or the first entry. ReadTyped, for what the user
// typed, refuses them instead. Values outside the format give an empty or plain-number
// text.
#include <cstdint>
#include <string>
#include <vector>

#include "synth/DisplayFormat.h"
#include "synth/DisplayText.h"

namespace Q27Q0 {

class CSparseBitSet;

struct ValueRange {
  int32_t min;
  int32_t max;
  friend bool operator==(const ValueRange&, const ValueRange&) = default;
};

class IStringConverter {
 public:
  virtual ~IStringConverter() = default;
  virtual DisplayText ToText(int32_t value) const = 0;
  // A null text counts as empty.
  virtual int32_t FromText(const char* text) const = 0;
  // A typed text as a value; false, with value untouched, when it does not read as one
  // (empty, or matching no entry and no number the converter takes).
  virtual bool ReadTyped(const char* text, int32_t* value) const = 0;
  virtual ValueRange GetRange() const = 0;
};

// The index of the best-matching candidate (MatchEnumText), the first of equal scores;
// 0 when none scores above 0 (score, when given, is then 0). candidate(i) gives the full
// text of entry i.
template <typename Candidate>
int32_t BestMatch(int32_t count, std::string_view typed, Candidate&& candidate, int* score = nullptr) {
  int32_t best = 0;
  int bestScore = 0;
  for (int32_t i = 0; i < count && bestScore < 5; ++i) {
    const int s = MatchEnumText(candidate(i), typed);
    if (s > bestScore) {
      bestScore = s;
      best = i;
    }
  }
  if (score != nullptr) *score = bestScore;
  return best;
}

// A typed text with its blanks around it taken away; null counts as empty.
std::string_view TrimTyped(const char* text);

// A typed key: a note name as the lists show them ("C-1" to "G9", sharps with '#', any
// case) or a MIDI note number, kept to 0..127. False for anything else.
bool ReadTypedNote(const char* text, int32_t* note);

// Text rows: the number as a decimal text.
class CStringConverterStr : public IStringConverter {
 public:
  DisplayText ToText(int32_t value) const override;
  int32_t FromText(const char* text) const override;
  bool ReadTyped(const char* text, int32_t* value) const override;
  ValueRange GetRange() const override { return {0, 0}; }
};

// Continuous numbers, shown through the segments of the format.
class CStringConverterCont : public IStringConverter {
 public:
  CStringConverterCont(int32_t min, int32_t max, std::string_view format);
  DisplayText ToText(int32_t value) const override;
  int32_t FromText(const char* text) const override;
  bool ReadTyped(const char* text, int32_t* value) const override;
  // The row's range widened to every segment's value range.
  ValueRange GetRange() const override { return range_; }

  struct Segment {
    int32_t lo, hi;    // value range
    float flo, fhi;    // display range
    std::string full;  // the label of a single-value segment
    std::string shortText;
    CRealFormat format;  // the printf format of a ranged segment
    bool formatValid = true;
    std::vector<std::string> expressions;
  };
  const std::vector<Segment>& Segments() const { return segments_; }

 private:
  std::vector<Segment> segments_;
  ValueRange range_;
};

// Lists: the value is the entry index.
class CStringConverterEnum : public IStringConverter {
 public:
  explicit CStringConverterEnum(std::string_view format);
  DisplayText ToText(int32_t value) const override;
  int32_t FromText(const char* text) const override;
  // A list of the 128 note names also takes a typed MIDI note number.
  bool ReadTyped(const char* text, int32_t* value) const override;
  ValueRange GetRange() const override { return {0, static_cast<int32_t>(texts_.size()) - 1}; }

 private:
  std::vector<DisplayText> texts_;
  bool notes_ = false;
};

// Shows only the allowed values of an inner list: value n stands for the inner value of
// the n-th set bit. The bit set belongs to the caller (see CAccessorSparseWrap).
class CStringConverterSparseWrap : public IStringConverter {
 public:
  CStringConverterSparseWrap(const IStringConverter* inner, const CSparseBitSet* allowed)
      : inner_(inner), allowed_(allowed) {}
  DisplayText ToText(int32_t value) const override;
  int32_t FromText(const char* text) const override;
  bool ReadTyped(const char* text, int32_t* value) const override;
  ValueRange GetRange() const override;

 private:
  const IStringConverter* inner_;
  const CSparseBitSet* allowed_;
};

}  // namespace Q27Q0
