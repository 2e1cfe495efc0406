#include "synth/params/StringConverterPool.h"

#include <charconv>
#include <string>

#include "synth/params/ParamDef.h"
#include "base/Trace.h"

namespace Q27Q0 {

CStringConverterPool& CStringConverterPool::Instance() {
  static CStringConverterPool pool;
  return pool;
}

CStringConverterPool::~CStringConverterPool() { TracePrintf("CStringConverterPool: last count=%u\n", Count()); }

uint32_t CStringConverterPool::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<uint32_t>(converters_.size());
}

const IStringConverter* CStringConverterPool::Get(int model, int32_t converterKind, int32_t min, int32_t max,
                                                  std::string_view format) {
  if (converterKind < kConvText || converterKind > kConvSwitch) return nullptr;
  // The full 32-bit range goes into the key, so rows of different ranges never share.
  std::string key;
  key.reserve(48 + format.size());
  for (const int32_t part : {int32_t(model), converterKind, min, max}) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, part).ptr;
    key.append(digits, end).push_back(',');
  }
  key.append(format);

  std::lock_guard<std::mutex> lock(mutex_);
  auto it = converters_.find(key);
  if (it != converters_.end()) return it->second.get();
  std::unique_ptr<IStringConverter> made;
  if (converterKind == kConvText)
    made = std::make_unique<CStringConverterStr>();
  else if (converterKind == kConvContinuous)
    made = std::make_unique<CStringConverterCont>(min, max, format);
  else
    made = std::make_unique<CStringConverterEnum>(format);
  return converters_.emplace(std::move(key), std::move(made)).first->second.get();
}

}  // namespace Q27Q0
