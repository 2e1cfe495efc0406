#include "editor/pages/program/ProgEditLayer.h"

#include "editor/layers/QEControlContainer.h"
#include "editor/pages/kit/CTabPageLayerEx.h"
#include "editor/pages/kit/PageMath.h"
#include "ui/controls/CRWCtrlEnvelopeGraph.h"

using namespace Q27Q0;

namespace {

// A relative id of a point moved by the page's offset; -1 stays.
EnvelopeGraphBinding::PointIds Offset(const EnvelopeGraphBinding::PointIds& ids, int offset) {
  EnvelopeGraphBinding::PointIds out = ids;
  for (ParamId& id : out)
    if (id != -1) id += offset;
  return out;
}

}  // namespace

ProgEditLayer::ProgEditLayer(IRemoteSynth* synth, int pageKind) : EditTabPageLayerBase(synth, pageKind) {}

void ProgEditLayer::GetUtilityMenuIds(std::vector<int>* ids) {
  if (ids != nullptr) *ids = PageKit::UtilityMenuIdsOf(GetSectionKind());
}

bool ProgEditLayer::BuildLayers() {
  const ProgPagePlan plan = GetPagePlan();
  const int offset = GetParamOffset();
  PageKit::PageBuilder builder(this, m_background);
  for (const PlanBlock& block : plan.upper) {
    QEControlContainer* panel = nullptr;
    PageKit::PageBuilder place = builder.Shifted(block.dx, block.dy);
    if (block.panel != nullptr) {
      panel = builder.AddPanel(block.panel, block.dx, block.dy, block.panelWidth, block.panelHeight, false);
      place = builder.Inside(panel);
    }
    for (CUfwControl* control : place.AddAll(block.plans.data(), block.plans.size(), block.idBase + offset, 0, panel))
      m_upper.push_back(control);
  }
  for (const EnvelopeLayout& envelope : plan.envelopes) {
    auto* graph = dynamic_cast<CRWCtrlEnvelopeGraph*>(FindUpperControl(envelope.controlId));
    // Without its skin the graph is not there and neither are its parameters' proxies.
    if (graph == nullptr) continue;
    AddEnvelopeBinding(new EnvelopeGraphBinding(this, graph, Offset(envelope.ids.level, offset),
                                                Offset(envelope.ids.time, offset)));
  }
  if (plan.lowerTabs != nullptr) CreateLowerTabs(plan.lowerTabs, kLowerTabsY);
  for (int layer : plan.subPages) {
    auto* typing = dynamic_cast<CTabPageLayerEx*>(AddLayoutSubPage(layer, layer == plan.typingPage));
    if (typing != nullptr)
      for (ParamId id : plan.velocityIds) typing->AddVelocityParam(id);
  }
  UpdateEnabledControls();
  if (plan.refreshAfterStrip) RefreshAllControls(true);
  return EditTabPageLayerBase::BuildLayers();
}

CUfwControl* ProgEditLayer::FindUpperControl(int id) const {
  for (CUfwControl* control : m_upper)
    if (control != nullptr && control->GetId() == id) return control;
  return nullptr;
}

void ProgEditLayer::SetUpperEnabled(int id, bool enabled) {
  CUfwControl* control = FindUpperControl(id);
  if (control == nullptr) return;
  if (enabled)
    control->Enable(true);
  else
    control->Disable(true);
}

int ProgEditLayer::GetOscMode() { return GetParamValue(GetSectionKind(), kOscMode); }

bool ProgEditLayer::Show(bool now) {
  const bool shown = EditTabPageLayerBase::Show(now);
  UpdateEnabledControls();
  return shown;
}

void ProgEditLayer::HandleParamChanged(ISection* section, ParamId id) {
  EditTabPageLayerBase::HandleParamChanged(section, id);
  if (id == kOscMode) UpdateEnabledControls();
}

void ProgEditLayer::HandleSectionChanged(ISection* section) {
  EditTabPageLayerBase::HandleSectionChanged(section);
  UpdateEnabledControls();
}

void ProgEditLayer::HandleAuditionState(IRemoteSynth* synth, bool auditioning) {
  EditTabPageLayerBase::HandleAuditionState(synth, auditioning);
  UpdateEnabledControls();
}

void ProgEditLayer::HandleCurSoundChanged(IRemoteSynth*, const uint8_t[2]) { UpdateEnabledControls(); }
