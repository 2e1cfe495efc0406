#pragma once
// The link to the instrument as the remote synth sees it, and the callback through
// which it reports what the instrument sends.
#include <cstdint>
#include <string>
#include <vector>

#include "synth/RemoteResult.h"
#include "synth/platform/MIDIPort.h"

namespace Q27Q0 {

// Bytes 5 to 25 of the instrument's mode-and-state reply.
struct ModeData {
  static constexpr int kSize = 21;
  uint8_t bytes[kSize] = {};

  uint8_t Mode() const { return bytes[0]; }
  bool LocalControl() const { return (bytes[2] & 0x01) != 0; }
  bool BankMapGM() const { return (bytes[2] & 0x10) != 0; }
  bool PowerOnMemorize() const { return (bytes[2] & 0x20) != 0; }
  bool Protected() const { return bytes[4] != 0; }
};

// Bytes 5 to 13 of the identity reply: manufacturer, family low and high, member code
// and member high, four version bytes.
struct IdentityRecord {
  static constexpr int kSize = 9;
  uint8_t bytes[kSize] = {};

  uint8_t MemberCode() const { return bytes[3]; }
};

class IRemoteMIDI;

// What the link decoded, on the MIDI input thread. Each operation answers QS_OK when it
// took the data and QE_FAIL when it refused it. Bank and number are −1 for "all".
class IRemoteMIDICallback {
 public:
  virtual RemoteResult OnRcvMIDIMessage(IRemoteMIDI* link, uint64_t timeUs, const uint8_t* bytes, uint32_t length) = 0;
  virtual RemoteResult OnRcvProgramChange(IRemoteMIDI* link, int bank, int number) = 0;
  virtual RemoteResult OnRcvModeAndState(IRemoteMIDI* link, const ModeData* data) = 0;
  virtual RemoteResult OnRcvCurProgDump(IRemoteMIDI* link, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult OnRcvProgDump(IRemoteMIDI* link, int bank, int number, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult OnRcvCurCombiDump(IRemoteMIDI* link, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult OnRcvCombiDump(IRemoteMIDI* link, int bank, int number, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult OnRcvCurMultiDump(IRemoteMIDI* link, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult OnRcvMultiDump(IRemoteMIDI* link, int number, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult OnRcvGlobalDump(IRemoteMIDI* link, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult OnRcvDrumkitDump(IRemoteMIDI* link, int kit, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult OnRcvArpPatternDump(IRemoteMIDI* link, int pattern, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult OnRcvExtControlDump(IRemoteMIDI* link, int set, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult OnRcvAllDump(IRemoteMIDI* link, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult OnRcvMasterVolume(IRemoteMIDI* link, int volume) = 0;
  virtual RemoteResult OnRcvModeChange(IRemoteMIDI* link, int mode) = 0;
  virtual RemoteResult OnRcvParameterChange(IRemoteMIDI* link, int sectionCode, int id, int value) = 0;
  virtual RemoteResult OnRcvDrumkitParameterChange(IRemoteMIDI* link, int kit, int key, int parameter, int value) = 0;
  virtual RemoteResult OnRcvArppatParameterChange(IRemoteMIDI* link, int pattern, int parameter, int index,
                                                  int value) = 0;
  virtual RemoteResult OnRcvExtControlParameterChange(IRemoteMIDI* link, int set, int parameter, int value) = 0;

 protected:
  ~IRemoteMIDICallback() = default;
};

class IRemoteMIDI {
 public:
  virtual ~IRemoteMIDI() = default;

  virtual bool OpenProgress() = 0;
  virtual bool CloseProgress() = 0;
  virtual bool IsProgressOpen() = 0;
  virtual bool IsCancelled() = 0;
  // How often the musician pressed Cancel in the progress dialog, ever.
  virtual uint32_t GetCancelCount() = 0;
  virtual bool SetProgressRange(const char* text, uint32_t range, uint32_t scale, uint32_t offset) = 0;
  virtual void SetProgress(uint32_t total, uint32_t done, const char* text) = 0;
  virtual RemoteResult Pause(uint32_t ms) = 0;

  virtual bool ConnectToPorts(IRemoteMIDICallback* receiver, bool standalone, const std::string& inName,
                              const std::string& outName) = 0;
  virtual bool SearchPorts(IRemoteMIDICallback* receiver, bool standalone) = 0;
  virtual void Disconnect() = 0;
  virtual bool GetConnectionInfo(MIDIPortDesc* out, MIDIPortDesc* in, IdentityRecord* identity, ModeData* mode) = 0;
  virtual uint8_t GetMode() = 0;
  virtual void GetCurNumber(uint8_t out[2]) = 0;
  virtual uint8_t GetGlobalChannel() = 0;
  virtual bool GetBankMap() = 0;
  virtual const ModeData* GetModeData() = 0;

  virtual RemoteResult SendShortMessage(uint64_t timeUs, const uint8_t* bytes, uint32_t length) = 0;
  virtual RemoteResult SendProgramChange(int bank, int number) = 0;

  virtual RemoteResult RequestModeAndState() = 0;
  virtual RemoteResult RequestCurProgDump() = 0;
  virtual RemoteResult RequestProgDump(int bank, int number) = 0;
  virtual RemoteResult RequestCurCombiDump() = 0;
  virtual RemoteResult RequestCombiDump(int bank, int number) = 0;
  virtual RemoteResult RequestCurMultiDump() = 0;
  virtual RemoteResult RequestMultiDump(int number) = 0;
  virtual RemoteResult RequestGlobalDump() = 0;
  virtual RemoteResult RequestDrumkitDump(int kit) = 0;
  virtual RemoteResult RequestArpPatternDump(int pattern) = 0;
  virtual RemoteResult RequestExtControlDump(int set) = 0;
  virtual RemoteResult RequestAllDump() = 0;
  virtual RemoteResult RequestProgWrite(int bank, int number) = 0;
  virtual RemoteResult RequestCombiWrite(int bank, int number) = 0;
  virtual RemoteResult RequestMultiWrite(int number) = 0;
  virtual RemoteResult SendCurProgDump(const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult SendProgDump(int bank, int number, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult SendCurCombiDump(const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult SendCombiDump(int bank, int number, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult SendCurMultiDump(const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult SendMultiDump(int number, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult SendGlobalDump(const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult SendDrumkitDump(int kit, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult SendArpPatternDump(int pattern, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult SendExtControlDump(int set, const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult SendAllDump(const uint8_t* data, uint32_t size) = 0;
  virtual RemoteResult SendMasterVolume(int volume) = 0;
  virtual RemoteResult SendModeChange(int mode) = 0;
  virtual RemoteResult SendParameterChange(int sectionCode, int id, int value) = 0;
  virtual RemoteResult SendDrumkitParameterChange(int kit, int key, int parameter, int value) = 0;
  virtual RemoteResult SendArppatParameterChange(int pattern, int parameter, int index, int value) = 0;
  virtual RemoteResult SendExtControlParameterChange(int set, int parameter, int value) = 0;

  virtual const std::vector<MIDIPortDesc>& GetMIDIInPorts() = 0;
  virtual const std::vector<MIDIPortDesc>& GetMIDIOutPorts() = 0;
};

}  // namespace Q27Q0
