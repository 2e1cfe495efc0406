#pragma once
// Shares one accessor object among all rows of the same layout. Created on first use,
// kept until the library is unloaded.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "synth/params/Accessors.h"

namespace Q27Q0 {

class CAccessorPool {
 public:
  static CAccessorPool& Instance();

  CAccessorPool() = default;
  ~CAccessorPool();  // traces its size
  CAccessorPool(const CAccessorPool&) = delete;
  CAccessorPool& operator=(const CAccessorPool&) = delete;

  // The accessor of a row, from its kinds, bit range and the format chosen for the
  // model (list rows store the format's values); null for header rows and for kinds
  // that have none.
  const IAccessor* Get(int model, int32_t converterKind, int32_t accessorKind, unsigned lowBit, unsigned highBit,
                       std::string_view format);
  uint32_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::vector<int32_t>, std::unique_ptr<IAccessor>> accessors_;
  std::unique_ptr<IAccessor> name_;      // CAccessorStr<16>
  std::unique_ptr<IAccessor> portName_;  // CAccessorStrVZ<32>
};

}  // namespace Q27Q0
