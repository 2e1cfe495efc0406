// The host's chunks: the editor's own files, chosen by the instrument's mode; a chunk
// the host gives back restores the instrument, before or after the connection.
#include <sstream>

#include "synth/image/DataImageLayout.h"
#include "synth/files/FileIO.h"
#include "synth/files/FileTypes.h"
#include "synth/link/SysExMessages.h"
#include "tests/shell/ShellFixture.h"

namespace ShellTest {
namespace {

using namespace Q27Q0;
using ShellChunks = ShellFixture;


// The Q70 has no bank E: its programs are the first four banks of the image.
const uint32_t kAllPrograms = ProgramBankCount(kModelQ70) * kProgramBankSize;

// Without an instrument the chunk is the same file as with one: a song saved offline and
// reopened offline gives back the knobs and the sound the musician set.
TEST_F(ShellChunks, OfflineWorkSurvivesASongSavedAndReopened) {
  LoadAndStart();  // no instrument: the connection fails
  const float knobs[3] = {10.0f / 127, 100.0f / 127, 33.0f / 127};
  const float tempo = (180.0f - 40) / 200;
  for (int i = 0; i < 3; ++i) host_.SetParameter(i, knobs[i]);
  host_.SetParameter(11, tempo);
  const float set[4] = {host_.GetParameter(0), host_.GetParameter(1), host_.GetParameter(2), host_.GetParameter(11)};
  const Bytes bank = host_.GetChunk(false);
  EXPECT_EQ(FileTypeOf(bank), kFileSelection);
  EXPECT_NE(FileTypeOf(host_.GetChunk(true)), -1) << "the current sound";
  EXPECT_EQ(host_.SetChunk(Bytes(4, 0), false), 1) << "an empty chunk changes nothing";
  host_.Close();

  LoadAndStart();
  ASSERT_NE(host_.GetParameter(0), set[0]);
  ASSERT_NE(host_.GetParameter(11), set[3]);
  EXPECT_EQ(host_.SetChunk(bank, false), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(host_.GetParameter(i), set[i]) << i;
  EXPECT_EQ(host_.GetParameter(11), set[3]);
  EXPECT_EQ(host_.GetChunk(false), bank) << "saved again unchanged";
}

// A program change from the host's track is done before the plug-in answers the host's
// next call: a song saved right after the block holds it, with no other call between.
TEST_F(ShellChunks, AProgramChangeFromTheTrackIsInTheSongSavedRightAfterIt) {
  LoadAndStart();  // offline
  ASSERT_NE(host_.Dispatch(effGetProgram), 5);
  // On every channel: the global one selects the sound, the others pass on.
  std::vector<Bytes> changes;
  for (uint8_t channel = 0; channel < 16; ++channel) changes.push_back({static_cast<uint8_t>(0xC0 | channel), 5});
  AudioBlockWith(changes);
  const Bytes song = host_.GetChunk(false);
  host_.Close();

  LoadAndStart();
  ASSERT_EQ(host_.SetChunk(song, false), 1);
  EXPECT_EQ(host_.Dispatch(effGetProgram), 5);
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

  AddInstrument(kModeProgramPlay, "B.");
  sim_->FillPattern(4242);
  ASSERT_NE(sim_->Block(kProgramOffset, kAllPrograms), programs);
  ASSERT_TRUE(host_.Load(PluginPath())) << host_.Error();
  // The song is given before the host resumes the plug-in; the connection follows that.
  EXPECT_EQ(host_.SetChunk(session, false), 1);
  EXPECT_EQ(sim_->CountFunction(ALLDUMPREQUEST), 0u);
  host_.Start();
  EXPECT_GT(sim_->CountFunction(ALLDUMPREQUEST), 0u);
  EXPECT_EQ(sim_->Block(kProgramOffset, kAllPrograms), programs) << "the song's programs are back in the instrument";
}

TEST_F(ShellChunks, AChunkGivenWhenConnectedIsSentAtOnce) {
  ASSERT_TRUE(LoadAndConnect());
  const Bytes preset = host_.GetChunk(true);
  const Bytes current = sim_->Block(kCurProgramOffset, kProgramSize);
  host_.Close();

  AddInstrument(kModeProgramPlay, "B.");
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
