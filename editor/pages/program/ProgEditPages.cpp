#include "editor/pages/program/ProgEditPages.h"

#include "ui/controls/CRWCtrlEnvelopeGraph.h"

using namespace Q27Q0;
using namespace PageKit::TableNames;

namespace {

constexpr int kOsc2 = ProgEditLayer::kOsc2Offset;

// Section titles sit 15 above the row they head.
constexpr CtlPlan Title(int x, int y, const char* text, int w = 100) {
  return {.kind = K::Label, .x = x, .y = y, .w = w, .h = 13, .text = text, .bold = true};
}
// A label of w centred over a knob at x (knobs are 36 wide).
constexpr CtlPlan KnobLabel(int knobX, int y, int w, const char* text, int id = PageKit::kIdOfParam) {
  return {.kind = K::Label, .x = knobX + 18 - w / 2, .y = y, .w = w, .h = 13, .id = id, .text = text, .align = 1};
}
constexpr CtlPlan Knob(int x, int y, int param, int max, int centre = 0) {
  return {.kind = K::Knob, .x = x, .y = y, .param = param, .min = 0, .max = max, .centre = centre, .chars = 3};
}

// ---- Basic --------------------------------------------------------------------------

constexpr CtlPlan kBasicTop[] = {
    Title(38, 15, "Oscillator Mode"),
    Title(168, 15, "OSC1"),
    Title(370, 15, "OSC2"),
    {.kind = K::SlideSwitch, .x = 38, .y = 35, .skin = "Switch_OscillatorMode", .style = 3,
     .param = ProgEditLayer::kOscMode},
};
// A multisample row inside its plane; the parameter is the row's base.
constexpr CtlPlan kHighRow[] = {
    {.kind = K::Label, .x = 3, .y = 10, .w = 25, .h = 13, .text = "High"},
    {.kind = K::SoundSelector, .x = 28, .y = 3, .style = 4, .param = 0, .size = 0},
};
constexpr CtlPlan kLowRow[] = {
    {.kind = K::Label, .x = 3, .y = 10, .w = 25, .h = 13, .text = "Low"},
    {.kind = K::SoundSelector, .x = 28, .y = 3, .style = 4, .param = 0, .size = 0},
};
constexpr const char* kPlane = "Container_Plane_170X31";
constexpr PlanBlock kBasicBlocks[] = {
    {kBasicTop},
    {kHighRow, 168, 33, 0x0201, kPlane, 170, 31},
    {kLowRow, 168, 65, 0x0206, kPlane, 170, 31},
    {kHighRow, 371, 33, 0x0201 + kOsc2, kPlane, 170, 31},
    {kLowRow, 371, 65, 0x0206 + kOsc2, kPlane, 170, 31},
};
constexpr int kBasicPages[] = {1024, 1029, 1031, 1032, 1034};
constexpr ParamId kVelocityZones[] = {0x020C, 0x020D, 0x020C + kOsc2, 0x020D + kOsc2};

// ---- Pitch --------------------------------------------------------------------------

constexpr CtlPlan kPitchTop[] = {
    Title(45, 15, "Pitch EG"),
    Title(369, 15, "Portamento"),
    Title(369, 29, "OSC1", 80),
    Title(458, 29, "OSC2", 80),
    {.kind = K::EnvelopeGraph, .x = 44, .y = 30, .style = 0, .id = 0x10000},
    // The oscillator's name over "Intensity", both over the knob.
    {.kind = K::Label, .x = 273, .y = 12, .w = 42, .h = 11, .text = "OSC1", .align = 1},
    {.kind = K::Label, .x = 273, .y = 72, .w = 42, .h = 11, .text = "OSC2", .align = 1},
};
// From the row's corner (x 273); INT BY PITCH EG. The knob below the caption's descenders.
constexpr CtlPlan kPitchIntensity[] = {
    {.kind = K::Label, .x = 0, .y = 0, .w = 42, .h = 11, .text = "Intensity", .align = 1},
    Knob(3, 12, 0x0506, 127),
};
// A portamento column from its corner: PORTAMENTO, FINGERED, TIME.
constexpr CtlPlan kPortamento[] = {
    {.kind = K::CheckBox, .x = 0, .y = 44, .param = 0x050B},
    {.kind = K::Label, .x = 18, .y = 44, .w = 60, .h = 13, .text = "Enable"},
    {.kind = K::CheckBox, .x = 0, .y = 63, .param = 0x050C},
    {.kind = K::Label, .x = 18, .y = 63, .w = 60, .h = 13, .text = "Fingered"},
    KnobLabel(10, 81, 42, "Time"),
    Knob(10, 94, 0x050D, 127),
};
constexpr PlanBlock kPitchBlocks[] = {
    {kPitchTop},
    {kPitchIntensity, 273, 23, 0},
    {kPitchIntensity, 273, 83, kOsc2},
    {kPortamento, 367, 0, 0},
    {kPortamento, 456, 0, kOsc2},
};
constexpr EnvelopeLayout kPitchEnvelopes[] = {
    {0x10000, {{0x0100, 0x0102, -1, -1, -1, 0x0105}, {-1, 0x0101, 0x0103, -1, -1, 0x0104}}},
};
constexpr int kPitchPages[] = {1036, 1038, 1040, 1042, 1043};

// ---- LFOs ---------------------------------------------------------------------------

constexpr int LfoX(int n) { return 29 + 134 * n; }
constexpr CtlPlan kLfoTitles[] = {
    Title(LfoX(0) + 15, 15, "OSC1 LFO1"),
    Title(LfoX(1) + 15, 15, "OSC1 LFO2"),
    Title(LfoX(2) + 15, 15, "OSC2 LFO1"),
    Title(LfoX(3) + 15, 15, "OSC2 LFO2"),
};
// One LFO from its column's corner: WAVEFORM base, FREQUENCY base + 2.
constexpr CtlPlan kLfoColumn[] = {
    {.kind = K::Dropdown, .x = 0, .y = 35, .style = 8, .param = 0},
    {.kind = K::Label, .x = 0, .y = 67, .w = 96, .h = 13, .text = "Frequency"},
    {.kind = K::HorizontalBar, .x = 0, .y = 80, .w = 96, .param = 2, .min = 0, .max = 100},
};
constexpr PlanBlock kLfoBlocks[] = {
    {kLfoTitles},
    {kLfoColumn, LfoX(0), 0, 0x0300},
    {kLfoColumn, LfoX(1), 0, 0x0400},
    {kLfoColumn, LfoX(2), 0, 0x0300 + kOsc2},
    {kLfoColumn, LfoX(3), 0, 0x0400 + kOsc2},
};
constexpr int kLfoPages[] = {1044, 1045, 1046, 1047};

// ---- Amp ----------------------------------------------------------------------------

constexpr int kAmpRowY[2] = {38, 102};
constexpr CtlPlan kAmpTop[] = {
    Title(19, 15, "Amp1 EG"),
    Title(353, 15, "Amp2 EG"),
    Title(253, kAmpRowY[0] - 28, "Amp1"),
    Title(253, kAmpRowY[1] - 28, "Amp2"),
    {.kind = K::EnvelopeGraph, .x = 19, .y = 30, .style = 2, .id = 0x10000},
    {.kind = K::EnvelopeGraph, .x = 353, .y = 30, .style = 2, .id = ProgAmpLayer::kAmp2Graph},
};
// LEVEL and PAN of one oscillator from the row's corner (the Level knob).
constexpr CtlPlan kAmpRow[] = {
    KnobLabel(0, -15, 43, "Level"),
    Knob(0, 0, 0x0B00, 99),
    KnobLabel(43, -15, 43, "Pan"),
    Knob(43, 0, 0x0E00, 99, 64),
};
constexpr PlanBlock kAmpBlocks[] = {
    {kAmpTop},
    {kAmpRow, 253, kAmpRowY[0], 0},
    {kAmpRow, 253, kAmpRowY[1], kOsc2},
};
// START LEVEL b, ATTACK TIME b+1, ... RELEASE TIME b+7; no release level.
constexpr EnvelopeIds AmpEnvelope(ParamId b) {
  return {{b, b + 2, b + 4, b + 6, -1, -1}, {-1, b + 1, b + 3, b + 5, -1, b + 7}};
}
constexpr EnvelopeLayout kAmpEnvelopes[] = {
    {0x10000, AmpEnvelope(0x0C00)},
    {ProgAmpLayer::kAmp2Graph, AmpEnvelope(0x0C00 + kOsc2)},
};
constexpr int kAmpPages[] = {1058, 1059, 1060, 1061, 1062, 1063};

}  // namespace

