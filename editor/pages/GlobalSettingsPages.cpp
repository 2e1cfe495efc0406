#include "editor/pages/GlobalSettingsPages.h"

#include <algorithm>
#include <cstring>

#include "editor/layers/QEControlContainer.h"
#include "synth/ISection.h"
#include "ui/CBitmapCache.h"
#include "ui/CUfwCtrlCharEditText.h"
#include "ui/controls/QEGlobalControls.h"

using namespace Q27Q0;
using namespace PageKit::TableNames;
using PageKit::CaptionedRows;
using PageKit::Check;
using PageKit::Specs;
using PageKit::Title;

namespace {

constexpr CtlSpec Bar(int x, int y, int param) {
  return {.kind = K::HorizontalBar, .x = x, .y = y, .w = 96, .param = param, .min = 0, .max = 99};
}
constexpr CtlSpec Dropdown(int x, int y, int param) { return PageKit::Dropdown(x, y, 2, param); }
constexpr int kCaptionWidth = 90;

CUfwBmp* Skin(const char* name) {
  CBitmapCache* cache = CBitmapCache::Instance();
  return cache != nullptr ? cache->GetBitmap(name) : nullptr;
}

// ---- System and MIDI ------------------------------------------------------------------

constexpr auto kSystemMIDI = Specs(
    Title(23, 19, "Basic"),
    CtlSpec{.kind = K::Label, .x = 26, .y = 48, .w = 120, .h = 13, .id = GlobalSystemMIDILayer::kMasterTuneLabel,
            .text = "Master Tune[440.00 Hz]"},
    Bar(126, 68, 0x8100),
    CaptionedRows(26, 90, kCaptionWidth,
                  {{"Key Transpose", Bar(126, 0, 0x8200)}, {"Velocity Curve", Dropdown(126, 0, 0x8300)}}),
    Title(23, 165, "MIDI"),
    CaptionedRows(26, 192, kCaptionWidth, {{"Convert Position", Dropdown(126, 0, 0x8700)}}),
    Title(287, 19, "Foot"),
    CaptionedRows(290, 46, kCaptionWidth,
                  {{"Foot SW Assign", Dropdown(390, 0, 0x8C00)},
                   {"Foot Pedal Assign", Dropdown(390, 0, 0x8D00)},
                   {"Damper Polarity", Dropdown(390, 0, 0x8600)},
                   {"Foot SW Polarity", Dropdown(390, 0, 0x8500)}}),
    Title(287, 165, "Auto Arpeggiator"),
    // The check box stands left of its caption.
    CaptionedRows(310, 192, kCaptionWidth, {{"Program", Check(290, 0, 0x8800)}, {"Combination", Check(290, 0, 0x8900)}}));

// ---- User scales ----------------------------------------------------------------------

struct KeyPlace {
  int x, y;
};
// Field i of a keys panel; the black keys' fields stand in the upper row.
constexpr KeyPlace kKeyPlaces[12] = {{8, 85},   {38, 30},  {67, 85},  {97, 30},  {126, 85}, {185, 85},
                                     {215, 30}, {244, 85}, {274, 30}, {303, 85}, {333, 30}, {362, 85}};
constexpr const char* kOctaveKeyNames[12] = {"C(Key)", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr const char* kOctaveSkin = "Container_UserScale_Octave";
constexpr const char* kOctave10Skin = "Container_UserScale_Octave10";
constexpr const char* kHeaderSkin = "Container_Plane_260X21";

}  // namespace

// ---- System and MIDI ------------------------------------------------------------------

GlobalSystemMIDILayer::GlobalSystemMIDILayer(IRemoteSynth* synth)
    : GlobalPageLayerBase(synth, kSectionGlobal, PageKit::GlobalPage::kSystemMIDI) {}

bool GlobalSystemMIDILayer::BuildLayers() {
  Builder().AddAll(kSystemMIDI.data(), kSystemMIDI.size());
  UpdateMasterTuneLabel();
  AddDumpButton();
  return GlobalPageLayerBase::BuildLayers();
}

void GlobalSystemMIDILayer::OnBoundParamChanged(CUfwControl*, ISection*, ParamId) { UpdateMasterTuneLabel(); }

void GlobalSystemMIDILayer::UpdateMasterTuneLabel() {
  ShowText(Control(kMasterTuneLabel), PageKit::MasterTuneLabel(GetParamValue(kSectionGlobal, kMasterTune)));
}

// ---- User scales ----------------------------------------------------------------------

GlobalUserScaleLayer::GlobalUserScaleLayer(IRemoteSynth* synth)
    : GlobalPageLayerBase(synth, kSectionGlobal, PageKit::GlobalPage::kUserScale) {}

QEControlContainer* GlobalUserScaleLayer::BuildKeys(int x, int y, ParamId fieldBase, int labelBase,
                                                    bool octaveLabels) {
  PageKit::PageBuilder page = Builder();
  QEControlContainer* panel = page.AddPanel(kOctaveSkin, x, y, 0, 0, false);
  PageKit::PageBuilder inside = page.Inside(panel);
  for (int i = 0; i < 12; ++i) {
    const KeyPlace at = kKeyPlaces[i];
    inside.Place(inside.Create({.kind = K::Label, .x = at.x, .y = at.y - 18, .w = 40, .h = 13, .id = labelBase + i,
                                .text = octaveLabels ? kOctaveKeyNames[i] : ""}),
                 panel);
    CUfwControl* field = inside.Create({.kind = K::EditText, .x = at.x, .y = at.y, .w = 40, .h = 13,
                                        .id = static_cast<int>(fieldBase) + i});
    inside.Place(field, panel);
    BindIn(field, kSectionGlobal, fieldBase + i);
  }
  return panel;
}

bool GlobalUserScaleLayer::BuildLayers() {
  PageKit::PageBuilder page = Builder();
  // The octave scale shown, and its twelve keys.
  QEControlContainer* header = page.AddPanel(kHeaderSkin, 17, 8, 0, 0, false);
  PageKit::PageBuilder inHeader = page.Inside(header);
  inHeader.Place(inHeader.Create(Title(15, 4, "User Octave", 70)), header);
  CUfwControl* octave = inHeader.Create({.kind = K::EditText, .x = 96, .y = 4, .w = 40, .h = 13, .id = kOctaveField});
  inHeader.Place(octave, header);
  if (octave != nullptr) {
    octave->SetMin(0, false);
    octave->SetMax(kScales - 1, false);
  }
  BuildKeys(43, 41, kOctaveBase, kOctaveLabels, true);

  // The all-notes scale, twelve notes at a time, and the group selector.
  QEControlContainer* allHeader = page.AddPanel(kHeaderSkin, 15, 174, 0, 0, false);
  PageKit::PageBuilder inAll = page.Inside(allHeader);
  inAll.Place(inAll.Create(Title(15, 6, "All Notes", 70)), allHeader);
  m_allNotes = BuildKeys(43, 207, kAllNotesBase, kAllNotesLabels, false);
  auto* selector = new QEOctaveSelector();
  if (!selector->Create(25, 331, Skin("Image_Keyboard"), m_background, 25, 331, kGroupSelector)) {
    delete selector;
    selector = nullptr;
  }
  page.Place(selector);

  SelectOctaveScale(0);
  SelectNoteGroup(0);
  AddDumpButton();
  return GlobalPageLayerBase::BuildLayers();
}

void GlobalUserScaleLayer::SelectOctaveScale(int n) {
  m_scale = std::clamp(n, 0, kScales - 1);
  if (CUfwControl* field = Control(kOctaveField)) {
    field->SetValue(m_scale, false);
    ShowText(field, std::to_string(m_scale));
  }
  for (int i = 0; i < 12; ++i) {
    CUfwControl* field = Control(static_cast<int>(kOctaveBase) + i);
    if (field == nullptr) continue;
    RebindControl(field, kSectionGlobal, kOctaveBase + 12 * m_scale + i);
    RefreshControl(field, true);
  }
}

void GlobalUserScaleLayer::SelectNoteGroup(int g) {
  m_group = std::clamp(g, 0, kGroups - 1);
  if (CUfwControl* selector = Control(kGroupSelector)) selector->SetValue(m_group, true);
  for (int i = 0; i < 12; ++i) {
    const int note = 12 * m_group + i;
    CUfwControl* label = Control(kAllNotesLabels + i);
    CUfwControl* field = Control(static_cast<int>(kAllNotesBase) + i);
    // Notes 128 to 131 do not exist.
    const bool exists = note <= 127;
    if (exists) {
      ShowText(label, PageKit::NoteName(note));
      if (field != nullptr) {
        RebindControl(field, kSectionGlobal, kAllNotesBase + note);
        RefreshControl(field, true);
      }
    }
    for (CUfwControl* c : {label, field}) {
      if (c == nullptr) continue;
      if (exists)
        c->Show(false);
      else
        c->Hide(false);
    }
  }
  if (m_allNotes != nullptr) m_allNotes->SetBackground(Skin(m_group == kGroups - 1 ? kOctave10Skin : kOctaveSkin));
  SetDirty();
}

void GlobalUserScaleLayer::OnControlValueChanged(CUfwControl* control, int value) {
  const int id = control != nullptr ? control->GetId() : -1;
  if (id == kOctaveField)
    SelectOctaveScale(value);
  else if (id == kGroupSelector)
    SelectNoteGroup(value);
  else
    GlobalPageLayerBase::OnControlValueChanged(control, value);
}

void GlobalUserScaleLayer::OnControlTextChanged(CUfwControl* control, const void* payload) {
  int number = 0;
  if (control != nullptr && control->GetId() == kOctaveField &&
      PageKit::ParseTypedNumber(static_cast<const char*>(payload), &number))
    SelectOctaveScale(number);
  GlobalPageLayerBase::OnControlTextChanged(control, payload);
}

// ---- Category names -------------------------------------------------------------------

GlobalCategoryNameLayer::GlobalCategoryNameLayer(IRemoteSynth* synth)
    : GlobalPageLayerBase(synth, kSectionGlobal, PageKit::GlobalPage::kCategoryName) {}

bool GlobalCategoryNameLayer::BuildLayers() {
  PageKit::PageBuilder page = Builder();
  for (int c = 0; c < 2; ++c) {
    const ParamId base = c == 0 ? kProgramBase : kCombiBase;
    for (int r = 0; r < kCategories; ++r) {
      QEControlContainer* panel = page.AddPanel(kHeaderSkin, 15 + 282 * c, 8 + 23 * r, 0, 0, false);
      PageKit::PageBuilder inside = page.Inside(panel);
      if (r == 0) inside.Place(inside.Create(Title(15, 6, c == 0 ? "Program" : "Combi", 50)), panel);
      const std::string number = std::to_string(r + 1);
      inside.Place(inside.Create({.kind = K::Label, .x = 76, .y = 4, .w = 12, .h = 13, .text = number.c_str()}), panel);
      CUfwControl* field = inside.Create({.kind = K::EditText, .x = 96, .y = 4, .w = 154, .h = 13,
                                          .id = static_cast<int>(base) + r, .chars = kNameLength});
      inside.Place(field, panel);
      // Typing stops where the name does.
      if (auto* edit = dynamic_cast<CUfwCtrlCharEditText*>(field)) edit->GetEngine().SetMaxLength(kNameLength);
      BindIn(field, kSectionGlobal, base + r);
    }
  }
  AddDumpButton();
  return GlobalPageLayerBase::BuildLayers();
}

void GlobalCategoryNameLayer::OnControlTextChanged(CUfwControl* control, const void* payload) {
  if (dynamic_cast<CUfwCtrlCharEditText*>(control) == nullptr || payload == nullptr) return;
  const ParamBinding binding = FindBinding(control);
  if (binding.section == nullptr) return;
  const char* typed = static_cast<const char*>(payload);
  const std::string name(typed, strnlen(typed, kNameLength));
  control->SetText(name.c_str(), true);
  binding.section->SetValueText(binding.id, name.c_str());
}
