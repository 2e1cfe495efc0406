// Streams and files: the host session kept while there is no instrument and laid over
// the instrument's data through the setup's filters at connect, and the file types
// saved and loaded while connected.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "synth/image/FactoryData.h"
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

// The first offset where two byte strings differ, or -1: keeps failures short.
template <class A, class B>
long FirstDifference(const A& a, const B& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return long(i);
  return a.size() == b.size() ? -1 : long(n);
}

// The stream loaded over a copy of base.
Bytes LoadedOver(const std::string& bytes, Bytes base) {
  FileRequest request;
  request.image = base.data();
  std::istringstream is(bytes);
  EXPECT_TRUE(FileIO::Load(is, kModelQ70, &request));
  return base;
}

std::string Saved(IRemoteSynth& synth, int type, int index = 0) {
  std::ostringstream os;
  EXPECT_TRUE(synth.SaveStream(os, type, index));
  return os.str();
}

TEST_F(Streams, WithoutInstrumentTheImageIsSavedAndFourBytesLoadNothing) {
  Make();
  const std::string saved = Saved(*synth_, kFileSelection);
  ASSERT_GT(saved.size(), 4u);
  const Bytes image = ImageBlock(0, kImageSize);
  Bytes other = image;
  for (size_t i = kProgramOffset; i < kProgramOffset + AllProgramsSize(model_); ++i) other[i] ^= 0x01;
  EXPECT_EQ(FirstDifference(LoadedOver(saved, other), image), -1);
  std::istringstream four(std::string(4, '\0'));
  EXPECT_TRUE(synth_->LoadStream(four, 0));
  EXPECT_EQ(Saved(*synth_, kFileSelection), saved);
}

// Offline the session is shown at once, and what is saved next is the image with the
// musician's later edits, not the bytes that came in.
TEST_F(Streams, WithoutInstrumentASessionIsShownAndSavedWithLaterEdits) {
  Make();
  const std::string session = SessionBytes(model_, 3);
  std::istringstream is(session);
  ASSERT_TRUE(synth_->LoadStream(is, 0));
  const uint32_t programs = AllProgramsSize(model_);
  EXPECT_EQ(ImageBlock(kProgramOffset, programs), Slice(session, kProgramOffset, programs));
  EXPECT_EQ(ImageBlock(kCurProgramOffset, kProgramSize), Slice(session, kCurProgramOffset, kProgramSize));
  host_->GetDataImage()[kProgramOffset + 5] ^= 0x01;
  const std::string again = Saved(*synth_, kFileSelection);
  EXPECT_EQ(Slice(again, kProgramOffset, programs), ImageBlock(kProgramOffset, programs));
}

// Nothing of a file that does not load is kept: not in the image, not for the next
// connection, not in later saves.
TEST_F(Streams, WithoutInstrumentADamagedSessionIsRefusedAndNeverSent) {
  const std::string session = SessionBytes(model_, 3);
  StorePorts();
  Make();
  const Bytes before = ImageBlock(0, kImageSize);
  const std::string saved = Saved(*synth_, kFileSelection);
  for (const size_t size : {size_t(32), size_t(5000), session.size() / 2}) {
    std::istringstream is(session.substr(0, size));
    EXPECT_FALSE(synth_->LoadStream(is, 0)) << size;
    EXPECT_EQ(ImageBlock(0, kImageSize), before) << size;
    EXPECT_EQ(Saved(*synth_, kFileSelection), saved) << size;
  }
  ASSERT_TRUE(synth_->Connect(false, true));
  EXPECT_EQ(sim_->CountFunction(0x50), 0u) << "no session to restore";
  EXPECT_TRUE(boxes_.asked.empty());
  // A one-program save is a one-program file.
  Bytes image(kImageSize);
  FileRequest request;
  request.image = image.data();
  std::istringstream one(Saved(*synth_, kFileProgram));
  ASSERT_TRUE(FileIO::Load(one, static_cast<uint8_t>(model_), &request));
  EXPECT_EQ(request.type, kFileProgram);
}

