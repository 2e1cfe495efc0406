#pragma once
// The editor's model of one instrument together with its link: the whole data image, the
// sections and bank lists that view it, the connection, auditions, commands and files.
// The user interface and the plug-in reach it only through IRemoteSynth, and hear of
// every change through the sinks below, always on the window thread.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "synth/image/SynthMode.h"
#include "synth/link/IRemoteMIDI.h"
#include "base/MIDIPort.h"

namespace Q27Q0 {

class IBankList;
class INoticeLock;
class ISection;
class ISoundSection;
class IGlobalArraySection;
class IRemoteSynth;

// Events the remote synth posts to itself and handles on the window thread. Codes 4 to
// 10 reach the IRemoteSynthSinks, code 11 the IRemoteSynthMIDISinks.
enum RemoteSynthEvent : int {
  AM_ABORTAUDITION = 1,      // byte 2: ABORTAUD_BYMODE (byte 0 mode) or ABORTAUD_BYSOUND (byte 1 bank, 0 number)
  AM_REQUESTCURPROG = 2,     // a current-program request a moment later
  AM_REPUTCURSOUND = 3,      // bank << 8 | number
  AM_CONNECTIONSTATE = 4,    // bits 0-7 connected, bit 8 responding
  AM_HARDWARESTATE = 5,      // bytes 0, 1, 2
  AM_MASTERVOLUME = 6,       // 0 to 16383
  AM_MODE = 7,               // the image mode
  AM_CURSOUND = 8,           // bank << 8 | number
  AM_DATACHANGED = 9,        // kind << 16 | bank << 8 | number (255: all)
  AM_AUDITIONSTATE = 10,     // non-zero while auditioning
  AM_MIDIMESSAGE = 11,       // bytes 0-2 the message, byte 3 its length
};

enum AbortAuditionReason : int { ABORTAUD_BYMODE = 0, ABORTAUD_BYSOUND = 1 };

enum AuditionType : int32_t {
  AUDITION_NONE = 0,
  AUDITION_SOUND = 1,           // the current sound, the instrument kept in the sound's play mode
  AUDITION_SOUND_NOMODE = 2,    // the current sound, without mode handling
  AUDITION_DRUMKIT = 3,         // global mode only
  AUDITION_ARPPATTERN = 4,      // global mode only
  AUDITION_EXTCONTROL = 5,      // global mode only
};

enum RemoteSynthCommand : int {
  CMD_TRANSMITALL = 1,
  CMD_RECEIVEALL = 2,
  CMD_SENDSOUND = 3,
  CMD_RECEIVESOUND = 4,
  CMD_WRITESOUND = 5,
  CMD_SENDGLOBAL = 13,
  CMD_RECEIVEGLOBAL = 14,
  CMD_COPYUSERSCALE = 15,
  CMD_SENDDRUMKIT = 16,
  CMD_RECEIVEDRUMKIT = 17,
  CMD_SENDARPPATTERN = 20,
  CMD_RECEIVEARPPATTERN = 21,
  CMD_SENDEXTCONTROL = 26,
  CMD_RECEIVEEXTCONTROL = 27,
  CMD_INITEXTCONTROL = 28,
  CMD_SAVESETUP = 29,
  CMD_RESTOREBACKUP = 30,
};

// Flags of CMD_SENDSOUND and CMD_RECEIVESOUND.
enum RemoteSynthCommandFlags : int { CMDF_CURRENT = 1, CMDF_STORED = 2 };

// The remote synth's notices, on the window thread. Not deleted through this interface.
class IRemoteSynthSink {
 public:
  virtual void OnConnectionState(IRemoteSynth* synth, bool connected, bool responding) = 0;
  virtual void OnHardwareState(IRemoteSynth* synth, const uint8_t state[3]) = 0;
  virtual void OnMasterVolume(IRemoteSynth* synth, int volume) = 0;
  virtual void OnModeChanged(IRemoteSynth* synth, int mode) = 0;
  virtual void OnCurSoundChanged(IRemoteSynth* synth, const uint8_t sound[2]) = 0;
  virtual void OnDataChanged(IRemoteSynth* synth, int kind, const uint8_t sound[2]) = 0;
  virtual void OnAuditionState(IRemoteSynth* synth, bool auditioning) = 0;

 protected:
  ~IRemoteSynthSink() = default;
};

// Short messages from the instrument, on the window thread.
class IRemoteSynthMIDISink {
 public:
  virtual void OnMIDIMessage(IRemoteSynth* synth, const uint8_t* bytes, unsigned length) = 0;

