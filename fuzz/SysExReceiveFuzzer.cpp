// Received System Exclusive as the instrument's input delivers it: any bytes, in pieces
// of any size, through the assembler and the decoder. The first three bytes choose the
// model, the piece size and the global channel.
#include <cstddef>
#include <cstdint>

#include "synth/link/SxReceiver.h"

namespace {

using namespace Q27Q0;

// Reads every byte it is given, so that a size that lies shows up as a bad read.
class Sink final : public IRemoteMIDICallback {
 public:
  uint32_t sum = 0;
  RemoteResult Take(const uint8_t* data, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) sum += data[i];
    return QS_OK;
  }
  RemoteResult OnRcvMIDIMessage(IRemoteMIDI*, uint64_t, const uint8_t* b, uint32_t n) override { return Take(b, n); }
  RemoteResult OnRcvProgramChange(IRemoteMIDI*, int, int) override { return QS_OK; }
  RemoteResult OnRcvModeAndState(IRemoteMIDI*, const ModeData* d) override { return Take(d->bytes, ModeData::kSize); }
  RemoteResult OnRcvCurProgDump(IRemoteMIDI*, const uint8_t* d, uint32_t n) override { return Take(d, n); }
  RemoteResult OnRcvProgDump(IRemoteMIDI*, int, int, const uint8_t* d, uint32_t n) override { return Take(d, n); }
  RemoteResult OnRcvCurCombiDump(IRemoteMIDI*, const uint8_t* d, uint32_t n) override { return Take(d, n); }
  RemoteResult OnRcvCombiDump(IRemoteMIDI*, int, int, const uint8_t* d, uint32_t n) override { return Take(d, n); }
  RemoteResult OnRcvCurMultiDump(IRemoteMIDI*, const uint8_t* d, uint32_t n) override { return Take(d, n); }
  RemoteResult OnRcvMultiDump(IRemoteMIDI*, int, const uint8_t* d, uint32_t n) override { return Take(d, n); }
  RemoteResult OnRcvGlobalDump(IRemoteMIDI*, const uint8_t* d, uint32_t n) override { return Take(d, n); }
  RemoteResult OnRcvDrumkitDump(IRemoteMIDI*, int, const uint8_t* d, uint32_t n) override { return Take(d, n); }
  RemoteResult OnRcvArpPatternDump(IRemoteMIDI*, int, const uint8_t* d, uint32_t n) override { return Take(d, n); }
  RemoteResult OnRcvExtControlDump(IRemoteMIDI*, int, const uint8_t* d, uint32_t n) override { return Take(d, n); }
  RemoteResult OnRcvAllDump(IRemoteMIDI*, const uint8_t* d, uint32_t n) override { return Take(d, n); }
  RemoteResult OnRcvMasterVolume(IRemoteMIDI*, int) override { return QS_OK; }
  RemoteResult OnRcvModeChange(IRemoteMIDI*, int) override { return QS_OK; }
  RemoteResult OnRcvParameterChange(IRemoteMIDI*, int, int, int) override { return QS_OK; }
  RemoteResult OnRcvDrumkitParameterChange(IRemoteMIDI*, int, int, int, int) override { return QS_OK; }
  RemoteResult OnRcvArppatParameterChange(IRemoteMIDI*, int, int, int, int) override { return QS_OK; }
  RemoteResult OnRcvExtControlParameterChange(IRemoteMIDI*, int, int, int) override { return QS_OK; }
};

// A session that always waits for something, so that every matching path runs.
class Matcher final : public ISxSessionMatcher {
 public:
  bool IdentityWanted() override { return true; }
  void OnReplyProgress(const uint8_t* h, size_t n, uint32_t) override { Touch(h, n); }
  void OnReplyComplete(const uint8_t* h, size_t n, RemoteResult) override { Touch(h, n); }
  bool SessionOrDialogActive() override { return false; }
  void OnLargeDumpStarted(uint64_t) override {}
  uint32_t sum = 0;

 private:
  void Touch(const uint8_t* h, size_t n) {
    for (size_t i = 0; i < n; ++i) sum += h[i];
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int model = (data[0] & 1) ? kModelQ60 : kModelQ70;
  const size_t piece = 1 + data[1];
  const uint8_t channel = data[2] & 0x0F;
  data += 3;
  size -= 3;
  Sink sink;
  Matcher matcher;
  CSxReceiver receiver(model, nullptr, &matcher);
  receiver.SetCallback(&sink);
  receiver.UpdateState([&](LinkState& s) { s.globalChannel = channel; });
  for (size_t at = 0; at < size; at += piece) {
    const size_t n = size - at < piece ? size - at : piece;
    receiver.OnLongData(data + at, n);
  }
  // Short messages take the same bytes three at a time.
  for (size_t at = 0; at + 3 <= size && at < 96; at += 3) receiver.OnShortData(0, data + at, 3);
  return 0;
}
