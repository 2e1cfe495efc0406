#pragma once
// The plug-in's editor: the framework's editor window made inside the host's parent
// window, sized by the background skin, holding the main window layer while it is open.
// MIDI reaches the screen from the audio and MIDI input threads through the screen FIFO,
// which lives from Init to Exit so that what arrives while the window is closed is shown
// when it opens. It also publishes the product name every message box of the editor
// carries as its caption.
#include <cstdint>
#include <memory>
#include <string>

#include "editor/shell/MidiFifo.h"
#include "editor/shell/UiNoticeLock.h"
#include "synth/remote/IRemoteSynth.h"
#include "ui/core/CUfwVstEditor.h"
#include "ui/core/UfwOwned.h"

class BackgroundLayer;
class Q27Vst;

// The caption of the editor's message boxes: "Q70 Editor" under the standalone host,
// else "Q70 Plug-In Editor". Set by the editor's Init; read on the window thread.
extern std::string ProductNameString;

class Q27VstEditor : public CUfwVstEditor, public Q27Q0::IRemoteSynthSink {
 public:
  static constexpr uint32_t kScreenFifoSize = 1024;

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
  // Repaint thread, each tick: what reached the screen FIFO, the layers' idle work, and
  // the composed areas to the screen.
  void OnIdle() override;

  // The window's layers: the framework's root, then the main window layer over it, which
  // the first idle step builds (on the repaint thread when there is one).
  bool CreateLayers() override;
  bool DestroyLayers() override;

  BackgroundLayer* GetBackgroundLayer() const { return background_.get(); }
  VstInt32 KnobMode() const { return UfwKnobMode; }

  // ---- Q27Q0::IRemoteSynthSink: the editor listens, the pages act ----
  void OnConnectionState(Q27Q0::IRemoteSynth*, bool, bool) override {}
  void OnHardwareState(Q27Q0::IRemoteSynth*, const uint8_t[3]) override {}
  void OnMasterVolume(Q27Q0::IRemoteSynth*, int) override {}
  void OnModeChanged(Q27Q0::IRemoteSynth*, int) override {}
  void OnCurSoundChanged(Q27Q0::IRemoteSynth*, const uint8_t[2]) override {}
  void OnDataChanged(Q27Q0::IRemoteSynth*, int, const uint8_t[2]) override {}
  void OnAuditionState(Q27Q0::IRemoteSynth*, bool) override {}

 private:
  // Builds the main window layer made by CreateLayers and shows it; false, and the layer
  // gone, when it cannot be built.
  bool BuildMainLayer();
  // Lets the held first picture reach the screen once the pages shown have painted.
  void ShowFirstPicture();

  Q27Vst* vst_;
  Q27Q0::IRemoteSynth* synth_;
  // In the synth from Init to Exit.
  std::unique_ptr<CUiNoticeLock> noticeLock_;
  UfwOwned<BackgroundLayer> background_;  // while the window is open; built at its first idle
  std::unique_ptr<CMidiFifo> screenFifo_;
  std::unique_ptr<CMidiFifo> inputFifo_;
  uint32_t lastIdleTime_;
  // Idle steps since the window opened while its first picture is held back.
  int heldIdles_ = 0;
  bool sinkAdded_ = false;
  bool oleHeld_ = false;
};
