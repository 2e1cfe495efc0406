#pragma once
// A receiver of what the link decodes, standing in for the remote synth in link tests:
// it keeps its own data image, writes dumps into it (refusing wrong sizes as the remote
// synth does) and records every call.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "synth/link/IRemoteMIDI.h"

namespace TestSupport {

class CRecordingReceiver final : public Q27Q0::IRemoteMIDICallback {
 public:
  explicit CRecordingReceiver(int model);

  std::vector<uint8_t> Image();
  std::vector<std::string> Calls();
  // Waits (at most timeoutMs) for a call that starts with prefix; pump runs while waiting.
  bool WaitForCall(const std::string& prefix, uint32_t timeoutMs = 5000, const std::function<void()>& pump = {});

  Q27Q0::RemoteResult OnRcvMIDIMessage(Q27Q0::IRemoteMIDI*, uint64_t, const uint8_t* bytes, uint32_t length) override;
  Q27Q0::RemoteResult OnRcvProgramChange(Q27Q0::IRemoteMIDI*, int bank, int number) override;
  Q27Q0::RemoteResult OnRcvModeAndState(Q27Q0::IRemoteMIDI*, const Q27Q0::ModeData* data) override;
  Q27Q0::RemoteResult OnRcvCurProgDump(Q27Q0::IRemoteMIDI*, const uint8_t* data, uint32_t size) override;
  Q27Q0::RemoteResult OnRcvProgDump(Q27Q0::IRemoteMIDI*, int bank, int number, const uint8_t* data, uint32_t size) override;
  Q27Q0::RemoteResult OnRcvCurCombiDump(Q27Q0::IRemoteMIDI*, const uint8_t* data, uint32_t size) override;
  Q27Q0::RemoteResult OnRcvCombiDump(Q27Q0::IRemoteMIDI*, int bank, int number, const uint8_t* data, uint32_t size) override;
  Q27Q0::RemoteResult OnRcvCurMultiDump(Q27Q0::IRemoteMIDI*, const uint8_t* data, uint32_t size) override;
  Q27Q0::RemoteResult OnRcvMultiDump(Q27Q0::IRemoteMIDI*, int number, const uint8_t* data, uint32_t size) override;
  Q27Q0::RemoteResult OnRcvGlobalDump(Q27Q0::IRemoteMIDI*, const uint8_t* data, uint32_t size) override;
  Q27Q0::RemoteResult OnRcvDrumkitDump(Q27Q0::IRemoteMIDI*, int kit, const uint8_t* data, uint32_t size) override;
  Q27Q0::RemoteResult OnRcvArpPatternDump(Q27Q0::IRemoteMIDI*, int pattern, const uint8_t* data, uint32_t size) override;
  Q27Q0::RemoteResult OnRcvExtControlDump(Q27Q0::IRemoteMIDI*, int set, const uint8_t* data, uint32_t size) override;
  Q27Q0::RemoteResult OnRcvAllDump(Q27Q0::IRemoteMIDI*, const uint8_t* data, uint32_t size) override;
  Q27Q0::RemoteResult OnRcvMasterVolume(Q27Q0::IRemoteMIDI*, int volume) override;
  Q27Q0::RemoteResult OnRcvModeChange(Q27Q0::IRemoteMIDI*, int mode) override;
  Q27Q0::RemoteResult OnRcvParameterChange(Q27Q0::IRemoteMIDI*, int sectionCode, int id, int value) override;
  Q27Q0::RemoteResult OnRcvDrumkitParameterChange(Q27Q0::IRemoteMIDI*, int kit, int key, int parameter, int value) override;
  Q27Q0::RemoteResult OnRcvArppatParameterChange(Q27Q0::IRemoteMIDI*, int pattern, int parameter, int index, int value) override;
  Q27Q0::RemoteResult OnRcvExtControlParameterChange(Q27Q0::IRemoteMIDI*, int set, int parameter, int value) override;

 private:
  void Record(const std::string& call);
  // Copies exactly size bytes to offset when size is what the target needs.
  Q27Q0::RemoteResult Store(const std::string& call, uint32_t offset, uint32_t need, const uint8_t* data, uint32_t size);

  const int model_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<uint8_t> image_;
  std::vector<std::string> calls_;
};

}  // namespace TestSupport
