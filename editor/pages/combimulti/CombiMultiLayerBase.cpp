#include "editor/pages/combimulti/CombiMultiLayerBase.h"

#include <algorithm>

#include "editor/layers/QEControlContainer.h"
#include "editor/pages/kit/FamilyTraits.h"
#include "editor/pages/kit/PageMath.h"
#include "synth/remote/IRemoteSynth.h"
#include "ui/controls/CTlkCtrlFlash.h"

using namespace Q27Q0;

namespace {

// Above any lamp's levels: the lamp lights at its brightest and fades from there.
constexpr int kFullFlash = 1 << 20;

bool Holds(const QEControlContainer* panel, const CUfwControl* control) {
  const auto& controls = panel->GetControls();
  return std::find(controls.begin(), controls.end(), control) != controls.end();
}

}  // namespace

CombiMultiLayerBase::CombiMultiLayerBase(IRemoteSynth* synth, int pageKind, bool usesTrackGroups)
    : EditTabPageLayerBase(synth, pageKind), m_usesTrackGroups(usesTrackGroups) {}

int CombiMultiLayerBase::GetColumnCount() const { return PageKit::ColumnCountOf(m_sectionKind); }

void CombiMultiLayerBase::GetUtilityMenuIds(std::vector<int>* ids) {
  const std::vector<int> own = PageKit::UtilityMenuIdsOf(GetSectionKind());
  ids->insert(ids->end(), own.begin(), own.end());
}

QEControlContainer* CombiMultiLayerBase::AddColumnPanel(PageKit::PageBuilder& builder, const char* skin, int x,
                                                        int y, int column, int width, int height) {
  QEControlContainer* panel = builder.AddPanel(skin, x, y, width, height, GetSectionKind() == 4);
  m_columnPanels[static_cast<size_t>(column / 8 % 2)].push_back(panel);
  if (GetPanelCount() == 1) SelectPanel(0);
  return panel;
}

QEControlContainer* CombiMultiLayerBase::AddMixerColumn(PageKit::PageBuilder& builder, const char* skin, int column,
                                                        int y) {
  return AddColumnPanel(builder, skin, PageKit::ColumnX(kMixerLeft, kMixerPitch, column), y, column);
}

CTlkCtrlFlash* CombiMultiLayerBase::AddIndicator(const PageKit::PageBuilder& builder, const PageKit::CtlPlan& plan,
                                                 int column, QEControlContainer* panel) {
  auto* indicator = dynamic_cast<CTlkCtrlFlash*>(builder.Create(plan, 0, column));
  builder.Place(indicator, panel);
  if (indicator != nullptr) m_indicators.push_back(indicator);
  return indicator;
}

void CombiMultiLayerBase::ShowTrackGroup(int group) {
  // A page that shows all its tracks at once (the Multi play page) keeps them all when
  // the track shift moves the other pages.
  if (!m_usesTrackGroups) return;
  {
    PageUiLock hold(this);
    for (int i = 0; i < 2; ++i) {
      const bool shown = i == group;
      for (QEControlContainer* panel : m_columnPanels[static_cast<size_t>(i)]) {
        panel->SetVisible(shown);
        for (CUfwControl* control : panel->GetControls()) shown ? control->Show(false) : control->Hide(false);
      }
      for (CUfwControl* control : m_groupControls[static_cast<size_t>(i)])
        shown ? control->Show(false) : control->Hide(false);
    }
    SetDirty();
  }
  m_shownGroup = group;
}

bool CombiMultiLayerBase::BuildLayers() {
  if (FollowsControlTrack()) {
    AddSectionSink(4, kControlTrack);
    SelectControlTrack();
  }
  return EditTabPageLayerBase::BuildLayers();
}

int CombiMultiLayerBase::ColumnOfIndicator(const CUfwControl* control) const {
  if (m_usesTrackGroups) {
    for (size_t list = 0; list < 2; ++list) {
      int position = 0;
      for (const QEControlContainer* panel : m_columnPanels[list]) {
        if (Holds(panel, control)) return 8 * static_cast<int>(list) + position;
        ++position;
      }
    }
    return -1;
  }
  for (int i = 0; i < GetPanelCount(); ++i)
    if (Holds(GetPanel(i), control)) return i;
  return -1;
}

bool CombiMultiLayerBase::OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) {
  if (dynamic_cast<CTlkCtrlFlash*>(control) != nullptr) {
    const int column = ColumnOfIndicator(control);
    if (column != -1) {
      SelectPanel(column);
      if (GetSectionKind() == 4) SetParamValue(4, kControlTrack, GetSelectedPanel());
    }
  }
  return EditTabPageLayerBase::OnControlAction(control, x, y, mods);
}

void CombiMultiLayerBase::SelectControlTrack() {
  if (!FollowsControlTrack()) return;
  PageUiLock hold(this);
  SelectPanel(GetParamValue(4, kControlTrack));
}

void CombiMultiLayerBase::ReceiveMIDI(uint8_t status, uint8_t, uint8_t) {
  PageUiLock hold(this);
  if (!IsVisible() || m_synth == nullptr) return;
  const int soundMode = m_synth->GetSoundMode();
  const int mode = m_synth->GetMode() == kModeCombiPlay ? int{kModeCombiEdit} : m_synth->GetMode();
  if (soundMode == kSoundProgram || (mode != kModeCombiEdit && mode != kModeMulti)) return;
  // The combination's play section has no MIDI CHANNEL rows; its edit section holds them.
  ISoundSection* sound = m_synth->GetSoundSection(soundMode == kSoundCombi ? int{kModeCombiEdit} : soundMode);
  if (sound == nullptr) return;
  for (size_t i = 0; i < m_indicators.size(); ++i) {
    const ParamId id = 0x104 + 0x100 * static_cast<ParamId>(i);
    ISection* part = nullptr;
    if (!sound->FindSubSection(id, &part) || part == nullptr || part->GetParamIndex(id) == -1) continue;
    if (PageKit::IndicatorFlashes(soundMode, part->GetValue(id), status))
      m_indicators[i]->SetValue(kFullFlash, true);
  }
}

void CombiMultiLayerBase::OnParamChanged(ISection* section, ParamId id) {
  EditTabPageLayerBase::OnParamChanged(section, id);
  if (id == kControlTrack && m_synth != nullptr && section == ResolveSection(4, kControlTrack)) SelectControlTrack();
}

void CombiMultiLayerBase::OnConnectionState(IRemoteSynth* synth, bool connected, bool responding) {
  if (!FollowsControlTrack()) return EditTabPageLayerBase::OnConnectionState(synth, connected, responding);
  SelectControlTrack();
}

void CombiMultiLayerBase::OnCurSoundChanged(IRemoteSynth* synth, const uint8_t sound[2]) {
  SelectControlTrack();
  EditTabPageLayerBase::OnCurSoundChanged(synth, sound);
}

void CombiMultiLayerBase::OnDataChanged(IRemoteSynth* synth, int kind, const uint8_t sound[2]) {
  SelectControlTrack();
  EditTabPageLayerBase::OnDataChanged(synth, kind, sound);
}
