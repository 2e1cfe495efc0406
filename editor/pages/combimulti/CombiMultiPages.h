#pragma once
// The pages of the Combination and Multi tabs. Each family is written once against its
// family traits; the Combi* and Multi* classes only pick the traits (and the play pages
// their column template).
#include <array>
#include <cstdint>

#include "editor/pages/combimulti/CombiMultiLayerBase.h"
#include "editor/pages/kit/FamilyTraits.h"
#include "editor/pages/kit/PageBlocks.h"
#include "editor/pages/kit/PageMath.h"

class EffectEditLayer;
class Q27ZoneSlopeBar;

// ---- Play pages: program, pan and volume of every part ------------------------------

class CombiPlayLayer : public CombiMultiLayerBase {
 public:
  explicit CombiPlayLayer(Q27Q0::IRemoteSynth* synth) : CombiMultiLayerBase(synth, kSectionCombiPlay, false) {}
  // The timbre columns, then the two arpeggiators' switches and settings.
  bool BuildLayers() override;
};

class MultiPlayLayer : public CombiMultiLayerBase {
 public:
  explicit MultiPlayLayer(Q27Q0::IRemoteSynth* synth) : CombiMultiLayerBase(synth, kSectionMulti, false) {}
  // All sixteen tracks in two rows.
  bool BuildLayers() override;
};

// ---- The family pages ---------------------------------------------------------------

// A column page of one family: the Combination page shows eight timbres, the Multi page
// sixteen tracks eight at a time.
class CombiMultiFamilyLayer : public CombiMultiLayerBase {
 public:
  const PageKit::FamilyTraits& GetFamily() const { return m_family; }

 protected:
  CombiMultiFamilyLayer(Q27Q0::IRemoteSynth* synth, const PageKit::FamilyTraits& family)
      : CombiMultiLayerBase(synth, family.pageKind, family.usesTrackGroups), m_family(family) {}
  // Column c's small panel over its row controls, with its indicator centred in it.
  void AddHeaderRow(PageKit::PageBuilder& builder);
  // A horizontal bar at (5, y) with its caption; returns the builder for its inside.
  PageKit::PageBuilder AddRowBar(PageKit::PageBuilder& builder, int y, const char* caption, int captionX,
                                 int captionWidth, const char* skin = "Container_HorizontalBar");
  // One control per column inside a row bar, bound to column base + plan.param and
  // shown with its track group.
  void AddRowControls(const PageKit::PageBuilder& bar, const PageKit::CtlPlan& plan);
  // The shown track group again, once everything is built.
  bool BuildLayers() override;

  const PageKit::FamilyTraits& m_family;
};

class CombiMultiToneAdjustLayer : public CombiMultiFamilyLayer {
 public:
  // Tone adjust slot `row` of column c: its DESTINATION (the value is the id + 1).
  int GetColumnParamId(int column, int row) override;
  bool BuildLayers() override;

 protected:
  using CombiMultiFamilyLayer::CombiMultiFamilyLayer;
};

class CombiMultiTrackParamLayer : public CombiMultiFamilyLayer {
 public:
  // Rows 0, 1, 2: SCALE TYPE, SCALE KEY, RANDOM INTENSITY of the common parameters.
  int GetColumnParamId(int row, int unused) override;
  bool BuildLayers() override;

 protected:
  using CombiMultiFamilyLayer::CombiMultiFamilyLayer;
};

class CombiMultiMIDIFilterLayer : public CombiMultiFamilyLayer {
 public:
  bool BuildLayers() override;

 protected:
  using CombiMultiFamilyLayer::CombiMultiFamilyLayer;
};

// Key and velocity zones of every part: fields, lists and a bar per part that keep
// bottom + both slopes within the zone, and played notes typed into the zone fields.
class CombiMultiKeyVelZoneLayer : public CombiMultiFamilyLayer, public Q27Q0::IRemoteSynthMIDISink {
 public:
  static constexpr int kKeyBarId = 0x20000, kVelocityBarId = 0x30000;

  ~CombiMultiKeyVelZoneLayer() override;

  Q27ZoneSlopeBar* GetKeyBar(int column) const;
  Q27ZoneSlopeBar* GetVelocityBar(int column) const;
  // Stores an edit of column c's zone clamped so that the zone stays whole. A slope from
  // a field is an index, from the bar the key (velocity) where the slope starts.
  void SetKeyZoneParam(int column, PageKit::ZoneField field, int value, bool fromField);
  void SetVelZoneParam(int column, PageKit::ZoneField field, int value, bool fromField);

  bool BuildLayers() override;
  bool TearDownLayers() override;
  void PaintDecorations(CUfwDrawContext* ctx) override;
  void OnBoundParamChanged(CUfwControl* control, Q27Q0::ISection* section, Q27Q0::ParamId id) override;
  void OnControlValueChanged(CUfwControl* control, int value) override;
  void OnControlTextChanged(CUfwControl* control, const void* payload) override;
  // Types the note into the zone field being edited, then flashes the indicators.
  void ReceiveMIDI(uint8_t status, uint8_t data1, uint8_t data2) override;
  void OnMIDIMessage(Q27Q0::IRemoteSynth* synth, const uint8_t* bytes, unsigned length) override;

 protected:
  using CombiMultiFamilyLayer::CombiMultiFamilyLayer;

