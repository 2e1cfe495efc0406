#include "synth/params/ParamTable.h"

#include <cstring>

#include "synth/params/AccessorPool.h"
#include "synth/params/DisplayFormat.h"
#include "synth/params/StringConverterPool.h"
#include "base/Trace.h"

namespace Q27Q0 {

CParamTable::CParamTable(const ParamTableDesc& desc, int model)
    : CParamTable(desc, model, CAccessorPool::Instance(), CStringConverterPool::Instance()) {}

CParamTable::CParamTable(const ParamTableDesc& desc, int model, CAccessorPool& accessors,
                         CStringConverterPool& converters)
    : model_(model) {
  if (desc.rows != nullptr && desc.count > 0) rows_.assign(desc.rows, desc.rows + desc.count);
  for (ParamDef& row : rows_) Resolve(row, accessors, converters);
  for (size_t i = 0; i < rows_.size(); ++i) {
    const ParamDef& r = rows_[i];
    if (r.id != -1 && r.converterKind != kConvNone && r.accessorKind != kAccNone)
      ids_.Insert(r.id, static_cast<int32_t>(i));
  }
}

void CParamTable::Resolve(ParamDef& row, CAccessorPool& accessors, CStringConverterPool& converters) {
  if (row.accessor != nullptr && row.converter != nullptr) return;
  if (row.name == nullptr) row.name = "";
  if (row.unit == nullptr) row.unit = "";
  const char* text = row.format != nullptr ? row.format : "";
  std::optional<std::string_view> chosen = SelectModelFormat(text, model_);
  if (!chosen) {
    TracePrintf("CParamTable: WARNING - format not found for PMID(%u), %s\n", static_cast<unsigned>(model_), text);
    chosen = std::string_view();
  }
  if (chosen->empty()) {
    row.format = "";
  } else if (chosen->data() == text && chosen->size() == std::strlen(text)) {
    row.format = text;
  } else {
    row.format = formats_.emplace_back(*chosen).c_str();
  }

  row.accessor = accessors.Get(model_, row.converterKind, row.accessorKind, row.lowBit, row.highBit, row.format);
  row.converter = converters.Get(model_, row.converterKind, row.minValue, row.maxValue, row.format);
  if (row.converter != nullptr) {
    const ValueRange range = row.converter->GetRange();
    row.minValue = range.min;
    row.maxValue = range.max;
  }
  row.initValue = row.defaultValue;
  if (row.converterKind == kConvNone) {
    row.id = -1;
    row.flags |= kParamReadOnly;
  }
}

CParamTablePool& CParamTablePool::Instance() {
  static CParamTablePool pool;
  return pool;
}

CParamTablePool::~CParamTablePool() { TracePrintf("CParamTablePool: last count=%u\n", Count()); }

uint32_t CParamTablePool::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<uint32_t>(tables_.size());
}

const CParamTable* CParamTablePool::Get(const ParamTableDesc& desc, int model) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto key = std::make_tuple(desc.rows, desc.count, static_cast<uint8_t>(model));
  auto it = tables_.find(key);
  if (it != tables_.end()) return it->second.get();
  return tables_.emplace(key, std::make_unique<CParamTable>(desc, model)).first->second.get();
}

}  // namespace Q27Q0
