#pragma once
// The Global pages that edit the global settings (section kind 6): system and MIDI, the
// user scales and the category names. Each has the dump button.
#include <string>

#include "editor/pages/global/GlobalPageLayerBase.h"
#include "synth/params/DisplayHelpers.h"

class GlobalSystemMIDILayer : public GlobalPageLayerBase {
 public:
  static constexpr int kMasterTuneLabel = 0x100001;
  static constexpr Q27Q0::ParamId kMasterTune = 0x8100;

  explicit GlobalSystemMIDILayer(Q27Q0::IRemoteSynth* synth);
  bool BuildLayers() override;
  // The master-tune label follows every change of the page's parameters.
  void OnBoundParamChanged(CUfwControl* control, Q27Q0::ISection* section, Q27Q0::ParamId id) override;

 private:
  void UpdateMasterTuneLabel();
};

class GlobalUserScaleLayer : public GlobalPageLayerBase {
 public:
  static constexpr int kOctaveField = 0x100001;
  static constexpr int kGroupSelector = 0x100002;
  static constexpr Q27Q0::ParamId kOctaveBase = 0x8E00;  // + 12 scale + note
  static constexpr Q27Q0::ParamId kAllNotesBase = 0x8F00;  // + note
  static constexpr int kOctaveLabels = 0x110000, kAllNotesLabels = 0x120000;
  static constexpr int kScales = 16, kGroups = 11;

  explicit GlobalUserScaleLayer(Q27Q0::IRemoteSynth* synth);
  bool BuildLayers() override;

  // The octave fields show scale n (clamped to 0 .. 15).
  void SelectOctaveScale(int n);
  // The all-notes fields show notes 12 g .. 12 g + 11 (clamped to group 0 .. 10).
  void SelectNoteGroup(int g);
  int GetOctaveScale() const { return m_scale; }
  int GetNoteGroup() const { return m_group; }
  QEControlContainer* GetAllNotesPanel() const { return m_allNotes; }

  void OnControlValueChanged(CUfwControl* control, int value) override;
  void OnControlTextChanged(CUfwControl* control, const void* payload) override;

 private:
  QEControlContainer* BuildKeys(int x, int y, Q27Q0::ParamId fieldBase, int labelBase, bool octaveLabels);

  QEControlContainer* m_allNotes = nullptr;
  int m_scale = 0, m_group = 0;
};

class GlobalCategoryNameLayer : public GlobalPageLayerBase {
 public:
  static constexpr Q27Q0::ParamId kProgramBase = Q27Q0::kProgramCategoryNames;
  static constexpr Q27Q0::ParamId kCombiBase = Q27Q0::kCombiCategoryNames;
  static constexpr int kCategories = Q27Q0::kCategoryCount, kNameLength = 16;

  explicit GlobalCategoryNameLayer(Q27Q0::IRemoteSynth* synth);
  bool BuildLayers() override;
  // A typed name is cut to 16 characters, shown so and stored; other controls' texts
  // are ignored.
  void OnControlTextChanged(CUfwControl* control, const void* payload) override;
};
