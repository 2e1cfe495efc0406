#include "editor/pages/ProgEditPages.h"

#include "ui/controls/CRWCtrlFilterGraph.h"

using namespace Q27Q0;
using PageKit::CtlSpec;

namespace {

using K = PageKit::CtlKind;
constexpr int kKnobY = 70, kLabelY = 50;
constexpr int kColumnX[2] = {253, 296};

// Parameters relative to the oscillator's offset.
constexpr CtlSpec kFilterTop[] = {
    {.kind = K::Label, .x = 18, .y = 13, .w = 100, .h = 13, .text = "Filter", .bold = true},
    {.kind = K::Label, .x = 353, .y = 13, .w = 100, .h = 13, .text = "Filter EG", .bold = true},
    {.kind = K::FilterGraph, .x = 18, .y = 28, .id = ProgFilterLayer::kFilterGraph},
    {.kind = K::Label, .x = 192, .y = 50, .w = 52, .h = 13, .text = "Filter Type"},
    {.kind = K::Switch, .x = 198, .y = 65, .skin = "Switch_FilterType", .style = 2, .param = ProgFilterLayer::kType},
    // Labels centred over the 36-wide knobs, each clear of its neighbours: a label clears its
    // box when its text changes.
    {.kind = K::Label, .x = kColumnX[0], .y = kLabelY, .w = 36, .h = 13, .id = 0x10002, .text = "LPF", .align = 1},
    {.kind = K::Label, .x = kColumnX[1] - 5, .y = kLabelY, .w = 46, .h = 13, .id = ProgFilterLayer::kColumn1Label,
     .text = "Resonance", .align = 1},
    {.kind = K::Knob, .x = kColumnX[0], .y = kKnobY, .param = ProgFilterLayer::kFrequencyA, .min = 0, .max = 99,
     .chars = 3},
    // Column 1 holds RESONANCE or, with two filters, the second filter's FREQUENCY.
    {.kind = K::Knob, .x = kColumnX[1], .y = kKnobY, .param = ProgFilterLayer::kResonance, .min = 0, .max = 99,
     .chars = 3},
    {.kind = K::Knob, .x = kColumnX[1], .y = kKnobY, .param = ProgFilterLayer::kFrequencyB, .min = 0, .max = 99,
     .chars = 3},
    {.kind = K::EnvelopeGraph, .x = 353, .y = 28, .style = 1, .id = ProgFilterLayer::kFilterEGGraph},
};
constexpr SpecBlock kFilterBlocks[] = {{kFilterTop}};
// START LEVEL b, ATTACK TIME b+1, ATTACK LEVEL b+2, DECAY TIME b+3, BREAK POINT LEVEL b+4,
// SLOPE TIME b+5, SUSTAIN LEVEL b+6, RELEASE TIME b+7, RELEASE LEVEL b+8.
constexpr ParamId kEG = 0x0900;
constexpr EnvelopeSpec kFilterEnvelopes[] = {
    {ProgFilterLayer::kFilterEGGraph,
     {{kEG, kEG + 2, kEG + 4, kEG + 6, -1, kEG + 8}, {-1, kEG + 1, kEG + 3, kEG + 5, -1, kEG + 7}}},
};
constexpr int kFilterPages[2][5] = {{1048, 1049, 1050, 1051, 1052}, {1053, 1054, 1055, 1056, 1057}};

void ShowIf(CUfwControl* control, bool shown) {
  if (control == nullptr) return;
  if (shown)
    control->Show(true);
  else
    control->Hide(true);
}

}  // namespace

ProgFilterLayer::ProgFilterLayer(IRemoteSynth* synth, int oscillatorIndex)
    : ProgEditLayer(synth), m_index(oscillatorIndex == 1 ? 1 : 0), m_offset(m_index * kOsc2Offset) {}

ProgPageSpec ProgFilterLayer::GetPageSpec() const {
  return {kFilterBlocks, kFilterEnvelopes, "Tab_Low_Prog_Filter", kFilterPages[m_index], true};
}

bool ProgFilterLayer::BuildLayers() {
  const bool built = ProgEditLayer::BuildLayers();
  m_graph = dynamic_cast<CRWCtrlFilterGraph*>(FindUpperControl(kFilterGraph));
  UpdateFilterView(nullptr, -1);
  return built;
}

void ProgFilterLayer::UpdateEnabledControls() {
  if (m_index != 1) return;
  const bool enabled = IsDouble();
  SetUpperEnabled(kFilterGraph, enabled);
  SetUpperEnabled(kFilterEGGraph, enabled);
}

void ProgFilterLayer::UpdateFilterView(ISection*, ParamId id) {
  const int o = m_offset;
  if (id != -1 && id != o + kType && id != o + kFrequencyA && id != o + kResonance && id != o + kFrequencyB) return;
  const int kind = GetSectionKind();
  const PageKit::FilterView view =
      PageKit::MapFilterView(GetParamValue(kind, o + kType), GetParamValue(kind, o + kResonance),
                             GetParamValue(kind, o + kFrequencyA), GetParamValue(kind, o + kFrequencyB));
  // A type the view does not know leaves everything as it was.
  if (!view.valid) return;
  if (id == -1 || id == o + kType) {
    if (CUfwControl* type = FindUpperControl(o + kType)) RefreshControl(type, false);
    if (CUfwControl* label = FindUpperControl(kColumn1Label)) label->SetText(view.columnLabel, true);
    ShowIf(FindUpperControl(o + kResonance), view.showResonance);
    ShowIf(FindUpperControl(o + kFrequencyB), !view.showResonance);
    if (m_graph != nullptr) m_graph->SetFilterType(view.filterType, true);
  }
  if (m_graph == nullptr) return;
  for (int i = 0; i < view.handleCount; ++i) m_graph->SetPoint(i, view.handles[i], true);
}

void ProgFilterLayer::OnControlTextChanged(CUfwControl* control, const void* payload) {
  if (control == nullptr || control != m_graph || payload == nullptr)
    return ProgEditLayer::OnControlTextChanged(control, payload);
  const int kind = GetSectionKind();
  const PageKit::FilterDrag drag =
      PageKit::ApplyFilterDrag(GetParamValue(kind, m_offset + kType), *static_cast<const EnvelopePoint*>(payload));
  if (drag.frequencyA != -1) SetParamValue(kind, m_offset + kFrequencyA, drag.frequencyA);
  if (drag.frequencyB != -1) SetParamValue(kind, m_offset + kFrequencyB, drag.frequencyB);
  if (drag.resonance != -1) SetParamValue(kind, m_offset + kResonance, drag.resonance);
  m_graph->SetPoint(drag.point.index, drag.point, true);
}

void ProgFilterLayer::OnSectionChanged(ISection* section) {
  {
    PageUiLock hold(this);
    UpdateFilterView(section, -1);
  }
  ProgEditLayer::OnSectionChanged(section);
}

void ProgFilterLayer::OnParamChanged(ISection* section, ParamId id) {
  {
    PageUiLock hold(this);
    UpdateFilterView(section, id);
  }
  ProgEditLayer::OnParamChanged(section, id);
}
