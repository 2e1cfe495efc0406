#pragma once
// Shares one converter among all rows with the same model, kind, range and format.
// Created on first use, kept until the library is unloaded.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "synth/params/StringConverters.h"

namespace Q27Q0 {

class CStringConverterPool {
 public:
  static CStringConverterPool& Instance();

  CStringConverterPool() = default;
  ~CStringConverterPool();  // traces its size
  CStringConverterPool(const CStringConverterPool&) = delete;
  CStringConverterPool& operator=(const CStringConverterPool&) = delete;

  // Null for header rows and unknown kinds.
  const IStringConverter* Get(int model, int32_t converterKind, int32_t min, int32_t max, std::string_view format);
  uint32_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::unique_ptr<IStringConverter>, std::less<>> converters_;
};

}  // namespace Q27Q0
