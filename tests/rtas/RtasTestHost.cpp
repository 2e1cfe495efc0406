#include "tests/rtas/RtasTestHost.h"

#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "rtas/kit/ResourceFile.h"

namespace RtasTest {

namespace {
std::mutex g_recordLock;
HostRecord g_record;

using Swap = int32_t (*)(uint32_t, void*);
}  // namespace

HostRecord TakeHostRecord() {
  std::lock_guard<std::mutex> hold(g_recordLock);
  HostRecord out = std::move(g_record);
  g_record = HostRecord{};
  return out;
}

std::string FakeEnginePath() { return FAKE_ENGINE_PATH; }

}  // namespace RtasTest

// The host's resource manager and alert, found by name by the modules it loads.
extern "C" __attribute__((visibility("default"), used)) int32_t DigiExt_RegisterResourceFile(const char* path,
                                                                                            RtasTest::Swap swap) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto resources = rtk::ReadResourceFile(bytes);
  if (!resources) return 0;
  std::vector<std::pair<uint32_t, RtasTest::Bytes>> swapped;
  for (rtk::Resource& r : *resources) {
    if (swap) swap(r.type, r.data.data());
    swapped.emplace_back(r.type, std::move(r.data));
  }
  std::lock_guard<std::mutex> hold(RtasTest::g_recordLock);
  RtasTest::g_record.registeredFiles.push_back(path);
  RtasTest::g_record.swappedResources[path] = std::move(swapped);
  return 1;
}

extern "C" __attribute__((visibility("default"), used)) int32_t DigiExt_UnregisterResourceFile(const char* path) {
  std::lock_guard<std::mutex> hold(RtasTest::g_recordLock);
  RtasTest::g_record.unregisteredFiles.push_back(path);
  return 1;
}

extern "C" __attribute__((visibility("default"), used)) void DigiExt_ShowAlert(const char* caption, const char* text) {
  std::lock_guard<std::mutex> hold(RtasTest::g_recordLock);
  RtasTest::g_record.alerts.emplace_back(caption, text);
}

