#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "synth/files/NativeFile.h"
#include "tests/files/FileTestSupport.h"

namespace Q27Q0 {
namespace {

using namespace FileTest;

struct Range {
  uint32_t offset, size;
};

struct NativeCase {
  int32_t code;
  const char* tag;
  uint32_t length;
  int32_t index;  // item of 14-16, destination bank of 6-7
  std::vector<Range> loaded;
};

// What each code carries, written out from the layout rather than from the code under test.
std::vector<NativeCase> NativeCases() {
  const uint32_t allPrograms = kImageProgramBankCount * kProgramBankSize;
  return {
      {kFileAllPrograms, "qvpa", 284188, 0, {{kProgramOffset, allPrograms}}},
      {kFileAllCombis, "qvca", 208924, 0, {{kCombiOffset, kAllCombisSize}}},
      {kFileAllMultis, "qvma", 156188, 0, {{kMultiOffset, kAllMultisSize}}},
      {kFileProgramBank, "qvpb", 56860, 3, {{kProgramOffset + 3 * kProgramBankSize, kProgramBankSize}}},
      {kFileCombiBank, "qvcb", 69660, 2, {{kCombiOffset + 2 * kCombiBankSize, kCombiBankSize}}},
      {kFileProgram, "qvp ", 480, 0, {{kCurProgramOffset, kProgramSize}, {kProgramRecordOffset, 8}}},
      {kFileCombi, "qvc ", 580, 0, {{kCurCombiOffset, kCombiSize}, {kCombiRecordOffset, 8}}},
      {kFileMulti, "qvm ", 1256, 0, {{kCurMultiOffset, kMultiSize}, {kMultiRecordOffset, 8}}},
      {kFileAllDrumKits, "qvda", 164508, 0, {{kDrumKitOffset, kAllDrumKitsSize}}},
      {kFileAllArpPatterns, "qvra", 80348, 0, {{kArpPatternOffset, kAllArpPatternsSize}}},
      {kFileAllExtControls, "qvea", 2588, 0, {{kExtControlOffset, kAllExtControlSetsSize}}},
      {kFileDrumKit, "qvd ", 4140, 39, {{kDrumKitOffset + 39 * kDrumKitSize, kDrumKitSize}}},
      {kFileArpPattern, "qvr ", 348, 250, {{kArpPatternOffset + 250 * kArpPatternSize, kArpPatternSize}}},
      {kFileExtControl, "qve ", 68, 17, {{kExtControlOffset + 17 * kExtControlSetSize, kExtControlSetSize}}},
      {kFileAllData, "qva ", 899820, 0, {{0, kImageSize}}},
  };
}

TEST(NativeFile, EveryCodeRoundTripsWithItsHeaderForBothModels) {
  for (uint8_t model : {kModelQ70, kModelQ60}) {
    for (const NativeCase& c : NativeCases()) {
      SCOPED_TRACE(testing::Message() << "code " << c.code << " model " << int(model));
      Image source = RandomImage(c.code * 31 + model);
      // Bank files hold the bank of the current sound.
      source[kProgramRecordOffset] = 3;
      source[kCombiRecordOffset] = 2;
      FileRequest save = Request(c.code, source, c.index);
      save.editorState.fill(0x5A);
      std::string bytes = SaveToString(model, save);
      ASSERT_EQ(bytes.size(), c.length + 8);
      EXPECT_EQ(bytes.substr(0, 4), c.tag);
      EXPECT_EQ(BE32At(bytes, 4), c.length);
      EXPECT_EQ(BE32At(bytes, 8), 1u);
      EXPECT_EQ(BE32At(bytes, 12), 0u);
      EXPECT_EQ(bytes.substr(16, 4), model == kModelQ70 ? "ZQ70" : "ZQ60");
      EXPECT_EQ(bytes.substr(20, 12), std::string(12, '\0'));
      EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));

      int32_t type = 0;
      uint8_t detectedModel = 0;
      std::istringstream probe(bytes);
      ASSERT_TRUE(DetectStreamFileType(probe, &type, &detectedModel));
      EXPECT_EQ(type, c.code);
      EXPECT_EQ(detectedModel, model);
      EXPECT_EQ(probe.tellg(), 0);

      Image dest = RandomImage(1000 + c.code);
      Image expected = dest;
      for (const Range& r : c.loaded) std::memcpy(&expected[r.offset], &source[r.offset], r.size);
      FileRequest load = Request(0, dest, c.index);
      ASSERT_TRUE(LoadFromString(bytes, model, &load));
      EXPECT_EQ(load.type, c.code);
      EXPECT_TRUE(dest == expected);
      EXPECT_EQ(load.editorState[0], c.code == kFileAllData ? 0x5A : 0);
    }
  }
}

