#pragma once
// The editor's own file format: a 32-byte header (type tag, length, version, model
// identifier) and a body of blocks copied byte for byte from the data image. One list of
// blocks per type code drives both the writer and the reader.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

#include "synth/files/FileTypes.h"

namespace Q27Q0 {

constexpr int kNativeHeaderSize = 32;
// The length field counts the bytes after offset 8: 24 header bytes and the body.
constexpr uint32_t kNativeHeaderRest = kNativeHeaderSize - 8;
// An all-data file without the editor state and the trailing zeros has a length in this
// range; it is read as model 1, version 0.
constexpr uint32_t kAllDataOlderLengthMin = 899688;
constexpr uint32_t kAllDataOlderLengthMax = 899819;
constexpr uint32_t kAllDataLength = 899820;

// The four-character tag of a code (8 and 18 share "qvp ", and so on; 2 and 17 "qvx ").
const char* NativeTag(int32_t code);
// The model identifier written for model 1 ("ZQ70") and 9 ("ZQ60"); null for others.
const char* ModelIdentifier(int model);
// 1 or 9 for a known identifier, else 0.
uint8_t ModelOfIdentifier(const uint8_t* id4);
// The smallest length the reader accepts for a native code, 0 for the selection.
uint32_t NativeMinimumLength(int32_t code);

// One piece of a body, in file order.
struct BodyBlock {
  enum Kind : uint8_t { kImage, kZero, kEditorState, kSelectionRecord };
  enum Renumber : uint8_t { kNoRenumber, kPrograms, kDrumKits };
  Kind kind;
  uint32_t imageOffset;  // kImage only
  uint32_t size;
  Renumber renumber = kNoRenumber;
};

// The blocks of a native body of code 1-16. `item` is the bank of codes 6 and 7 and the
// item of codes 14-16. False, with nothing in `out`, for another code, an item out of
// range or a selection record that breaks its limits.
bool NativeBodyBlocks(int32_t code, const SelectionRecord& selection, int32_t item, std::vector<BodyBlock>* out);

// The limits of a selection record. Writing also refuses a multi bank other than 0
// without bit 7; a reader ignores that byte.
bool SelectionRecordValid(const SelectionRecord& selection, bool forWriting);

// What a native header says.
struct NativeHeader {
  int32_t type = 0;
  uint8_t model = 0;
  uint32_t version = 0;
  uint32_t length = 0;
  bool olderForm = false;  // an all-data file without editor state
};

// Writing (the stream raises on failure, see FileIO). The length is written as 0 and
// patched afterwards by PatchChunkSize. False for a model other than 1 and 9.
bool WriteNativeHeader(std::ostream& os, const FileRequest& request, uint8_t model);
// False for a code outside 1..20, a broken selection record, an item or a current bank
// out of range, or no image.
bool WriteNativeBody(std::ostream& os, const FileRequest& request);

// Reads 32 bytes and accepts a header with a known tag, a known model identifier and a
// length at least the code's minimum. Never raises; not accepted gives nullopt.
std::optional<NativeHeader> ReadNativeHeader(std::istream& is);

// Reads the body the header announced into the request's image, renumbering samples when
// the file's model differs from the editor's, then puts loaded current-sound records and
// the mode byte back in range. False when a size or item does not fit; a short stream
// raises through the stream's exceptions. The whole body is read before the image
// changes, so a failure leaves the image and the request as they were.
bool LoadNativeBody(FileRequest& request, std::istream& is, const NativeHeader& header, uint8_t editorModel);

// Remembers where a header begins. Patch() writes the number of bytes after its offset 8
// into its offset 4 and returns to where the stream stood.
class PatchChunkSize {
 public:
  explicit PatchChunkSize(std::ostream& os);
  void Patch();

 private:
  std::ostream& os_;
  int64_t start_;
};

}  // namespace Q27Q0
