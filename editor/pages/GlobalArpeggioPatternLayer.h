#pragma once
// The arpeggio patterns (section kind 8) and the current arpeggiator's settings through
// the global section's aliases: a grid of tone switches per step with the pattern's
// length, a step editor and a tone editor rebound to the step and tone picked.
#include "editor/pages/GlobalPageLayerBase.h"

class CUfwCtrlSwitch;

class GlobalArpeggioPatternLayer : public GlobalPageLayerBase {
 public:
  static constexpr int kPatternField = 0x100000;
  static constexpr int kPatternList = 0x100001;
  static constexpr int kArpSelectLabel = 0x100002;
  static constexpr int kToneField = 0x100003;
  static constexpr int kStepSlider = 0x100005;
  static constexpr int kStepField = 0x100006;
  static constexpr int kLengthBar = 2;
  static constexpr int kNoteField = 5;
  static constexpr int kArpSelectSwitch = 22;
  static constexpr Q27Q0::ParamId kType = 0x00, kLength = 0x02, kToneMode = 0x03, kArpSelect = 0x16;
  static constexpr Q27Q0::ParamId kPatternNo = 0x7C00, kArpSwitch = 0x7C14;
  static constexpr int kPresets = 5;
  static constexpr int kPatterns = 256;  // the presets, then the user patterns

  explicit GlobalArpeggioPatternLayer(Q27Q0::IRemoteSynth* synth);

  bool BuildLayers() override;

  // The note field shows tone t (clamped to 0 .. 11).
  void SelectTone(int t);
  // The step editor shows step s (clamped to 0 .. 47).
  void SelectStep(int s);
  // The look of a step's tone switches from its gate and the tone mode; -1 for all steps.
  void UpdateStepSkins(int step);
  void UpdatePatternControls();
  // The tone and step pickers only on user patterns; the tone field only in the fixed-note mode.
  void EnableToneControls();
  int GetStep() const { return m_step; }
  int GetTone() const { return m_tone; }
  // The switch of step s and tone t (t 0 at the bottom); null when there is none.
  CUfwCtrlSwitch* ToneSwitch(int s, int t);
  static constexpr int ToneSwitchId(int s, int t) { return s * 256 + 10 + t; }

  void OnControlValueChanged(CUfwControl* control, int value) override;
  void OnControlTextChanged(CUfwControl* control, const void* payload) override;
  // The transferred data show at once; the section reloads the sound's pattern.
  void OnDataChanged(Q27Q0::IRemoteSynth* synth, int kind, const uint8_t sound[2]) override;
  void HandleSectionChanged(Q27Q0::ISection* section) override;
  void HandleParamChanged(Q27Q0::ISection* section, Q27Q0::ParamId id) override;

 private:
  Q27Q0::IGlobalArraySection* Patterns();
  void SelectPattern(int pattern);
  // The A/B switch and its label only when the model has two arpeggiators.
  void ShowArpSelect();
  void BuildHeader();
  void BuildStepGrid();

  int m_step = 0, m_tone = 0;
};
