#pragma once
// The editor's own settings (the setup section, kind 10): which data the host's song keeps,
// the automatic local control, and the MIDI ports, chosen from the ports there are; a
// choice is kept for the next connection.
#include <string>

#include "editor/pages/global/GlobalPageLayerBase.h"
#include "editor/pages/global/GlobalMath.h"

class QEDropdownList;

class GlobalSoftwareSetupLayer : public GlobalPageLayerBase {
 public:
  static constexpr int kMIDIInList = static_cast<int>(0xFFFF0001u);
  static constexpr int kMIDIOutList = static_cast<int>(0xFFFF0002u);
  static constexpr Q27Q0::ParamId kMIDIInName = 0x9300, kMIDIOutName = 0x9400, kAutoLocalControl = 0x9000;

  explicit GlobalSoftwareSetupLayer(Q27Q0::IRemoteSynth* synth);

  bool BuildLayers() override;
  // Fills a port list from the synth's ports, its connection and the stored name.
  void FillPortList(bool input);
  // A chosen port's name is stored (not "(none)" nor a port marked not connected).
  void OnControlValueChanged(CUfwControl* control, int value) override;
  // Both lists at once, not queued.
  void OnConnectionState(Q27Q0::IRemoteSynth* synth, bool connected, bool responding) override;

 private:
  QEDropdownList* m_in = nullptr;
  QEDropdownList* m_out = nullptr;
};