TEST(NativeFile, AllDataFileHasItsBlocksInFileOrder) {
  Image image(kImageSize, 0);
  image[kCombiOffset] = 0xC1;
  image[kMultiOffset] = 0xD1;
  image[kProgramOffset] = 0xA1;
  image[kGlobalOffset] = 0xE1;
  image[kModeByteOffset] = 4;
  FileRequest request = Request(kFileAllData, image);
  request.editorState[0] = 0x77;
  std::string f = SaveToString(kModelQ70, request);
  ASSERT_EQ(f.size(), 899828u);
  EXPECT_EQ(uint8_t(f[32]), 0xC1);
  EXPECT_EQ(uint8_t(f[208928]), 0xD1);
  EXPECT_EQ(uint8_t(f[365088]), 0xA1);
  EXPECT_EQ(uint8_t(f[898840]), 0xE1);
  EXPECT_EQ(uint8_t(f[899692]), 4);
  EXPECT_EQ(uint8_t(f[899696]), 0x77);
}

// The length field decides between the all-data file and its older form.
TEST(NativeFile, AllDataLengthBoundaries) {
  Image source = RandomImage(7);
  FileRequest save = Request(kFileAllData, source);
  save.editorState.fill(9);
  const std::string full = SaveToString(kModelQ60, save);
  struct Case {
    uint32_t length;
    bool accepted;
    uint8_t model;
    bool stateKept;
  } cases[] = {
      {899820, true, kModelQ60, true},   // current form
      {899900, true, kModelQ60, true},   // longer than needed: the rest is ignored
      {899819, true, kModelQ70, false},  // older form: model 1 whatever it says, version 0
      {899700, true, kModelQ70, false},
      {899688, true, kModelQ70, false},
      {899687, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string f = full;
    PutBE32At(f, 4, c.length);
    f.resize(std::min<size_t>(f.size(), c.length + 8));
    if (f.size() < c.length + 8) f.resize(c.length + 8, '\0');
    std::istringstream in(f);
    auto header = ReadNativeHeader(in);
    ASSERT_EQ(header.has_value(), c.accepted);
    if (!c.accepted) continue;
    EXPECT_EQ(header->model, c.model);
    Image dest(kImageSize, 0);
    FileRequest load = Request(0, dest);
    load.editorState.fill(1);
    ASSERT_TRUE(LoadFromString(f, kModelQ60, &load));
    EXPECT_EQ(load.editorState[0], c.stateKept ? 9 : 0);
  }
}

TEST(NativeFile, VersionZeroClearsTheEditorState) {
  Image source = RandomImage(3);
  FileRequest save = Request(kFileSelection, source);
  save.selection.kitCount = 2;
  save.editorState.fill(4);
  std::string f = SaveToString(kModelQ70, save);
  PutBE32At(f, 8, 0);
  Image dest(kImageSize, 0);
  FileRequest load = Request(0, dest);
  load.editorState.fill(1);
  ASSERT_TRUE(LoadFromString(f, kModelQ70, &load));
  EXPECT_EQ(load.editorState, EditorState{});
  EXPECT_EQ(std::memcmp(&dest[kDrumKitOffset], &source[kDrumKitOffset], 2 * kDrumKitSize), 0);
}

TEST(NativeFile, SelectionSizesFollowTheRecord) {
  Image image = RandomImage(5);
  struct Case {
    const char* what;
    SelectionRecord record;
    size_t fileSize;
  };
  SelectionRecord programsOfAllBanks;
  programsOfAllBanks.programBank = 0x80;
  programsOfAllBanks.programCount = 10;
  SelectionRecord oneCombiBank;
  oneCombiBank.combiBank = 1;
  oneCombiBank.combiCount = 3;
  oneCombiBank.global = 1;
  Case cases[] = {
      {"empty", SelectionRecord{}, 2412},
      {"full", FullSelection(), 899840},
      {"programs 0-9 of each of the five banks", programsOfAllBanks, 2412 + 5 * 4440},
      {"three combinations of bank B and the global block", oneCombiBank, 2412 + 3 * 544 + 852},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileRequest save = Request(kFileSelection, image);
    save.selection = c.record;
    std::string f = SaveToString(kModelQ60, save);
    EXPECT_EQ(f.size(), c.fileSize);
    EXPECT_EQ(std::memcmp(f.data() + 32, &c.record, 12), 0);
    Image dest(kImageSize, 0);
    FileRequest load = Request(0, dest);
    ASSERT_TRUE(LoadFromString(f, kModelQ60, &load));
    EXPECT_EQ(std::memcmp(&load.selection, &c.record, 12), 0);
  }
}

TEST(NativeFile, SelectionLoadPutsEachBlockInItsPlace) {
  Image source = RandomImage(11);
  FileRequest save = Request(kFileSelection, source);
  save.selection.combiBank = 2;
  save.selection.combiCount = 5;
  save.selection.multiBank = 0x80;
  save.selection.multiCount = 4;
  save.selection.programBank = 4;
  save.selection.programCount = 128;
  save.selection.patternCount = 251;
  save.selection.extCount = 1;
  std::string f = SaveToString(kModelQ60, save);
  Image dest = RandomImage(12);
  Image expected = dest;
  auto take = [&](uint32_t at, uint32_t n) { std::memcpy(&expected[at], &source[at], n); };
  take(kCombiOffset + 2 * kCombiBankSize, 5 * kCombiSize);
  take(kMultiOffset, 4 * kMultiSize);
  take(kProgramOffset + 4 * kProgramBankSize, kProgramBankSize);
  take(kArpPatternOffset, kAllArpPatternsSize);
  take(kExtControlOffset, kExtControlSetSize);
  take(kCurProgramOffset, kModeByteOffset + 1 - kCurProgramOffset);  // edit buffers, records, mode
  FileRequest load = Request(0, dest);
  ASSERT_TRUE(LoadFromString(f, kModelQ60, &load));
  EXPECT_TRUE(dest == expected);
}

TEST(NativeFile, SelectionLimitsAreCheckedOnSaveAndLoad) {
  struct Case {
    const char* what;
    void (*breakIt)(SelectionRecord&);
    bool refusedOnLoad;
  } cases[] = {
      {"129 programs", [](SelectionRecord& s) { s.programCount = 129; }, true},
      {"129 combinations", [](SelectionRecord& s) { s.combiCount = 129; }, true},
      {"129 multis", [](SelectionRecord& s) { s.multiCount = 129; }, true},
      {"41 kits", [](SelectionRecord& s) { s.kitCount = 41; }, true},
      {"252 patterns", [](SelectionRecord& s) { s.patternCount = 252; }, true},
      {"65 external-control sets", [](SelectionRecord& s) { s.extCount = 65; }, true},
      {"combination bank 3", [](SelectionRecord& s) { s.combiBank = 3; }, true},
      {"program bank 5", [](SelectionRecord& s) { s.programBank = 5; }, true},
      {"multi bank 1: only the writer refuses it", [](SelectionRecord& s) { s.multiBank = 1; }, false},
  };
  Image image = RandomImage(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileRequest save = Request(kFileSelection, image);
    c.breakIt(save.selection);
    EXPECT_EQ(SaveToString(kModelQ70, save), "");
    // A file written with a good record and then broken.
    FileRequest good = Request(kFileSelection, image);
    std::string f = SaveToString(kModelQ70, good);
    SelectionRecord broken;
    c.breakIt(broken);
    std::memcpy(f.data() + 32, &broken, 12);
    PutBE32At(f, 4, 899900);  // long enough for whatever the record asks
    f.resize(899908, '\0');
    Image dest(kImageSize, 0);
    FileRequest load = Request(0, dest);
    EXPECT_EQ(LoadFromString(f, kModelQ70, &load), !c.refusedOnLoad);
  }
}

TEST(NativeFile, BankFilesSaveTheCurrentBankAndLoadIntoTheIndex) {
  Image source = RandomImage(21);
  source[kProgramRecordOffset] = 2;
  FileRequest save = Request(kFileProgramBank, source, /*index, not used*/ 4);
  std::string f = SaveToString(kModelQ60, save);
  ASSERT_EQ(std::memcmp(f.data() + 32, &source[kProgramOffset + 2 * kProgramBankSize], kProgramBankSize), 0);
  Image dest(kImageSize, 0);
  FileRequest load = Request(0, dest, 0);
  ASSERT_TRUE(LoadFromString(f, kModelQ60, &load));
  EXPECT_EQ(std::memcmp(&dest[kProgramOffset], &source[kProgramOffset + 2 * kProgramBankSize], kProgramBankSize), 0);
}

// The current records may name GM banks or "none"; such a bank is no bank of the file.
TEST(NativeFile, BankSaveRefusesACurrentBankOutOfRange) {
  struct Case {
    int32_t code;
    uint32_t record;
    uint8_t bank;
    bool saved;
  } cases[] = {
      {kFileProgramBank, kProgramRecordOffset, 4, true},   {kFileProgramBank, kProgramRecordOffset, 5, false},
      {kFileProgramBank, kProgramRecordOffset, 6, false},  {kFileProgramBank, kProgramRecordOffset, 255, false},
      {kFileCombiBank, kCombiRecordOffset, 2, true},       {kFileCombiBank, kCombiRecordOffset, 3, false},
      {kFileCombiBank, kCombiRecordOffset, 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " bank " << int(c.bank));
    Image image = RandomImage(2);
    image[c.record] = c.bank;
    EXPECT_EQ(!SaveToString(kModelQ70, Request(c.code, image)).empty(), c.saved);
  }
}

TEST(NativeFile, ItemAndBankIndicesAreChecked) {
  struct Case {
    int32_t code;
    int32_t index;
    bool ok;
  } cases[] = {
      {kFileDrumKit, 39, true},      {kFileDrumKit, 40, false},      {kFileDrumKit, -1, false},
      {kFileArpPattern, 250, true},  {kFileArpPattern, 251, false},  {kFileExtControl, 63, true},
      {kFileExtControl, 64, false},  {kFileProgramBank, 4, true},    {kFileProgramBank, 5, false},
      {kFileCombiBank, 2, true},     {kFileCombiBank, 3, false},     {kFileCombiBank, -7, false},
  };
  Image image = RandomImage(4);
  image[kProgramRecordOffset] = 0;
  image[kCombiRecordOffset] = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " index " << c.index);
    bool bank = c.code == kFileProgramBank || c.code == kFileCombiBank;
    // Bank saves take the current bank, so only the load checks their index.
    std::string f = SaveToString(kModelQ70, Request(c.code, image, bank ? 0 : c.index));
    EXPECT_EQ(!f.empty(), bank || c.ok);
    if (f.empty()) f = SaveToString(kModelQ70, Request(c.code, image, 0));
    Image dest(kImageSize, 0);
    FileRequest load = Request(0, dest, c.index);
    EXPECT_EQ(LoadFromString(f, kModelQ70, &load), c.ok);
  }
}

