#pragma once
// A parameter table resolved for one model: a copy of the constant rows in which every
// row carries its shared accessor and converter, its true range and the format chosen
// for the model, plus a map from parameter id to row index.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "synth/params/ParamDef.h"
#include "synth/params/ParamIdMap.h"

namespace Q27Q0 {

class CAccessorPool;
class CStringConverterPool;

class CParamTable {
 public:
  // Resolves through the process-wide pools.
  CParamTable(const ParamTableDesc& desc, int model);
  CParamTable(const ParamTableDesc& desc, int model, CAccessorPool& accessors, CStringConverterPool& converters);
  CParamTable(const CParamTable&) = delete;
  CParamTable& operator=(const CParamTable&) = delete;

  int32_t GetCount() const { return static_cast<int32_t>(rows_.size()); }
  // Null when index is out of range.
  const ParamDef* GetRow(int32_t index) const {
    return index >= 0 && index < GetCount() ? &rows_[static_cast<size_t>(index)] : nullptr;
  }
  // The row index of a parameter id, or -1. Header rows and rows without an accessor
  // are not found; where ids repeat, the last row wins.
  int32_t FindIndex(ParamId id) const { return ids_.Find(id); }
  int Model() const { return model_; }

 private:
  void Resolve(ParamDef& row, CAccessorPool& accessors, CStringConverterPool& converters);

  int model_;
  std::vector<ParamDef> rows_;
  std::deque<std::string> formats_;  // formats chosen out of per-model texts
  CParamIdMap ids_;
};

// One resolved table per constant table and model, made on first request and kept
// until the library is unloaded.
class CParamTablePool {
 public:
  static CParamTablePool& Instance();

  CParamTablePool() = default;
  ~CParamTablePool();  // traces its size
  CParamTablePool(const CParamTablePool&) = delete;
  CParamTablePool& operator=(const CParamTablePool&) = delete;

  const CParamTable* Get(const ParamTableDesc& desc, int model);
  uint32_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::tuple<const ParamDef*, int32_t, uint8_t>, std::unique_ptr<CParamTable>> tables_;
};

}  // namespace Q27Q0
