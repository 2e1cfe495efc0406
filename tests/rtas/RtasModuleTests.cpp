// The module loaded by the test host: opening and closing, its group and resource file,
// its instances with the real plug-in behind them (controls, MIDI to the simulated
// instrument, the session chunk), the faults it reports, and unloading.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

#include "rtas/ControlValue.h"
#include "rtas/ModuleResources.h"
#include "synth/DataImageLayout.h"
#include "synth/SysExMessages.h"
#include "tests/rtas/RtasFixture.h"
#include "vsthost/PlugInPath.h"
#include "tests/support/CaptureFd.h"

namespace RtasTest {
namespace {

using namespace Q27Q0;

// The Q70 has no bank E: its programs are the first four banks of the image.
const uint32_t kAllPrograms = ProgramBankCount(kModelQ70) * kProgramBankSize;

constexpr const char* kActivationFailed = "Failed to activate this VST module\n\nQ70 Plug-In Editor";

using RtasModule = RtasFixture;

TEST_F(RtasModule, TheEngineOpensItOnceAndItsResourceFileIsRegisteredWithItsFieldsTurned) {
  ASSERT_TRUE(LoadModule(true));
  rtk::IPlugInGroup* group = host_.Group();
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->ManufacturerNames(), "ZOLT Inc.\nZolt");
  EXPECT_EQ(group->ManufacturerId(), rtk::FourCC('Z', 'o', 'l', 't'));
  EXPECT_STREQ(group->ProductNames(), "Q70 Plug-In Editor\nQ70");
  EXPECT_EQ(group->ProductVersion(), 1u);
  ASSERT_EQ(group->EffectTypeCount(), 1);
  EXPECT_EQ(group->EffectTypeId(0), kSessionChunk);
  EXPECT_EQ(group->EffectProductId(0), kSessionChunk);
  EXPECT_STREQ(group->EffectTypeName(0), "Q70 Plug-In Editor\nQ70");

  // A second open does nothing more.
  auto winOpen = reinterpret_cast<int16_t (*)(int32_t)>(dlsym(host_.Library(), "WinPlugInOpen"));
  auto winClose = reinterpret_cast<int16_t (*)()>(dlsym(host_.Library(), "WinPlugInClose"));
  ASSERT_TRUE(winOpen && winClose);
  EXPECT_EQ(winOpen(72), -1);
  EXPECT_EQ(winOpen(73), 0);
  EXPECT_EQ(winClose(), 0);
  EXPECT_EQ(host_.Group(), group);

