#include "synth/files/NativeFile.h"

#include <cstring>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "synth/image/DataImageLayout.h"
#include "synth/image/SynthMode.h"
#include "synth/files/ByteOrder.h"
#include "synth/files/FileInStream.h"
#include "synth/files/SampleRenumber.h"

namespace Q27Q0 {
namespace {

constexpr uint32_t kAllProgramsInFile = kImageProgramBankCount * kProgramBankSize;

struct TagRow {
  int32_t code;
  char tag[5];
  uint32_t minimumLength;
};

// Codes in the order the reader tries tags; each tag once.
constexpr TagRow kTags[] = {
    {kFileAllData, "qva ", kAllDataLength},
    {kFileSelection, "qvx ", 0},
    {kFileAllPrograms, "qvpa", kNativeHeaderRest + kAllProgramsInFile + 4},
    {kFileAllCombis, "qvca", kNativeHeaderRest + kAllCombisSize + 4},
    {kFileAllMultis, "qvma", kNativeHeaderRest + kAllMultisSize + 4},
    {kFileProgramBank, "qvpb", kNativeHeaderRest + kProgramBankSize + 4},
    {kFileCombiBank, "qvcb", kNativeHeaderRest + kCombiBankSize + 4},
    {kFileProgram, "qvp ", kNativeHeaderRest + kProgramSize + kSelectionRecordSize + 4},
    {kFileCombi, "qvc ", kNativeHeaderRest + kCombiSize + kSelectionRecordSize + 4},
    {kFileMulti, "qvm ", kNativeHeaderRest + kMultiSize + kSelectionRecordSize + 4},
    {kFileAllDrumKits, "qvda", kNativeHeaderRest + kAllDrumKitsSize + 4},
    {kFileAllArpPatterns, "qvra", kNativeHeaderRest + kAllArpPatternsSize + 4},
    {kFileAllExtControls, "qvea", kNativeHeaderRest + kAllExtControlSetsSize + 4},
    {kFileDrumKit, "qvd ", kNativeHeaderRest + kDrumKitSize + 4},
    {kFileArpPattern, "qvr ", kNativeHeaderRest + kArpPatternSize + 4},
    {kFileExtControl, "qve ", kNativeHeaderRest + kExtControlSetSize + 4},
};

const TagRow* RowOfCode(int32_t code) {
  for (const TagRow& row : kTags) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

BodyBlock Image(uint32_t offset, uint32_t size, BodyBlock::Renumber renumber = BodyBlock::kNoRenumber) {
  return {BodyBlock::kImage, offset, size, renumber};
}
BodyBlock Zero(uint32_t size) { return {BodyBlock::kZero, 0, size}; }

bool BankSelectionValid(uint8_t bank, uint8_t lastBank) { return (bank & SelectionRecord::kAllBanks) || bank <= lastBank; }

void AddSelectionBlocks(const SelectionRecord& s, std::vector<BodyBlock>& out) {
  if (s.combiCount) {
    for (uint32_t bank = 0; bank < kCombiBankCount; ++bank) {
      if ((s.combiBank & SelectionRecord::kAllBanks) || s.combiBank == bank)
        out.push_back(Image(kCombiOffset + bank * kCombiBankSize, s.combiCount * kCombiSize));
    }
  }
  if (s.multiCount) out.push_back(Image(kMultiOffset, s.multiCount * kMultiSize));
  if (s.programCount) {
    for (uint32_t bank = 0; bank < kImageProgramBankCount; ++bank) {
      if ((s.programBank & SelectionRecord::kAllBanks) || s.programBank == bank)
        out.push_back(Image(kProgramOffset + bank * kProgramBankSize, s.programCount * kProgramSize, BodyBlock::kPrograms));
    }
  }
  if (s.kitCount) out.push_back(Image(kDrumKitOffset, s.kitCount * kDrumKitSize, BodyBlock::kDrumKits));
  if (s.patternCount) out.push_back(Image(kArpPatternOffset, s.patternCount * kArpPatternSize));
  if (s.extCount) out.push_back(Image(kExtControlOffset, s.extCount * kExtControlSetSize));
  out.push_back(Image(kCurCombiOffset, kCombiSize));
  out.push_back(Image(kCurMultiOffset, kMultiSize));
  out.push_back(Image(kCurProgramOffset, kProgramSize, BodyBlock::kPrograms));
  out.push_back(Image(kCombiRecordOffset, kSelectionRecordSize));
  out.push_back(Image(kMultiRecordOffset, kSelectionRecordSize));
  out.push_back(Image(kProgramRecordOffset, kSelectionRecordSize));
  if (s.global) {
    out.push_back(Image(kGlobalOffset, kGlobalSize));
    out.push_back(Zero(2));
  }
  out.push_back(Image(kModeByteOffset, 1));
  out.push_back(Zero(3));
  out.push_back({BodyBlock::kEditorState, 0, kEditorStateSize});
  out.push_back(Zero(4));
}

// A current-sound record is {bank, number, 0, 0, 32-bit value}. A bank or number the
// editor cannot address resets the record to the first sound.
void CheckRecord(uint8_t* record, uint8_t lastBank) {
  bool bankOk = record[0] <= lastBank || record[0] == 0xFF;
  bool numberOk = record[1] < kSoundsPerBank || record[1] == 0xFF;
  if (!bankOk || !numberOk) record[0] = record[1] = 0;
}

// Program banks of the image and the two GM banks after it.
constexpr uint8_t kLastProgramRecordBank = kImageProgramBankCount + kGMBankCount - 1;

void CheckLoadedRecords(uint8_t* image, int32_t code) {
  if (code == kFileAllData || code == kFileSelection || code == kFileProgram)
    CheckRecord(image + kProgramRecordOffset, kLastProgramRecordBank);
  if (code == kFileAllData || code == kFileSelection || code == kFileCombi)
    CheckRecord(image + kCombiRecordOffset, kCombiBankCount - 1);
  if (code == kFileAllData || code == kFileSelection || code == kFileMulti) CheckRecord(image + kMultiRecordOffset, 0);
  if (code == kFileAllData || code == kFileSelection) {
    uint8_t& mode = image[kModeByteOffset];
    if (!IsKnownMode(mode)) mode = kModeCombiPlay;
  }
}

void WriteZeros(std::ostream& os, uint32_t n) {
  static const char zeros[16] = {};
  while (n) {
    uint32_t k = n < sizeof zeros ? n : sizeof zeros;
    os.write(zeros, k);
    n -= k;
  }
}

}  // namespace

const char* NativeTag(int32_t code) {
  switch (code) {
    case kFileVstProgram: code = kFileProgram; break;
    case kFileVstCombi: code = kFileCombi; break;
    case kFileVstMulti: code = kFileMulti; break;
  }
  const TagRow* row = RowOfCode(code);
  return row ? row->tag : "qvx ";
}

const char* ModelIdentifier(int model) {
  if (model == kModelQ70) return "ZQ70";
  if (model == kModelQ60) return "ZQ60";
  return nullptr;
}

uint8_t ModelOfIdentifier(const uint8_t* id4) {
  if (std::memcmp(id4, "ZQ70", 4) == 0) return kModelQ70;
  if (std::memcmp(id4, "ZQ60", 4) == 0) return kModelQ60;
  return 0;
}

uint32_t NativeMinimumLength(int32_t code) {
  const TagRow* row = RowOfCode(code);
  return row ? row->minimumLength : 0;
}

bool SelectionRecordValid(const SelectionRecord& s, bool forWriting) {
  if (s.combiCount > kSoundsPerBank || s.multiCount > kSoundsPerBank || s.programCount > kSoundsPerBank) return false;
  if (s.kitCount > kDrumKitCount || s.patternCount > kUserArpPatternCount || s.extCount > kExtControlSetCount)
    return false;
  if (!BankSelectionValid(s.combiBank, kCombiBankCount - 1)) return false;
  if (!BankSelectionValid(s.programBank, kImageProgramBankCount - 1)) return false;
  if (forWriting && !BankSelectionValid(s.multiBank, 0)) return false;
  return true;
}

bool NativeBodyBlocks(int32_t code, const SelectionRecord& selection, int32_t item, std::vector<BodyBlock>* out) {
  std::vector<BodyBlock> b;
  auto itemIn = [item](uint32_t count) { return item >= 0 && uint32_t(item) < count; };
  switch (code) {
    case kFileAllData:
      b = {Image(kCombiOffset, kAllCombisSize),
           Image(kMultiOffset, kAllMultisSize),
           Image(kProgramOffset, kAllProgramsInFile, BodyBlock::kPrograms),
           Image(kDrumKitOffset, kAllDrumKitsSize, BodyBlock::kDrumKits),
           Image(kArpPatternOffset, kAllArpPatternsSize),
           Image(kExtControlOffset, kAllExtControlSetsSize),
           Image(kCurCombiOffset, kCombiSize),
           Image(kCurMultiOffset, kMultiSize),
           Image(kCurProgramOffset, kProgramSize, BodyBlock::kPrograms),
           Image(kCombiRecordOffset, kSelectionRecordSize),
           Image(kMultiRecordOffset, kSelectionRecordSize),
           Image(kProgramRecordOffset, kSelectionRecordSize),
           Image(kGlobalOffset, kGlobalSize),
           Zero(2),
           Image(kModeByteOffset, 1),
           Zero(3),
           {BodyBlock::kEditorState, 0, kEditorStateSize},
           Zero(4)};
      break;
    case kFileSelection:
      if (!SelectionRecordValid(selection, false)) return false;
      b.push_back({BodyBlock::kSelectionRecord, 0, sizeof(SelectionRecord)});
      AddSelectionBlocks(selection, b);
      break;
    case kFileAllPrograms: b = {Image(kProgramOffset, kAllProgramsInFile), Zero(4)}; break;
    case kFileAllCombis: b = {Image(kCombiOffset, kAllCombisSize), Zero(4)}; break;
    case kFileAllMultis: b = {Image(kMultiOffset, kAllMultisSize), Zero(4)}; break;
    case kFileProgramBank:
      if (!itemIn(kImageProgramBankCount)) return false;
      b = {Image(kProgramOffset + item * kProgramBankSize, kProgramBankSize), Zero(4)};
      break;
    case kFileCombiBank:
      if (!itemIn(kCombiBankCount)) return false;
      b = {Image(kCombiOffset + item * kCombiBankSize, kCombiBankSize), Zero(4)};
      break;
    case kFileProgram:
      b = {Image(kCurProgramOffset, kProgramSize, BodyBlock::kPrograms), Image(kProgramRecordOffset, kSelectionRecordSize),
           Zero(4)};
      break;
    case kFileCombi: b = {Image(kCurCombiOffset, kCombiSize), Image(kCombiRecordOffset, kSelectionRecordSize), Zero(4)}; break;
    case kFileMulti: b = {Image(kCurMultiOffset, kMultiSize), Image(kMultiRecordOffset, kSelectionRecordSize), Zero(4)}; break;
    case kFileAllDrumKits: b = {Image(kDrumKitOffset, kAllDrumKitsSize, BodyBlock::kDrumKits), Zero(4)}; break;
    case kFileAllArpPatterns: b = {Image(kArpPatternOffset, kAllArpPatternsSize), Zero(4)}; break;
    case kFileAllExtControls: b = {Image(kExtControlOffset, kAllExtControlSetsSize), Zero(4)}; break;
    case kFileDrumKit:
      if (!itemIn(kDrumKitCount)) return false;
      b = {Image(kDrumKitOffset + item * kDrumKitSize, kDrumKitSize, BodyBlock::kDrumKits), Zero(4)};
      break;
    case kFileArpPattern:
      if (!itemIn(kUserArpPatternCount)) return false;
      b = {Image(kArpPatternOffset + item * kArpPatternSize, kArpPatternSize), Zero(4)};
      break;
    case kFileExtControl:
      if (!itemIn(kExtControlSetCount)) return false;
      b = {Image(kExtControlOffset + item * kExtControlSetSize, kExtControlSetSize), Zero(4)};
      break;
    default: return false;
  }
  *out = std::move(b);
  return true;
}

bool WriteNativeHeader(std::ostream& os, const FileRequest& request, uint8_t model) {
  const char* id = ModelIdentifier(model);
  if (!id) return false;
  uint8_t h[kNativeHeaderSize] = {};
  std::memcpy(h, NativeTag(request.type), 4);
  PutBE32(h + 8, 1);
  std::memcpy(h + 16, id, 4);
  os.write(reinterpret_cast<const char*>(h), sizeof h);
  return bool(os);
}

bool WriteNativeBody(std::ostream& os, const FileRequest& request) {
  if (!request.image || request.type < kFileAllData || request.type > kFileVstMulti) return false;
  int32_t code = request.type;
  switch (code) {
    case kFileVstBank: code = kFileSelection; break;
    case kFileVstProgram: code = kFileProgram; break;
    case kFileVstCombi: code = kFileCombi; break;
    case kFileVstMulti: code = kFileMulti; break;
  }
  if (code == kFileSelection && !SelectionRecordValid(request.selection, true)) return false;
  // A bank file holds the bank of the current sound; the index is not used.
  int32_t item = request.index;
  if (code == kFileProgramBank) item = request.image[kProgramRecordOffset];
  if (code == kFileCombiBank) item = request.image[kCombiRecordOffset];
  std::vector<BodyBlock> blocks;
  if (!NativeBodyBlocks(code, request.selection, item, &blocks)) return false;
  for (const BodyBlock& b : blocks) {
    switch (b.kind) {
      case BodyBlock::kImage: os.write(reinterpret_cast<const char*>(request.image + b.imageOffset), b.size); break;
      case BodyBlock::kZero: WriteZeros(os, b.size); break;
      case BodyBlock::kEditorState:
        os.write(reinterpret_cast<const char*>(request.editorState.data()), request.editorState.size());
        break;
      case BodyBlock::kSelectionRecord:
        os.write(reinterpret_cast<const char*>(&request.selection), sizeof request.selection);
        break;
    }
  }
  return bool(os);
}

std::optional<NativeHeader> ReadNativeHeader(std::istream& is) {
  uint8_t h[kNativeHeaderSize];
  try {
    if (!is.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  NativeHeader header;
  header.model = ModelOfIdentifier(h + 16);
  if (!header.model) return std::nullopt;
  const TagRow* row = nullptr;
  for (const TagRow& r : kTags) {
    if (std::memcmp(h, r.tag, 4) == 0) row = &r;
  }
  if (!row) return std::nullopt;
  header.type = row->code;
  header.length = GetBE32(h + 4);
  header.version = GetBE32(h + 8);
  if (row->code == kFileAllData && header.length < kAllDataLength) {
    if (header.length < kAllDataOlderLengthMin) return std::nullopt;
    header.olderForm = true;
    header.model = kModelQ70;
    header.version = 0;
  } else if (header.length < row->minimumLength) {
    return std::nullopt;
  }
  return header;
}

bool LoadNativeBody(FileRequest& request, std::istream& is, const NativeHeader& header, uint8_t editorModel) {
  if (!request.image) return false;
  int32_t code = header.type;
  SelectionRecord selection;
  if (code == kFileSelection) {
    // The record decides what follows, so it is read and checked before any block.
    is.read(reinterpret_cast<char*>(&selection), sizeof selection);
    if (!is || !SelectionRecordValid(selection, false)) return false;
  }
  std::vector<BodyBlock> blocks;
  if (!NativeBodyBlocks(code, selection, request.index, &blocks)) return false;

  // The trailing zeros are not read, and an older all-data file ends before the editor
  // state.
  size_t read = blocks.size();
  if (read && blocks.back().kind == BodyBlock::kZero) --read;
  size_t bodySize = 0;
  // Where the first image block lies in the image less where it lies in the body.
  uintptr_t lineUp = 0;
  for (size_t i = 0; i < read; ++i) {
    const BodyBlock& b = blocks[i];
    if (header.olderForm && b.kind == BodyBlock::kEditorState) {
      read = i;
      break;
    }
    if (b.kind == BodyBlock::kImage && !lineUp) lineUp = uintptr_t(request.image + b.imageOffset) - bodySize;
    if (b.kind != BodyBlock::kSelectionRecord) bodySize += b.size;
  }
  // The whole body before the image changes: a stream that ends or fails inside it
  // leaves the image as it was. A mapped file's body is used where it lies; otherwise it
  // is read in one go, placed at the same offset within a cache line as the image blocks
  // it goes to (the large blocks are multiples of 64 apart), so that copying it into the
  // image runs on aligned lines.
  const uint8_t* body = BytesInPlace(is, bodySize);
  std::unique_ptr<uint8_t[]> storage;
  if (!body) {
    constexpr uintptr_t kLine = 64;
    storage.reset(new uint8_t[bodySize + kLine - 1]);
    uint8_t* const aligned = storage.get() + ((lineUp - uintptr_t(storage.get())) & (kLine - 1));
    if (!is.read(reinterpret_cast<char*>(aligned), std::streamsize(bodySize))) return false;
    body = aligned;
  }

  const RenumberTable* multiTable = MultisampleRenumberTable(header.model, editorModel);
  const RenumberTable* drumTable = DrumSampleRenumberTable(header.model, editorModel);
  bool editorStateRead = false;
  const uint8_t* from = body;
  for (size_t i = 0; i < read; ++i) {
    const BodyBlock& b = blocks[i];
    switch (b.kind) {
      case BodyBlock::kSelectionRecord: continue;  // read above
      case BodyBlock::kZero: break;
      case BodyBlock::kEditorState:
        std::memcpy(request.editorState.data(), from, kEditorStateSize);
        editorStateRead = true;
        break;
      case BodyBlock::kImage: {
        uint8_t* dest = request.image + b.imageOffset;
        std::memcpy(dest, from, b.size);
        if (b.renumber == BodyBlock::kPrograms && multiTable) {
          for (uint32_t at = 0; at < b.size; at += kProgramSize) RenumberProgram(dest + at, *multiTable);
        } else if (b.renumber == BodyBlock::kDrumKits && drumTable) {
          for (uint32_t at = 0; at < b.size; at += kDrumKitSize) RenumberDrumKit(dest + at, *drumTable);
        }
        break;
      }
    }
    from += b.size;
  }
  if (code == kFileAllData || code == kFileSelection) {
    if (header.version == 0 || !editorStateRead) request.editorState.fill(0);
  }
  if (code == kFileSelection) request.selection = selection;
  CheckLoadedRecords(request.image, code);
  return true;
}

PatchChunkSize::PatchChunkSize(std::ostream& os) : os_(os), start_(static_cast<int64_t>(os.tellp())) {}

void PatchChunkSize::Patch() {
  int64_t end = static_cast<int64_t>(os_.tellp());
  if (start_ < 0 || end < start_ + 8 || end - start_ - 8 > int64_t(UINT32_MAX))
    throw std::runtime_error("stream position lost");
  uint8_t size[4];
  PutBE32(size, uint32_t(end - start_ - 8));
  os_.seekp(start_ + 4);
  os_.write(reinterpret_cast<const char*>(size), sizeof size);
  os_.seekp(end);
  if (!os_) throw std::runtime_error("stream position lost");
}

}  // namespace Q27Q0
