#pragma once
// The pace of a MIDI cable: 31,250 baud, ten bits a byte, so 320 µs a byte. The kernel's
// bridge from the sequencer to a hardware port holds 4,096 bytes and drops, without an
// error, an event that does not fit; writing no faster than the wire empties that
// buffer keeps every byte. Plain arithmetic on a microsecond clock the caller supplies.
#include <cstdint>

namespace MIDIIO_ALSA {

class CWirePacer {
 public:
  static constexpr uint64_t kMicrosPerByte = 320;
  static constexpr uint32_t kPortBufferBytes = 4096;

  // How long to wait at nowUs before bytes more can be written without the port's buffer
  // holding more than it can take. A piece larger than the buffer waits for the wire to
  // be empty.
  uint64_t WaitBefore(uint64_t nowUs, uint32_t bytes) const;
  // bytes were written at nowUs: the time their last byte has left the wire.
  uint64_t Written(uint64_t nowUs, uint32_t bytes);
  // Bytes still waiting for the wire at nowUs.
  uint32_t Backlog(uint64_t nowUs) const;

 private:
  uint64_t wireFreeAt_ = 0;
};

}  // namespace MIDIIO_ALSA
