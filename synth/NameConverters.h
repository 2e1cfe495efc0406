#pragma once
// Converters over name tables, which the sections put in place of a row's converter:
// riffs, multisamples and drum samples, arpeggio patterns, drum kits and tone-adjust
// destinations. The value is the entry number; texts carry a number prefix and no
// separate short form, and typed text is matched against the whole prefixed text.
#include <cstdint>
#include <string>

#include "synth/DataImageLayout.h"
#include "synth/StringConverters.h"
#include "synth/tables/NameTables.h"

namespace Q27Q0 {

class CParamTable;

// The name at the start of a pattern or kit: the bytes up to the first one outside
// 32..127, at most 16, trailing blanks kept.
std::string ItemName(const uint8_t* data);

// Derived supplies Count() and AppendText(index, out), the full text of a valid index,
// and may supply ShortText(index).
template <class Derived>
class CStringConverterEnumImplBaseT : public IStringConverter {
 public:
  DisplayText ToText(int32_t value) const override {
    if (value < 0 || value >= Self().Count()) return DisplayText();
    std::string text;
    Self().AppendText(value, text);
    const char* shortText = Self().ShortText(value);
    return DisplayText(text, shortText ? shortText : "");
  }
  // No separate short form.
  const char* ShortText(int32_t) const { return nullptr; }
  int32_t FromText(const char* text) const override {
    std::string candidate;
    return BestMatch(Self().Count(), text ? text : "", [&](int32_t i) {
      candidate.clear();
      Self().AppendText(i, candidate);
      return std::string_view(candidate);
    });
  }
  bool ReadTyped(const char* text, int32_t* value) const override {
    const std::string_view typed = TrimTyped(text);
    if (typed.empty()) return false;
    std::string candidate;
    int score = 0;
    const int32_t best = BestMatch(
        Self().Count(), typed,
        [&](int32_t i) {
          candidate.clear();
          Self().AppendText(i, candidate);
          return std::string_view(candidate);
        },
        &score);
    if (score == 0) return false;
    *value = best;
    return true;
  }
  ValueRange GetRange() const override { return {0, Self().Count() - 1}; }

 private:
  const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

// "%03u:" and the riff's name.
class CStringConverterEnumRiffNames : public CStringConverterEnumImplBaseT<CStringConverterEnumRiffNames> {
 public:
  CStringConverterEnumRiffNames(const char* const* names, int32_t count);
  int32_t Count() const { return count_; }
  void AppendText(int32_t index, std::string& out) const;

 private:
  const char* const* names_;
  int32_t count_;
};

// "%03u:" and the multisample's or drum sample's name.
class CStringConverterEnumMSDS : public CStringConverterEnumImplBaseT<CStringConverterEnumMSDS> {
 public:
  CStringConverterEnumMSDS(const SampleName* entries, int32_t count);
  int32_t Count() const { return count_; }
  void AppendText(int32_t index, std::string& out) const;
  // The flag word of an entry; 0 outside the table.
  uint32_t Flag(int32_t index) const;

 private:
  const SampleName* entries_;
  int32_t count_;
};

// The preset patterns first ("P000:"), then the user patterns of the data image
// ("U000:"), each followed by the pattern's name.
class CStringConverterEnumArppat : public CStringConverterEnumImplBaseT<CStringConverterEnumArppat> {
 public:
  CStringConverterEnumArppat(const uint8_t* presets, int32_t presetCount, const uint8_t* users, int32_t userCount);
  int32_t Count() const { return presetCount_ + userCount_; }
  void AppendText(int32_t index, std::string& out) const;

 private:
  const uint8_t* presets_;
  int32_t presetCount_;
  const uint8_t* users_;
  int32_t userCount_;
};

// The kits of the data image first (0-15 shown as INT, 16-39 as User), then the preset
// kits of the model (GM from 40), each followed by the kit's name.
class CStringConverterEnumDKit : public CStringConverterEnumImplBaseT<CStringConverterEnumDKit> {
 public:
  CStringConverterEnumDKit(const uint8_t* kits, int32_t kitCount, const uint8_t* presets, int32_t presetCount);
  int32_t Count() const { return kitCount_ + presetCount_; }
  void AppendText(int32_t index, std::string& out) const;

 private:
  const uint8_t* kits_;
  int32_t kitCount_;
  const uint8_t* presets_;
  int32_t presetCount_;
};

// The names of the rows of the tone-adjust destination table. Each row's name holds
// two texts, "full\0short" (an empty short text stands for the full one).
class CStringConverterEnumToneAdjDest : public CStringConverterEnumImplBaseT<CStringConverterEnumToneAdjDest> {
 public:
  explicit CStringConverterEnumToneAdjDest(const CParamTable* table) : table_(table) {}
  int32_t Count() const;
  void AppendText(int32_t index, std::string& out) const;
  const char* ShortText(int32_t index) const;

 private:
  const CParamTable* table_;
};

}  // namespace Q27Q0