 private:
  void SetZoneParam(int column, bool velocity, PageKit::ZoneField field, int value, bool fromField);
  PageKit::ZoneState ReadZone(int column, bool velocity);
  void UpdateBar(int column, bool velocity, unsigned parts);
  void LeaveMIDISink();

  std::array<Q27ZoneSlopeBar*, 16> m_keyBars{};
  std::array<Q27ZoneSlopeBar*, 16> m_velocityBars{};
  PageKit::NoteTyping m_typing;
  bool m_midiSink = false;
};

// Which parts each arpeggiator plays, the arpeggiators' switches and patterns, and their
// settings on the lower strip.
class CombiMultiArpControlsLayer : public CombiMultiFamilyLayer {
 public:
  static constexpr int kLowerTabsY = 186;
  int GetColumnParamId(int index, int unused) override;
  bool BuildLayers() override;

 protected:
  using CombiMultiFamilyLayer::CombiMultiFamilyLayer;
};

// Each part's routing to the insert effect, drawn as red lines to its block, and the
// insert effect's editor on the lower strip.
class CombiMultiInsertFXLayerBase : public CombiMultiFamilyLayer {
 public:
  // Index 0, 1 the effect's type and switch; from 3 the column's BUS SELECT, drum-kit
  // patch and sends.
  int GetColumnParamId(int index, int column) override;
  EffectEditLayer* GetEffectEditor() const { return m_effectEditor; }
  // Which shown or hidden columns' bus lists show "IFX".
  std::array<bool, 16> GetRoutedColumns();

  bool BuildLayers() override;
  void PaintDecorations(CUfwDrawContext* ctx) override;
  void OnSectionChanged(Q27Q0::ISection* section) override;
  void OnCurSoundChanged(Q27Q0::IRemoteSynth* synth, const uint8_t sound[2]) override;
  void OnParamChanged(Q27Q0::ISection* section, Q27Q0::ParamId id) override;

 protected:
  using CombiMultiFamilyLayer::CombiMultiFamilyLayer;

 private:
  EffectEditLayer* m_effectEditor = nullptr;  // a page of the lower strip
};

// The two master effects, their chain and the master EQ.
class CombiMultiMasterFXLayer : public EditTabPageLayerBase {
 public:
  const PageKit::FamilyTraits& GetFamily() const { return m_family; }
  int GetColumnParamId(int index) const { return PageKit::TableId(m_family.masterIds, index); }
  EffectEditLayer* GetEffectEditor(int n) const { return m_master.GetEditor(n); }

  void GetUtilityMenuIds(std::vector<int>* ids) override;
  bool BuildLayers() override;
  void PaintDecorations(CUfwDrawContext* ctx) override;
  // The routing switches show their lower tab on the press and keep their picture.
  bool OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) override;
  void OnCurSoundChanged(Q27Q0::IRemoteSynth* synth, const uint8_t sound[2]) override;
  void OnParamChanged(Q27Q0::ISection* section, Q27Q0::ParamId id) override;

 protected:
  CombiMultiMasterFXLayer(Q27Q0::IRemoteSynth* synth, const PageKit::FamilyTraits& family)
      : EditTabPageLayerBase(synth, family.pageKind), m_family(family) {}

 private:
  const PageKit::FamilyTraits& m_family;
  PageKit::MasterFXBlock m_master;
};

// ---- The named pages ----------------------------------------------------------------

#define Q27_FAMILY_PAGE(Name, Base, Family)                                         \
  class Name : public Base {                                                        \
   public:                                                                          \
    explicit Name(Q27Q0::IRemoteSynth* synth) : Base(synth, PageKit::Family()) {}   \
  };
Q27_FAMILY_PAGE(CombiToneAdjustLayer, CombiMultiToneAdjustLayer, CombiFamily)
Q27_FAMILY_PAGE(MultiToneAdjustLayer, CombiMultiToneAdjustLayer, MultiFamily)
Q27_FAMILY_PAGE(CombiTimbreParamLayer, CombiMultiTrackParamLayer, CombiFamily)
Q27_FAMILY_PAGE(MultiTrackParamLayer, CombiMultiTrackParamLayer, MultiFamily)
Q27_FAMILY_PAGE(CombiMIDIFilterLayer, CombiMultiMIDIFilterLayer, CombiFamily)
Q27_FAMILY_PAGE(MultiMIDIFilterLayer, CombiMultiMIDIFilterLayer, MultiFamily)
Q27_FAMILY_PAGE(CombiKeyVelZoneLayer, CombiMultiKeyVelZoneLayer, CombiFamily)
Q27_FAMILY_PAGE(MultiKeyVelZoneLayer, CombiMultiKeyVelZoneLayer, MultiFamily)
Q27_FAMILY_PAGE(CombiArpControlsLayer, CombiMultiArpControlsLayer, CombiFamily)
Q27_FAMILY_PAGE(MultiArpControlsLayer, CombiMultiArpControlsLayer, MultiFamily)
Q27_FAMILY_PAGE(CombiInsertFXLayer, CombiMultiInsertFXLayerBase, CombiFamily)
Q27_FAMILY_PAGE(MultiInsertFXLayer, CombiMultiInsertFXLayerBase, MultiFamily)
Q27_FAMILY_PAGE(CombiMasterFXLayer, CombiMultiMasterFXLayer, CombiFamily)
Q27_FAMILY_PAGE(MultiMasterFXLayer, CombiMultiMasterFXLayer, MultiFamily)
#undef Q27_FAMILY_PAGE
