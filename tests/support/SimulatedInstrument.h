#pragma once
// A simulated instrument: a real peer on an in-process port pair with its own memory,
// answering the editor's System Exclusive messages as the instrument does. It decodes
// with its own small parser (only the 7-bit packing is shared, which has tests of its
// own), answers from its own thread, never echoes, and has switches for faults. Its edit
// buffers hold the sound last selected, and a program's edit buffer takes the parameter
// changes sent to it (placed by the constant parameter rows).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "synth/image/SynthMode.h"
#include "base/MIDIIO_Virtual.h"
#include "base/MIDIPort.h"

namespace TestSupport {

using Bytes = std::vector<uint8_t>;

class CSimulatedInstrument final : private IMIDIInCallback {
 public:
  enum class DumpFault {
    None,
    Truncated,   // stops in the middle of the data, without F7
    Short,       // one group of data missing, then F7
    Oversize,    // one group of data too many
    OutOfRange,  // a bank or number the instrument does not have in the header
  };

  // Makes the pair `name` and sits on its peer side.
  CSimulatedInstrument(const std::string& name, int model, uint8_t channel);
  ~CSimulatedInstrument();

  const std::string& Name() const { return name_; }
  MIDIIO_Virtual::CPortPair& Pair() { return *pair_; }

  // ---- memory in the dump layout of the data image ----
  Bytes& Memory() { return memory_; }
  Bytes Block(uint32_t offset, uint32_t size);
  void FillPattern(uint32_t seed);  // every byte of memory from seed
  uint8_t mode = Q27Q0::kModeProgramPlay;
  uint8_t flags = 0x10;             // mode-data byte 2: Local Control, status, GM map, power-on
  uint8_t protect = 0;
  uint8_t program[2] = {0, 0}, combi[2] = {0, 0}, multi = 0;
  uint8_t multiTrack = 0;          // mode-data byte 16, also in the multi's edit buffer
  uint8_t state[2] = {0, 0};       // mode-data bytes 18 and 19
  // Runs change between two messages the instrument acts on: what it changes of the
  // fields above is seen by the instrument's answers all at once.
  template <typename Change>
  void Between(Change&& change) {
    std::lock_guard acting(actingMutex_);
    change();
  }
  std::atomic<int> masterVolume{-1};  // set by the instrument's thread

  // ---- fault switches (any thread, also while the instrument answers) ----
  std::atomic<bool> noAnswer{false};
  std::atomic<int> loadError{-1};   // reason: every dump and change is refused with LOADERROR
  std::atomic<int> writeError{-1};  // reason: every write request is refused with WRITEERROR
  std::atomic<bool> wrongChannel{false};
  std::atomic<int> memberCode{-1};  // identity answers with this member code (-1: the model's)
  std::atomic<DumpFault> dumpFault{DumpFault::None};
  std::atomic<uint32_t> replyDelayMs{0};
  std::atomic<int> unplugAfterPieces{-1};  // unplugs while sending a dump after this many pieces

  void ResetFaults() {
    noAnswer = wrongChannel = false;
    loadError = writeError = memberCode = unplugAfterPieces = -1;
    dumpFault = DumpFault::None;
    replyDelayMs = 0;
  }

  // ---- front panel: messages the instrument sends by itself ----
  // A selection loads the sound into its edit buffer, as one from the editor does.
  void SelectSound(int bank, int number);  // bank select and program change
  void SelectMulti(int number);            // song select
  void ChangeMode(int mode);
  void ChangeParameter(int sectionCode, int id, int value);
  void ChangeMasterVolume(int volume);
  void SendProgramBank(int bank);  // a bank dump nobody asked for
  void SendRaw(const Bytes& message);
  void SendShort(const Bytes& message);  // a controller, note or the like

  // ---- what it received (complete messages; short messages too) ----
  std::vector<Bytes> Received();
  void ClearReceived();
  // Waits (at most timeoutMs) until pred holds for the messages the instrument has
  // acted on: once it answers true, the state they change is there to be read.
  bool WaitFor(const std::function<bool(const std::vector<Bytes>&)>& pred, uint32_t timeoutMs = 5000);
  size_t CountFunction(uint8_t function);
  int LocalControl() const { return (flags & 1) ? 1 : 0; }

 private:
  struct Item {
    Bytes bytes;
    bool sysex;
  };
  void OnShortData(IMIDIIn*, uint64_t, const uint8_t* bytes, uint32_t length) override;
  void OnLongData(IMIDIIn*, uint64_t, const uint8_t* data, uint32_t count) override;
  void OnBufferDone(IMIDIIn* port, MIDIInBuffer* buffer) override { port->AddBuffer(buffer); }

  void Run();
  void Handle(const Item& item);
  void HandleShort(const Bytes& m);
  void Select(uint8_t bank, uint8_t number);
  void SelectMultiNumber(uint8_t number);
  void StoreParameter(uint8_t sectionCode, int id, int value);
  void HandleSysEx(const Bytes& m);
  void HandleRequest(uint8_t fc, const Bytes& m);
  void HandleDump(uint8_t fc, const Bytes& m);
  void SendDump(uint8_t fc, Bytes args, const Bytes& data);
  void Reply(uint8_t fc, int reason = -1);
  Bytes Header(uint8_t fc) const;
  // Where a dump's data lies in memory; false when the instrument does not have it.
  bool Locate(uint8_t fc, const Bytes& m, uint32_t* offset, uint32_t* size, bool request);
  Bytes AllData();
  void StoreAllData(const Bytes& data);

  const std::string name_;
  const int model_;
  uint8_t g_;
  std::shared_ptr<MIDIIO_Virtual::CPortPair> pair_;
  std::unique_ptr<IMIDIIn> in_;
  std::unique_ptr<IMIDIOut> out_;
  Bytes memory_;
  uint8_t msb_ = 0, lsb_ = 0;

  Bytes assembling_;
  bool inMessage_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> queue_;
  std::vector<Bytes> received_;
  bool handling_ = false;  // the last of received_ is still being acted on
  bool stop_ = false;
  std::mutex sendMutex_;
  std::mutex actingMutex_;  // held while a message is acted on
  std::thread thread_;
};

}  // namespace TestSupport