// Offline, every own file type saves what the image holds and loads it back exactly: the
// file saved again after loading it over other data is the same file.
TEST_F(Streams, WithoutInstrumentEveryOwnFileTypeRoundTrips) {
  Make();
  uint8_t* image = host_->GetDataImage();
  // Every byte but the current-sound records and the mode, which a load puts in range.
  const Bytes factory = ImageBlock(0, kImageSize);
  const auto fill = [&](uint8_t seed) {
    for (uint32_t i = 0; i < kImageSize; ++i) image[i] = static_cast<uint8_t>((i * 7 + seed) & 0x7F);
    for (uint32_t record : {kCombiRecordOffset, kMultiRecordOffset, kProgramRecordOffset})
      std::memcpy(image + record, factory.data() + record, kSelectionRecordSize);
    image[kModeByteOffset] = factory[kModeByteOffset];
  };
  for (int type = kFileAllData; type <= kFileVstMulti; ++type) {
    // A bank file holds the current sound's bank and is loaded back into it.
    int index = type >= kFileDrumKit ? 1 : 0;
    if (type == kFileProgramBank) index = factory[kProgramRecordOffset];
    if (type == kFileCombiBank) index = factory[kCombiRecordOffset];
    const std::string path = home_ + "/t" + std::to_string(type);
    fill(1);
    const Bytes first = ImageBlock(0, kImageSize);
    ASSERT_TRUE(synth_->SaveFile(path, type, index)) << type;
    fill(50);
    const Bytes other = ImageBlock(0, kImageSize);
    ASSERT_TRUE(synth_->LoadFile(path, index)) << type;
    EXPECT_NE(FirstDifference(ImageBlock(0, kImageSize), other), -1) << type << " loaded nothing";
    if (type == kFileAllData) {
      EXPECT_EQ(FirstDifference(ImageBlock(0, kImageSize), first), -1) << type;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(synth_->SaveFile(path + ".again", type, index)) << type;
    std::ifstream again(path + ".again", std::ios::binary);
    const std::string second((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(FirstDifference(second, saved), -1) << type << " of " << saved.size();
    EXPECT_GT(saved.size(), 32u) << type;
  }
}

// Writes that look, from another thread, whether the image lock is free, as the host's
// audio thread needs it for its short messages.
class LockProbe : public std::stringbuf {
 public:
  explicit LockProbe(CUfwCriticalSection& lock) : lock_(lock) {}
  int probes = 0, refused = 0;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    ++probes;
    bool free = false;
    std::thread([&] {
      free = lock_.TryEnter();
      if (free) lock_.Leave();
    }).join();
    if (!free) ++refused;
    return std::stringbuf::xsputn(s, n);
  }

 private:
  CUfwCriticalSection& lock_;
};

TEST_F(Streams, ASaveNeverHoldsTheImageLockWhileItWrites) {
  for (const bool connected : {false, true}) {
    SCOPED_TRACE(connected);
    if (connected)
      MakeConnected();
    else
      Make();
    LockProbe probe(host_->GetDataLock());
    std::ostream os(&probe);
    ASSERT_TRUE(synth_->SaveStream(os, kFileAllData, 0));
    EXPECT_GT(probe.probes, 0);
    EXPECT_EQ(probe.refused, 0);
    synth_.reset();
  }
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

// A song reopened offline and edited further: the connection sends what the musician saw.
TEST_F(Streams, AnOfflineSessionGoesToTheInstrumentWithTheEditsMadeSince) {
  const std::string session = SessionBytes(model_, 3);
  StorePorts();
  Make();
  std::istringstream is(session);
  ASSERT_TRUE(synth_->LoadStream(is, 0));
  uint8_t* image = host_->GetDataImage();
  image[kProgramOffset + 5] ^= 0x01;
  image[kCurProgramOffset + 20] ^= 0x02;
  const Bytes programs = ImageBlock(kProgramOffset, AllProgramsSize(model_));
  const Bytes current = ImageBlock(kCurProgramOffset, kProgramSize);
  ASSERT_TRUE(synth_->Connect(false, true));
  EXPECT_EQ(FirstDifference(sim_->Block(kProgramOffset, AllProgramsSize(model_)), programs), -1);
  EXPECT_EQ(FirstDifference(sim_->Block(kCurProgramOffset, kProgramSize), current), -1);
  EXPECT_EQ(FirstDifference(ImageBlock(kProgramOffset, AllProgramsSize(model_)), programs), -1);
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

TEST_F(Streams, ASessionTheInstrumentRefusesIsDroppedWithAMessage) {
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
  ASSERT_EQ(boxes_.asked.size(), 2u) << "the retry, then the message";
  EXPECT_NE(boxes_.asked[1].text.find("could not be restored"), std::string::npos);
  // The editor shows what the instrument holds, and saves that from now on.
  const uint32_t programs = AllProgramsSize(model_);
  EXPECT_EQ(ImageBlock(kProgramOffset, programs), sim_->Block(kProgramOffset, programs));
  const std::string saved = Saved(*synth_, kFileSelection);
  EXPECT_NE(saved, session);
  EXPECT_EQ(Slice(saved, kProgramOffset, programs), ImageBlock(kProgramOffset, programs));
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
