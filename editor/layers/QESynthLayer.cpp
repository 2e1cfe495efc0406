#include "editor/layers/QESynthLayer.h"

#include <algorithm>
#include <string>

#include "editor/layers/ControlShape.h"
#include "editor/layers/EnvelopeGraphBinding.h"
#include "editor/layers/QEControlContainer.h"
#include "synth/params/StringConverters.h"
#include "ui/resources/CFontTable.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwControl.h"
#include "ui/core/CUfwWindow.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/controls/CRWCtrlEnvelopeGraph.h"
#include "ui/controls/CRWCtrlValueBar.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/controls/QEKnob.h"

using namespace Q27Q0;

namespace {
// A press of a checkbox reports bit 31; the rest of the value is what it showed.
constexpr uint32_t kPressBit = 0x80000000u;

std::string FullText(const DisplayText& text) { return std::string(text.Full()); }

std::string ConverterText(const ParamDef& row, int32_t value) {
  return row.converter != nullptr ? FullText(row.converter->ToText(value)) : std::string();
}

// A knob's label holds the longest text of the row's range: the texts of the minimum and
// of the value below the maximum decide. Up to four characters take the knob's own font.
void LayOutKnobLabel(QEKnob* knob, const ParamDef& row) {
  int chars = 0;
  if (row.minValue != row.maxValue)
    chars = static_cast<int>(std::max(ConverterText(row, row.minValue).size(), ConverterText(row, row.maxValue - 1).size()));
  knob->SetLabelLayout((24 - 6 * chars) / 2 + 7, 15, chars);
  knob->SetOriginalValue(row.defaultValue);
  const CFontTable* fonts = CFontTable::Instance();
  const BitmapFont* font = fonts != nullptr ? fonts->FindFont(chars <= 4 ? "FontGeneva9ForControls" : "TextW4H9") : nullptr;
  if (font != nullptr) knob->SetLabelFont(true, font, font->strip);
}

bool SignedField(const ParamDef& row) { return row.accessorKind == kAccSBF8 || row.accessorKind == kAccSBF16; }

}  // namespace

QESynthLayer::QESynthLayer(IRemoteSynth* synth) : m_synth(synth) {}

QESynthLayer::~QESynthLayer() {
  // Their proxies leave the page while it is still whole.
  m_envelopes.clear();
  // A page deleted without teardown must not stay anybody's sink.
  ReleaseAllSections();
  if (m_synthSink && m_synth != nullptr) m_synth->RemoveSink(this);
}

// ---------------------------------------------------------------------------------
// Life

bool QESynthLayer::BuildLayers() {
  if (!IsVisible()) HoldEvents();
  if (m_synth != nullptr && !m_synthSink) m_synthSink = m_synth->AddSink(this);
  return true;
}

bool QESynthLayer::TearDownLayers() {
  if (m_synthSink && m_synth != nullptr) m_synth->RemoveSink(this);
  m_synthSink = false;
  m_bindings.clear();
  ReleaseAllSections();
  m_panels.clear();
  m_envelopes.clear();
  return true;
}

void QESynthLayer::OnIdle(int) { DrainEvents(); }

void QESynthLayer::OnEventQueued() {
  if (m_window != nullptr) m_window->RequestIdle();
}

bool QESynthLayer::Show(bool now) {
  RefreshAllControls(true);
  const bool shown = QELayerBase::Show(now);
  if (IsVisible()) ResumeEvents();
  return shown;
}

bool QESynthLayer::Hide(bool now) {
  const bool hidden = QELayerBase::Hide(now);
  if (!IsVisible()) HoldEvents();
  return hidden;
}

void QESynthLayer::PaintBackground(CUfwDrawContext* ctx) {
  if (ctx == nullptr) return;
  QELayerBase::PaintBackground(ctx);
  if (m_background != nullptr) {
    ctx->DrawBackdrop(0, 0, m_background);
  } else {
    ctx->SetBrushColor(kEmptyBackground);
    ctx->FillRectI(0, 0, GetWidth(), GetHeight());
  }
}

// ---------------------------------------------------------------------------------
// Sections and bindings

