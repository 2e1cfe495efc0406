#include "synth/sections/SetupSection.h"

#include <cstring>
#include <string>

#include "synth/image/DataImageLayout.h"
#include "base/Preferences.h"
#include "synth/tables/ParamTableDirectory.h"

namespace Q27Q0 {

namespace {

// The pattern-number filter counts to 250, beyond what a signed byte holds: "All" (-1)
// is kept as 255 and every other number as itself, read back unsigned.
class CAccessorFilterNumber final : public IAccessorI {
 public:
  static constexpr int32_t kAll = -1;
  static constexpr uint8_t kAllStored = 255;

  int32_t GetRaw(const uint8_t* data, int32_t offset) const override {
    return IsRefusedField(data, offset) ? 0 : data[offset];
  }
  int32_t SetRaw(uint8_t* data, int32_t offset, int32_t raw) const override {
    if (IsRefusedField(data, offset)) return 0;
    data[offset] = static_cast<uint8_t>(raw);
    return GetRaw(data, offset);
  }
  int32_t Get(const uint8_t* data, int32_t offset) const override {
    const int32_t raw = GetRaw(data, offset);
    return raw == kAllStored ? kAll : raw;
  }
  int32_t Set(uint8_t* data, int32_t offset, int32_t value) const override {
    SetRaw(data, offset, value < 0 ? kAllStored : value);
    return Get(data, offset);
  }
};

const CAccessorFilterNumber kFilterNumberAccessor;

// Each switch, with the bank and number filters it enables.
struct FilterGroup {
  ParamId sw;
  ParamId filters[2];
};
constexpr FilterGroup kFilterGroups[] = {
    {0x8200, {0x8300, 0x8400}},  // programs
    {0x8500, {0x8600, 0x8700}},  // combinations
    {0x8800, {0x8900, 0}},       // multis
    {0x8A00, {0x8B00, 0}},       // drum kits
    {0x8C00, {0x8D00, 0}},       // arpeggio patterns
    {0x8E00, {0, 0}},            // global
};

// The stored field without sign extension: a filter of all (-1) is 255.
int32_t FieldBits(const ParamDef& row, int32_t raw) {
  if (row.highBit < row.lowBit) return raw;
  const int width = row.highBit - row.lowBit + 1;
  return width >= 32 ? raw : raw & ((1 << width) - 1);
}

}  // namespace

CSetupSectionImpl::CSetupSectionImpl() { std::memcpy(block_, kSetupDefaultBlock, sizeof block_); }

void CSetupSectionImpl::BindTo(IHostProxy* owner) {
  const ParamTableDesc* desc = GetParamTableDesc(kSetupTable);
  SectionBinding b;
  b.owner = owner;
  b.table = desc ? CParamTablePool::Instance().Get(*desc, ModelOf(owner)) : nullptr;
  b.code = kCodeNeverSent;
  b.data = block_;
  b.size = sizeof block_;
  b.initialData = kSetupDefaultBlock;
  Bind(b);
}

const char* CSetupSectionImpl::PreferencesKey(int model) {
  return model == kModelQ60 ? "Software\\ZOLT\\Q60 Editor" : "Software\\ZOLT\\Q70 Editor";
}

bool CSetupSectionImpl::GetParamInfo(int32_t index, ParamDef* out) const {
  CUfwAutoLock lock(DataLock());
  if (!Base::GetParamInfo(index, out)) return false;
  if (out->id == kArpPatternNumber) out->accessor = &kFilterNumberAccessor;
  if (out->id == kAllFilters || out->id == -1) return true;
  const bool all = GetValue(kAllFilters) != 0;
  for (const FilterGroup& group : kFilterGroups) {
    if (out->id == group.sw) {
      if (all) out->flags |= kParamReadOnly | kParamReadOnly2;
    } else if (out->id == group.filters[0] || out->id == group.filters[1]) {
      if (all || GetValue(group.sw) == 0) out->flags |= kParamReadOnly | kParamReadOnly2;
    }
  }
  return true;
}

void CSetupSectionImpl::AfterSet(ParamId id, uint32_t /*flags*/) {
  bool whole = id == kAllFilters || id == kMIDIInName || id == kMIDIOutName;
  for (const FilterGroup& group : kFilterGroups)
    if (id == group.sw && id != 0x8E00) whole = true;
  PostEvent(whole ? kEventSectionChanged : kEventParamChanged, whole ? 0 : id);
}

bool CSetupSectionImpl::OpenKey(CUfwPreferences& preferences) const {
  return preferences.Open(PreferencesKey(ModelOf(Owner())));
}

bool CSetupSectionImpl::LoadSetup(CUfwPreferences& preferences) {
  if (!OpenKey(preferences)) return false;
  {
    CUfwAutoLock lock(DataLock());
    for (int32_t i = 0; i < GetParamCount(); ++i) {
      ParamDef row;
      if (!GetParamInfo(i, &row) || row.id == -1) continue;
      if (row.converterKind == kConvText && row.accessorKind == kAccStrVZ32) {
        const IAccessorS* acc = TextAccessor(row.accessor);
        if (acc == nullptr) continue;
        const std::string fallback(acc->GetString(kSetupDefaultBlock, row.offset).Full());
        char text[33] = {};
        preferences.ReadString(row.name, text, sizeof text, fallback.c_str());
        acc->SetString(row.data, row.offset, text);
      } else if (IsNumberRow(row)) {
        const IAccessorI* acc = NumericAccessor(row.accessor);
        if (acc == nullptr) continue;
        const int32_t fallback = FieldBits(row, acc->GetRaw(kSetupDefaultBlock, row.offset));
        acc->SetRaw(row.data, row.offset, preferences.ReadInt(row.name, fallback));
      }
    }
  }
  PostEvent(kEventSectionChanged);
  return true;
}

void CSetupSectionImpl::Save(CUfwPreferences& preferences, int32_t index) const {
  std::string name;
  std::string text;
  int32_t value = 0;
  bool isText = false;
  {
    CUfwAutoLock lock(DataLock());
    ParamDef row;
    if (!GetParamInfo(index, &row) || row.id == -1) return;
    name = row.name;
    if (row.converterKind == kConvText && row.accessorKind == kAccStrVZ32) {
      const IAccessorS* acc = TextAccessor(row.accessor);
      if (acc == nullptr) return;
      text = acc->GetString(row.data, row.offset).Full();
      isText = true;
    } else if (IsNumberRow(row)) {
      const IAccessorI* acc = NumericAccessor(row.accessor);
      if (acc == nullptr) return;
      value = FieldBits(row, acc->GetRaw(row.data, row.offset));
    } else {
      return;
    }
  }
  if (isText)
    preferences.WriteString(name.c_str(), text.c_str());
  else
    preferences.WriteInt(name.c_str(), value);
}

bool CSetupSectionImpl::SaveValue(CUfwPreferences& preferences, ParamId id) const {
  const int32_t index = GetParamIndex(id);
  if (index < 0 || !OpenKey(preferences)) return false;
  Save(preferences, index);
  return true;
}

bool CSetupSectionImpl::SaveSetup(CUfwPreferences& preferences) const {
  if (!OpenKey(preferences)) return false;
  for (int32_t i = 0; i < GetParamCount(); ++i) Save(preferences, i);
  return true;
}

}  // namespace Q27Q0