  const std::string rsr = ModulePath() + ".rsr";
  HostRecord record = TakeHostRecord();
  EXPECT_EQ(record.registeredFiles, std::vector<std::string>{rsr});
  EXPECT_TRUE(record.unregisteredFiles.empty());
  // Every field reads right in this machine's order once the module turned it.
  const auto& swapped = record.swappedResources[rsr];
  ASSERT_EQ(swapped.size(), 2u);
  const Bytes& thng = swapped[0].second;
  ASSERT_EQ(swapped[0].first, rtk::FourCC('t', 'h', 'n', 'g'));
  ASSERT_EQ(thng.size(), 44u);
  auto u32 = [](const Bytes& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  auto u16 = [](const Bytes& b, size_t at) {
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
  };
  EXPECT_EQ(u32(thng, 0), rtk::FourCC('R', 'T', 'A', 'S'));
  EXPECT_EQ(u32(thng, 4), kSessionChunk);
  EXPECT_EQ(u32(thng, 8), rtk::FourCC('Z', 'o', 'l', 't'));
  EXPECT_EQ(u32(thng, 20), rtk::FourCC('d', 'p', 'm', ' '));
  EXPECT_EQ(u16(thng, 24), 128);
  EXPECT_EQ(u32(thng, 26), rtk::FourCC('S', 'T', 'R', ' '));
  EXPECT_EQ(u16(thng, 30), 130);
  EXPECT_EQ(u32(thng, 32), rtk::FourCC('S', 'T', 'R', ' '));
  EXPECT_EQ(u16(thng, 36), 132);
  EXPECT_EQ(u32(thng, 38), rtk::FourCC('I', 'C', 'N', '#'));
  EXPECT_EQ(u16(thng, 42), 128);
  ASSERT_EQ(swapped[1].first, rtk::FourCC('c', 'f', 'r', 'g'));
  EXPECT_EQ(u32(swapped[1].second, 32), kSessionChunk);

  host_.Unload();
  record = TakeHostRecord();
  EXPECT_EQ(record.unregisteredFiles, std::vector<std::string>{rsr});
  EXPECT_EQ(dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded";
}

TEST_F(RtasModule, WithoutTheEngineTheLoadOpensItAndTheUnloadClosesIt) {
  ASSERT_TRUE(LoadModule(false));
  EXPECT_NE(host_.Group(), nullptr);
  EXPECT_EQ(TakeHostRecord().registeredFiles.size(), 1u);
  host_.Unload();
  EXPECT_EQ(TakeHostRecord().unregisteredFiles, std::vector<std::string>{ModulePath() + ".rsr"});
}

TEST_F(RtasModule, TracesGoToStandardErrorOnlyWhenItsOwnSwitchIsOn) {
  const std::string traced = TracedModuleCopy();
  UsePlugIn(TestPlugInPath("Good"));
  TestSupport::CaptureFd out(1);
  std::string errors;
  {
    TestSupport::CaptureFd err(2);
    ASSERT_TRUE(LoadModule(true, traced));
    ASSERT_TRUE(CreateInstance());
    instance_->Render(64);
    instance_->SaveChunk(kSessionChunk);
    instance_.reset();
    host_.Unload();
    errors = err.Text();
  }
  EXPECT_EQ(out.Text(), "");
  for (const char* line : {"QEditor: DLL_PROCESS_ATTACH\n", "CQ27Q0Process: construction\n",
                           "CQ27Q0Process: EffectInit\n", "CQ27Q0Process: RenderAudio\n",
                           "CQ27Q0Process: GetChunkSize()\n", "CQ27Q0Process: GetChunk()\n",
                           "CQ27Q0Process: destruction\n", "QEditor: DLL_PROCESS_DETACH\n"})
    EXPECT_NE(errors.find(line), std::string::npos) << line << " in\n" << errors;

  // The module beside no switch file says nothing.
  TestSupport::CaptureFd quiet(2);
  ASSERT_TRUE(LoadModule(true));
  ASSERT_TRUE(CreateInstance());
  instance_.reset();
  host_.Unload();
  EXPECT_EQ(quiet.Text(), "");
}

// --- Instances with the real plug-in ---

TEST_F(RtasModule, ThePlugInsParametersBecomeControlsWithTheirPagesAndTexts) {
  ASSERT_TRUE(LoadModule());
  ASSERT_TRUE(CreateInstance());
  ASSERT_EQ(Process().ControlCount(), kPlugInControls);
  EXPECT_EQ(Process().ControlId(1), rtk::FourCC('p', '0', '0', '1'));
  EXPECT_EQ(Process().ControlId(9), rtk::FourCC('p', '0', '0', '9'));
  EXPECT_EQ(Process().ControlId(10), rtk::FourCC('p', '0', '0', ':'));
  EXPECT_EQ(Process().ControlId(12), rtk::FourCC('p', '0', '0', '<'));
  EXPECT_STREQ(Process().ControlName(1), "CUTOFF\nCUTO");
  EXPECT_STREQ(Process().ControlName(12), "TEMPO\nTEMP");

  const uint32_t other = rtk::FourCC('A', 'n', 'y', ' ');
  EXPECT_EQ(Process().GetPageCount(rtk::kPageTableMackie, 8), 3);
  EXPECT_EQ(Process().GetPageCount(other, 8), 2);
  EXPECT_EQ(Process().GetPageCount(other, -1), -1);
  const struct {
    uint32_t type;
    int rows, page, position, control;
  } pages[] = {{rtk::kPageTableMackie, 8, 0, 0, 0}, {rtk::kPageTableMackie, 8, 0, 3, 0},
               {rtk::kPageTableMackie, 8, 0, 4, 1}, {rtk::kPageTableMackie, 8, 2, 7, 12},
               {other, 8, 1, 3, 12},                {other, 4, 0, 0, 1},
               {other, -1, 0, 0, -1}};
  for (const auto& p : pages)
    EXPECT_EQ(Process().GetPageControl(p.type, p.rows, p.page, p.position), p.control)
        << p.rows << " " << p.page << " " << p.position;
  EXPECT_TRUE(Process().HasPageTable(other));

  // The plug-in's own texts: tempo 40 to 240.
  char text[32];
  Process().GetValueText(12, ToControlValue(0.0), text, sizeof text);
  EXPECT_STREQ(text, "40");
  char tiny[2];
  Process().GetValueText(12, ToControlValue(1.0), tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "2") << "the buffer's size holds the terminator too";
  EXPECT_EQ(Process().TextToValue(12, "240"), ToControlValue(1.0));
}

// The module looks for the plug-in in the tree it lies in (the build tree has the
// installed layout), not where the program that loaded it lies.
TEST_F(RtasModule, WithoutTheVariableTheModuleFindsThePlugInOfItsOwnTree) {
  unsetenv(kCommonFilesEnvironment);
  ASSERT_TRUE(LoadModule());
  ASSERT_TRUE(CreateInstance());
  EXPECT_EQ(Process().ControlCount(), kPlugInControls);
  EXPECT_TRUE(TakeHostRecord().alerts.empty());
}

TEST_F(RtasModule, ControlsReachThePlugInAndIncrementsKeepTheHostsValue) {
  ASSERT_TRUE(LoadModule());
  ASSERT_TRUE(CreateInstance());
  constexpr int32_t kTempo = 12;
  const int32_t half = ToControlValue(0.5);
  Process().SetControlValue(kTempo, half);
  // The plug-in keeps whole steps: what it reports is the step nearest the host's value.
  EXPECT_NEAR(FromControlValue(Process().GetControlValue(kTempo)), 0.5, 1.0 / 200);

  // An increment adds to what the host set, not to the plug-in's rounded value.
  Process().IncrementControlValue(kTempo, 1000);
  EXPECT_EQ(instance_->ControlChanges()[kTempo], half + 1000);
  Process().SetControlValue(kTempo, std::numeric_limits<int32_t>::max() - 5);
  Process().IncrementControlValue(kTempo, 100);
  EXPECT_EQ(instance_->ControlChanges()[kTempo], std::numeric_limits<int32_t>::max()) << "saturates";
  Process().SetControlValue(kTempo, std::numeric_limits<int32_t>::min() + 5);
  Process().IncrementControlValue(kTempo, -100);
  EXPECT_EQ(instance_->ControlChanges()[kTempo], std::numeric_limits<int32_t>::min());
}

TEST_F(RtasModule, MidiFromTheNodeReachesTheInstrument) {
  AddInstrument();
  ASSERT_TRUE(LoadModule());
  ASSERT_TRUE(CreateInstance());
  ASSERT_GT(sim_->CountFunction(Q27Q0::ALLDUMPREQUEST), 0u) << "the plug-in connected";
  Process().MidiLogIn();
  EXPECT_EQ(instance_->MidiNode(), "Q70 1 mask 65535");

  const struct {
    const char* what;
    std::vector<TestInstance::Packet> packets;
    std::vector<Bytes> expected;
  } cases[] = {
      {"a note on", {TestInstance::MakePacket(0, {0x90, 0x3C, 0x64})}, {{0x90, 0x3C, 0x64}}},
      {"a clock inside a note on",
       {TestInstance::MakePacket(3, {0x90, 0x3D, 0xF8, 0x64})},
       {{0xF8}, {0x90, 0x3D, 0x64}}},
      {"running status over two packets",
       {TestInstance::MakePacket(0, {0x91, 0x3C, 0x64}), TestInstance::MakePacket(5, {0x3E, 0x64})},
       {{0x91, 0x3C, 0x64}, {0x91, 0x3E, 0x64}}},
      {"a packet's length beyond its six bytes",
       {TestInstance::Packet{0, {0x92, 0x40, 0x50, 0x92, 0x41, 0x51}, 40}},
       {{0x92, 0x40, 0x50}, {0x92, 0x41, 0x51}}},
  };
  for (const auto& c : cases) {
    sim_->ClearReceived();
    std::thread audio([&] { instance_->Render(256, c.packets); });
    audio.join();
    Process().Idle();
    ASSERT_TRUE(sim_->WaitFor(
        [&](const std::vector<Bytes>& all) {
          std::vector<Bytes> shorts;
          for (const Bytes& m : all)
            if (!m.empty() && m[0] != 0xF0) shorts.push_back(m);
          return shorts == c.expected;
        },
        5000))
        << c.what;
  }
  Process().MidiLogOut();
  EXPECT_EQ(instance_->MidiNode(), "");
}

TEST_F(RtasModule, TheSessionChunkRestoresThePlugInExactly) {
  AddInstrument();
  ASSERT_TRUE(LoadModule());
  ASSERT_TRUE(CreateInstance());
  const Bytes saved = instance_->SaveChunk(kSessionChunk);
  ASSERT_GT(saved.size(), rtk::kChunkHeaderSize + 1000);
  uint32_t size = 0;
  std::memcpy(&size, saved.data(), sizeof size);
  EXPECT_EQ(size, saved.size());
  EXPECT_TRUE(Process().CompareChunk(kSessionChunk, saved.data(), static_cast<int32_t>(saved.size())));
  const Bytes programs = sim_->Block(kProgramOffset, kAllPrograms);

  // The session reopened against an instrument whose sounds changed meanwhile.
  instance_.reset();
  sim_->FillPattern(4242);
  ASSERT_TRUE(CreateInstance());
  ASSERT_NE(instance_->SaveChunk(kSessionChunk), saved);
  ASSERT_TRUE(instance_->LoadChunk(kSessionChunk, saved));
  EXPECT_EQ(instance_->SaveChunk(kSessionChunk), saved);
  EXPECT_EQ(sim_->Block(kProgramOffset, kAllPrograms), programs) << "the session's sounds are back in the instrument";
  EXPECT_EQ(instance_->ControlChanges().size(), static_cast<size_t>(kPlugInControls)) << "the controls follow";
  // A host that does not ask the size first still gets the whole state.
  Bytes direct(saved.size());
  ASSERT_TRUE(Process().GetChunk(kSessionChunk, direct.data(), static_cast<int32_t>(direct.size())));
  EXPECT_EQ(direct, saved);

  // A chunk of no more than its header leaves the plug-in alone.
  const Bytes header(saved.begin(), saved.begin() + rtk::kChunkHeaderSize);
  ASSERT_TRUE(instance_->LoadChunk(kSessionChunk, header));
  EXPECT_EQ(instance_->SaveChunk(kSessionChunk), saved);
  // Chunks the module does not know are the kit's: none.
  EXPECT_EQ(Process().GetChunkSize(rtk::FourCC('N', 'o', 'n', 'e')), 0);
}

// --- Faults ---

TEST_F(RtasModule, WithoutThePlugInAnInstanceRunsEmptyAndSaysNothing) {
  UsePlugIn("");
  ASSERT_TRUE(LoadModule());
  ASSERT_TRUE(CreateInstance());
  EXPECT_EQ(Process().ControlCount(), 0);
  EXPECT_TRUE(TakeHostRecord().alerts.empty());
  // The host's outputs (filled with 1.0 before the block) come back silent, never stale.
  for (const auto& channel : instance_->Render(64))
    EXPECT_EQ(std::count(channel.begin(), channel.end(), 0.0f), 64) << "nothing rendered, silence written";
  const Bytes chunk = instance_->SaveChunk(kSessionChunk);
  ASSERT_EQ(chunk.size(), rtk::kChunkHeaderSize);
  uint32_t size = 0;
  std::memcpy(&size, chunk.data(), sizeof size);
  EXPECT_EQ(size, rtk::kChunkHeaderSize);
  EXPECT_EQ(Process().GetViewRect().right, 0);
}

TEST_F(RtasModule, APlugInTheLoaderRefusesGivesTheActivationMessage) {
  for (const char* variant : {"BadMagic", "BadIdentify", "NullEffect", "NoMain"}) {
    SCOPED_TRACE(variant);
    TearDown();
    SetUp();
    UsePlugIn(TestPlugInPath(variant));
    ASSERT_TRUE(LoadModule());
    ASSERT_TRUE(CreateInstance());
    EXPECT_EQ(Process().ControlCount(), 0);
    const auto alerts = TakeHostRecord().alerts;
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].first, "");
    EXPECT_EQ(alerts[0].second, kActivationFailed);
    instance_->Render(64);
  }
}

TEST_F(RtasModule, ASecondInstanceInTheProcessHasNoHostSlot) {
  UsePlugIn(TestPlugInPath("Good"));
  ASSERT_TRUE(LoadModule());
  ASSERT_TRUE(CreateInstance());
  EXPECT_EQ(Process().ControlCount(), 2);
  TestInstance second(kSampleRate, 2, 2);
  ASSERT_TRUE(second.Create(*host_.Group()));
  EXPECT_EQ(second.Process()->ControlCount(), 0);
  for (const auto& channel : second.Render(64)) EXPECT_EQ(std::count(channel.begin(), channel.end(), 0.0f), 64);
  const auto alerts = TakeHostRecord().alerts;
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].second, kActivationFailed);
  second.Release();
  // The first keeps its plug-in: the test plug-in passes its input on at the first
  // parameter's gain.
  EXPECT_EQ(instance_->Render(64)[0][5], 0.5f);
}

