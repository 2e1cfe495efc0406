#include "editor/pages/GlobalArpeggioPatternLayer.h"

#include <algorithm>

#include "editor/layers/QEControlContainer.h"
#include "synth/IRemoteSynth.h"
#include "synth/ISection.h"
#include "ui/CBitmapCache.h"
#include "ui/controls/CUfwCtrlSlideSwitch.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/QEGlobalControls.h"

using namespace Q27Q0;
using namespace PageKit::TableNames;
using PageKit::kArpSteps;
using PageKit::kArpTones;

namespace {

using G = GlobalPageLayerBase;
constexpr uint32_t kPanelFill = 0xFF1F1F1F;
constexpr int kGridX = 214, kGridY = 104, kCell = 7;
constexpr ParamId kGate = 7;

constexpr GlobalRow kSetupRows[] = {
    {kSectionArpPattern, 0x02, G::kRowValueBar, "Length"},
    {kSectionGlobal, 0x7C01, G::kRowDropdown, "Resolution"},
    {kSectionGlobal, 0x7C02, G::kRowDropdown, "Octave"},
    {kSectionGlobal, 0x7C06, G::kRowCheckBox, "Sort"},
    {kSectionGlobal, 0x7C07, G::kRowCheckBox, "Latch"},
    {kSectionGlobal, 0x7C08, G::kRowCheckBox, "Key Sync"},
    {kSectionGlobal, 0x7C09, G::kRowCheckBox, "Keyboard"},
    {kSectionArpPattern, 0x00, G::kRowDropdown, "Arp.Type"},
    {kSectionArpPattern, 0x01, G::kRowDropdown, "Oct.Motion"},
    {kSectionArpPattern, 0x03, G::kRowCheckBox, "Fixed Note"},
    {kSectionArpPattern, 0, G::kRowNone, nullptr},  // the tone editor's place
    {kSectionArpPattern, 0x04, G::kRowDropdown, "Mode"},
};
// Rebound to the selected step: PITCH, GATE, VELOCITY, FLAM of step 0.
constexpr GlobalRow kStepRows[] = {
    {kSectionArpPattern, 6, G::kRowValueBar, "Pitch"},
    {kSectionArpPattern, 7, G::kRowText, "Gate"},
    {kSectionArpPattern, 8, G::kRowText, "Velocity"},
    {kSectionArpPattern, 9, G::kRowValueBar, "Flam"},
};
constexpr CtlSpec kLabels[] = {
    {.kind = K::Label, .x = 19, .y = 69, .w = 50, .h = 13, .text = "Setup", .bold = true},
    {.kind = K::Label, .x = 206, .y = 69, .w = 50, .h = 13, .text = "Edit", .bold = true},
    {.kind = K::Label, .x = 22, .y = 314, .w = 40, .h = 13, .text = "Tone No."},
    {.kind = K::Label, .x = 121, .y = 314, .w = 8, .h = 13, .text = "="},
};
constexpr const char* kStepSkins[4] = {"Switch_Arp_FrameCircle", "Switch_Arp_SolidCircle", "Switch_Arp_FrameSquare",
                                       "Switch_Arp_SolidSquare"};

CUfwBmp* Skin(const char* name) {
  CBitmapCache* cache = CBitmapCache::Instance();
  return cache != nullptr ? cache->GetBitmap(name) : nullptr;
}

void SetEnabled(CUfwControl* control, bool enabled) {
  if (control == nullptr || control->IsEnabled() == enabled) return;
  if (enabled)
    control->Enable(true);
  else
    control->Disable(true);
}

}  // namespace

GlobalArpeggioPatternLayer::GlobalArpeggioPatternLayer(IRemoteSynth* synth)
    : GlobalPageLayerBase(synth, kSectionArpPattern, PageKit::GlobalPage::kArpPattern) {}

IGlobalArraySection* GlobalArpeggioPatternLayer::Patterns() {
  return m_synth != nullptr ? m_synth->GetArpPatternSection() : nullptr;
}