// ---- Basic --------------------------------------------------------------------------

ProgPagePlan ProgBasicLayer::GetPagePlan() const {
  return {kBasicBlocks, {}, "Tab_Low_Prog_Basic", kBasicPages, false, 1032, kVelocityZones};
}

void ProgBasicLayer::UpdateEnabledControls() { m_highBrowserKind = GetOscMode() == kDrums ? 1 : 4; }

bool ProgBasicLayer::OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) {
  if (control == nullptr || control->GetId() != kOsc1High)
    return ProgEditLayer::OnControlAction(control, x, y, mods);
  const ParamBinding binding = FindBinding(control);
  const int type = PageKit::RedBrowserTypeOf(m_highBrowserKind);
  if (binding.id != -1 && m_host != nullptr) m_host->PostBrowserRequest(kRequestRedBrowser, type, GetSectionKind(), binding.id);
  return true;
}

void ProgBasicLayer::OnControlValueChanged(CUfwControl* control, int value) {
  ProgEditLayer::OnControlValueChanged(control, value);
  if (control != nullptr && control->GetId() == kOscModeSwitch) SetDirty();
}

// ---- Pitch, LFOs --------------------------------------------------------------------

ProgPagePlan ProgPitchLayer::GetPagePlan() const {
  return {kPitchBlocks, kPitchEnvelopes, "Tab_Low_Prog_Pitch", kPitchPages, true};
}

ProgPagePlan ProgLFOsLayer::GetPagePlan() const { return {kLfoBlocks, {}, "Tab_Low_Prog_LFOs", kLfoPages, false}; }

// ---- Amp ----------------------------------------------------------------------------

ProgPagePlan ProgAmpLayer::GetPagePlan() const {
  return {kAmpBlocks, kAmpEnvelopes, "Tab_Low_Prog_Amp", kAmpPages, true};
}

void ProgAmpLayer::UpdateEnabledControls() { SetUpperEnabled(kAmp2Graph, IsDouble()); }
