#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <cstring>
#include <fstream>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "synth/files/PcgFile.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/TraceCapture.h"

namespace Q27Q0 {
namespace {

using namespace FileTest;

// A failed load must leave the image and every field of the request as they were. The
// buffers are kept from call to call: large fresh copies are slow under the sanitizers.
void ExpectLoadFails(std::istream& in, uint8_t model, const char* trace = nullptr) {
  static const Image kStart = RandomImage(77);
  static Image image(kImageSize), before(kImageSize);
  std::memcpy(image.data(), kStart.data(), kImageSize);
  std::memcpy(before.data(), kStart.data(), kImageSize);
  FileRequest request = Request(5, image, 3);
  request.selection.kitCount = 9;
  request.editorState.fill(0x42);
  const FileRequest saved = request;
  std::string text = TestSupport::CaptureTrace([&] { EXPECT_FALSE(FileIO::Load(in, model, &request)); });
  EXPECT_EQ(std::memcmp(image.data(), before.data(), kImageSize), 0);
  EXPECT_EQ(request.type, saved.type);
  EXPECT_EQ(request.index, saved.index);
  EXPECT_EQ(std::memcmp(&request.selection, &saved.selection, sizeof saved.selection), 0);
  EXPECT_EQ(request.editorState, saved.editorState);
  EXPECT_EQ(text.rfind("FileIO: Load failed, ", 0), 0u) << text;
  if (trace) {
    EXPECT_EQ(text, trace);
  }
}

void ExpectLoadFails(const std::string& bytes, uint8_t model, const char* trace = nullptr) {
  std::istringstream in(bytes, std::ios::binary);
  ExpectLoadFails(in, model, trace);
}

// A whole file whose reading fails at byte `cut` as a medium error does: its size and
// every position up to its end look fine, and a read past the cut raises.
class ReadErrorBuf : public std::streambuf {
 public:
  ReadErrorBuf(const std::string& bytes, size_t cut) : bytes_(bytes), cut_(cut) { Place(0); }

 protected:
  int_type underflow() override { throw std::ios_base::failure("read error"); }
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
    const off_type from = dir == std::ios_base::beg ? 0 : dir == std::ios_base::end ? off_type(bytes_.size()) : gptr() - eback();
    return seekpos(pos_type(from + off), which);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode) override {
    if (pos < 0 || size_t(pos) > bytes_.size()) return pos_type(off_type(-1));
    Place(size_t(pos));
    return pos;
  }

