#include "tests/rtas/RtasFixture.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>

#include "vst/InstanceMutex.h"
#include "vsthost/PlugInPath.h"
#include "synth/image/DataImageLayout.h"
#include "synth/sections/SetupSection.h"
#include "base/Preferences.h"
#include "tests/support/LentMIDIPorts.h"

namespace RtasTest {

namespace fs = std::filesystem;

std::string ModulePath() { return RTAS_MODULE_PATH; }
std::string TestPlugInPath(const char* variant) {
  std::string name = "Q27 Test Plug-In ";
  name += variant;
  name += ".so";
  return (fs::path(VST_TEST_PLUGIN_DIR) / name).string();
}

namespace {
size_t CountEntries(const char* folder) {
  size_t n = 0;
  if (DIR* d = opendir(folder)) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}
}  // namespace

ProcessCounts CountProcess() { return {CountEntries("/proc/self/fd"), CountEntries("/proc/self/task")}; }

ProcessCounts SettleTo(const ProcessCounts& before) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  ProcessCounts now = CountProcess();
  while (!(now == before) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    now = CountProcess();
  }
  return now;
}

namespace {
std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}
}  // namespace

void RtasFixture::SetUp() {
  char pattern[] = "/tmp/q27-rtas-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  setenv(kCommonFilesEnvironment, Q27_BUILD_COMMON_FILES, 1);
  setenv(kInstanceScopeEnvironment, (TestName() + "." + std::to_string(getpid())).c_str(), 1);
  TakeHostRecord();
}

void RtasFixture::TearDown() {
  instance_.reset();
  host_.Unload();
  sim_.reset();
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

void RtasFixture::UsePlugIn(const std::string& library) {
  const fs::path common = fs::path(dir_) / "common";
  const fs::path plugIn = common / kVstLibraryRelativePath;
  fs::create_directories(plugIn.parent_path());
  if (!library.empty()) fs::create_symlink(library, plugIn);
  setenv(kCommonFilesEnvironment, common.c_str(), 1);
}

void RtasFixture::AddInstrument(int mode) {
  sim_ = std::make_unique<TestSupport::CSimulatedInstrument>(TestName(), Q27Q0::kModelQ70, kGlobalChannel);
  sim_->mode = static_cast<uint8_t>(mode);
  const std::string port = sim_->Name().substr(0, 31);
  CUfwPreferences prefs(dir_);
  ASSERT_TRUE(prefs.Open(Q27Q0::CSetupSectionImpl::PreferencesKey(Q27Q0::kModelQ70)));
  prefs.WriteString("MIDIInName", port.c_str());
  prefs.WriteString("MIDIOutName", port.c_str());
}

std::string RtasFixture::TracedModuleCopy() {
  const fs::path folder = fs::path(dir_) / "traced";
  fs::create_directories(folder);
  const fs::path copy = folder / fs::path(ModulePath()).filename();
  fs::copy_file(ModulePath(), copy, fs::copy_options::overwrite_existing);
  std::ofstream(folder / "Q70 Plug-In Editor.ini") << "[TRACE]\nenable=2\n";
  return copy.string();
}

bool RtasFixture::LoadModule(bool withEngine, const std::string& path) {
  if (host_.Load(path, withEngine)) return true;
  ADD_FAILURE() << host_.Error();
  return false;
}

bool RtasFixture::CreateInstance(int inputs, int outputs) {
  instance_.reset();
  instance_ = std::make_unique<TestInstance>(kSampleRate, inputs, outputs);
  rtk::IPlugInGroup* group = host_.Group();
  return group && instance_->Create(*group);
}

}  // namespace RtasTest
