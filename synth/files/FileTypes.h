#pragma once
// What the callers of the file code fill in and get back: the file type codes, the
// request record with its selection record and editor state, and the exception class
// that carries a failure's text up to the two entry points.
#include <array>
#include <cstdint>
#include <exception>

namespace Q27Q0 {

enum FileTypeCode : int32_t {
  kFileAllData = 1,
  kFileSelection = 2,
  kFileAllPrograms = 3,
  kFileAllCombis = 4,
  kFileAllMultis = 5,
  kFileProgramBank = 6,
  kFileCombiBank = 7,
  kFileProgram = 8,
  kFileCombi = 9,
  kFileMulti = 10,
  kFileAllDrumKits = 11,
  kFileAllArpPatterns = 12,
  kFileAllExtControls = 13,
  kFileDrumKit = 14,
  kFileArpPattern = 15,
  kFileExtControl = 16,
  kFileVstBank = 17,     // wraps a selection file
  kFileVstProgram = 18,  // wraps a one-program file
  kFileVstCombi = 19,
  kFileVstMulti = 20,
  kFilePcgFirst = 21,  // PCG export kinds 2 to 7 are codes 21 to 26
  kFilePcgLast = 26,
};

constexpr bool IsNativeFileType(int32_t code) { return code >= kFileAllData && code <= kFileExtControl; }
constexpr bool IsVstFileType(int32_t code) { return code >= kFileVstBank && code <= kFileVstMulti; }
constexpr bool IsPcgFileType(int32_t code) { return code >= kFilePcgFirst && code <= kFilePcgLast; }
constexpr int32_t PcgKindOfFileType(int32_t code) { return code - 19; }
constexpr int32_t FileTypeOfPcgKind(int32_t kind) { return kind + 19; }

// Which data a selection file holds; written as the first 12 bytes of its body. A bank
// byte with bit 7 set stands for every bank.
struct SelectionRecord {
  uint8_t combiBank = 0;     // 0-2
  uint8_t combiCount = 0;    // from the start of the bank (or of each bank), at most 128
  uint8_t multiBank = 0;     // the one multi bank: 0
  uint8_t multiCount = 0;    // at most 128
  uint8_t programBank = 0;   // 0-4
  uint8_t programCount = 0;  // at most 128
  uint8_t kitCount = 0;      // from kit 0, at most 40
  uint8_t patternCount = 0;  // from user pattern 0, at most 251
  uint8_t extCount = 0;      // from set 0, at most 64
  uint8_t global = 0;        // non-zero: the global block is included
  uint8_t reserved[2] = {0, 0};

  static constexpr uint8_t kAllBanks = 0x80;
};
static_assert(sizeof(SelectionRecord) == 12);

constexpr int kEditorStateSize = 128;
using EditorState = std::array<uint8_t, kEditorStateSize>;

// Filled by the caller of FileIO::Save and FileIO::Load.
struct FileRequest {
  // The code to write; on a successful load, the code found.
  int32_t type = 0;
  // The item of codes 14-16 (kit 0-39, pattern 0-250, set 0-63) on save and load, and the
  // destination bank of codes 6 (0-4) and 7 (0-2) on load.
  int32_t index = 0;
  // kImageSize bytes to save from or load into.
  uint8_t* image = nullptr;
  // Input of a selection save, output of a selection load.
  SelectionRecord selection;
  // The real-time-control knob memory: saved with all-data and selection files and given
  // back by loading them.
  EditorState editorState{};
};

// The file code's own failures. The text is a constant that outlives the exception.
class fileioerror : public std::exception {
 public:
  explicit fileioerror(const char* text) noexcept : text_(text) {}
  const char* what() const noexcept override { return text_; }

 private:
  const char* text_;
};

}  // namespace Q27Q0
