#pragma once
// The Program tab's pages beside the oscillator pages: the play page (performance offsets
// and the arpeggiator's main switches), the arpeggiator page, and the insert and master
// effect pages with their effect editors in the lower strip.
#include "editor/pages/kit/CTabPageLayerEx.h"
#include "editor/pages/kit/PageBlocks.h"
#include "editor/pages/kit/PageMath.h"
#include "editor/pages/program/ProgEditLayer.h"

class EffectEditLayer;

// Bound in the program-play section; no lower strip.
class ProgPlayLayer : public ProgEditLayer {
 public:
  static constexpr int kColumnCount = 8;
  // The edit field of performance column n has the id n | kFieldId.
  static constexpr int kFieldId = 0x10000;

  explicit ProgPlayLayer(Q27Q0::IRemoteSynth* synth) : ProgEditLayer(synth, kSectionProgPlay) {}
  ProgPagePlan GetPagePlan() const override;
};

// A played note goes into the scan-zone field being edited: its number into a key field,
// its velocity into a velocity field. Notes come from the instrument (while the page is
// shown) and from the main window.
class ProgArpControlsLayer : public NoteTypingPage<ProgEditLayer> {
 public:
  static constexpr Q27Q0::ParamId kTopKey = 0x1D0A, kBottomKey = 0x1D0B, kTopVelocity = 0x1D0C,
                                  kBottomVelocity = 0x1D0D;

  explicit ProgArpControlsLayer(Q27Q0::IRemoteSynth* synth);
  ProgPagePlan GetPagePlan() const override;
};

// The insert effect's row, its bus and sends, and its editor as the strip's second page.
class ProgInsertFXLayer : public ProgEditLayer {
 public:
  static constexpr Q27Q0::ParamId kEffectType = 0x1E00, kOnOff = 0x1E01;

  explicit ProgInsertFXLayer(Q27Q0::IRemoteSynth* synth) : ProgEditLayer(synth) {}
  ProgPagePlan GetPagePlan() const override;
  EffectEditLayer* GetEffectEditor() const { return m_editor; }

  bool BuildLayers() override;
  // Handled at once, before the notice is queued: a new effect type or sound rebuilds the
  // editor.
  void OnParamChanged(Q27Q0::ISection* section, Q27Q0::ParamId id) override;
  void OnCurSoundChanged(Q27Q0::IRemoteSynth* synth, const uint8_t sound[2]) override;

 private:
  EffectEditLayer* m_editor = nullptr;  // a page of the lower strip
};

// The two master effects, their routing and chain, and the master EQ.
class ProgMasterFXLayer : public ProgEditLayer {
 public:
  static constexpr PageKit::MasterFXBlock::Ids kIds = {0x2000, 0x2001, 0x2002, 0x2003, 0x2006, 0x2007};
  static constexpr std::array<int, 2> kSubPages = {1065, 1066};

  explicit ProgMasterFXLayer(Q27Q0::IRemoteSynth* synth) : ProgEditLayer(synth) {}
  ProgPagePlan GetPagePlan() const override;
  EffectEditLayer* GetEffectEditor(int index) const { return m_master.GetEditor(index); }
  const PageKit::MasterFXBlock& GetMasterBlock() const { return m_master; }

  bool BuildLayers() override;
  void PaintDecorations(CUfwDrawContext* ctx) override;
  // A routing switch's press toggles its picture, then shows its lower tab.
  void OnControlValueChanged(CUfwControl* control, int value) override;
  // Handled at once, before the notice is queued.
  void OnParamChanged(Q27Q0::ISection* section, Q27Q0::ParamId id) override;
  void OnCurSoundChanged(Q27Q0::IRemoteSynth* synth, const uint8_t sound[2]) override;

 private:
  PageKit::MasterFXBlock m_master;
};
