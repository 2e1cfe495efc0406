#pragma once
// The plug-in's editor as the shell sees it: its size (that of the background skin),
// the FIFO through which MIDI reaches the screen from the audio and MIDI input threads,
// and the product name every message box of the editor carries as its caption.
//
// The window itself (made inside the host's parent window on open, with its layers and
// repaint thread) joins here from the window framework; until then open, close and idle
// keep only the state the shell relies on.
#include <cstdint>
#include <memory>
#include <string>

#include "editor/MidiFifo.h"
#include "vst/AEffEditor.h"
#include "synth/IRemoteSynth.h"

class Q27Vst;

// The caption of the editor's message boxes: "Q70 Editor" under the standalone host,
// else "Q70 Plug-In Editor". Set by the editor's Init; read on the window thread.
extern std::string ProductNameString;

class Q27VstEditor : public AEffEditor, public Q27Q0::IRemoteSynthSink {
 public:
  // Neither is owned.
  Q27VstEditor(Q27Vst* effect, Q27Q0::IRemoteSynth* synth);
  ~Q27VstEditor() override;

  // Once, from the shell's Init: the size, the screen FIFO, the sink, the product name.
  virtual bool Init();
  // Once, from the shell's Shutdown: closes a window still open, then undoes Init.
  virtual bool Exit();
  virtual void GetBackgroundSize(int* width, int* height);

  // Each FIFO has exactly one pushing thread: PushMIDI the plug-in's forwarder (echoes
  // of what went to the instrument), PushInputMIDI the MIDI input thread. Dropped when
  // the FIFO is full or gone.
  void PushMIDI(uint8_t status, uint8_t data1, uint8_t data2);
  void PushInputMIDI(uint8_t status, uint8_t data1, uint8_t data2);
  // The repaint side's work: what reached the screen FIFO, the pages' idle work.
  virtual void OnIdle();

  bool getRect(ERect** rect) override;
  bool open(void* parent) override;
  void close() override;
  void idle() override;
  bool setKnobMode(VstInt32 mode) override;
  VstInt32 KnobMode() const { return knobMode_; }

  // ---- Q27Q0::IRemoteSynthSink: the editor listens, the pages act ----
  void OnConnectionState(Q27Q0::IRemoteSynth*, bool, bool) override {}
  void OnHardwareState(Q27Q0::IRemoteSynth*, const uint8_t[3]) override {}
  void OnMasterVolume(Q27Q0::IRemoteSynth*, int) override {}
  void OnModeChanged(Q27Q0::IRemoteSynth*, int) override {}
  void OnCurSoundChanged(Q27Q0::IRemoteSynth*, const uint8_t[2]) override {}
  void OnDataChanged(Q27Q0::IRemoteSynth*, int, const uint8_t[2]) override {}
  void OnAuditionState(Q27Q0::IRemoteSynth*, bool) override {}

 private:
  Q27Vst* vst_;
  Q27Q0::IRemoteSynth* synth_;
  std::unique_ptr<CMidiFifo> screenFifo_;
  std::unique_ptr<CMidiFifo> inputFifo_;
  ERect rect_{0, 0, 0, 0};
  uint32_t lastIdleTime_;
  VstInt32 knobMode_ = 2;  // linear until the host says otherwise
  bool sinkAdded_ = false;
};