namespace RtasTest {

// --- TestInstance ---

TestInstance::~TestInstance() { Release(); }

bool TestInstance::Create(rtk::IPlugInGroup& group, int type) {
  Release();
  process_ = group.CreateProcess(type, this);
  return process_ != nullptr;
}

void TestInstance::Release() {
  if (process_) process_->Release();
  process_ = nullptr;
}

std::vector<std::vector<float>> TestInstance::Render(int frames, const std::vector<Packet>& packets,
                                                     uint32_t samplePosition) {
  std::vector<std::vector<float>> in(static_cast<size_t>(inputs_), std::vector<float>(static_cast<size_t>(frames), 0.5f));
  std::vector<std::vector<float>> out(static_cast<size_t>(outputs_),
                                      std::vector<float>(static_cast<size_t>(frames), 1.0f));
  std::vector<float*> inPointers, outPointers;
  for (auto& b : in) inPointers.push_back(b.data());
  for (auto& b : out) outPointers.push_back(b.data());
  Bytes packetBytes(packets.size() * rtk::kMidiPacketSize, 0);
  for (size_t i = 0; i < packets.size(); ++i) {
    uint8_t* p = packetBytes.data() + i * rtk::kMidiPacketSize;
    const uint16_t length = packets[i].length;
    std::memcpy(p + rtk::kMidiPacketTimeOffset, &packets[i].time, sizeof packets[i].time);
    std::memcpy(p + rtk::kMidiPacketLengthOffset, &length, sizeof length);
    std::memcpy(p + rtk::kMidiPacketDataOffset, packets[i].bytes.data(),
                std::min(packets[i].bytes.size(), rtk::kMidiPacketMaxData));
  }
  process_->Render(inPointers.data(), inputs_, outPointers.data(), outputs_, frames, samplePosition,
                   packetBytes.data(), static_cast<int32_t>(packets.size()));
  return out;
}

Bytes TestInstance::SaveChunk(uint32_t id) {
  const int32_t size = process_->GetChunkSize(id);
  if (size <= 0) return {};
  Bytes bytes(static_cast<size_t>(size));
  if (!process_->GetChunk(id, bytes.data(), size)) return {};
  return bytes;
}

bool TestInstance::LoadChunk(uint32_t id, const Bytes& bytes) {
  return process_->SetChunk(id, bytes.data(), static_cast<int32_t>(bytes.size()));
}

void TestInstance::ControlChanged(int32_t control, int32_t value) {
  std::lock_guard<std::mutex> hold(lock_);
  changes_[control] = value;
}

bool TestInstance::TouchControl(int32_t control, bool touched) {
  std::lock_guard<std::mutex> hold(lock_);
  touches_.push_back((touched ? "touch " : "release ") + std::to_string(control));
  return acceptTouches;
}

bool TestInstance::TempoAndMeter(double* tempoOut, int32_t*, int32_t*) {
  if (!hasTempoSource) return false;
  if (tempo > 0) *tempoOut = tempo;
  return true;
}

bool TestInstance::RegisterMidiNode(const char* name, uint16_t channelMask) {
  std::lock_guard<std::mutex> hold(lock_);
  node_ = std::string(name) + " mask " + std::to_string(channelMask);
  return true;
}

void TestInstance::UnregisterMidiNode() {
  std::lock_guard<std::mutex> hold(lock_);
  node_.clear();
}

std::map<int32_t, int32_t> TestInstance::ControlChanges() const {
  std::lock_guard<std::mutex> hold(lock_);
  return changes_;
}

std::vector<std::string> TestInstance::Touches() const {
  std::lock_guard<std::mutex> hold(lock_);
  return touches_;
}

std::string TestInstance::MidiNode() const {
  std::lock_guard<std::mutex> hold(lock_);
  return node_;
}

// --- RtasTestHost ---

bool RtasTestHost::Load(const std::string& modulePath, bool withEngine) {
  Unload();
  error_.clear();
  if (withEngine) {
    engine_ = dlopen(FakeEnginePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!engine_) {
      error_ = std::string("engine: ") + dlerror();
      return false;
    }
    // No module handed anything over yet.
    auto set = reinterpret_cast<void (*)(int16_t (*)(), int16_t (*)())>(dlsym(engine_, "SetPlugInOpenAndCloseProcs"));
    set(nullptr, nullptr);
  }
  library_ = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    error_ = std::string("module: ") + dlerror();
    Unload();
    return false;
  }
  auto getDescriptor = reinterpret_cast<const void* (*)(uint32_t)>(dlsym(library_, "_PI_GetRoutineDescriptor"));
  descriptor_ = getDescriptor ? static_cast<const rtk::ModuleDescriptor*>(getDescriptor(rtk::kRtkDescriptorSelector))
                              : nullptr;
  if (!descriptor_ || descriptor_->version != rtk::kRtkInterfaceVersion) {
    error_ = "no kit interface";
    Unload();
    return false;
  }
  if (engine_) {
    int16_t (*open)() = nullptr;
    auto taken = reinterpret_cast<void (*)(int16_t (**)(), int16_t (**)())>(dlsym(engine_, "FakeDaeTakenProcs"));
    taken(&open, &close_);
    if (!open || !close_) {
      error_ = "the module handed over no open and close procedures";
      Unload();
      return false;
    }
    openResult_ = open();
    if (openResult_ != 0) {
      error_ = "open answered " + std::to_string(openResult_);
      return false;
    }
  }
  return true;
}

void RtasTestHost::Unload() {
  if (close_) close_();
  close_ = nullptr;
  descriptor_ = nullptr;
  if (library_) dlclose(library_);
  library_ = nullptr;
  if (engine_) dlclose(engine_);
  engine_ = nullptr;
}

rtk::IPlugInGroup* RtasTestHost::Group() const { return descriptor_ ? descriptor_->getGroup() : nullptr; }

}  // namespace RtasTest
