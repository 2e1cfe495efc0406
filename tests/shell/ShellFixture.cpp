#include "tests/shell/ShellFixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

#include "vst/InstanceMutex.h"
#include "vsthost/PlugInPath.h"
#include "synth/image/DataImageLayout.h"
#include "synth/sections/SetupSection.h"
#include "synth/link/SysExMessages.h"
#include "synth/files/FileIO.h"
#include "base/Preferences.h"
#include "tests/support/LentMIDIPorts.h"

namespace ShellTest {

std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

std::string PluginPath() { return GetCommonFilesPath(kVstLibraryRelativePath); }

int FileTypeOf(const Bytes& chunk) {
  std::vector<uint8_t> image(Q27Q0::kImageSize, 0);
  Q27Q0::FileRequest request;
  request.image = image.data();
  std::istringstream is(std::string(chunk.begin(), chunk.end()));
  return Q27Q0::FileIO::Load(is, Q27Q0::kModelQ70, &request) ? request.type : -1;
}

bool WaitFor(const std::function<bool()>& pred, uint32_t timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void ShellFixture::SetUp() {
  char pattern[] = "/tmp/q27-shell-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  home_ = pattern;
  // The test program's own process: its environment is the plug-in's.
  setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
  // The plug-in's questions need a display; without one they answer as closed at once.
  // A test that wants to see them starts an X server of its own.
  unsetenv("DISPLAY");
  setenv(kCommonFilesEnvironment, Q27_BUILD_COMMON_FILES, 1);
  setenv(kInstanceScopeEnvironment, (TestName() + "." + std::to_string(getpid())).c_str(), 1);
  ASSERT_FALSE(PluginPath().empty()) << "the plug-in library is not in " << Q27_BUILD_COMMON_FILES;
}

void ShellFixture::TearDown() {
  host_.Close();
  sim_.reset();
  std::filesystem::remove_all(home_);
}

void ShellFixture::StoreSetting(const char* name, int value) {
  CUfwPreferences prefs(home_);
  ASSERT_TRUE(prefs.Open(Q27Q0::CSetupSectionImpl::PreferencesKey(Q27Q0::kModelQ70)));
  prefs.WriteInt(name, value);
}

void ShellFixture::StoreSetting(const char* name, const std::string& text) {
  CUfwPreferences prefs(home_);
  ASSERT_TRUE(prefs.Open(Q27Q0::CSetupSectionImpl::PreferencesKey(Q27Q0::kModelQ70)));
  prefs.WriteString(name, text.c_str());
}

void ShellFixture::AddInstrument(int mode, const std::string& nameSuffix) {
  sim_.reset();
  sim_ = std::make_unique<TestSupport::CSimulatedInstrument>(nameSuffix + TestName(), Q27Q0::kModelQ70, kGlobalChannel);
  sim_->mode = static_cast<uint8_t>(mode);
  const std::string port = sim_->Name().substr(0, 31);
  StoreSetting("MIDIInName", port);
  StoreSetting("MIDIOutName", port);
}

void ShellFixture::LoadAndStart(float sampleRate) {
  ASSERT_TRUE(host_.Load(PluginPath())) << host_.Error();
  host_.Start(sampleRate);
  // The idle call the resume asked for: the plug-in is made in it and takes the
  // instrument.
  host_.Dispatch(effIdle);
}

bool ShellFixture::LoadAndConnect(int mode) {
  AddInstrument(mode);
  LoadAndStart();
  // The connection ran inside that idle call; by now the instrument sent everything.
  return sim_->CountFunction(Q27Q0::ALLDUMPREQUEST) > 0;
}

std::vector<std::vector<float>> ShellFixture::Block(VstInt32 frames) {
  std::vector<std::vector<float>> out;
  std::thread audio([&] { out = host_.ProcessReplacing(frames); });
  audio.join();
  host_.EditIdle();
  return out;
}

void ShellFixture::AudioBlockWith(const std::vector<Bytes>& messages, const std::vector<VstInt32>& deltaFrames) {
  std::vector<VstMidiEvent> events(messages.size());
  std::vector<VstEvent*> list;
  for (size_t i = 0; i < messages.size(); ++i) {
    VstMidiEvent& e = events[i];
    e.type = kVstMidiType;
    e.byteSize = sizeof e - 2 * sizeof(VstInt32);
    e.deltaFrames = i < deltaFrames.size() ? deltaFrames[i] : 0;
    for (size_t b = 0; b < messages[i].size() && b < 3; ++b) e.midiData[b] = static_cast<char>(messages[i][b]);
    list.push_back(reinterpret_cast<VstEvent*>(&e));
  }
  // The block is long enough for every event.
  VstInt32 frames = 512;
  for (VstInt32 d : deltaFrames) frames = std::max(frames, d + 1);
  std::thread audio([&] {
    host_.SendEvents(list);
    host_.ProcessReplacing(frames);
  });
  audio.join();
}

void ShellFixture::BlockWith(const std::vector<Bytes>& messages, const std::vector<VstInt32>& deltaFrames) {
  AudioBlockWith(messages, deltaFrames);
  host_.EditIdle();
}

std::vector<Bytes> ShellFixture::ShortReceived() {
  std::vector<Bytes> out;
  for (Bytes& m : sim_->Received())
    if (!m.empty() && m[0] != 0xF0) out.push_back(std::move(m));
  return out;
}

size_t ShellFixture::CountReceived(const Bytes& message) {
  const auto all = sim_->Received();
  return static_cast<size_t>(std::count(all.begin(), all.end(), message));
}

bool ShellFixture::WaitForMessage(const Bytes& message, size_t count, uint32_t timeoutMs) {
  return sim_->WaitFor(
      [&](const std::vector<Bytes>& all) { return static_cast<size_t>(std::count(all.begin(), all.end(), message)) >= count; },
      timeoutMs);
}

}  // namespace ShellTest