void GlobalArpeggioPatternLayer::BuildHeader() {
  QEControlContainer* panel = AddFillPanel(15, 8, 298, 43, kPanelFill);
  PageKit::PageBuilder in = Builder().Inside(panel);
  CUfwControl* onOff = in.Create({.kind = K::Switch, .x = 8, .y = 3, .skin = "Switch_SmallON", .style = 2,
                                  .id = RowControlId(kSectionGlobal, kArpSwitch)});
  in.Place(onOff, panel);
  BindIn(onOff, kSectionGlobal, kArpSwitch);
  in.Place(in.Create({.kind = K::Label, .x = 40, .y = 6, .w = 55, .h = 13, .text = "Arpeggio", .bold = true}), panel);
  in.Place(in.Create({.kind = K::Label, .x = 96, .y = 4, .w = 75, .h = 13, .id = kArpSelectLabel,
                      .text = "Arpeggio Select"}),
           panel);
  CUfwControl* ab = in.GetCreater().CreateHorizontalSlideSwitch(172, 3, "Switch_AB", 2, kArpSelectSwitch);
  in.Place(ab, panel);
  BindIn(ab, kSectionArpPattern, kArpSelect);
  in.Place(in.Create({.kind = K::Label, .x = 15, .y = 26, .w = 75, .h = 13, .text = "Pattern"}), panel);
  CUfwControl* field = in.Create({.kind = K::EditText, .x = 96, .y = 26, .w = 40, .h = 13, .id = kPatternField});
  in.Place(field, panel);
  if (field != nullptr) {
    field->SetMin(0, false);
    field->SetMax(kPatterns - 1, false);
  }
  CUfwControl* list = in.Create({.kind = K::Dropdown, .x = 140, .y = 26, .style = 0, .id = kPatternList});
  in.Place(list, panel);
  BindIn(list, kSectionGlobal, kPatternNo);
}

void GlobalArpeggioPatternLayer::BuildStepGrid() {
  PageKit::PageBuilder page = Builder();
  auto* bar = new QEArpLengthBar();
  if (!bar->Create(214, 94, Skin("HorizontalValueBar_ArpLength_Back"), m_background, 214, 94, kLengthBar)) {
    delete bar;
    bar = nullptr;
  }
  page.Place(bar);
  BindIn(bar, kSectionArpPattern, kLength);
  for (int s = 0; s < kArpSteps; ++s)
    for (int r = 0; r < kArpTones; ++r) {
      const int id = s * 256 + 21 - r;  // the top row is tone 11
      CUfwControl* tone = page.Create({.kind = K::Switch, .x = kGridX + kCell * s, .y = kGridY + kCell * r,
                                       .skin = "Switch_CheckBox_Small", .style = 2, .id = id});
      page.Place(tone);
      BindIn(tone, kSectionArpPattern, id);
    }
  auto* slider = new QESlider();
  if (!slider->Create(214, 188, 336, 10, Skin("Image_RedArrow_Up_W6"), m_background, 214, 188, kStepSlider)) {
    delete slider;
    slider = nullptr;
  }
  if (slider != nullptr) slider->SetMax(kArpSteps - 1, false);
  page.Place(slider);

  QEControlContainer* editor = AddFillPanel(204, 200, 159, 112, kPanelFill);
  PageKit::PageBuilder in = page.Inside(editor);
  in.Place(in.Create({.kind = K::Label, .x = 4, .y = 4, .w = 40, .h = 13, .text = "Step No."}), editor);
  CUfwControl* step = in.Create({.kind = K::EditText, .x = 59, .y = 4, .w = 96, .h = 13, .id = kStepField});
  in.Place(step, editor);
  if (step != nullptr) {
    step->SetMin(0, false);
    step->SetMax(kArpSteps - 1, false);
  }
  BuildRows(kStepRows, 210 - editor->GetX(), 230 - editor->GetY(), editor);
}

