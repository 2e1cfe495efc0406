// Streams and files: the host session kept while there is no instrument and laid over
// the instrument's data through the setup's filters at connect, and the file types
// saved and loaded while connected.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "synth/FactoryData.h"
#include "synth/files/FileIO.h"
#include "tests/remote/RemoteFixture.h"

namespace RemoteTest {
namespace {

using Streams = RemoteFixture;

// A selection file of everything, over factory data whose stored items carry a pattern
// of their own.
std::string SessionBytes(int model, uint8_t seed) {
  Bytes image(kImageSize);
  BuildInitialAllData(model, image.data());
  const AllDataBlockList list = AllDataBlocks(model);
  for (int i = 1; i < list.count; ++i)  // the global block stays a valid one
    for (uint32_t k = 0; k < list.blocks[i].size; ++k)
      image[list.blocks[i].offset + k] = static_cast<uint8_t>((k * 7 + seed) & 0x7F);
  for (uint32_t k = 0; k < kProgramSize; ++k) image[kCurProgramOffset + k] = static_cast<uint8_t>(seed + k % 3);
  FileRequest request;
  request.type = kFileSelection;
  request.image = image.data();
  request.selection = {SelectionRecord::kAllBanks, 128, SelectionRecord::kAllBanks, 128, SelectionRecord::kAllBanks,
                       128, 40, 251, static_cast<uint8_t>(model == kModelQ60 ? 64 : 0), 1, {0, 0}};
  std::ostringstream os;
  EXPECT_TRUE(FileIO::Save(os, static_cast<uint8_t>(model), &request));
  return os.str();
}

Bytes Slice(const std::string& bytes, uint32_t offset, uint32_t size) {
  Bytes image(kImageSize);
  FileRequest request;
  request.image = image.data();
  std::istringstream is(bytes);
  EXPECT_TRUE(FileIO::Load(is, kModelQ70, &request));
  return Bytes(image.begin() + offset, image.begin() + offset + size);
}

std::string Saved(IRemoteSynth& synth, int type, int index = 0) {
  std::ostringstream os;
  EXPECT_TRUE(synth.SaveStream(os, type, index));
  return os.str();
}

TEST_F(Streams, WithoutInstrumentFourZeroBytesAreSavedAndLoadNothing) {
  Make();
  EXPECT_EQ(Saved(*synth_, kFileSelection), std::string(4, '\0'));
  std::istringstream four(std::string(4, '\0'));
  EXPECT_TRUE(synth_->LoadStream(four, 0));
  EXPECT_EQ(Saved(*synth_, kFileSelection), std::string(4, '\0'));
}

TEST_F(Streams, WithoutInstrumentASessionIsKeptAsItCame) {
  Make();
  const std::string session = SessionBytes(model_, 3);
  std::istringstream is(session);
  EXPECT_TRUE(synth_->LoadStream(is, 0));
  EXPECT_EQ(Saved(*synth_, kFileAllData), session);
}

TEST_F(Streams, ASessionIsLaidOverTheInstrumentsDataAtConnect) {
  const std::string session = SessionBytes(model_, 3);
  StorePorts();
  Make();
  std::istringstream is(session);
  ASSERT_TRUE(synth_->LoadStream(is, 0));
  ASSERT_TRUE(synth_->Connect(false, true));
  const uint32_t programs = AllProgramsSize(model_);
  EXPECT_EQ(ImageBlock(kProgramOffset, programs), Slice(session, kProgramOffset, programs));
  EXPECT_EQ(ImageBlock(kCombiOffset, kAllCombisSize), Slice(session, kCombiOffset, kAllCombisSize));
  // ... and sent back, so that the instrument plays what the host session holds.
  EXPECT_EQ(sim_->Block(kProgramOffset, programs), Slice(session, kProgramOffset, programs));
  EXPECT_EQ(sim_->Block(kCurProgramOffset, kProgramSize), Slice(session, kCurProgramOffset, kProgramSize));
  EXPECT_EQ(sim_->CountFunction(0x50), 1u);
  // The session is used up: what is saved now comes from the image.
  EXPECT_NE(Saved(*synth_, kFileSelection), session);
}

TEST_F(Streams, WithEveryFilterOffTheInstrumentKeepsItsStoredData) {
  for (const char* name : {"Filter.AllSw", "Filter.ProgSw", "Filter.CombiSw", "Filter.MultiSw", "Filter.DrumkitSw",
                           "Filter.ArpPatSw", "Filter.GlobalSw"})
    StoreSetting(name, 0);
  const std::string session = SessionBytes(model_, 5);
  const uint32_t programs = AllProgramsSize(model_);
  const Bytes hardware = sim_->Block(kProgramOffset, programs);
  StorePorts();
  Make();
  std::istringstream is(session);
  ASSERT_TRUE(synth_->LoadStream(is, 0));
  ASSERT_TRUE(synth_->Connect(false, true));
  EXPECT_EQ(ImageBlock(kProgramOffset, programs), hardware);
  EXPECT_EQ(ImageBlock(kDrumKitOffset, kAllDrumKitsSize), sim_->Block(kDrumKitOffset, kAllDrumKitsSize));
  // Still sent back whole, with the session's edit buffers.
  EXPECT_EQ(sim_->CountFunction(0x50), 1u);
  EXPECT_EQ(sim_->Block(kProgramOffset, programs), hardware);
  EXPECT_EQ(sim_->Block(kCurProgramOffset, kProgramSize), Slice(session, kCurProgramOffset, kProgramSize));
}

TEST_F(Streams, ASessionTheInstrumentRefusesIsKeptForTheNextConnect) {
  const std::string session = SessionBytes(model_, 3);
  StorePorts();
  Make();
  std::istringstream is(session);
  ASSERT_TRUE(synth_->LoadStream(is, 0));
  // The reception works; the instrument refuses what is sent back.
  ui_->SetOnShow([this](LinkTest::CAsyncProgressUIHeadless& ui) {
    if (ui.ShownText().rfind("Restoring song data...", 0) == 0) sim_->loadError = 0;
  });
  boxes_.answer = [](const Ufw::MessageBoxRequest&) { return Ufw::MessageBoxAnswer::Cancel; };
  ASSERT_TRUE(synth_->Connect(false, true));
  EXPECT_EQ(boxes_.asked.size(), 1u);
  EXPECT_EQ(Saved(*synth_, kFileSelection), session);
}

TEST_F(Streams, OneProgramLoadedWhileConnectedChangesOnlyTheEditBuffer) {
  MakeConnected();
  const Bytes programs = ImageBlock(kProgramOffset, kProgramBankSize);
  const std::string file = Saved(*synth_, kFileProgram);
  // Another edit buffer in the image, then the file back.
  Bytes other(kProgramSize, 0x22);
  std::memcpy(host_->GetDataImage() + kCurProgramOffset, other.data(), kProgramSize);
  const Bytes before = Slice(file, kCurProgramOffset, kProgramSize);
  sim_->ClearReceived();
  sink_.events.clear();
  std::istringstream is(file);
  ASSERT_TRUE(synth_->LoadStream(is, 0));
  EXPECT_EQ(ImageBlock(kCurProgramOffset, kProgramSize), before);
  EXPECT_EQ(sim_->Block(kCurProgramOffset, kProgramSize), before);
  EXPECT_EQ(sim_->CountFunction(0x40), 1u);
  EXPECT_EQ(sink_.Count(AM_DATACHANGED), 0u);
  EXPECT_EQ(ImageBlock(kProgramOffset, kProgramBankSize), programs);
}

TEST_F(Streams, AProgramBankGoesIntoTheBankOfTheIndexAndIsReported) {
  MakeConnected();
  const std::string file = Saved(*synth_, kFileProgramBank, 0);
  sink_.events.clear();
  std::istringstream is(file);
  ASSERT_TRUE(synth_->LoadStream(is, 2));
  EXPECT_EQ(ImageBlock(ProgramOffset(2, 0), kProgramBankSize), sim_->Block(ProgramOffset(0, 0), kProgramBankSize));
  EXPECT_EQ(sim_->Block(ProgramOffset(2, 0), kProgramBankSize), sim_->Block(ProgramOffset(0, 0), kProgramBankSize));
  Settle();
  EXPECT_TRUE(sink_.Has({AM_DATACHANGED, 2, 2, 255}));
}

TEST_F(Streams, ARefusedLoadLeavesTheImageAsItWas) {
  MakeConnected();
  const std::string file = Saved(*synth_, kFileAllPrograms);
  Bytes changed(kProgramBankSize, 0x33);
  std::memcpy(host_->GetDataImage() + kProgramOffset, changed.data(), changed.size());
  sim_->loadError = 0;
  std::istringstream is(file);
  EXPECT_FALSE(synth_->LoadStream(is, 0));
  EXPECT_EQ(ImageBlock(kProgramOffset, kProgramBankSize), changed);
}

TEST_F(Streams, AllDataSavedToAFileAndLoadedGoesToTheInstrument) {
  MakeConnected();
  const std::string path = home_ + "/all.dat";
  ASSERT_TRUE(synth_->SaveFile(path, kFileAllData, 0));
  const Bytes saved = ImageBlock(kProgramOffset, AllProgramsSize(model_));
  sim_->FillPattern(99);
  sim_->ClearReceived();
  ASSERT_TRUE(synth_->LoadFile(path, 0));
  EXPECT_EQ(sim_->CountFunction(0x50), 1u);
  EXPECT_EQ(sim_->Block(kProgramOffset, AllProgramsSize(model_)), saved);
  // The current sound is put once more on the window thread.
  EXPECT_TRUE(PumpUntil([&] { return sink_.Count(AM_MODE) > 0; }));
}

// Cancel in the middle of a full transmission still switches the instrument back to the
// mode the editor shows.
TEST_F(Streams, CancelDuringAFullTransmissionStillSwitchesTheInstrumentBack) {
  MakeConnected();
  const std::string file = Saved(*synth_, kFileAllData);
  ui_->SetOnShow([](LinkTest::CAsyncProgressUIHeadless& ui) {
    if (ui.ShownText().find("CURRENT COMBINATION") != std::string::npos) ui.PressCancel();
  });
  std::istringstream is(file);
  EXPECT_FALSE(synth_->LoadStream(is, 0));
  const uint8_t mode = static_cast<uint8_t>(synth_->GetMode());
  EXPECT_EQ(mode, 2);
  EXPECT_TRUE(sim_->WaitFor([&](const std::vector<Bytes>& got) {
    return !got.empty() && got.back().size() == 7 && got.back()[4] == MODECHANGE && got.back()[5] == mode;
  }));
}

TEST_F(Streams, AFileThatDoesNotLoadChangesNothing) {
  MakeConnected();
  const std::string path = home_ + "/broken.dat";
  std::ofstream(path, std::ios::binary) << "not a file of ours at all";
  const Bytes before = ImageBlock(0, kImageSize);
  EXPECT_FALSE(synth_->LoadFile(path, 0));
  EXPECT_EQ(ImageBlock(0, kImageSize), before);
  EXPECT_FALSE(synth_->LoadFile(home_ + "/missing.dat", 0));
}

}  // namespace
}  // namespace RemoteTest
