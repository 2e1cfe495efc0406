#pragma once
// The editor's copy of the instrument's whole memory: one block of kImageSize bytes laid
// out as DataImageLayout.h says. Sections and banks are windows onto it; dumps, files
// and the host session copy whole blocks in and out.
//
// The MIDI input thread writes received dumps and parameter changes into the image
// while the window and repaint threads read and edit it, so the image has one lock.
// The checked copies below take it themselves; whoever works on the bytes through
// Data() takes it around the work (and never holds it across a blocking send).
#include <cstdint>
#include <memory>

#include "synth/image/DataImageLayout.h"
#include "base/CriticalSection.h"

namespace Q27Q0 {

class CDataImage {
 public:
  // All zero; ResetToFactory fills it.
  CDataImage();
  CDataImage(const CDataImage&) = delete;
  CDataImage& operator=(const CDataImage&) = delete;

  static constexpr int64_t Size() { return kImageSize; }
  uint8_t* Data() { return bytes_.get(); }
  const uint8_t* Data() const { return bytes_.get(); }

  // True when pos..pos+len-1 lies inside the image; negative positions and lengths
  // never do, and a length of 0 is no block.
  static bool Contains(int64_t pos, int64_t len) { return pos >= 0 && len > 0 && pos <= Size() - len; }
  // The bytes at pos when len bytes from there lie inside the image, else null.
  uint8_t* Block(int64_t pos, int64_t len) { return Contains(pos, len) ? bytes_.get() + pos : nullptr; }
  const uint8_t* Block(int64_t pos, int64_t len) const { return Contains(pos, len) ? bytes_.get() + pos : nullptr; }

  // Copy len bytes out of or into the image under its lock. A range that does not lie
  // wholly inside the image, or a null buffer, is refused: nothing is copied.
  bool Read(int64_t pos, void* dest, int64_t len) const;
  bool Write(int64_t pos, const void* src, int64_t len);

  // The hardware backup is a second image; these copy one whole image over another,
  // under both locks.
  void CopyFrom(const CDataImage& other);

  // The factory defaults of the model (BuildInitialAllData).
  void ResetToFactory(int model);

  // The current mode byte (0 combination play, 1 combination edit, 2 program play,
  // 3 program edit, 4 multi, 6 global).
  uint8_t GetMode() const;
  void SetMode(uint8_t mode);

  CUfwCriticalSection& Lock() const { return lock_; }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  mutable CUfwCriticalSection lock_;
};

// The program a raw bank-and-program reference (a track's program) points at: raw
// values below 640 are programs of the image (bank E's bytes included), 640 to 895 the
// programs of the GM banks, G then g(d). Anything else, and a null block, refers to no
// program and gives null; a stored reference may hold any 15-bit value.
const uint8_t* ReferencedProgram(const uint8_t* image, const uint8_t* gmBanks, int32_t raw);

// A drum program has oscillator mode 2. Null is no drum program.
bool IsDrumProgram(const uint8_t* program);

}  // namespace Q27Q0