bool GlobalArpeggioPatternLayer::BuildLayers() {
  BuildHeader();
  PageKit::PageBuilder page = Builder();
  page.AddAll(kLabels);
  BuildRows(kSetupRows, 22, 94);
  CUfwControl* tone = page.Create({.kind = K::EditText, .x = 77, .y = 314, .w = 40, .h = 13, .id = kToneField});
  page.Place(tone);
  if (tone != nullptr) {
    tone->SetMin(0, false);
    tone->SetMax(kArpTones - 1, false);
  }
  CUfwControl* note = page.Create({.kind = K::EditText, .x = 131, .y = 314, .w = 40, .h = 13, .id = kNoteField});
  page.Place(note);
  BindIn(note, kSectionArpPattern, kNoteField);
  BuildStepGrid();
  ShowArpSelect();
  SelectTone(0);
  SelectStep(0);
  UpdatePatternControls();
  EnableToneControls();
  return GlobalPageLayerBase::BuildLayers();
}

void GlobalArpeggioPatternLayer::SelectTone(int t) {
  CUfwControl* field = Control(kToneField);
  m_tone = field != nullptr ? std::clamp(t, field->GetMin(), field->GetMax()) : std::clamp(t, 0, kArpTones - 1);
  if (field != nullptr) {
    field->SetValue(m_tone, false);
    ShowText(field, std::to_string(m_tone));
  }
  if (CUfwControl* note = Control(kNoteField)) {
    RebindControl(note, kSectionArpPattern, m_tone * 256 + kNoteField);
    RefreshControl(note, true);
  }
}

void GlobalArpeggioPatternLayer::SelectStep(int s) {
  m_step = std::clamp(s, 0, kArpSteps - 1);
  if (CUfwControl* slider = Control(kStepSlider)) slider->SetValue(m_step, true);
  if (CUfwControl* field = Control(kStepField)) {
    field->SetValue(m_step, false);
    ShowText(field, std::to_string(m_step + 1));
  }
  for (const GlobalRow& row : kStepRows) {
    CUfwControl* control = Control(RowControlId(kSectionArpPattern, row.id));
    if (control == nullptr) continue;
    RebindControl(control, kSectionArpPattern, m_step * 256 + row.id);
    RefreshControl(control, true);
  }
}

CUfwCtrlSwitch* GlobalArpeggioPatternLayer::ToneSwitch(int s, int t) {
  if (s < 0 || s >= kArpSteps || t < 0 || t >= kArpTones) return nullptr;
  return dynamic_cast<CUfwCtrlSwitch*>(Control(ToneSwitchId(s, t)));
}

void GlobalArpeggioPatternLayer::UpdateStepSkins(int step) {
  if (step >= kArpSteps) return;
  const int mode = GetParamValue(kSectionArpPattern, kToneMode);
  const int first = step < 0 ? 0 : step, last = step < 0 ? kArpSteps - 1 : step;
  for (int s = first; s <= last; ++s) {
    const int gate = GetParamValue(kSectionArpPattern, s * 256 + kGate);
    CUfwBmp* skin = Skin(kStepSkins[PageKit::ArpStepSkinIndex(gate, mode)]);
    for (int t = 0; t < kArpTones; ++t)
      if (CUfwCtrlSwitch* tone = ToneSwitch(s, t)) tone->SetFrames(skin, true);
  }
}

void GlobalArpeggioPatternLayer::UpdatePatternControls() {
  IGlobalArraySection* patterns = Patterns();
  const int pattern = patterns != nullptr ? patterns->GetSelection().item : 0;
  if (CUfwControl* field = Control(kPatternField)) {
    field->SetValue(pattern, false);
    // Numbered as the list beside it names the pattern.
    ShowText(field, PageKit::ArpPatternNumber(pattern, kPresets));
  }
  if (CUfwControl* list = Control(kPatternList)) list->SetValue(pattern, true);
  UpdateStepSkins(-1);
  for (int i = 0; i < GetControlCount(); ++i) {
    CUfwControl* control = GetControl(i);
    if (patterns != nullptr && FindBinding(control).section == patterns) RefreshControl(control, true);
  }
  EnableToneControls();
  SetDirty();
}

