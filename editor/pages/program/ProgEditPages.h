#pragma once
// The five program edit pages after the play page of the Program tab. The Filter page is
// made once per oscillator.
#include "editor/pages/kit/PageMath.h"
#include "editor/pages/program/ProgEditLayer.h"

class CRWCtrlFilterGraph;
class CUfwCtrlSwitch;
class QEStaticText;

// Oscillator mode and the four multisample selectors.
class ProgBasicLayer : public ProgEditLayer {
 public:
  static constexpr int kOscModeSwitch = 1;
  static constexpr int kOsc1High = 0x0201;

  explicit ProgBasicLayer(Q27Q0::IRemoteSynth* synth) : ProgEditLayer(synth) {}
  ProgPagePlan GetPagePlan() const override;
  // In "Drums" the first oscillator's High selector opens the drum-kit browser.
  void UpdateEnabledControls() override;
  int GetHighSelectorBrowserKind() const { return m_highBrowserKind; }

  bool OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) override;
  void OnControlValueChanged(CUfwControl* control, int value) override;

 private:
  int m_highBrowserKind = 4;
};

class ProgPitchLayer : public ProgEditLayer {
 public:
  explicit ProgPitchLayer(Q27Q0::IRemoteSynth* synth) : ProgEditLayer(synth) {}
  ProgPagePlan GetPagePlan() const override;
};

class ProgLFOsLayer : public ProgEditLayer {
 public:
  explicit ProgLFOsLayer(Q27Q0::IRemoteSynth* synth) : ProgEditLayer(synth) {}
  ProgPagePlan GetPagePlan() const override;
};

class ProgAmpLayer : public ProgEditLayer {
 public:
  static constexpr int kAmp2Graph = 0x10001;

  explicit ProgAmpLayer(Q27Q0::IRemoteSynth* synth) : ProgEditLayer(synth) {}
  ProgPagePlan GetPagePlan() const override;
  // The Amp2 EG only in "Double".
  void UpdateEnabledControls() override;
};

// The filter of one oscillator: its graph with handles for cutoff and resonance, the type
// switch, the knobs, and the filter EG.
class ProgFilterLayer : public ProgEditLayer {
 public:
  static constexpr int kFilterGraph = 0x10000;
  static constexpr int kFilterEGGraph = 0x10001;
  static constexpr int kColumn1Label = 0x10003;
  static constexpr Q27Q0::ParamId kType = 0x0600, kResonance = 0x0602, kFrequencyA = 0x0700,
                                  kFrequencyB = 0x0800;

  ProgFilterLayer(Q27Q0::IRemoteSynth* synth, int oscillatorIndex);
  ProgPagePlan GetPagePlan() const override;
  int GetParamOffset() const override { return m_offset; }
  int GetOscillatorIndex() const { return m_index; }
  CRWCtrlFilterGraph* GetFilterGraph() const { return m_graph; }

  // The second oscillator's graphs only in "Double".
  void UpdateEnabledControls() override;
  // The type switch, the column-1 label and knobs and the graph's handles from the model;
  // id -1 for all of it.
  void UpdateFilterView(Q27Q0::ISection* section, Q27Q0::ParamId id);

  bool BuildLayers() override;
  // A dragged handle sets the frequencies and the resonance.
  void OnControlTextChanged(CUfwControl* control, const void* payload) override;
  // The view follows at once, before the notice is queued.
  void OnSectionChanged(Q27Q0::ISection* section) override;
  void OnParamChanged(Q27Q0::ISection* section, Q27Q0::ParamId id) override;

 private:
  int m_index;
  int m_offset;
  CRWCtrlFilterGraph* m_graph = nullptr;  // owned by the page's controls
};
