#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "synth/files/ByteOrder.h"
#include "synth/files/SampleRenumber.h"
#include "synth/files/VstWrapper.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/TraceCapture.h"

namespace Q27Q0 {
namespace {

using namespace FileTest;

TEST(VstWrapper, ProgramFileBytes) {
  Image image = RandomImage(1);
  std::string f = SaveToString(kModelQ70, Request(kFileVstProgram, image));
  ASSERT_EQ(f.size(), 548u);
  EXPECT_EQ(f.substr(0, 4), "Ccnk");
  EXPECT_EQ(BE32At(f, 4), 540u);
  EXPECT_EQ(f.substr(8, 4), "FPCh");
  EXPECT_EQ(f.substr(16, 4), "ZQ70");
  EXPECT_EQ(f.substr(20, 40), std::string(40, '\0'));
  EXPECT_EQ(BE32At(f, 12), 0u);
  EXPECT_EQ(f.substr(60, 4), "qvp ");
  EXPECT_EQ(BE32At(f, 64), 480u);
  EXPECT_EQ(std::memcmp(f.data() + 92, &image[kCurProgramOffset], kProgramSize), 0);
  EXPECT_EQ(std::memcmp(f.data() + 92 + 444, &image[kProgramRecordOffset], 8), 0);
  EXPECT_EQ(f.substr(544), std::string(4, '\0'));
}

TEST(VstWrapper, EveryWrappedCodeRoundTripsAndReportsItsOwnCode) {
  struct Case {
    int32_t code;
    const char* chunk;
    int headerSize;
    const char* innerTag;
    int32_t innerCode;
  } cases[] = {
      {kFileVstBank, "FBCh", 160, "qvx ", kFileSelection},
      {kFileVstProgram, "FPCh", 60, "qvp ", kFileProgram},
      {kFileVstCombi, "FPCh", 60, "qvc ", kFileCombi},
      {kFileVstMulti, "FPCh", 60, "qvm ", kFileMulti},
  };
  for (uint8_t model : {kModelQ70, kModelQ60}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "code " << c.code << " model " << int(model));
      Image source = RandomImage(c.code + model);
      FileRequest save = Request(c.code, source);
      save.selection = FullSelection();
      std::string f = SaveToString(model, save);
      ASSERT_FALSE(f.empty());
      EXPECT_EQ(f.substr(8, 4), c.chunk);
      EXPECT_EQ(BE32At(f, 4), f.size() - 8);
      EXPECT_EQ(f.substr(c.headerSize, 4), c.innerTag);
      EXPECT_EQ(BE32At(f, c.headerSize + 4), f.size() - c.headerSize - 8);
      EXPECT_EQ(f.substr(c.headerSize + 16, 4), model == kModelQ70 ? "ZQ70" : "ZQ60");

      int32_t type = 0;
      uint8_t detected = 0;
      std::istringstream probe(f);
      ASSERT_TRUE(DetectStreamFileType(probe, &type, &detected));
      EXPECT_EQ(type, c.innerCode);
      EXPECT_EQ(detected, model);

      Image dest = RandomImage(99);
      FileRequest load = Request(0, dest);
      ASSERT_TRUE(LoadFromString(f, model, &load));
      EXPECT_EQ(load.type, c.code);
      if (c.code == kFileVstBank) {
        EXPECT_TRUE(dest == source);
      } else {
        uint32_t at = c.code == kFileVstProgram ? kCurProgramOffset : c.code == kFileVstCombi ? kCurCombiOffset : kCurMultiOffset;
        uint32_t size = c.code == kFileVstProgram ? kProgramSize : c.code == kFileVstCombi ? kCombiSize : kMultiSize;
        EXPECT_EQ(std::memcmp(&dest[at], &source[at], size), 0);
      }
    }
  }
}

TEST(VstWrapper, PublishedMagicIsNoWrapperOfOurs) {
  Image image = RandomImage(2);
  std::string f = SaveToString(kModelQ70, Request(kFileVstProgram, image));
  f[3] = 'K';
  std::istringstream in(f);
  EXPECT_FALSE(ReadVstHeader(in));
  Image dest = image;
  FileRequest load = Request(0, dest);
  std::string trace = TestSupport::CaptureTrace([&] { EXPECT_FALSE(LoadFromString(f, kModelQ70, &load)); });
  EXPECT_EQ(trace, "FileIO: Load failed, unknown format\n");
}

TEST(VstWrapper, TheInnerHeaderDecidesTheModel) {
  Image source(kImageSize, 0);
  source[kCurProgramOffset + 108] = 0;  // oscillator mode single
  PutBE16(&source[kCurProgramOffset + 134], 300);
  std::string f = SaveToString(kModelQ60, Request(kFileVstProgram, source));
  std::memcpy(f.data() + 16, "ZQ70", 4);
  Image dest(kImageSize, 0);
  FileRequest load = Request(0, dest);
  ASSERT_TRUE(LoadFromString(f, kModelQ70, &load));
  EXPECT_EQ(GetBE16(&dest[kCurProgramOffset + 134]), MultisampleRenumberTable(9, 1)->Map(300))
      << "renumbered as a Q60 program";
}

TEST(VstWrapper, CutShortInnerFileFailsWithTheStreamText) {
  Image source = RandomImage(3);
  std::string f = SaveToString(kModelQ70, Request(kFileVstProgram, source));
  f.resize(300);
  Image dest = RandomImage(4);
  const Image before = dest;
  FileRequest load = Request(0, dest);
  std::string trace = TestSupport::CaptureTrace([&] { EXPECT_FALSE(LoadFromString(f, kModelQ70, &load)); });
  EXPECT_EQ(trace.rfind("FileIO: Load failed, ", 0), 0u);
  EXPECT_EQ(trace.find("load VST failed"), std::string::npos) << "a short stream fails through the stream";
  EXPECT_TRUE(dest == before);
}

TEST(VstWrapper, WrapperAroundAnUnacceptedFileFails) {
  Image source = RandomImage(3);
  std::string f = SaveToString(kModelQ70, Request(kFileVstProgram, source));
  std::memcpy(f.data() + 60, "nope", 4);
  Image dest = RandomImage(4);
  FileRequest load = Request(0, dest);
  std::string trace = TestSupport::CaptureTrace([&] { EXPECT_FALSE(LoadFromString(f, kModelQ70, &load)); });
  EXPECT_EQ(trace, "FileIO: Load failed, load VST failed\n");
}

}  // namespace
}  // namespace Q27Q0