void GlobalArpeggioPatternLayer::EnableToneControls() {
  CUfwControl* list = Control(kPatternList);
  const bool user = list != nullptr && list->GetValue() >= kPresets;
  for (int id : {kToneField, kStepSlider, kStepField}) SetEnabled(Control(id), user);
  if (GetParamValue(kSectionArpPattern, kToneMode) == 0) SetEnabled(Control(kToneField), false);
}

void GlobalArpeggioPatternLayer::SelectPattern(int pattern) {
  if (IGlobalArraySection* patterns = Patterns()) patterns->Select(pattern, 0);
}

void GlobalArpeggioPatternLayer::OnControlValueChanged(CUfwControl* control, int value) {
  switch (control != nullptr ? control->GetId() : -1) {
    case kPatternField:
    case kPatternList: SelectPattern(value); return;
    case kToneField: SelectTone(value); return;
    case kStepSlider:
    case kStepField: SelectStep(value); return;
    default: GlobalPageLayerBase::OnControlValueChanged(control, value);
  }
}

void GlobalArpeggioPatternLayer::OnControlTextChanged(CUfwControl* control, const void* payload) {
  int number = 0;
  const int id = control != nullptr ? control->GetId() : -1;
  if (id == kPatternField) {
    IGlobalArraySection* patterns = Patterns();
    const int shown = patterns != nullptr ? patterns->GetSelection().item : 0;
    if (PageKit::ParseArpPatternNumber(static_cast<const char*>(payload), shown, kPresets, kPatterns, &number))
      SelectPattern(number);
    else
      UpdatePatternControls();
    return;
  }
  if ((id == kToneField || id == kStepField) && PageKit::ParseTypedNumber(static_cast<const char*>(payload), &number)) {
    if (id == kToneField) SelectTone(number);
    // Steps are typed counting from 1.
    if (id == kStepField) SelectStep(number - 1);
    return;
  }
  GlobalPageLayerBase::OnControlTextChanged(control, payload);
}

void GlobalArpeggioPatternLayer::OnDataChanged(IRemoteSynth* synth, int kind, const uint8_t sound[2]) {
  GlobalPageLayerBase::OnDataChanged(synth, kind, sound);
  IGlobalArraySection* patterns = Patterns();
  if (patterns == nullptr) return;
  // The transferred sound's pattern is the one shown, never the page's last one written
  // over it; without a sound the page keeps its own.
  ISection* global = m_synth->GetGlobalSection();
  ParamDef row{};
  const bool hasSound = global != nullptr && global->GetParamInfoById(kPatternNo, &row);
  patterns->Select(hasSound ? global->GetValue(kPatternNo) : patterns->GetSelection().item, 0);
}

void GlobalArpeggioPatternLayer::HandleSectionChanged(ISection* section) {
  GlobalPageLayerBase::HandleSectionChanged(section);
  ShowArpSelect();
  UpdatePatternControls();
}

void GlobalArpeggioPatternLayer::ShowArpSelect() {
  // A model with one arpeggiator has no A/B switch.
  ParamDef row{};
  IGlobalArraySection* patterns = Patterns();
  const bool single = patterns != nullptr && patterns->GetParamInfoById(kArpSelect, &row) && row.minValue == row.maxValue;
  for (int id : {kArpSelectLabel, kArpSelectSwitch}) {
    CUfwControl* control = Control(id);
    if (control == nullptr) continue;
    if (single)
      control->Hide(true);
    else
      control->Show(true);
  }
}

void GlobalArpeggioPatternLayer::HandleParamChanged(ISection* section, ParamId id) {
  GlobalPageLayerBase::HandleParamChanged(section, id);
  // Only the pattern's own parameters of an existing step: the global aliases and every
  // other global setting share low bytes with them.
  if (section == nullptr || section != Patterns() || (id >> 8) >= kArpSteps) return;
  const int low = id & 0xFF;
  if (id == kToneMode) {
    UpdateStepSkins(-1);
    EnableToneControls();
  } else if (low == kGate) {
    UpdateStepSkins(id >> 8);
  } else if (low >= 10 && low <= 21) {
    SelectStep(id >> 8);
  }
}
