#include "editor/pages/program/ProgPlayPages.h"

#include <array>

#include "editor/pages/kit/EffectEditLayer.h"
#include "ui/core/CUfwControl.h"
#include "ui/core/UfwListeners.h"

using namespace Q27Q0;
using namespace PageKit::TableNames;
using PageKit::Caption;
using PageKit::CaptionedRows;
using PageKit::Dropdown;
using PageKit::Field;
using PageKit::MasterFXBlock;
using PageKit::Plans;
using PageKit::Title;

namespace {

// ---- Play ---------------------------------------------------------------------------

// A performance offset: its caption in one or two lines, and its range. The column's
// parameter is its number.
struct PlayColumn {
  const char* caption;
  const char* secondLine;
  int min, max;
};
constexpr PlayColumn kPlayColumns[ProgPlayLayer::kColumnCount] = {
    {"Octave", nullptr, -3, 3},      {"Stretch", nullptr, -12, 12}, {"OSC", "Balance", -10, 10},
    {"Level", nullptr, -10, 10},     {"Attack", nullptr, -10, 10},  {"Decay", nullptr, -10, 10},
    {"IFX", "Balance", -10, 10},     {"MFX", "Balance", -10, 10},
};

constexpr size_t PlayPlanCount() {
  size_t count = 0;
  for (const PlayColumn& c : kPlayColumns) count += c.secondLine != nullptr ? 4 : 3;
  return count;
}

// Caption (one label at y 20, or two at y 14 and 26), value bar and edit field per column.
constexpr auto kPlayPlans = [] {
  std::array<CtlPlan, PlayPlanCount()> out{};
  size_t i = 0;
  for (int n = 0; n < ProgPlayLayer::kColumnCount; ++n) {
    const PlayColumn& c = kPlayColumns[n];
    const int x = 18 + 45 * n;
    const auto caption = [x](const char* text, int y) {
      return CtlPlan{.kind = K::Label, .x = x - 8, .y = y, .w = 40, .h = 12, .text = text, .align = 1};
    };
    if (c.secondLine != nullptr) {
      out[i++] = caption(c.caption, 14);
      out[i++] = caption(c.secondLine, 26);
    } else {
      out[i++] = caption(c.caption, 20);
    }
    out[i++] = {.kind = K::VerticalBar, .x = x, .y = 46, .skin = "VerticalValueBar_Prog", .param = n, .min = c.min,
                .max = c.max, .skin2 = "VerticalValueBarBack_Prog"};
    out[i++] = {.kind = K::EditText, .x = x, .y = 146, .w = 23, .h = 13, .param = n,
                .idOr = ProgPlayLayer::kFieldId, .chars = 3};
  }
  return out;
}();

constexpr CtlPlan kPlayArpSwitch[] = {
    {.kind = K::Switch, .x = 375, .y = 20, .skin = "Switch_SmallON", .style = 2, .param = 0x0101},
    Title(407, 22, "Arpeggiator"),
};

// PATTERN NO. 0x0200 onwards, from the first row's label.
const PlanBlock kPlayBlocks[] = {
    {kPlayPlans},
    {kPlayArpSwitch},
    {PageKit::ArpSettingsBlock(), 379, 43, 0x0200},
};

// ---- Arpeggiator --------------------------------------------------------------------

constexpr int ArpRow(int k) { return 69 + 22 * k; }
constexpr int ScanRow(int k) { return 272 + 22 * k; }
constexpr int KnobRow(int k) { return 54 + 22 * k; }

// A switch's assignment (SW1 0, SW2 1): its on/off box with the caption right of it, then
// its assign and mode rows.
constexpr auto SwitchAssign(int sw, int y, const char* onOff, const char* assign, const char* mode) {
  return Plans(PageKit::Check(292, y, 0x000E + sw), Caption(312, y + 2, 80, onOff),
               CaptionedRows(292, y + 22, 57, {{assign, Dropdown(349, 0, 2, 0x000C + sw)},
                                               {mode, Dropdown(349, 0, 2, 0x0010 + sw)}}));
}

constexpr auto kArpSetup = Plans(
    Title(24, 15, "Arpeggiator Setup", 140),
    CtlPlan{.kind = K::Switch, .x = 16, .y = 28, .skin = "Switch_ON", .style = 2, .param = 0x1C01},
    CtlPlan{.kind = K::SoundSelector, .x = 54, .y = 28, .style = 0, .param = 0x1D00, .size = 1},
    CaptionedRows(31, ArpRow(0), 55,
                  {{"Octave", Dropdown(86, 0, 2, 0x1D02)},
                   {"Resolution", Dropdown(86, 0, 2, 0x1D01)},
                   {"Gate", Field(86, 0, 96, 0x1D03)},
                   {"Velocity", Field(86, 0, 96, 0x1D04)},
                   {"Swing", Field(86, 0, 96, 0x1D05)}}),

    Title(28, 252, "Arp Scan Zone"),
    CaptionedRows(31, ScanRow(0), 83,
                  {{"Bottom Key", Field(114, 0, 40, ProgArpControlsLayer::kBottomKey)},
                   {"Top Key", Field(114, 0, 40, ProgArpControlsLayer::kTopKey)},
                   {"Bottom Velocity", Field(114, 0, 40, ProgArpControlsLayer::kBottomVelocity)},
                   {"Top Velocity", Field(114, 0, 40, ProgArpControlsLayer::kTopVelocity)}}),

    Title(289, 34, "Knob B Assign"),
    CaptionedRows(292, KnobRow(0), 54,
                  {{"Knob1-B", Dropdown(346, 0, 1, 0x0012)},
                   {"Knob2-B", Dropdown(346, 0, 1, 0x0013)},
                   {"Knob3-B", Dropdown(346, 0, 1, 0x0014)},
                   {"Knob4-B", Dropdown(346, 0, 1, 0x0015)}}),

    Title(289, 155, "SW 1/2 Assign"),
    SwitchAssign(0, 177, "SW1 On/Off", "SW1 Assign", "SW1 Mode"),
    SwitchAssign(1, 243, "SW2 On/Off", "SW2 Assign", "SW2 Mode "));

// SORT 0x1D06 .. KEYBOARD 0x1D09 in the settings block's grid, its first box at (32, 182).
const PlanBlock kArpBlocks[] = {
    {kArpSetup},
    {PageKit::ArpCheckBoxes(), 31, 109, 0x1D00},
};

// ---- Insert effect ------------------------------------------------------------------

constexpr int SendX(int k) { return 300 + 71 * k; }
constexpr CtlPlan SendKnob(int k, int param) {
  return {.kind = K::Knob, .x = SendX(k), .y = 87, .param = param, .min = 0, .max = 127, .chars = 2};
}
// From the left, as wide as the gap to the next label leaves: the texts are wider than a
// label centred over the knob could be.
constexpr CtlPlan SendLabel(int k, const char* text) {
  return {.kind = K::Label, .x = SendX(k) - 12, .y = 70, .w = 68, .h = 13, .text = text};
}

constexpr CtlPlan kInsertUpper[] = {
    Title(27, 15, "IFX"),
    Title(296, 14, "BUS"),
    Dropdown(296, 45, 2, 0x0007),
    {.kind = K::CheckBox, .x = 441, .y = 45, .param = 0x0008},
    Caption(460, 45, 110, "Use DrumKit Setting"),
    SendLabel(0, "OSC 1 Send 1"),
    SendKnob(0, 0x0E03),
    SendLabel(1, "OSC 1 Send 2"),
    SendKnob(1, 0x0E04),
    SendLabel(2, "OSC 2 Send 1"),
    SendKnob(2, 0x1B03),
    SendLabel(3, "OSC 2 Send 2"),
    SendKnob(3, 0x1B04),
};
const PlanBlock kInsertBlocks[] = {{kInsertUpper}};
constexpr int kInsertPages[] = {1064};

// ---- Master effects -----------------------------------------------------------------

constexpr CtlPlan kMasterUpper[] = {Title(268, 14, "MFX Routing")};
const PlanBlock kMasterBlocks[] = {{kMasterUpper}};

}  // namespace

