#pragma once
// The base of the Combination and Multi column pages: one column per timbre or track,
// each a panel with a MIDI indicator that flashes for notes on its channel and selects
// the column when clicked. Multi pages follow the CONTROL TRACK and may show their
// sixteen tracks eight at a time.
#include <array>
#include <cstdint>
#include <list>
#include <vector>

#include "editor/layers/IMIDIReceiver.h"
#include "editor/pages/kit/EditTabPageLayerBase.h"
#include "editor/pages/kit/PageBuilder.h"

class CTlkCtrlFlash;

class CombiMultiLayerBase : public EditTabPageLayerBase, public IMIDIReceiver {
 public:
  static constexpr Q27Q0::ParamId kControlTrack = 0xFF16;

  CombiMultiLayerBase(Q27Q0::IRemoteSynth* synth, int pageKind, bool usesTrackGroups);

  // 8 on Combination edit pages, 16 on Multi pages, 0 otherwise.
  int GetColumnCount() const;
  // The family's parameter id for a column or a row; -1 here.
  virtual int GetColumnParamId(int /*columnOrRow*/, int /*row*/) { return -1; }
  void GetUtilityMenuIds(std::vector<int>* ids) override;

  // The panel of a column, entered in the column lists; the first selects itself. A
  // width or height of 0 takes the skin's.
  QEControlContainer* AddColumnPanel(PageKit::PageBuilder& builder, const char* skin, int x, int y, int column,
                                     int width = 0, int height = 0);
  // The mixer-like columns stand side by side from x 4, one panel's width apart.
  static constexpr int kMixerLeft = 4, kMixerPitch = 71;
  QEControlContainer* AddMixerColumn(PageKit::PageBuilder& builder, const char* skin, int column, int y);
  // The column's indicator from a plan, placed in the panel (when given) and listed.
  CTlkCtrlFlash* AddIndicator(const PageKit::PageBuilder& builder, const PageKit::CtlPlan& plan, int column,
                              QEControlContainer* panel);
  // The list of per-column controls outside the panels that the track shift shows and hides.
  std::vector<CUfwControl*>* GroupControls(int column) { return &m_groupControls[column / 8 % 2]; }

  void ShowTrackGroup(int group);
  int GetShownGroup() const { return m_shownGroup; }
  bool UsesTrackGroups() const { return m_usesTrackGroups; }
  const std::vector<CTlkCtrlFlash*>& GetIndicators() const { return m_indicators; }

  // Derived pages build their columns first; Multi pages then follow the CONTROL TRACK.
  bool BuildLayers() override;
  bool OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) override;
  // Note-ons handed down by the main window flash the indicators of their channel.
  void ReceiveMIDI(uint8_t status, uint8_t data1, uint8_t data2) override;

  void OnParamChanged(Q27Q0::ISection* section, Q27Q0::ParamId id) override;
  void OnConnectionState(Q27Q0::IRemoteSynth* synth, bool connected, bool responding) override;
  void OnCurSoundChanged(Q27Q0::IRemoteSynth* synth, const uint8_t sound[2]) override;
  void OnDataChanged(Q27Q0::IRemoteSynth* synth, int kind, const uint8_t sound[2]) override;

 protected:
  bool FollowsControlTrack() const { return m_sectionKind == 4; }
  void SelectControlTrack();
  // The column of an indicator; -1 when no panel holds it.
  int ColumnOfIndicator(const CUfwControl* control) const;

  std::vector<CTlkCtrlFlash*> m_indicators;
  std::array<std::list<QEControlContainer*>, 2> m_columnPanels;
  std::array<std::vector<CUfwControl*>, 2> m_groupControls;
  bool m_usesTrackGroups;
  int m_shownGroup = 0;
};
