// The loader the two hosts share, against test plug-ins that are right and ones that
// are not.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vsthost/LibraryFile.h"
#include "vsthost/VSTHostImpl.h"
#include "vsthost/VstPlugInModule.h"
#include "base/Clock.h"
#include "tests/vst/TestPlugins.h"

namespace {

using VstTests::TestPluginPath;

bool LibraryIsLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

std::string Query(CVstPlugInModule& module, VstInt32 query) {
  std::vector<char> text(kQueryTextSize, '\0');
  module.Dispatch(effVendorSpecific, query, 0, text.data());
  return text.data();
}

class VstPlugInModuleTest : public ::testing::Test {
 protected:
  CVSTHostImpl host;  // answers the plug-in's version question with 2300
};

TEST_F(VstPlugInModuleTest, LoadsChecksAndOpensInOrder) {
  CVstPlugInModule module;
  ASSERT_TRUE(module.Load(host.GetCallback(), TestPluginPath("Good").c_str(), "main", 44100.0f, 441));
  EXPECT_TRUE(module.IsOpened());
  ASSERT_NE(module.GetEffect(), nullptr);
  EXPECT_EQ(Query(module, kQueryOpcodeLog), "22,10,11,0") << "identify, sample rate, block size, open";
  EXPECT_EQ(module.Dispatch(effVendorSpecific, kQuerySampleRate), 44100);
  EXPECT_EQ(module.Dispatch(effVendorSpecific, kQueryBlockSize), 441);
  EXPECT_EQ(module.GetParamName(0), "Gain");
  EXPECT_EQ(module.GetParamName(5), "");
  module.MainsChanged(true);
  module.EditIdle();
  module.EditClose();
  module.MainsChanged(false);
  EXPECT_EQ(Query(module, kQueryOpcodeLog), "22,10,11,0,8,8,12,19,15,12");
  module.Close();
  EXPECT_EQ(module.GetEffect(), nullptr);
  EXPECT_FALSE(module.IsOpened());
  EXPECT_FALSE(LibraryIsLoaded(TestPluginPath("Good")));
  module.Close();  // again: nothing happens
  EXPECT_EQ(module.Dispatch(effIdentify), 0) << "no effect, no answer";
}

TEST_F(VstPlugInModuleTest, RefusesWhatIsNoPlugInAndKeepsNothing) {
  const struct Case {
    const char* variant;
    const char* entry;
  } cases[] = {
      {"Missing", "main"},        // the library cannot be loaded
      {"NoMain", "main"},         // entry point missing
      {"Good", "nosuchentry"},    // entry point missing
      {"NullEffect", "main"},     // the entry point answers null
      {"NullDispatcher", "main"},
      {"BadMagic", "main"},
      {"BadIdentify", "main"},
  };
  for (const auto& c : cases) {
    CVstPlugInModule module;
    const std::string path = TestPluginPath(c.variant);
    EXPECT_FALSE(module.Load(host.GetCallback(), path.c_str(), c.entry, 44100.0f, 441)) << c.variant;
    EXPECT_EQ(module.GetEffect(), nullptr) << c.variant;
    EXPECT_FALSE(module.IsOpened()) << c.variant;
    EXPECT_FALSE(LibraryIsLoaded(path)) << c.variant << ": the library is freed";
  }
}

TEST_F(VstPlugInModuleTest, EmptyOrNoPathOrNoCallbackFailsBeforeAnythingIsLoaded) {
  CVstPlugInModule module;
  EXPECT_FALSE(module.Load(host.GetCallback(), nullptr, "main", 44100.0f, 441));
  // dlopen("") would hand out the test program itself, whose main is no plug-in.
  EXPECT_FALSE(module.Load(host.GetCallback(), "", "main", 44100.0f, 441));
  EXPECT_FALSE(module.Load(nullptr, TestPluginPath("Good").c_str(), "main", 44100.0f, 441));
  EXPECT_FALSE(LibraryIsLoaded(TestPluginPath("Good")));
}

// Damaged library files are refused with the reason before the loader sees them: the
// loader maps a truncated library and the process dies of a bus error when it is touched.
TEST_F(VstPlugInModuleTest, ADamagedLibraryFileIsRefusedWithItsReasonBeforeLoading) {
  std::ifstream in(TestPluginPath("Good"), std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 4096u);
  const std::string dir = ::testing::TempDir();
  const struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"truncated in its segments", good.substr(0, good.size() / 2), "is damaged or incomplete"},
      {"only its header", good.substr(0, 64), "is damaged or incomplete"},
      {"cut inside the header", good.substr(0, 20), "is damaged or incomplete (no ELF header)"},
      {"last byte missing", good.substr(0, good.size() - 1), "is damaged or incomplete"},
      {"no ELF file", std::string(8192, 'x'), "is no library"},
      {"empty", std::string(), "is damaged or incomplete"},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "q27-damaged-" + std::to_string(&c - cases) + ".so";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    CVstPlugInModule module;
    EXPECT_FALSE(module.Load(host.GetCallback(), path.c_str(), "main", 44100.0f, 441)) << c.name;
    EXPECT_EQ(module.Failure().rfind(path + " ", 0), 0u) << c.name << ": " << module.Failure();
    EXPECT_NE(module.Failure().find(c.reason), std::string::npos) << c.name << ": " << module.Failure();
    EXPECT_FALSE(LibraryIsLoaded(path)) << c.name;
    std::remove(path.c_str());
  }
  std::string why;
  EXPECT_TRUE(CheckLibraryFile(TestPluginPath("Good"), &why)) << why;
  CVstPlugInModule module;
  EXPECT_FALSE(module.Load(host.GetCallback(), (dir + "q27-no-such.so").c_str(), "main", 44100.0f, 441));
  EXPECT_NE(module.Failure().find("cannot be opened"), std::string::npos) << module.Failure();
}