// ---- Play ---------------------------------------------------------------------------

ProgPagePlan ProgPlayLayer::GetPagePlan() const { return {kPlayBlocks}; }

// ---- Arpeggiator --------------------------------------------------------------------

ProgArpControlsLayer::ProgArpControlsLayer(IRemoteSynth* synth) : NoteTypingPage(synth) {
  AddNoteParam(kTopKey);
  AddNoteParam(kBottomKey);
  AddVelocityParam(kTopVelocity);
  AddVelocityParam(kBottomVelocity);
}

ProgPagePlan ProgArpControlsLayer::GetPagePlan() const { return {kArpBlocks}; }

// ---- Insert effect ------------------------------------------------------------------

ProgPagePlan ProgInsertFXLayer::GetPagePlan() const {
  return {kInsertBlocks, {}, "Tab_Low_InsertFX", kInsertPages};
}

bool ProgInsertFXLayer::BuildLayers() {
  PageKit::PageBuilder builder(this, m_background);
  const PageKit::EffectRowControls row = PageKit::AddEffectRow(builder, 20, 26, kOnOff, kEffectType);
  m_upper.push_back(row.onOff);
  m_upper.push_back(row.type);
  const bool built = ProgEditLayer::BuildLayers();
  // After the layout page of the insert effect's levels.
  m_editor = PageKit::AddEffectEditor(this, 0);
  return built;
}

