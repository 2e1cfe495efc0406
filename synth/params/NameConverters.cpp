#include "synth/params/NameConverters.h"

#include <cstdio>
#include <cstring>

#include "synth/params/ParamTable.h"

namespace Q27Q0 {

namespace {

int32_t NotNegative(int32_t n) { return n > 0 ? n : 0; }

// The number prefix; names are appended, never used as a format.
void AppendNumber(std::string& out, const char* format, int32_t n) {
  char buf[32];
  const int len = snprintf(buf, sizeof buf, format, static_cast<unsigned>(n));
  if (len > 0) out.append(buf, static_cast<size_t>(len));
}

}  // namespace

std::string ItemName(const uint8_t* data) {
  std::string name;
  if (data == nullptr) return name;
  for (int i = 0; i < 16 && data[i] >= 32 && data[i] <= 127; ++i) name.push_back(static_cast<char>(data[i]));
  return name;
}

CStringConverterEnumRiffNames::CStringConverterEnumRiffNames(const char* const* names, int32_t count)
    : names_(names), count_(names ? NotNegative(count) : 0) {}

void CStringConverterEnumRiffNames::AppendText(int32_t index, std::string& out) const {
  AppendNumber(out, "%03u:", index);
  if (const char* name = names_[index]) out += name;
}

CStringConverterEnumMSDS::CStringConverterEnumMSDS(const SampleName* entries, int32_t count)
    : entries_(entries), count_(entries ? NotNegative(count) : 0) {}

void CStringConverterEnumMSDS::AppendText(int32_t index, std::string& out) const {
  AppendNumber(out, "%03u:", index);
  if (const char* name = entries_[index].name) out += name;
}

uint32_t CStringConverterEnumMSDS::Flag(int32_t index) const {
  return index >= 0 && index < count_ ? entries_[index].flag : 0;
}

CStringConverterEnumArppat::CStringConverterEnumArppat(const uint8_t* presets, int32_t presetCount,
                                                       const uint8_t* users, int32_t userCount)
    : presets_(presets),
      presetCount_(presets ? NotNegative(presetCount) : 0),
      users_(users),
      userCount_(users ? NotNegative(userCount) : 0) {}

void CStringConverterEnumArppat::AppendText(int32_t index, std::string& out) const {
  if (index < presetCount_) {
    AppendNumber(out, "P%03u:", index);
    out += ItemName(presets_ + static_cast<size_t>(index) * kArpPatternSize);
  } else {
    AppendNumber(out, "U%03u:", index - presetCount_);
    out += ItemName(users_ + static_cast<size_t>(index - presetCount_) * kArpPatternSize);
  }
}

CStringConverterEnumDKit::CStringConverterEnumDKit(const uint8_t* kits, int32_t kitCount, const uint8_t* presets,
                                                   int32_t presetCount)
    : kits_(kits),
      kitCount_(kits ? NotNegative(kitCount) : 0),
      presets_(presets),
      presetCount_(presets ? NotNegative(presetCount) : 0) {}

void CStringConverterEnumDKit::AppendText(int32_t index, std::string& out) const {
  AppendNumber(out, index <= 15 ? "%02u(INT):" : index >= 40 ? "%02u(GM):" : "%02u(User):", index);
  out += index < kitCount_ ? ItemName(kits_ + static_cast<size_t>(index) * kDrumKitSize)
                           : ItemName(presets_ + static_cast<size_t>(index - kitCount_) * kDrumKitSize);
}

int32_t CStringConverterEnumToneAdjDest::Count() const { return table_ ? table_->GetCount() : 0; }

void CStringConverterEnumToneAdjDest::AppendText(int32_t index, std::string& out) const {
  const ParamDef* row = table_->GetRow(index);
  if (row && row->name) out += row->name;
}

const char* CStringConverterEnumToneAdjDest::ShortText(int32_t index) const {
  const ParamDef* row = table_->GetRow(index);
  return row && row->name ? row->name + std::strlen(row->name) + 1 : nullptr;
}

}  // namespace Q27Q0