TEST_F(VstPlugInModuleTest, LoadingAgainClosesTheFirstPlugIn) {
  CVstPlugInModule module;
  ASSERT_TRUE(module.Load(host.GetCallback(), TestPluginPath("Good").c_str(), "main", 44100.0f, 441));
  AEffect* first = module.GetEffect();
  EXPECT_FALSE(module.Load(host.GetCallback(), TestPluginPath("BadMagic").c_str(), "main", 44100.0f, 441));
  EXPECT_FALSE(LibraryIsLoaded(TestPluginPath("Good"))) << "closed and freed before the second load";
  ASSERT_TRUE(module.Load(host.GetCallback(), TestPluginPath("Good").c_str(), "main", 48000.0f, 64));
  EXPECT_NE(module.GetEffect(), nullptr);
  (void)first;
}

TEST_F(VstPlugInModuleTest, MidiAndSystemExclusiveArriveAsOneEventEach) {
  CVstPlugInModule module;
  ASSERT_TRUE(module.Load(host.GetCallback(), TestPluginPath("Good").c_str(), "main", 44100.0f, 32));
  const unsigned char noteOn[] = {0x90, 0x40, 0x7F};
  const unsigned char programChange[] = {0xC0, 0x05, 0x66};
  const unsigned char clock[] = {0xF8};
  EXPECT_EQ(module.SendMidiEvent(3, noteOn, 3), 1);
  EXPECT_EQ(module.SendMidiEvent(4, programChange, 2), 1) << "the third byte is not sent";
  EXPECT_EQ(module.SendMidiEvent(5, clock, 1), 1);
  const char sysex[] = {'\xF0', 0x42, 0x30, 0x00, '\xF7'};
  EXPECT_EQ(module.SendSysexEvent(6, sysex, 5), 1);
  std::vector<char> text(kQueryTextSize, '\0');
  module.Dispatch(effVendorSpecific, kQueryMidiLog, 0, text.data());
  EXPECT_STREQ(text.data(), "3:90407F 4:C00500 5:F80000 6:sysex5");
}

TEST(GetSystemNanoSeconds, IsTheMillisecondClockInNanoseconds) {
  Ufw::SimulatedClock clock(123456);
  Ufw::ScopedProcessClock scope(clock);
  EXPECT_EQ(GetSystemNanoSeconds(), 123456.0 * 1e6);
}

}  // namespace