 private:
  void Place(size_t at) {
    char* begin = bytes_.data();
    setg(begin, begin + at, begin + std::max(at, cut_));
  }
  std::string bytes_;
  size_t cut_;
};

TEST(FileIO, SaveFailuresAreTracedWithTheirText) {
  Image image = RandomImage(1);
  struct Case {
    int32_t type;
    uint8_t model;
    const char* trace;
  } cases[] = {
      {0, kModelQ70, "FileIO: Save failed, invalid argument\n"},
      {27, kModelQ70, "FileIO: Save failed, invalid argument\n"},
      {kFileAllData, 2, "FileIO: Save failed, save native failed\n"},
      {kFileVstProgram, 2, "FileIO: Save failed, save VST failed\n"},
      {21, 2, "FileIO: Save failed, invalid argument\n"},
  };
  for (const Case& c : cases) {
    std::string text = TestSupport::CaptureTrace([&] { EXPECT_EQ(SaveToString(c.model, Request(c.type, image)), ""); });
    EXPECT_EQ(text, c.trace);
  }
  FileRequest broken = Request(kFileSelection, image);
  broken.selection.kitCount = 41;
  EXPECT_EQ(TestSupport::CaptureTrace([&] { SaveToString(kModelQ70, broken); }), "FileIO: Save failed, save native failed\n");
  EXPECT_EQ(TestSupport::CaptureTrace([&] {
              std::ostringstream out;
              EXPECT_FALSE(FileIO::Save(out, kModelQ70, nullptr));
            }),
            "FileIO: Save failed, invalid argument\n");
}

TEST(FileIO, SaveWritesAtTheStreamPositionAndKeepsTheCallersExceptionMask) {
  Image image = RandomImage(2);
  std::stringstream s(std::ios::in | std::ios::out | std::ios::binary);
  s << "prefix";
  s.exceptions(std::ios::badbit);
  FileRequest request = Request(kFileArpPattern, image, 4);
  ASSERT_TRUE(FileIO::Save(s, kModelQ60, &request));
  EXPECT_EQ(s.exceptions(), std::ios::badbit);
  std::string f = s.str();
  ASSERT_EQ(f.size(), 6u + 356);
  EXPECT_EQ(BE32At(f, 6 + 4), 348u);
  s.seekg(6);
  Image dest(kImageSize, 0);
  FileRequest load = Request(0, dest, 7);
  ASSERT_TRUE(FileIO::Load(s, kModelQ60, &load));
  EXPECT_EQ(s.tellg(), 6) << "the stream returns to where the file began";
  EXPECT_EQ(std::memcmp(&dest[kArpPatternOffset + 7 * 320], &image[kArpPatternOffset + 4 * 320], 320), 0);
}

TEST(FileIO, UnknownInputs) {
  ExpectLoadFails(std::string(4, '\0'), kModelQ70, "FileIO: Load failed, unknown format\n");
  ExpectLoadFails("", kModelQ70, "FileIO: Load failed, unknown format\n");
  ExpectLoadFails(std::string(31, 'q'), kModelQ70, "FileIO: Load failed, unknown format\n");
  Image image = RandomImage(3);
  FileRequest noImage;
  EXPECT_EQ(TestSupport::CaptureTrace([&] { EXPECT_FALSE(LoadFromString("xxxx", kModelQ70, &noImage)); }),
            "FileIO: Load failed, invalid argument\n");
  int32_t type = 9;
  uint8_t model = 9;
  std::istringstream in(std::string(40, '\0'));
  EXPECT_FALSE(DetectStreamFileType(in, &type, &model));
  EXPECT_EQ(type, 0);
  EXPECT_EQ(model, 0);
}

// The block boundaries of the all-data file, and a byte either side of each.
TEST(FileIO, AllDataCutAtEveryBlockBoundaryFailsCleanly) {
  Image image = RandomImage(4);
  const std::string full = SaveToString(kModelQ70, Request(kFileAllData, image));
  const size_t boundaries[] = {32,     208928, 365088, 649248, 813728, 894048, 896608, 897152, 898372,
                               898816, 898824, 898832, 898840, 899690, 899692, 899693, 899696};
  for (size_t b : boundaries) {
    for (size_t cut : {b - 1, b + 1}) {
      SCOPED_TRACE(cut);
      ExpectLoadFails(full.substr(0, cut), kModelQ70);
    }
  }
  // Inside the editor state, just before the trailing zeros.
  ExpectLoadFails(full.substr(0, full.size() - 5), kModelQ70);
}

TEST(FileIO, EveryWrittenTypeCutShortFailsCleanly) {
  Image image = RandomImage(5);
  image[kProgramRecordOffset] = 1;
  image[kCombiRecordOffset] = 1;
  for (int32_t code = 1; code <= 20; ++code) {
    SCOPED_TRACE(code);
    FileRequest save = Request(code, image, 1);
    save.selection.programBank = SelectionRecord::kAllBanks;
    save.selection.programCount = 2;
    save.selection.kitCount = 1;
    save.selection.global = 1;
    std::string f = SaveToString(kModelQ60, save);
    ASSERT_FALSE(f.empty());
    // Inside the header (and the wrapper's), just after it, and into the body.
    std::vector<size_t> cuts = {1, 31, 32, 33, 59, 60, 61, 159, 160, 193};
    for (size_t k = 1; k < 4; ++k) cuts.push_back(f.size() * k / 4);
    cuts.push_back(f.size() - 5);  // the last byte of the last block read
    for (size_t cut : cuts) {
      if (cut >= f.size()) continue;
      SCOPED_TRACE(cut);
      ExpectLoadFails(f.substr(0, cut), kModelQ60);
    }
  }
}

TEST(FileIO, WrongTagsModelsAndSizes) {
  Image image = RandomImage(6);
  const std::string program = SaveToString(kModelQ70, Request(kFileProgram, image));
  const std::string selection = SaveToString(kModelQ70, Request(kFileSelection, image));
  auto with = [](std::string f, size_t at, const std::string& bytes) {
    f.replace(at, bytes.size(), bytes);
    return f;
  };
  auto wrapper = [](const char* chunk, const std::string& inner) {
    std::string w(60, '\0');
    w.replace(0, 4, "Ccnk");
    w.replace(8, 4, chunk);
    w.replace(16, 4, "ZQ70");
    return w + inner;
  };
  auto withLength = [](std::string f, uint32_t length) {
    PutBE32At(f, 4, length);
    return f;
  };
  struct Case {
    const char* what;
    std::string file;
    const char* trace;
  } cases[] = {
      {"unknown tag", with(program, 0, "qvz "), "FileIO: Load failed, unknown format\n"},
      {"upper-case tag", with(program, 0, "QVP "), "FileIO: Load failed, unknown format\n"},
      {"unknown model", with(program, 16, "ZQ80"), "FileIO: Load failed, unknown format\n"},
      {"length below the minimum", withLength(program, 479), "FileIO: Load failed, unknown format\n"},
      {"wrapper around nothing", wrapper("FPCh", ""), "FileIO: Load failed, load VST failed\n"},
      {"wrapper with an unknown chunk kind", wrapper("FXCh", program), "FileIO: Load failed, unknown format\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectLoadFails(c.file, kModelQ70, c.trace);
  }
  // Whatever the length says, a file that ends inside a block fails.
  ExpectLoadFails(selection.substr(0, 40), kModelQ70);
  ExpectLoadFails(wrapper("FPCh", program.substr(0, 300)), kModelQ70);
}

// Forms older writers left: the length field is checked against the type's minimum only,
// and the trailing zeros carry nothing. Each loads what it holds.
TEST(FileIO, FilesThatHoldEveryBlockLoadWhateverTheirLengthSays) {
  Image image = RandomImage(9);
  const std::string program = SaveToString(kModelQ70, Request(kFileProgram, image));
  const std::string selection = SaveToString(kModelQ70, Request(kFileSelection, image));
  FileRequest vst = Request(kFileVstBank, image);
  const std::string bank = SaveToString(kModelQ70, vst);
  const std::string all = SaveToString(kModelQ70, Request(kFileAllData, image));
  auto withLength = [](std::string f, uint32_t length) {
    PutBE32At(f, 4, length);
    return f;
  };
  auto cut = [](const std::string& f, size_t n) { return f.substr(0, f.size() - n); };
  struct Case {
    const char* what;
    std::string file;
    int32_t type;
  } cases[] = {
      {"program without its trailing zeros", cut(program, 4), kFileProgram},
      {"program with a length past its end", withLength(program, 0xFFFFFFFF), kFileProgram},
      {"all data without its trailing zeros", cut(all, 4), kFileAllData},
      // The older all-data form: length 899700 over blocks 1-16 only.
      {"older all data", withLength(all.substr(0, 32 + 899664), 899700), kFileAllData},
      {"selection with length 24", withLength(selection, 24), kFileSelection},
      {"selection with length 0", withLength(selection, 0), kFileSelection},
      {"bank wrapper without its last 4 bytes", cut(bank, 4), kFileVstBank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image dest(kImageSize, 0);
    FileRequest load = Request(0, dest);
    ASSERT_TRUE(LoadFromString(c.file, kModelQ70, &load));
    EXPECT_EQ(load.type, c.type);
    EXPECT_TRUE(std::equal(dest.begin() + kCurProgramOffset, dest.begin() + kCurProgramOffset + kProgramSize,
                           image.begin() + kCurProgramOffset));
  }
}

Image PcgImage() { return RandomImage(8); }

TEST(FileIO, PcgSaveAndLoadThroughTheEntryPoints) {
  Image source = PcgImage();
  for (int32_t code = 21; code <= 26; ++code) {
    SCOPED_TRACE(code);
    std::string f = SaveToString(kModelQ60, Request(code, source));
    ASSERT_EQ(f.size(), PcgExport(source.data(), 1, nullptr, 0, code - 19));
    int32_t type = 0;
    uint8_t model = 7;
    std::istringstream probe(f);
    ASSERT_TRUE(DetectStreamFileType(probe, &type, &model));
    EXPECT_EQ(type, code == 22 || code == 23 ? 21 : code);
    EXPECT_EQ(model, 0);
    Image dest(kImageSize, 0);
    FileRequest load = Request(0, dest);
    ASSERT_TRUE(LoadFromString(f, kModelQ60, &load));
    EXPECT_EQ(load.type, type);
    EXPECT_EQ(std::memcmp(&dest[kProgramOffset], &source[kProgramOffset], 16), 0);
    ExpectLoadFails(f, 2, "FileIO: Load failed, invalid argument\n");
  }
}

TEST(FileIO, BrokenPcgFilesFailCleanly) {
  Image source = PcgImage();
  const std::string f = SaveToString(kModelQ70, Request(21, source));
  std::string badGeneration = f;
  badGeneration[4] = 'Q';
  std::string badChunk = f;
  PutBE32At(badChunk, 24 + 8 + 4, 0xFFFFFFF0);  // the first bank's size
  std::string elementSize = f;
  PutBE32At(elementSize, 24 + 8 + 12, 444);
  std::string lastChunkPastSize = f;  // the header's size ends inside the last chunk
  PutBE32At(lastChunkPastSize, 20, uint32_t(f.size() - 24 - 8));
  ExpectLoadFails(badGeneration, kModelQ70, "FileIO: Load failed, unknown format\n");
  ExpectLoadFails(badChunk, kModelQ70, "FileIO: Load failed, conversion failed\n");
  ExpectLoadFails(elementSize, kModelQ70, "FileIO: Load failed, conversion failed\n");
  ExpectLoadFails(lastChunkPastSize, kModelQ70, "FileIO: Load failed, damaged PCG file\n");
  ExpectLoadFails(f.substr(0, 23), kModelQ70, "FileIO: Load failed, unknown format\n");
  for (size_t cut : {size_t(24), size_t(100), f.size() / 2, f.size() - 1}) {
    SCOPED_TRACE(cut);
    ExpectLoadFails(f.substr(0, cut), kModelQ70, "FileIO: Load failed, damaged PCG file\n");
  }
}

// The readers take the whole file before the image changes: a read that fails part-way
// through the largest files of each kind leaves everything as it was.
TEST(FileIO, AReadErrorPartWayThroughTheFileChangesNothing) {
  Image image = RandomImage(12);
  FileRequest selection = Request(kFileSelection, image);
  selection.selection = FullSelection();
  FileRequest bank = Request(kFileVstBank, image);
  bank.selection = FullSelection();
  const std::string files[] = {SaveToString(kModelQ70, Request(kFileAllData, image)), SaveToString(kModelQ70, selection),
                               SaveToString(kModelQ70, bank), SaveToString(kModelQ70, Request(26, image)),
                               SaveToString(kModelQ70, Request(21, image))};
  for (const std::string& f : files) {
    ASSERT_FALSE(f.empty());
    for (size_t cut : {size_t(4096), f.size() / 2, f.size() - 5}) {
      SCOPED_TRACE(testing::Message() << f.substr(0, 4) << " cut at " << cut);
      ReadErrorBuf buf(f, cut);
      std::istream in(&buf);
      ExpectLoadFails(in, kModelQ60);
    }
  }
}

TEST(FileIO, PcgLargerThanAnyExportIsRefusedBeforeItIsRead) {
  Image image = PcgImage();
  std::string f = SaveToString(kModelQ70, Request(26, image));
  std::string big = f;
  big.resize(kPcgMaxFileSize + 1, '\0');
  ExpectLoadFails(big, kModelQ70, "FileIO: Load failed, conversion failed\n");
}

class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/q27files.XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileIO, SaveFileReplacesAWholeFileOrNothing) {
  TempDir dir;
  const std::string path = dir.File("bank.Qbankprog");
  Image image = RandomImage(9);
  FileRequest good = Request(kFileAllCombis, image);
  ASSERT_TRUE(FileIO::SaveFile(path, kModelQ70, &good));
  const std::string first = ReadFile(path);
  EXPECT_EQ(first.size(), 208932u);
  chmod(path.c_str(), 0640);

  FileRequest bad = Request(kFileSelection, image);
  bad.selection.programCount = 200;
  EXPECT_FALSE(FileIO::SaveFile(path, kModelQ70, &bad));
  EXPECT_EQ(ReadFile(path), first) << "a failed save leaves the old file";

  FileRequest other = Request(kFileExtControl, image, 2);
  ASSERT_TRUE(FileIO::SaveFile(path, kModelQ70, &other));
  EXPECT_EQ(ReadFile(path).size(), 76u);
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A read-only file is refused with its reason and kept as it was.
  chmod(path.c_str(), 0444);
  const std::string text = TestSupport::CaptureTrace([&] { EXPECT_FALSE(FileIO::SaveFile(path, kModelQ70, &good)); });
  EXPECT_EQ(text, "FileIO: Save failed, " + path + ": Permission denied\n");
  EXPECT_EQ(ReadFile(path).size(), 76u);
  chmod(path.c_str(), 0640);

  Image dest(kImageSize, 0);
  FileRequest load = Request(0, dest, 5);
  ASSERT_TRUE(FileIO::LoadFile(path, kModelQ70, &load));
  EXPECT_EQ(load.type, kFileExtControl);
  int32_t type = 0;
  uint8_t model = 0;
  EXPECT_TRUE(DetectFileType(path, &type, &model));
  EXPECT_EQ(type, kFileExtControl);
  EXPECT_EQ(model, kModelQ70);
  EXPECT_FALSE(DetectFileType(dir.File("missing"), &type, &model));
  EXPECT_EQ(type, 0);
  EXPECT_FALSE(FileIO::SaveFile(dir.File("no/such/folder/x"), kModelQ70, &other));

  // No temporary file is left behind beside it.
  auto entries = std::filesystem::directory_iterator(dir.File(""));
  EXPECT_EQ(std::distance(begin(entries), end(entries)), 1);
}

// A file read from disk loads exactly as the same bytes from a stream, whether it is read
// whole first (the large ones) or through the file buffer, and one that is cut short or
// broken changes nothing.
TEST(FileIO, LoadFileGivesWhatTheSameBytesFromAStreamGive) {
  TempDir dir;
  const std::string path = dir.File("file");
  Image allData = RandomImage(31);
  const std::string whole = SaveToString(kModelQ60, Request(kFileAllData, allData));
  Image pcgSource = PcgImage();
  const std::string pcg = SaveToString(kModelQ60, Request(26, pcgSource));
  std::string brokenPcg = pcg;
  PutBE32At(brokenPcg, 24 + 8 + 4, 0xFFFFFFF0);
  Image small = RandomImage(32);
  const struct {
    const char* name;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"all data", whole, true},
      {"all data cut short", whole.substr(0, whole.size() / 2), false},
      {"PCG", pcg, true},
      {"PCG cut short", pcg.substr(0, pcg.size() - 1), false},
      {"PCG broken", brokenPcg, false},
      {"small file", SaveToString(kModelQ60, Request(kFileExtControl, small, 2)), true},
  };
  const Image start = RandomImage(5);
  for (const auto& c : cases) {
    for (uint8_t model : {kModelQ60, kModelQ70}) {
      SCOPED_TRACE(std::string(c.name) + " into model " + std::to_string(model));
      std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
      Image fromFile = start, fromStream = start;
      FileRequest file = Request(0, fromFile), stream = Request(0, fromStream);
      TestSupport::CaptureTrace([&] {
        EXPECT_EQ(FileIO::LoadFile(path, model, &file), c.loads);
        EXPECT_EQ(LoadFromString(c.bytes, model, &stream), c.loads);
      });
      EXPECT_TRUE(fromFile == fromStream);
      EXPECT_EQ(file.type, stream.type);
      EXPECT_EQ(file.editorState, stream.editorState);
      if (!c.loads) {
        EXPECT_TRUE(fromFile == start);
      }
    }
  }
}

// A named pipe, a device or a folder chosen as a file is refused at once, never read: a
// pipe with a writer that sends nothing would hold the load forever.
TEST(FileIO, OnlyRegularFilesAreRead) {
  TempDir dir;
  const std::string pipe = dir.File("pipe.Qall");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int writer = open(pipe.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "qva ", 4), 4);
  for (const std::string& path : {std::string("/dev/zero"), dir.File(""), pipe}) {
    SCOPED_TRACE(path);
    Image image = RandomImage(3);
    const Image before = image;
    FileRequest request = Request(0, image);
    const std::string text = TestSupport::CaptureTrace([&] { EXPECT_FALSE(FileIO::LoadFile(path, kModelQ70, &request)); });
    EXPECT_EQ(text, "FileIO: Load failed, not a regular file: " + path + "\n");
    EXPECT_TRUE(image == before);
    int32_t type = -1;
    uint8_t model = 1;
    EXPECT_FALSE(DetectFileType(path, &type, &model));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(model, 0);
  }
  close(writer);
}

}  // namespace
}  // namespace Q27Q0
