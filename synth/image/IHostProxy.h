#pragma once
// The sections' and bank lists' view of the remote synth that owns them.
#include <cstdint>

#include "synth/image/SynthMode.h"

class CUfwCriticalSection;
class IAsyncDispatch;

namespace Q27Q0 {

class CNoticeGate;
class IRemoteMIDI;

class IHostProxy {
 public:
  // The window-thread dispatcher the sections post their notices through.
  virtual IAsyncDispatch* GetAsyncDispatch() = 0;
  virtual uint8_t GetModel() = 0;
  // The mode the editor shows (a SynthMode).
  virtual uint8_t GetMode() = 0;
  // The instrument's last mode other than global.
  virtual uint8_t GetHardwareMode() = 0;
  // 0 combination, 2 program, 4 multi, 255 none.
  virtual uint8_t GetSoundMode() = 0;
  // The real-time-control section's tempo.
  virtual int GetTempo() = 0;
  // Null while there is no link.
  virtual IRemoteMIDI* GetRemoteMIDI() = 0;
  // The first byte of the data image, and of the two read-only GM banks beside it.
  virtual uint8_t* GetDataImage() = 0;
  virtual const uint8_t* GetGMBankData() = 0;
  // The data image's lock. The MIDI input thread writes received data while the window
  // and repaint threads read and edit, so every access to the bytes of a section (those
  // in the image and the few the section objects keep) takes it. It is recursive and
  // never held across a blocking send or a notice.
  virtual CUfwCriticalSection& GetDataLock() = 0;
  // The lock every round of notices takes first (see NoticeLock.h); null for none.
  virtual const CNoticeGate* GetNoticeGate() = 0;

 protected:
  ~IHostProxy() = default;
};

}  // namespace Q27Q0
