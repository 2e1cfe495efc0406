#include "base/WirePacer.h"

namespace MIDIIO_ALSA {

uint32_t CWirePacer::Backlog(uint64_t nowUs) const {
  if (wireFreeAt_ <= nowUs) return 0;
  return static_cast<uint32_t>((wireFreeAt_ - nowUs + kMicrosPerByte - 1) / kMicrosPerByte);
}

uint64_t CWirePacer::WaitBefore(uint64_t nowUs, uint32_t bytes) const {
  if (wireFreeAt_ <= nowUs) return 0;
  const uint64_t drain = wireFreeAt_ - nowUs;
  if (bytes >= kPortBufferBytes) return drain;
  // Room for bytes once the backlog is down to the buffer's size less the piece.
  const uint64_t allowed = uint64_t{kPortBufferBytes - bytes} * kMicrosPerByte;
  return drain > allowed ? drain - allowed : 0;
}

uint64_t CWirePacer::Written(uint64_t nowUs, uint32_t bytes) {
  const uint64_t start = wireFreeAt_ > nowUs ? wireFreeAt_ : nowUs;
  wireFreeAt_ = start + uint64_t{bytes} * kMicrosPerByte;
  return wireFreeAt_;
}

}  // namespace MIDIIO_ALSA
