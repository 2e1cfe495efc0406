#pragma once
// PCG files of the maker's earlier workstation generations: import into the data image
// and export of the data image for six target kinds. The container is a 24-byte header
// and tagged chunks of banks of elements; each element is converted between the layout
// of its generation and the editor's own.
#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace Q27Q0 {

// Failures inside the converter. They end the import or export.
enum PcgError : int {
  kPcgBadGeneration = 2,    // a generation byte other than the three
  kPcgNotPcg = 3,           // not a PCG file, or an inconsistent header
  kPcgDoesNotFit = 4,       // a chunk or bank that does not fit
  kPcgElementSize = 5,      // element size mismatch
  kPcgModelIndex = 6,       // model index other than 0 (model 1) and 1 (model 9)
  kPcgBufferTooSmall = 8,   // the output buffer is too small
};

// Generation bytes.
constexpr uint8_t kPcgGenP = 'P';
constexpr uint8_t kPcgGenC = 'c';
constexpr uint8_t kPcgGenBracket = ']';

constexpr int kPcgHeaderSize = 24;
constexpr int kPcgKindFirst = 2;
constexpr int kPcgKindLast = 7;

// A file larger than this is no export of any kind (the largest is about 1.06 MB) and
// is refused before it is read into memory.
constexpr uint64_t kPcgMaxFileSize = 16u << 20;

// The generation byte of an export kind (2-5 'P', 6 'c', 7 ']'), 0 for another kind.
uint8_t PcgGenerationOfKind(int kind);

// Model index 0 is model 1, 1 is model 9.
int PcgModelIndex(int model);

// Without a buffer: the size of the file that would be written. With a buffer of at least
// that size: writes the file and returns its size. 0 on any error, whose code goes to
// `error` when given.
size_t PcgExport(const uint8_t* image, int modelIndex, uint8_t* out, size_t size, int kind, int* error = nullptr);

// Converts a whole file into the image. False on any error (code in `error`); the whole
// file is checked before the first byte of the image changes, so a failed import leaves
// the image as it was.
bool PcgImport(const uint8_t* bytes, size_t count, uint8_t* image, int modelIndex, int* error = nullptr);

// The kind (2-7) of the PCG file at the stream's current position, 0 when it is none.
// The position is restored; never raises.
int DetectPcgKind(std::istream& is);
// The same for a whole file in memory, or kPcgDamaged for a file whose header passes but
// whose chunks run past its declared size or its end.
constexpr int kPcgDamaged = -1;
int PcgKindOfBytes(const uint8_t* bytes, size_t count);
// Whether the first kPcgHeaderSize bytes at h pass the header checks of detection.
bool IsPcgHeader(const uint8_t* h);

}  // namespace Q27Q0