ISection* QESynthLayer::ResolveSection(int kind, ParamId id) {
  if (m_synth == nullptr) return nullptr;
  if (kind >= kSectionCombiPlay && kind <= kSectionMulti) {
    ISoundSection* sound = m_synth->GetSoundSection(kind);
    ISection* part = nullptr;
    if (sound == nullptr || !sound->FindSubSection(id, &part)) return nullptr;
    return part;
  }
  ISection* section = nullptr;
  switch (kind) {
    case kSectionGlobal: section = m_synth->GetGlobalSection(); break;
    case kSectionDrumKit: section = m_synth->GetDrumKitSection(); break;
    case kSectionArpPattern: section = m_synth->GetArpPatternSection(); break;
    case kSectionExtControl: section = m_synth->GetExtControlSection(); break;
    case kSectionSetup: section = m_synth->GetSetupSection(); break;
    default: return nullptr;
  }
  return section != nullptr && section->GetParamIndex(id) != -1 ? section : nullptr;
}

void QESynthLayer::Register(ISection* section) {
  if (section == nullptr || m_registered.count(section) != 0) return;
  // The section refuses a second registration of the same sink.
  section->AddSink(this);
  m_registered.insert(section);
}

void QESynthLayer::Release(ISection* section) {
  if (section == nullptr || m_registered.count(section) == 0 || m_explicitSinks.count(section) != 0) return;
  // Other controls of this page may still show parameters of the same section.
  for (const auto& [key, binding] : m_bindings)
    if (binding.section == section) return;
  section->RemoveSink(this);
  m_registered.erase(section);
}

void QESynthLayer::ReleaseAllSections() {
  for (ISection* section : m_registered) section->RemoveSink(this);
  m_registered.clear();
  m_explicitSinks.clear();
}

void QESynthLayer::BindControl(CUfwControl* control, int kind, ParamId id) {
  ISection* section = ResolveSection(kind, id);
  if (control == nullptr || section == nullptr) return;
  const ControlKey key = ControlKeyOf(control);
  ISection* previous = nullptr;
  if (const auto it = m_bindings.find(key); it != m_bindings.end()) previous = it->second.section;
  m_bindings[key] = ParamBinding{section, id};
  Release(previous);
  if (ShapeOf(control) == ControlShape::Dropdown) {
    ParamDef row{};
    if (section->GetParamInfoById(id, &row)) FillDropdown(static_cast<QEDropdownList*>(control), row);
  }
  Register(section);
}

void QESynthLayer::RebindControl(CUfwControl* control, int kind, ParamId id) {
  if (control == nullptr) return;
  ISection* section = ResolveSection(kind, id);
  if (section == nullptr) return;
  const ControlKey key = ControlKeyOf(control);
  ISection* previous = nullptr;
  if (const auto it = m_bindings.find(key); it != m_bindings.end()) {
    previous = it->second.section;
    m_bindings.erase(it);
  }
  Release(previous);
  m_bindings[key] = ParamBinding{section, id};
  Register(section);
}

void QESynthLayer::UnbindControl(CUfwControl* control) {
  if (control == nullptr) return;
  const auto it = m_bindings.find(ControlKeyOf(control));
  if (it == m_bindings.end()) return;
  ISection* section = it->second.section;
  m_bindings.erase(it);
  Release(section);
}

ParamBinding QESynthLayer::FindBinding(const CUfwControl* control) {
  if (control != nullptr) {
    const auto it = m_bindings.find(ControlKeyOf(control));
    if (it != m_bindings.end()) return it->second;
  }
  return ParamBinding{nullptr, -1};
}

void QESynthLayer::RefreshControl(CUfwControl* control, bool updateEnable) {
  const ParamBinding binding = FindBinding(control);
  if (binding.section != nullptr) UpdateControl(control, binding.section, binding.id, updateEnable);
}

void QESynthLayer::BindAndRefresh(CUfwControl* control, int kind, ParamId id) {
  BindControl(control, kind, id);
  const ParamBinding binding = FindBinding(control);
  if (binding.section != nullptr) UpdateControl(control, binding.section, binding.id, true, false);
}

void QESynthLayer::RefreshAllControls(bool updateEnable) {
  // A handler may rebind while we walk: walk a copy.
  const std::map<ControlKey, ParamBinding> bindings = m_bindings;
  for (const auto& [key, binding] : bindings) {
    if (binding.section == nullptr) continue;
    CUfwControl* control = nullptr;
    {
      CUfwAutoLock hold(m_layerLock);
      const auto it = m_controlMap.find(key);
      if (it != m_controlMap.end()) control = it->second;
    }
    if (control != nullptr) UpdateControl(control, binding.section, binding.id, updateEnable);
  }
}

