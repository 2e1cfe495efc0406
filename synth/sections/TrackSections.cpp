#include "synth/sections/TrackSections.h"

#include <algorithm>

#include "synth/image/DataImage.h"

namespace Q27Q0 {

namespace {

// Semitones a key slope of index 0..15 spans, and velocity steps of a velocity slope.
constexpr int32_t kKeyWidth[16] = {0, 1, 2, 3, 4, 6, 8, 10, 12, 18, 24, 30, 36, 48, 60, 72};
constexpr int32_t kVelWidth[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120};

}  // namespace

// ---------------------------------------------------------------------------------------
// Tracks

void CTrackSectionImpl::BindTrack(const SectionBinding& binding) {
  Bind(binding);
  ParamDef bus;
  if (!Base::GetParamInfoById(IdBase() + kBusSelect, &bus)) return;
  const IAccessorI* inner = NumericAccessor(bus.accessor);
  if (inner == nullptr || bus.converter == nullptr) return;
  const ValueRange range = bus.converter->GetRange();
  CUfwAutoLock lock(DataLock());
  busEntries_ = CSparseBitSet(range.max - range.min + 1);
  for (int32_t i = 0; i < busEntries_.BitCount(); ++i) busEntries_.Set(i, true);
  busAccessor_ = std::make_unique<CAccessorSparseWrap>(inner, &busEntries_);
  busConverter_ = std::make_unique<CStringConverterSparseWrap>(bus.converter, &busEntries_);
}

int32_t CTrackSectionImpl::StoredValue(ParamId relative) const {
  CUfwAutoLock lock(DataLock());
  ParamDef row;
  if (!Base::GetParamInfo(Base::GetParamIndex(IdBase() + relative), &row)) return 0;
  const IAccessorI* acc = NumericAccessor(row.accessor);
  return acc ? acc->Get(row.data, row.offset) : 0;
}

bool CTrackSectionImpl::PlaysDrumProgram() const {
  IHostProxy* owner = Owner();
  if (owner == nullptr) return false;
  CUfwAutoLock lock(DataLock());
  ParamDef row;
  if (!Base::GetParamInfo(Base::GetParamIndex(IdBase() + kProgram), &row)) return false;
  const IAccessorI* acc = NumericAccessor(row.accessor);
  if (acc == nullptr) return false;
  return IsDrumProgram(
      ReferencedProgram(owner->GetDataImage(), owner->GetGMBankData(), acc->GetRaw(row.data, row.offset)));
}

// Lowers a slope's largest index until its width fits beside the zone's other slope.
int32_t CTrackSectionImpl::SlopeMax(int32_t tableMax, ParamId top, ParamId bottom, ParamId other,
                                    const int32_t* widths) const {
  const int32_t otherIndex = std::clamp(StoredValue(other), 0, 15);
  const int32_t available = GetValue(IdBase() + top) - GetValue(IdBase() + bottom) - widths[otherIndex];
  int32_t max = std::min(tableMax, 15);
  while (max > 0 && widths[max] > available) --max;
  return max;
}

bool CTrackSectionImpl::GetParamInfo(int32_t index, ParamDef* out) const {
  CUfwAutoLock lock(DataLock());
  if (!Base::GetParamInfo(index, out)) return false;
  if (out->id == -1) return true;
  switch (out->id - IdBase()) {
    case kKeyTopSlope:
      out->maxValue = SlopeMax(out->maxValue, kKeyTop, kKeyBottom, kKeyBottomSlope, kKeyWidth);
      break;
    case kKeyBottomSlope:
      out->maxValue = SlopeMax(out->maxValue, kKeyTop, kKeyBottom, kKeyTopSlope, kKeyWidth);
      break;
    case kVelTopSlope:
      out->maxValue = SlopeMax(out->maxValue, kVelTop, kVelBottom, kVelBottomSlope, kVelWidth);
      break;
    case kVelBottomSlope:
      out->maxValue = SlopeMax(out->maxValue, kVelTop, kVelBottom, kVelTopSlope, kVelWidth);
      break;
    case kBusSelect:
      if (busAccessor_ && busConverter_) {
        busEntries_.Set(0, PlaysDrumProgram());
        out->minValue = 0;
        out->maxValue = busEntries_.AllowedCount() - 1;
        out->accessor = busAccessor_.get();
        out->converter = busConverter_.get();
      }
      break;
    case kDrumKitPatch:
      if (!PlaysDrumProgram() || GetValue(IdBase() + kBusSelect) != 0) out->flags |= kParamReadOnly | kParamReadOnly2;
      break;
    default:
      break;
  }
  return true;
}

void CTrackSectionImpl::AfterSet(ParamId id, uint32_t /*flags*/) {
  auto refresh = [this](ParamId relative) { PostEvent(kEventParamRefresh, IdBase() + relative); };
  const ParamId p = id - IdBase();
  switch (p) {
    case kProgram:
      PostEvent(kEventSectionChanged);  // in place of parameter-changed
      return;
    case kKeyTop:
    case kKeyBottom:
      refresh(kKeyTopSlope);
      refresh(kKeyBottomSlope);
      break;
    case kKeyTopSlope:
      refresh(kKeyBottomSlope);
      break;
    case kKeyBottomSlope:
      refresh(kKeyTopSlope);
      break;
    case kVelTop:
    case kVelBottom:
      refresh(kVelTopSlope);
      refresh(kVelBottomSlope);
      break;
    case kVelTopSlope:
      refresh(kVelBottomSlope);
      break;
    case kVelBottomSlope:
      refresh(kVelTopSlope);
      break;
    case kBusSelect:
      refresh(kDrumKitPatch);
      break;
    default:
      break;
  }
  PostEvent(kEventParamChanged, id);
}

// ---------------------------------------------------------------------------------------
// Tone-adjust slots: even ids are destinations, odd ids their values.

void CToneAdjustSectionImpl::BindSlot(const SectionBinding& binding, const CParamTable* destinations) {
  destinations_ = destinations;
  destinationNames_ = std::make_unique<CStringConverterEnumToneAdjDest>(destinations);
  Bind(binding);
}

bool CToneAdjustSectionImpl::GetParamInfo(int32_t index, ParamDef* out) const {
  CUfwAutoLock lock(DataLock());
  if (!Base::GetParamInfo(index, out)) return false;
  if (out->id == -1 || destinations_ == nullptr) return true;
  const ParamId p = out->id - IdBase();
  if (p < 0 || p > 11) return true;
  if (p % 2 == 0) {
    out->converterKind = kConvList;
    out->converter = destinationNames_.get();
    const ValueRange range = destinationNames_->GetRange();
    out->minValue = range.min;
    out->maxValue = range.max;
    return true;
  }
  // The value takes its destination's row, keeping its own id, offset and data. The
  // destination is read as stored: one outside the table leaves the value without row.
  ParamDef destination;
  if (!Base::GetParamInfo(Base::GetParamIndex(out->id - 1), &destination)) return false;
  const IAccessorI* acc = NumericAccessor(destination.accessor);
  const ParamDef* row = acc ? destinations_->GetRow(acc->Get(destination.data, destination.offset)) : nullptr;
  if (row == nullptr) return false;
  const ParamId id = out->id;
  const int32_t offset = out->offset;
  uint8_t* data = out->data;
  *out = *row;
  out->id = id;
  out->offset = offset;
  out->data = data;
  const IAccessorI* valueAcc = NumericAccessor(out->accessor);
  if (InitialData() != nullptr && valueAcc != nullptr && (out->flags & kParamReportDefault) == 0)
    out->initValue = valueAcc->Get(InitialData(), offset);
  return true;
}

void CToneAdjustSectionImpl::AfterSet(ParamId id, uint32_t /*flags*/) {
  const ParamId p = id - IdBase();
  if (p >= 0 && p <= 10 && p % 2 == 0 && destinations_ != nullptr) {
    const ParamDef* row = destinations_->GetRow(GetValue(id));
    if (row != nullptr) SetValueEx(id + 1, row->defaultValue, kSetSilent);
    PostEvent(kEventParamRefresh, id + 1);
  }
  PostEvent(kEventParamChanged, id);
}

}  // namespace Q27Q0
