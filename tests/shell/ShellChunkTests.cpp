// The host's chunks: the editor's own files, chosen by the instrument's mode; a chunk
// the host gives back restores the instrument, before or after the connection.
#include <sstream>

#include "synth/DataImageLayout.h"
#include "synth/files/FileIO.h"
#include "synth/files/FileTypes.h"
#include "synth/SysExMessages.h"
#include "tests/shell/ShellFixture.h"

namespace ShellTest {
namespace {

using namespace Q27Q0;
using ShellChunks = ShellFixture;

// The file code of a chunk as the editor's own file reader finds it; -1 when it reads
// no file there.
int FileTypeOf(const Bytes& chunk) {
  std::vector<uint8_t> image(kImageSize, 0);
  FileRequest request;
  request.image = image.data();
  std::istringstream is(std::string(chunk.begin(), chunk.end()));
  return FileIO::Load(is, kModelQ70, &request) ? request.type : -1;
}

// The Q70 has no bank E: its programs are the first four banks of the image.
const uint32_t kAllPrograms = ProgramBankCount(kModelQ70) * kProgramBankSize;

TEST_F(ShellChunks, BeforeAnyConnectionTheChunkHoldsNoData) {
  LoadAndStart();  // no instrument: the connection fails
  for (bool preset : {false, true}) {
    const Bytes chunk = host_.GetChunk(preset);
    EXPECT_EQ(chunk, Bytes(4, 0)) << preset;
    EXPECT_EQ(host_.SetChunk(chunk, preset), 1) << "an empty chunk changes nothing";
  }
}

TEST_F(ShellChunks, TheBankChunkIsASelectionFileAndThePresetChunkTheCurrentSound) {
  const struct {
    int mode;
    int presetType;
  } cases[] = {{2, kFileProgram}, {0, kFileCombi}, {4, kFileMulti}};
  for (const auto& c : cases) {
    ASSERT_TRUE(LoadAndConnect(c.mode)) << c.mode;
    void* bank = nullptr;
    void* preset = nullptr;
    const VstIntPtr bankSize = host_.Dispatch(effGetChunk, 0, 0, &bank);
    const VstIntPtr presetSize = host_.Dispatch(effGetChunk, 1, 0, &preset);
    ASSERT_GT(bankSize, 4);
    ASSERT_GT(presetSize, 4);
    // Both stay valid until the next call of their own kind.
    const Bytes bankBytes(static_cast<uint8_t*>(bank), static_cast<uint8_t*>(bank) + bankSize);
    const Bytes presetBytes(static_cast<uint8_t*>(preset), static_cast<uint8_t*>(preset) + presetSize);
    EXPECT_EQ(FileTypeOf(bankBytes), kFileSelection) << c.mode;
    EXPECT_EQ(FileTypeOf(presetBytes), c.presetType) << c.mode;
    host_.Close();
  }
}

TEST_F(ShellChunks, AChunkGivenBeforeTheConnectionRestoresTheInstrumentWhenItConnects) {
  ASSERT_TRUE(LoadAndConnect());
  const Bytes session = host_.GetChunk(false);
  const Bytes programs = sim_->Block(kProgramOffset, kAllPrograms);
  host_.Close();

  AddInstrument(2, "B.");
  sim_->FillPattern(4242);
  ASSERT_NE(sim_->Block(kProgramOffset, kAllPrograms), programs);
  ASSERT_TRUE(host_.Load(PluginPath())) << host_.Error();
  // The host's first call after loading; the connection follows it.
  EXPECT_EQ(host_.SetChunk(session, false), 1);
  EXPECT_GT(sim_->CountFunction(ALLDUMPREQUEST), 0u);
  EXPECT_EQ(sim_->Block(kProgramOffset, kAllPrograms), programs) << "the song's programs are back in the instrument";
}

TEST_F(ShellChunks, AChunkGivenWhenConnectedIsSentAtOnce) {
  ASSERT_TRUE(LoadAndConnect());
  const Bytes preset = host_.GetChunk(true);
  const Bytes current = sim_->Block(kCurProgramOffset, kProgramSize);
  host_.Close();

  AddInstrument(2, "B.");
  sim_->FillPattern(777);
  ASSERT_NE(sim_->Block(kCurProgramOffset, kProgramSize), current);
  LoadAndStart();
  EXPECT_EQ(host_.SetChunk(preset, true), 1);
  EXPECT_EQ(sim_->Block(kCurProgramOffset, kProgramSize), current);
}

TEST_F(ShellChunks, ABrokenChunkIsRefusedAndChangesNothing) {
  ASSERT_TRUE(LoadAndConnect());
  const Bytes before = sim_->Memory();
  const Bytes good = host_.GetChunk(false);
  Bytes cut(good.begin(), good.begin() + good.size() / 2);
  Bytes junk(5000, 0x5A);
  for (const Bytes* chunk : {&cut, &junk}) {
    EXPECT_EQ(host_.SetChunk(*chunk, false), 0);
    EXPECT_EQ(sim_->Memory(), before);
  }
  EXPECT_EQ(host_.Dispatch(effSetChunk, 0, 100, nullptr), 0) << "no bytes behind a size";
  EXPECT_EQ(host_.Dispatch(effSetChunk, 0, -1, junk.data()), 0);
  EXPECT_EQ(host_.GetChunk(false).size(), good.size()) << "the plug-in still answers its own state";
}

}  // namespace
}  // namespace ShellTest
