#pragma once
// A small RTAS host for tests: it loads a module library, opens it as the audio engine
// does (through the engine library's hand-over when the test loaded that, else the
// module opened itself while loading), reaches the module's group through the kit's
// interface and drives instances as a digital audio workstation would: MIDI packets,
// blocks of audio, controls, session chunks, the view in a port of its own window.
// Everything the module tells the host is recorded.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rtas/kit/RtkInterface.h"

namespace RtasTest {

using Bytes = std::vector<uint8_t>;

// The host's view of one instance.
class TestInstance final : public rtk::IInstanceHost {
 public:
  TestInstance(double sampleRate, int inputs, int outputs) : sampleRate_(sampleRate), inputs_(inputs), outputs_(outputs) {}
  ~TestInstance();

  bool Create(rtk::IPlugInGroup& group, int type = 0);
  void Release();
  rtk::IProcess* Process() const { return process_; }

  // One block of frames with these MIDI packets (time, bytes); the outputs answered.
  struct Packet {
    uint32_t time;
    Bytes bytes;
    uint16_t length;  // as written into the packet; the bytes' count when 0xFFFF
  };
  std::vector<std::vector<float>> Render(int frames, const std::vector<Packet>& packets = {},
                                         uint32_t samplePosition = 0);
  static Packet MakePacket(uint32_t time, Bytes bytes) {
    const auto n = static_cast<uint16_t>(bytes.size());
    return Packet{time, std::move(bytes), n};
  }

  // The session chunk of the module as the host saves it; empty when it gives none.
  Bytes SaveChunk(uint32_t id);
  bool LoadChunk(uint32_t id, const Bytes& bytes);

  // IInstanceHost
  double SampleRate() override { return sampleRate_; }
  int32_t InputCount() override { return inputs_; }
  int32_t OutputCount() override { return outputs_; }
  void ControlChanged(int32_t control, int32_t value) override;
  bool TouchControl(int32_t control, bool touched) override;
  bool TempoAndMeter(double* tempo, int32_t* numerator, int32_t* denominator) override;
  bool RegisterMidiNode(const char* name, uint16_t channelMask) override;
  void UnregisterMidiNode() override;

  // What the module told the host.
  std::map<int32_t, int32_t> ControlChanges() const;
  std::vector<std::string> Touches() const;
  std::string MidiNode() const;

  // Answers.
  bool hasTempoSource = false;
  double tempo = 0;  // 0: the source gives none
  bool acceptTouches = true;

 private:
  double sampleRate_;
  int inputs_, outputs_;
  rtk::IProcess* process_ = nullptr;
  mutable std::mutex lock_;
  std::map<int32_t, int32_t> changes_;
  std::vector<std::string> touches_;
  std::string node_;
};

class RtasTestHost {
 public:
  ~RtasTestHost() { Unload(); }

  // Loads the module (with the engine library first when withEngine) and opens it;
  // false, with Error(), when something is missing.
  bool Load(const std::string& modulePath, bool withEngine = true);
  // Closes the module as the engine does and unloads it (and the engine).
  void Unload();
  const std::string& Error() const { return error_; }
  rtk::IPlugInGroup* Group() const;
  void* Library() const { return library_; }
  int16_t OpenResult() const { return openResult_; }

 private:
  void* engine_ = nullptr;
  void* library_ = nullptr;
  const rtk::ModuleDescriptor* descriptor_ = nullptr;
  int16_t (*close_)() = nullptr;
  int16_t openResult_ = 0;
  std::string error_;
};

// What the host's resource manager and alert saw, for every module of the process.
struct HostRecord {
  std::vector<std::string> registeredFiles;    // in order of registration
  std::vector<std::string> unregisteredFiles;  // in order
  std::vector<std::pair<std::string, std::string>> alerts;  // caption, text
  // The resources of each registered file, turned to native order by the module.
  std::map<std::string, std::vector<std::pair<uint32_t, Bytes>>> swappedResources;
};
HostRecord TakeHostRecord();

// The test program's engine library.
std::string FakeEnginePath();

}  // namespace RtasTest