// Records and the mode byte come from outside: what the editor cannot address is reset.
TEST(NativeFile, LoadedRecordsAreBroughtInRange) {
  struct Case {
    uint32_t record;
    uint8_t bank, number;
    uint8_t wantBank, wantNumber;
  } cases[] = {
      {kProgramRecordOffset, 6, 127, 6, 127},    {kProgramRecordOffset, 7, 3, 0, 0},
      {kProgramRecordOffset, 255, 255, 255, 255}, {kProgramRecordOffset, 1, 128, 0, 0},
      {kCombiRecordOffset, 2, 5, 2, 5},           {kCombiRecordOffset, 3, 5, 0, 0},
      {kMultiRecordOffset, 0, 127, 0, 127},       {kMultiRecordOffset, 1, 200, 0, 0},
  };
  for (const Case& c : cases) {
    Image source = RandomImage(8);
    source[c.record] = c.bank;
    source[c.record + 1] = c.number;
    source[kModeByteOffset] = 5;
    std::string f = SaveToString(kModelQ70, Request(kFileAllData, source));
    Image dest(kImageSize, 0);
    FileRequest load = Request(0, dest);
    ASSERT_TRUE(LoadFromString(f, kModelQ70, &load));
    EXPECT_EQ(dest[c.record], c.wantBank);
    EXPECT_EQ(dest[c.record + 1], c.wantNumber);
    EXPECT_EQ(dest[kModeByteOffset], 0);
  }
}

TEST(NativeFile, PatchChunkSizeWritesTheBytesAfterOffsetEight) {
  std::stringstream s(std::ios::in | std::ios::out | std::ios::binary);
  s.write("xx", 2);
  PatchChunkSize patch(s);
  s.write("tag0\0\0\0\0payload", 15);
  patch.Patch();
  s.write("!", 1);
  EXPECT_EQ(s.str(), std::string("xxtag0\0\0\0\x07payload!", 18));
}

}  // namespace
}  // namespace Q27Q0