TEST_F(RtasModule, ConversionsThePlugInRefusesFallBackToNumbers) {
  UsePlugIn(TestPlugInPath("Good"));
  ASSERT_TRUE(LoadModule());
  ASSERT_TRUE(CreateInstance(0, 1));
  char text[16];
  Process().GetValueText(1, ToControlValue(0.25), text, sizeof text);
  EXPECT_STREQ(text, "0.25");
  EXPECT_EQ(Process().TextToValue(1, "abc"), ToControlValue(0.0));
  EXPECT_EQ(Process().TextToValue(1, ""), ToControlValue(0.0));
  EXPECT_EQ(Process().TextToValue(1, "0.5"), ToControlValue(0.5));
  // No host inputs: the plug-in reads its stand-in buffers, which are silent, for a block
  // longer than they were made for.
  const auto out = instance_->Render(100);
  ASSERT_EQ(out.size(), 1u);
  for (float sample : out[0]) ASSERT_EQ(sample, 0.0f);
}

// --- Unloading ---

TEST_F(RtasModule, TenLoadsAndUnloadsLeaveNothingBehind) {
  AddInstrument();
  ProcessCounts before;
  for (int cycle = 0; cycle < 10; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_TRUE(LoadModule(cycle % 2 == 0));
    ASSERT_TRUE(CreateInstance());
    ASSERT_EQ(Process().ControlCount(), kPlugInControls);
    Process().MidiLogIn();
    std::thread audio([&] { instance_->Render(128, {TestInstance::MakePacket(0, {0x90, 0x3C, 0x64})}); });
    audio.join();
    Process().Idle();
    EXPECT_FALSE(instance_->SaveChunk(kSessionChunk).empty());
    Process().MidiLogOut();
    instance_.reset();
    host_.Unload();
    EXPECT_EQ(dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    // The first cycle loads the plug-in for good and makes what stays for the process.
    if (cycle == 1) before = CountProcess();
    if (cycle > 1) {
      const ProcessCounts now = SettleTo(before);
      EXPECT_EQ(now.files, before.files);
      EXPECT_EQ(now.threads, before.threads);
    }
  }
}

}  // namespace
}  // namespace RtasTest