bool QESynthLayer::GetParamRange(ParamDef* out, int kind, ParamId id) {
  ISection* section = ResolveSection(kind, id);
  return section != nullptr && out != nullptr && section->GetParamInfoById(id, out);
}

int32_t QESynthLayer::GetParamValue(int kind, ParamId id) {
  ISection* section = ResolveSection(kind, id);
  return section != nullptr ? section->GetValue(id) : -1;
}

int32_t QESynthLayer::SetParamValue(int kind, ParamId id, int32_t value) {
  ISection* section = ResolveSection(kind, id);
  return section != nullptr ? section->SetValue(id, value) : 0;
}

DisplayText QESynthLayer::GetParamText(int kind, ParamId id) {
  ISection* section = ResolveSection(kind, id);
  return section != nullptr ? section->GetValueText(id) : DisplayText();
}

DisplayText QESynthLayer::SetParamText(int kind, ParamId id, const char* text) {
  ISection* section = ResolveSection(kind, id);
  return section != nullptr ? section->SetValueText(id, text) : DisplayText();
}

bool QESynthLayer::AddSectionSink(int kind, ParamId id) {
  ISection* section = ResolveSection(kind, id);
  if (section == nullptr) return false;
  Register(section);
  m_explicitSinks.insert(section);
  return true;
}

// ---------------------------------------------------------------------------------
// Model to control

void QESynthLayer::UpdateControl(CUfwControl* control, ISection* section, ParamId id, bool updateEnable,
                                 bool refillEntries) {
  ParamDef row{};
  if (control == nullptr || section == nullptr || id == -1 || !section->GetParamInfoById(id, &row)) return;
  if (updateEnable) {
    if ((row.flags & (kParamReadOnly | kParamReadOnly2)) != 0)
      control->Disable(true);
    else
      control->Enable(true);
  }
  if (row.converterKind == kConvText) {
    const std::string text = FullText(section->GetValueText(id));
    control->SetText(text.c_str(), true);
  } else {
    int32_t v = section->GetValue(id);
    control->SetMin(row.minValue, false);
    control->SetMax(row.maxValue, false);
    const ControlShape shape = ShapeOf(control);
    bool withText = false;
    switch (shape) {
      case ControlShape::TextAndValue:
      case ControlShape::TextSwitch:
      case ControlShape::SoundSelector:
        withText = true;
        break;
      case ControlShape::ValueBar:
        if (updateEnable) {
          auto* bar = static_cast<CRWCtrlHorizontalValueBar*>(control);
          bar->SetCentre(row.defaultValue);
          bar->SetSymmetric(SignedField(row));
        }
        withText = true;
        break;
      case ControlShape::SlideSwitch:
        v = control->GetMax() - v;
        break;
      case ControlShape::Dropdown:
        if (updateEnable && refillEntries) FillDropdown(static_cast<QEDropdownList*>(control), row);
        break;
      case ControlShape::Knob:
        if (updateEnable) LayOutKnobLabel(static_cast<QEKnob*>(control), row);
        withText = true;
        break;
      default:
        break;
    }
    if (withText) {
      std::string text = ConverterText(row, v);
      if (shape == ControlShape::SoundSelector) {
        // "000:Name" reads "000 : Name" on the selector.
        if (const size_t colon = text.find(':'); colon != std::string::npos) text.replace(colon, 1, " : ");
      }
      control->SetText(text.c_str(), true);
    }
    control->SetValue(v, true);
  }
  for (const auto& envelope : m_envelopes)
    if (envelope->OnParamUpdated(control, id)) break;
  OnBoundParamChanged(control, section, id);
}

void QESynthLayer::FillDropdown(QEDropdownList* dropdown, const ParamDef& row) {
  if (dropdown == nullptr) return;
  dropdown->ClearItems();
  if (row.converter != nullptr) {
    for (int64_t v = row.minValue; v <= row.maxValue; ++v) {
      const DisplayText text = row.converter->ToText(static_cast<int32_t>(v));
      const std::string full(text.Full()), shortText(text.Short());
      dropdown->AddItem(full.c_str(), shortText.c_str(), false);
    }
  }
  // The entries count from the row's minimum.
  dropdown->SetMin(row.minValue, false);
  dropdown->SetMax(row.maxValue, false);
}

// ---------------------------------------------------------------------------------
// Control to model