 protected:
  ~IRemoteSynthMIDISink() = default;
};

// Every short message from the instrument, at once, on the MIDI input thread.
class IRTMIDISink {
 public:
  virtual void OnRTMIDIMessage(uint32_t timeLowUs, uint32_t timeHighUs, const uint8_t* bytes, int length) = 0;

 protected:
  ~IRTMIDISink() = default;
};

class IRemoteSynth {
 public:
  virtual ~IRemoteSynth() = default;

  virtual bool AddSink(IRemoteSynthSink* sink) = 0;
  virtual bool RemoveSink(IRemoteSynthSink* sink) = 0;
  virtual bool AddMIDISink(IRemoteSynthMIDISink* sink) = 0;
  virtual bool RemoveMIDISink(IRemoteSynthMIDISink* sink) = 0;
  virtual bool SetRTMIDISink(IRTMIDISink* sink) = 0;
  // The lock every round of notices, of the synth and of its sections, takes before any
  // sink is called: the editor's UI lock (see NoticeLock.h). Window thread, outside any
  // notice; Uninstall leaves a lock installed since alone.
  virtual void InstallNoticeLock(INoticeLock* lock) = 0;
  virtual void UninstallNoticeLock(INoticeLock* lock) = 0;

  virtual bool Connect(bool standalone, bool synchronise) = 0;
  virtual void Disconnect() = 0;
  virtual bool GetConnectionInfo(MIDIPortDesc* out, MIDIPortDesc* in, IdentityRecord* identity, ModeData* mode,
                                 bool* responding) = 0;
  virtual int GetGlobalChannel() = 0;
  virtual void GetHardwareState(uint8_t out[3]) = 0;
  virtual bool GetBankMap() = 0;
  virtual bool GetCurSoundExtra(int mode, int* out) = 0;
  virtual bool SetCurSoundExtra(int mode, const int* value) = 0;
  virtual int GetMasterVolume() = 0;
  virtual int SetMasterVolume(int volume) = 0;
  virtual uint8_t GetMode() = 0;
  virtual uint8_t SetMode(int mode) = 0;
  virtual uint8_t GetHardwareMode() = 0;
  virtual uint8_t GetSoundMode() = 0;
  virtual uint8_t* GetCurSound(uint8_t out[2]) = 0;
  virtual uint8_t* PutCurSound(uint8_t out[2], const uint8_t sound[2]) = 0;
  virtual bool BeginAudition(int type) = 0;
  virtual bool EndAudition(bool commit) = 0;
  virtual bool IsAuditioning() = 0;
  virtual bool SendMIDIMessage(const uint8_t* bytes, uint32_t length) = 0;
  virtual bool SendMIDIMessageAt(uint64_t timeUs, const uint8_t* bytes, uint32_t length) = 0;
  virtual bool ExecCommand(int code, int kindOrIndex, int bank, int number, int flags) = 0;
  // Whether the musician cancelled the progress dialog of the last command or load:
  // such a failure is no fault to report.
  virtual bool WasCancelled() = 0;
  virtual bool LoadStream(std::istream& is, int index) = 0;
  virtual bool SaveStream(std::ostream& os, int fileType, int index) = 0;
  virtual bool LoadFile(const std::string& path, int index) = 0;
  virtual bool SaveFile(const std::string& path, int fileType, int index) = 0;
  virtual IBankList* GetBankList(int mode) = 0;
  virtual ISoundSection* GetSoundSection(int mode) = 0;
  virtual ISection* GetRTCSection() = 0;
  virtual ISection* GetGlobalSection() = 0;
  virtual IGlobalArraySection* GetDrumKitSection() = 0;
  virtual IGlobalArraySection* GetArpPatternSection() = 0;
  virtual IGlobalArraySection* GetExtControlSection() = 0;
  virtual ISection* GetSetupSection() = 0;
  virtual int GetTrackMIDIChannel(int mode, int track) = 0;
  virtual void SetTrackBankProgram(int mode, int track, const uint8_t bankProgram[2]) = 0;
  virtual void SetTrackProgram(int mode, int track, int program) = 0;
  virtual std::vector<MIDIPortDesc> GetMIDIInPorts() = 0;
  virtual std::vector<MIDIPortDesc> GetMIDIOutPorts() = 0;
  virtual bool SetMIDIInName(const char* name) = 0;
  virtual bool SetMIDIOutName(const char* name) = 0;
};

}  // namespace Q27Q0
