#include "synth/params/AccessorPool.h"

#include "synth/params/DisplayFormat.h"
#include "synth/params/ParamDef.h"
#include "base/Trace.h"

namespace Q27Q0 {

namespace {

std::unique_ptr<IAccessor> MakeBitField(int model, int32_t accessorKind, unsigned lo, unsigned hi) {
  switch (accessorKind) {
    case kAccUBF8: return std::make_unique<CAccessorUBF8>(lo, hi);
    case kAccSBF8: return std::make_unique<CAccessorSBF8>(lo, hi);
    case kAccUBF16: return std::make_unique<CAccessorUBF16>(lo, hi);
    case kAccSBF16: return std::make_unique<CAccessorSBF16>(lo, hi);
    case kAccUBF24: return std::make_unique<CAccessorUBF24>(lo, hi);
    case kAccBNKPGM: return std::make_unique<CAccessorBNKPGM>(model);
    case kAccCMBSTS: return std::make_unique<CAccessorCMBSTS>(lo, hi);
  }
  return nullptr;
}

std::unique_ptr<IAccessor> MakeMapped(int32_t accessorKind, std::vector<int32_t> codes, unsigned lo, unsigned hi) {
  switch (accessorKind) {
    case kAccUBF8: return std::make_unique<CAccessorMapped<CAccessorUBF8>>(std::move(codes), lo, hi);
    case kAccSBF8: return std::make_unique<CAccessorMapped<CAccessorSBF8>>(std::move(codes), lo, hi);
    case kAccUBF16: return std::make_unique<CAccessorMapped<CAccessorUBF16>>(std::move(codes), lo, hi);
    case kAccSBF16: return std::make_unique<CAccessorMapped<CAccessorSBF16>>(std::move(codes), lo, hi);
    case kAccCMBSTS: return std::make_unique<CAccessorMapped<CAccessorCMBSTS>>(std::move(codes), lo, hi);
  }
  return nullptr;
}

}  // namespace

CAccessorPool& CAccessorPool::Instance() {
  static CAccessorPool pool;
  return pool;
}

CAccessorPool::~CAccessorPool() { TracePrintf("CAccessorPool: last count=%u\n", Count()); }

uint32_t CAccessorPool::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<uint32_t>(accessors_.size()) + (name_ ? 1u : 0u) + (portName_ ? 1u : 0u);
}

const IAccessor* CAccessorPool::Get(int model, int32_t converterKind, int32_t accessorKind, unsigned lowBit,
                                    unsigned highBit, std::string_view format) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (converterKind == kConvText) {
    if (accessorKind == kAccStr16) {
      if (!name_) name_ = std::make_unique<CAccessorStr<16>>();
      return name_.get();
    }
    if (accessorKind == kAccStrVZ32) {
      if (!portName_) portName_ = std::make_unique<CAccessorStrVZ<32>>();
      return portName_.get();
    }
    return nullptr;
  }
  const bool list = converterKind == kConvList || converterKind == kConvSwitch;
  if (converterKind != kConvContinuous && !list) return nullptr;

  // Rows with equal keys share one object; list rows differ by their stored codes too.
  std::vector<int32_t> key{model, converterKind, accessorKind, static_cast<int32_t>(lowBit),
                           static_cast<int32_t>(highBit)};
  std::vector<int32_t> codes;
  if (list) {
    codes = EnumValues(format);
    key.insert(key.end(), codes.begin(), codes.end());
  }
  auto it = accessors_.find(key);
  if (it != accessors_.end()) return it->second.get();
  std::unique_ptr<IAccessor> made =
      list ? MakeMapped(accessorKind, std::move(codes), lowBit, highBit) : MakeBitField(model, accessorKind, lowBit, highBit);
  if (!made) return nullptr;
  return accessors_.emplace(std::move(key), std::move(made)).first->second.get();
}

}  // namespace Q27Q0