void QESynthLayer::OnControlValueChanged(CUfwControl* control, int value) {
  const ParamBinding binding = FindBinding(control);
  if (binding.section == nullptr) return;
  const bool press = (static_cast<uint32_t>(value) & kPressBit) != 0;
  int32_t v = value;
  switch (ShapeOf(control)) {
    case ControlShape::Switch:
      // A press toggles what the box shows. Its release reports the value it still shows
      // (the model's echo comes at the next idle), which must not undo the toggle.
      if (!press) return;
      v = (static_cast<uint32_t>(value) & ~kPressBit) == 0 ? 1 : 0;
      break;
    case ControlShape::TextSwitch:
      // Its press carries the switch's flag, not a value of the parameter.
      if (press) return;
      break;
    case ControlShape::SlideSwitch:
      v = control->GetMax() - value;
      break;
    default:
      break;
  }
  binding.section->SetValue(binding.id, v);
}

void QESynthLayer::OnControlTextChanged(CUfwControl* control, const void* payload) {
  if (control == nullptr || payload == nullptr) return;
  if (ShapeOf(control) == ControlShape::EnvelopeGraph) {
    const auto& point = *static_cast<const EnvelopePoint*>(payload);
    for (const auto& envelope : m_envelopes)
      if (envelope->OnEnvelopeChanged(control, point)) return;
    return;
  }
  const ParamBinding binding = FindBinding(control);
  ParamDef row{};
  if (binding.section == nullptr || !binding.section->GetParamInfoById(binding.id, &row)) return;
  const char* text = static_cast<const char*>(payload);
  int32_t typed = 0;
  if (row.converterKind == kConvText)
    binding.section->SetValueText(binding.id, text);
  else if (row.converter != nullptr && row.converter->ReadTyped(text, &typed))
    binding.section->SetValue(binding.id, typed);
  else
    RefreshControl(control, true);  // unreadable: the field shows the value it keeps
}

void QESynthLayer::OnControlKeyFocusKilled(CUfwControl* control) { RefreshControl(control, true); }

// ---------------------------------------------------------------------------------
// Handlers

void QESynthLayer::HandleDataChanged(IRemoteSynth*, int, const uint8_t[2]) { RefreshAllControls(false); }

void QESynthLayer::HandleAuditionState(IRemoteSynth*, bool) { RefreshAllControls(false); }

void QESynthLayer::HandleSectionChanged(ISection*) {
  // Out of sight there is nothing to draw: Show refreshes every control.
  if (!IsVisible()) return;
  RefreshAllControls(true);
  SetDirty();
}

void QESynthLayer::UpdateMatching(ISection* section, ParamId id, bool updateEnable) {
  std::vector<ControlKey> keys;
  for (const auto& [key, binding] : m_bindings)
    if (binding.section == section && binding.id == id) keys.push_back(key);
  for (const ControlKey key : keys) {
    CUfwControl* control = nullptr;
    {
      CUfwAutoLock hold(m_layerLock);
      const auto it = m_controlMap.find(key);
      if (it != m_controlMap.end()) control = it->second;
    }
    if (control != nullptr) UpdateControl(control, section, id, updateEnable);
  }
}

void QESynthLayer::HandleParamRefresh(ISection* section, ParamId id) { UpdateMatching(section, id, true); }

void QESynthLayer::HandleParamChanged(ISection* section, ParamId id) { UpdateMatching(section, id, false); }

// ---------------------------------------------------------------------------------
// Envelope bindings and panels

void QESynthLayer::AddEnvelopeBinding(EnvelopeGraphBinding* binding) {
  if (binding != nullptr) m_envelopes.emplace_back(binding);
}

void QESynthLayer::AddPanel(QEControlContainer* panel) {
  if (panel != nullptr) m_panels.emplace_back(panel);
}

QEControlContainer* QESynthLayer::GetPanel(int index) const {
  if (index < 0 || index >= static_cast<int>(m_panels.size())) return nullptr;
  return m_panels[static_cast<size_t>(index)].get();
}

void QESynthLayer::SelectPanel(int index) {
  for (size_t i = 0; i < m_panels.size(); ++i) m_panels[i]->SetSelected(static_cast<int>(i) == index);
  SetDirty();
}

int QESynthLayer::GetSelectedPanel() const {
  for (size_t i = 0; i < m_panels.size(); ++i)
    if (m_panels[i]->IsSelected()) return static_cast<int>(i);
  return -1;
}
