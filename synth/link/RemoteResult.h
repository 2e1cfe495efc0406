#pragma once
// Result codes of every operation of the link; negative values are failures.
#include <cstdint>

namespace Q27Q0 {

using RemoteResult = int32_t;

constexpr RemoteResult QS_OK = 0;
constexpr RemoteResult QS_FALSE = 1;  // still pending, or nothing done
constexpr RemoteResult QE_FAIL = static_cast<RemoteResult>(0x80000001u);
constexpr RemoteResult QE_CANCEL = static_cast<RemoteResult>(0x80000002u);
constexpr RemoteResult QE_BUSY = static_cast<RemoteResult>(0x80000003u);
constexpr RemoteResult QE_TIMEOUT = static_cast<RemoteResult>(0x80000004u);
constexpr RemoteResult QE_QUEUEFULL = static_cast<RemoteResult>(0x80000005u);

// The name a result carries in the trace: only three codes have their own.
constexpr const char* ResultTraceName(RemoteResult r) {
  switch (r) {
    case QS_FALSE:
      return "QS_FALSE";
    case QE_FAIL:
      return "QE_FAIL";
    case QE_TIMEOUT:
      return "QE_TIMEOUT";
    default:
      return "OTHER";
  }
}

}  // namespace Q27Q0
