#include "synth/sections/GArraySection.h"

#include <algorithm>

#include "synth/sections/GlobalSection.h"
#include "synth/image/ImageBanks.h"
#include "synth/sections/RTCSection.h"
#include "synth/sections/SoundSectionBase.h"
#include "synth/tables/NameTables.h"

namespace Q27Q0 {

namespace {

constexpr int kFirstArrayTable = 11;  // kits, then patterns, then sets

// Kit parameters within a key.
constexpr int32_t kHighSample = 1, kHighStartOffset = 2, kLowSample = 12, kLowStartOffset = 13;

// Pattern parameters.
constexpr ParamId kToneMode = 3;  // 0 normal: the fixed-note rows mean nothing
constexpr ParamId kFixedNoteMode = 4;
constexpr int32_t kToneNote = 5;  // low byte of the per-tone note rows

constexpr int32_t kLastPatternItem = int32_t(kPresetArpPatternCount + kUserArpPatternCount) - 1;  // 255

struct KindLayout {
  uint32_t offset;
  int32_t size;
  int32_t count;
};
constexpr KindLayout kKinds[3] = {
    {kDrumKitOffset, int32_t(kDrumKitSize), int32_t(kDrumKitCount)},
    {kArpPatternOffset, int32_t(kArpPatternSize), kLastPatternItem + 1},
    {kExtControlOffset, int32_t(kExtControlSetSize), int32_t(kExtControlSetCount)},
};

void MakeReadOnly(ParamDef* row) { row->flags |= kParamReadOnly | kParamReadOnly2; }

}  // namespace

void CGArraySectionImpl::BindTo(IHostProxy* owner, const FactoryBlocks& factory, CGlobalSectionImpl* global,
                                CRTCSectionImpl* rtc) {
  global_ = global;
  rtc_ = rtc;
  presets_ = &factory.presetArpPatterns[0][0];
  const int model = ModelOf(owner);
  const SampleNameTable samples = GetDrumSampleNames(model);
  drumSamples_ = std::make_unique<CStringConverterEnumMSDS>(samples.entries, samples.count);
  if (uint8_t* image = owner ? owner->GetDataImage() : nullptr) {
    switch (kind_) {
      case kDrumKits: bank_ = MakeDrumKitBank(image); break;
      case kArpPatterns: bank_ = MakeArpPatternBank(image, presets_); break;
      case kExtControlSets: bank_ = MakeExtControlBank(image); break;
    }
  }
  const KindLayout& layout = kKinds[kind_];
  const uint8_t* initial[3] = {factory.drumKit, factory.arpPattern, factory.extControlSet};
  SectionBinding b;
  b.owner = owner;
  b.table = ResolvedTable(kFirstArrayTable + kind_, model);
  b.code = kCodeGlobal;
  b.data = owner ? owner->GetDataImage() + layout.offset : nullptr;
  b.size = layout.size;
  b.initialData = initial[kind_];
  Bind(b);
}

int32_t CGArraySectionImpl::ItemCount() const { return kKinds[kind_].count; }

ArraySelection CGArraySectionImpl::Clamp(int32_t item, int32_t key) const {
  const uint32_t lastItem = static_cast<uint32_t>(ItemCount() - 1);
  ArraySelection s;
  s.item = static_cast<int32_t>(std::min(static_cast<uint32_t>(item), lastItem));
  s.key = kind_ == kDrumKits ? static_cast<int32_t>(std::min(static_cast<uint32_t>(key), 127u)) : 0;
  return s;
}

ArraySelection CGArraySectionImpl::GetSelection() const {
  CUfwAutoLock lock(DataLock());
  return {item_, key_};
}

bool CGArraySectionImpl::IsPresetPattern() const {
  return kind_ == kArpPatterns && GetSelectedIndex() < int32_t(kPresetArpPatternCount);
}

int32_t CGArraySectionImpl::StoredSample(ParamId id) const {
  ParamDef row;
  if (!Base::GetParamInfo(Base::GetParamIndex(id), &row)) return -1;
  row.data = Data() + size_t(GetSelectedIndex()) * kDrumKitSize;
  const IAccessorI* acc = NumericAccessor(row.accessor);
  return acc ? acc->Get(row.data, row.offset) : -1;
}

bool CGArraySectionImpl::GetParamInfo(int32_t index, ParamDef* out) const {
  CUfwAutoLock lock(DataLock());
  if (!Base::GetParamInfo(index, out)) return false;
  const int32_t item = item_;
  switch (kind_) {
    case kDrumKits: {
      out->data = Data() ? Data() + size_t(item) * kDrumKitSize : nullptr;
      if (out->id == -1) break;
      const int32_t p = out->id & 0xFF;
      if (p == kHighSample || p == kLowSample) {
        ShowAsList(out, drumSamples_.get());
      } else if (p == kHighStartOffset || p == kLowStartOffset) {
        const int32_t sample = StoredSample(out->id - 1);
        if (sample < 0 || sample >= drumSamples_->Count() || drumSamples_->Flag(sample) == 0) MakeReadOnly(out);
      }
      break;
    }
    case kArpPatterns:
      if (out->id == kArpSelect) {
        out->data = const_cast<uint8_t*>(&arpSelect_);
        out->minValue = 0;
        out->maxValue = Owner() && Owner()->GetSoundMode() == kSoundProgram ? 0 : 1;
        break;
      }
      if (item < int32_t(kPresetArpPatternCount)) {
        // The presets are constant data: shown, never written.
        out->data = presets_ ? const_cast<uint8_t*>(presets_ + size_t(item) * kArpPatternSize) : nullptr;
        MakeReadOnly(out);
      } else {
        out->data = Data() ? Data() + size_t(item - kPresetArpPatternCount) * kArpPatternSize : nullptr;
      }
      if (out->id != -1 && (out->id == kFixedNoteMode || (out->id & 0xFF) == kToneNote) && GetValue(kToneMode) == 0)
        MakeReadOnly(out);
      break;
    case kExtControlSets:
      out->data = Data() ? Data() + size_t(item) * kExtControlSetSize : nullptr;
      break;
  }
  return true;
}

// A preset pattern is refused even with the read-only override: its bytes are the
// factory's constant data.
int32_t CGArraySectionImpl::SetValueEx(ParamId id, int32_t value, uint32_t flags) {
  if (IsPresetPattern() && id != kArpSelect) return 0;
  return Base::SetValueEx(id, value, flags);
}

DisplayText CGArraySectionImpl::SetValueTextEx(ParamId id, const char* text, uint32_t flags) {
  if (IsPresetPattern() && id != kArpSelect) return DisplayText();
  return Base::SetValueTextEx(id, text, flags);
}

ArraySelection CGArraySectionImpl::Select(int32_t item, int32_t key) {
  const ArraySelection s = Clamp(item, key);
  IRemoteMIDI* link = Link();
  switch (kind_) {
    case kDrumKits:
      if (link) link->SendDrumkitParameterChange(s.item, s.key, kKitSelectParam, 0);
      break;
    case kArpPatterns:
      if (global_) global_->SetValueEx(CGlobalSectionImpl::kAliasPattern, s.item, kSetSend);
      break;
    case kExtControlSets:
      if (link) link->SendExtControlParameterChange(s.item, kSetSelectParam, 0);
      break;
  }
  return SelectLocal(s.item, s.key);
}

ArraySelection CGArraySectionImpl::SelectLocal(int32_t item, int32_t key) {
  const ArraySelection s = Clamp(item, key);
  {
    CUfwAutoLock lock(DataLock());
    item_ = s.item;
    key_ = s.key;
  }
  PostEvent(kEventSectionChanged);
  return s;
}

void CGArraySectionImpl::FollowPattern() {
  if (kind_ != kArpPatterns || global_ == nullptr) return;
  SelectLocal(global_->GetValue(CGlobalSectionImpl::kAliasPattern), 0);
}

bool CGArraySectionImpl::ApplyReceivedItem(int32_t item, ParamId id, int32_t raw) {
  if (item < 0 || item >= ItemCount()) return false;
  if (kind_ == kArpPatterns && id == kArpSelect) {
    const bool applied = ApplyReceived(id, raw);
    if (global_) global_->ReloadAll();
    return applied;
  }
  bool newItem = false;
  bool applied = false;
  {
    CUfwAutoLock lock(DataLock());
    if (item_ != item) {
      newItem = true;
      item_ = item;
      key_ = 0;
    }
    applied = WriteReceived(id, raw);
  }
  if (!newItem) {
    if (applied) AfterSet(id, kSetNotify);
    return applied;
  }
  PostEvent(kEventSectionChanged);  // a newly selected item is shown whole
  return applied;
}

void CGArraySectionImpl::SendRaw(const ParamDef& row, int32_t raw) {
  IRemoteMIDI* link = Link();
  if (link == nullptr || IsLocalId(row.id) || !IsNumberRow(row)) return;
  const ArraySelection s = GetSelection();
  switch (kind_) {
    case kDrumKits:
      link->SendDrumkitParameterChange(s.item, row.id >> 8, row.id & 0x7F, raw);
      break;
    case kArpPatterns: {
      const int32_t p = row.id & 0x7F;
      if (row.id == kArpSelect) {
        link->SendArppatParameterChange(0, p, 0, raw);
        if (global_) global_->PostEvent(kEventSectionChanged);
        if (rtc_) rtc_->PostEvent(kEventSectionChanged);
        break;
      }
      if (s.item < int32_t(kPresetArpPatternCount)) break;  // presets live in the instrument's ROM
      const int32_t step = p == kToneNote || (p >= 6 && p <= 0x15) ? row.id >> 8 : 0;
      link->SendArppatParameterChange(s.item - int32_t(kPresetArpPatternCount), p, step, raw);
      break;
    }
    case kExtControlSets:
      link->SendExtControlParameterChange(s.item, row.id & 0x7F, raw);
      break;
  }
}

void CGArraySectionImpl::AfterSet(ParamId id, uint32_t /*flags*/) {
  PostEvent(kEventParamChanged, id);
  switch (kind_) {
    case kDrumKits: {
      // The start-offset switch of the same key may change its read-only state.
      const int32_t p = id & 0xFF;
      if (p == kHighSample) PostEvent(kEventParamRefresh, (id & 0xFF00) | kHighStartOffset);
      if (p == kLowSample) PostEvent(kEventParamRefresh, (id & 0xFF00) | kLowStartOffset);
      break;
    }
    case kArpPatterns:
      if (id == kArpSelect) FollowPattern();
      if (id == kToneMode) PostEvent(kEventSectionChanged);
      break;
    case kExtControlSets:
      break;
  }
}

}  // namespace Q27Q0