void ProgInsertFXLayer::OnParamChanged(ISection* section, ParamId id) {
  if (id == kEffectType && section != nullptr && section == ResolveSection(GetSectionKind(), id)) {
    PageUiLock hold(this);
    if (m_editor != nullptr) m_editor->RequestRebuild();
    SetDirty();
  }
  ProgEditLayer::OnParamChanged(section, id);
}

void ProgInsertFXLayer::OnCurSoundChanged(IRemoteSynth* synth, const uint8_t sound[2]) {
  {
    PageUiLock hold(this);
    if (m_editor != nullptr) m_editor->RequestRebuild();
  }
  ProgEditLayer::OnCurSoundChanged(synth, sound);
}

// ---- Master effects -----------------------------------------------------------------

ProgPagePlan ProgMasterFXLayer::GetPagePlan() const { return {kMasterBlocks}; }

bool ProgMasterFXLayer::BuildLayers() {
  m_master.Build(this, m_background, kIds, kSubPages);
  return ProgEditLayer::BuildLayers();
}

void ProgMasterFXLayer::PaintDecorations(CUfwDrawContext* ctx) {
  ProgEditLayer::PaintDecorations(ctx);
  m_master.PaintChain(ctx);
}

void ProgMasterFXLayer::OnControlValueChanged(CUfwControl* control, int value) {
  // A routing switch has no parameter to toggle it: its press turns its own picture over.
  const bool press = (static_cast<uint32_t>(value) & kUfwGestureBit) != 0;
  if (press && MasterFXBlock::RoutingTab(control != nullptr ? control->GetId() : -1) != -1) {
    control->SetValue((static_cast<uint32_t>(value) & ~kUfwGestureBit) == 0 ? 1 : 0, true);
    m_master.ShowRoutingTab(control);
  }
  ProgEditLayer::OnControlValueChanged(control, value);
}

void ProgMasterFXLayer::OnParamChanged(ISection* section, ParamId id) {
  if (section != nullptr && section == ResolveSection(GetSectionKind(), id)) {
    PageUiLock hold(this);
    if (m_master.OnParamChanged(id)) SetDirty();
  }
  ProgEditLayer::OnParamChanged(section, id);
}

void ProgMasterFXLayer::OnCurSoundChanged(IRemoteSynth* synth, const uint8_t sound[2]) {
  {
    PageUiLock hold(this);
    m_master.OnCurSoundChanged();
    SetDirty();
  }
  ProgEditLayer::OnCurSoundChanged(synth, sound);
}
