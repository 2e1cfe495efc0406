#include "editor/pages/combimulti/CombiMultiPages.h"

#include <span>

#include "editor/layers/QEControlContainer.h"
#include "editor/pages/kit/PageBlocks.h"

using namespace Q27Q0;
using namespace PageKit::TableNames;

namespace {

// ---- Play ---------------------------------------------------------------------------

constexpr int kMultiPlayRowPitch = 203;

// Combination timbres count from 0 in the play section, Multi tracks from 1.
void AddPlayColumns(CombiMultiLayerBase* page, PageBuilder& builder, std::span<const CtlPlan> column,
                    const char* skin, int count, int firstBase) {
  for (int t = 0; t < count; ++t) {
    QEControlContainer* panel = page->AddMixerColumn(builder, skin, t, 4 + kMultiPlayRowPitch * (t / 8));
    const PageBuilder inside = builder.Inside(panel);
    // Only the indicator enters the panel: it is what a click on the column finds.
    page->AddIndicator(inside, column[0], t, panel);
    inside.AddAll(column.data() + 1, column.size() - 1, firstBase + 0x100 * t, t);
  }
}

constexpr CtlPlan kCombiArpSwitches[] = {
    {.kind = K::Switch, .x = 17, .y = 265, .skin = "Switch_SmallON", .style = 2, .param = 0x0801},
    {.kind = K::Label, .x = 47, .y = 267, .w = 100, .h = 13, .text = "Arpeggiator", .bold = true},
    {.kind = K::Label, .x = 17, .y = 289, .w = 80, .h = 13, .text = "Arpeggiator Run"},
    {.kind = K::CheckBox, .x = 98, .y = 289, .param = 0x0802},
    {.kind = K::Label, .x = 117, .y = 289, .w = 20, .h = 13, .text = "A"},
    {.kind = K::CheckBox, .x = 98, .y = 311, .param = 0x0803},
    {.kind = K::Label, .x = 117, .y = 311, .w = 20, .h = 13, .text = "B"},
};

struct ArpBox {
  int x;
  int base;
  const char* title;
};
constexpr int kArpBoxY = 269;
constexpr ArpBox kCombiArpBoxes[] = {{162, 0x0900, "Arpeggiator A"}, {372, 0x0A00, "Arpeggiator B"}};

// ---- Family rows --------------------------------------------------------------------

constexpr int kHeaderX = 121, kHeaderY = 3, kHeaderWidth = 40, kHeaderHeight = 20;
constexpr int kRowPitch = 57;
constexpr int kRowControlX = 116, kRowCheckX = 131;
constexpr int kIndicatorHeight = 14;

// A per-column control of a row bar, from the bar's corner for column 0.
constexpr CtlPlan RowDropdown(int n) { return {.kind = K::Dropdown, .x = kRowControlX, .y = 4, .style = 4, .param = n}; }
constexpr CtlPlan RowField(int n) {
  return {.kind = K::EditText, .x = kRowControlX, .y = 4, .w = 40, .h = 13, .param = n};
}
constexpr CtlPlan RowCheck(int n) { return {.kind = K::CheckBox, .x = kRowCheckX, .y = 4, .param = n}; }

struct Row {
  int y;
  const char* caption;
  CtlPlan control;
};

// ---- Tone adjust --------------------------------------------------------------------

constexpr int kToneSlots = 6;
constexpr int ToneSlotY(int k) { return 105 + 52 * k; }

// ---- Track parameters ---------------------------------------------------------------

struct SectionLabel {
  int y;
  const char* text;
};
constexpr SectionLabel kTrackSections[] = {{3, "MIDI"}, {118, "OSC"}, {210, "Pitch"}, {302, "Others"}};
constexpr Row kTrackRows[] = {
    {26, "Status", RowDropdown(0x03)},
    {49, "MIDI Channel", RowDropdown(0x04)},
    {72, "Bank[EX2]MSB", RowField(0x05)},
    {95, "Bank[EX2]LSB", RowField(0x06)},
    {141, "Force OSC Mode", RowDropdown(0x07)},
    {164, "OSC Select", RowDropdown(0x08)},
    {187, "Portamento", RowField(0x09)},
    {233, "Transpose", RowField(0x0A)},
    {256, "Detune(BPM Adjust)", RowField(0x0B)},
    {279, "Bend Range", RowField(0x0C)},
    {325, "Delay[ms]", RowField(0x0D)},
    {348, "User Prog's Scale", RowCheck(0x0E)},
};
constexpr int kScaleRowY = 371;

// ---- MIDI filter --------------------------------------------------------------------

// Rows 4 to 6 are not in id order. Each caption fits between the bar's left end and its
// divider, which this page's bars have just before the check boxes.
constexpr struct {
  const char* caption;
  int n;
} kFilterRows[] = {
    {"Program Change", 0x0F},       {"After Touch", 0x10},   {"Damper CC#64", 0x11},
    {"Portamento SW CC#65", 0x12},  {"JS(Y+)/MOD.Wheel CC#01", 0x14},
    {"JS(Y-) CC#02", 0x15},         {"JS X/PBend as AMS", 0x13},
    {"Ribbon CC#16", 0x16},         {"Knob1", 0x17},         {"Knob2", 0x18},
    {"Knob3", 0x19},                {"Knob4", 0x1A},         {"SW1", 0x1B},
    {"SW2", 0x1C},                  {"Foot Pedal/Switch", 0x1D}, {"Other Ctrl/Change", 0x1E},
};

}  // namespace

// ---- Play pages ---------------------------------------------------------------------

bool CombiPlayLayer::BuildLayers() {
  PageBuilder builder(this, m_background);
  AddPlayColumns(this, builder, PageKit::CombiPlayColumn(), "Container_CombiPlay_Timbre", 8, 0);
  builder.AddAll(kCombiArpSwitches);
  for (const ArpBox& box : kCombiArpBoxes) {
    builder.Add({.kind = K::Label, .x = box.x, .y = kArpBoxY, .w = 80, .h = 13, .text = box.title, .bold = true});
    PageKit::AddArpSettingsBlock(builder, box.x, kArpBoxY + 19, box.base);
  }
  return CombiMultiLayerBase::BuildLayers();
}

bool MultiPlayLayer::BuildLayers() {
  PageBuilder builder(this, m_background);
  AddPlayColumns(this, builder, PageKit::MultiPlayColumn(), "Container_MultiPlay_Track", 16, 0x100);
  return CombiMultiLayerBase::BuildLayers();
}

// ---- Family base --------------------------------------------------------------------

void CombiMultiFamilyLayer::AddHeaderRow(PageBuilder& builder) {
  const CtlPlan indicator = PageKit::ColumnIndicator(m_family, kHeaderWidth,
                                                     (kHeaderHeight - kIndicatorHeight) / 2 - 1, 0x10000);
  for (int c = 0; c < m_family.columnCount; ++c) {
    QEControlContainer* panel =
        AddColumnPanel(builder, "Container_ArpControls", PageKit::ColumnX(kHeaderX, kRowPitch, c), kHeaderY, c,
                       kHeaderWidth, kHeaderHeight);
    AddIndicator(builder.Inside(panel), indicator, c, panel);
  }
}

PageBuilder CombiMultiFamilyLayer::AddRowBar(PageBuilder& builder, int y, const char* caption, int captionX,
                                             int captionWidth, const char* skin) {
  QEControlContainer* bar = builder.AddPanel(skin, 5, y, 0, 0, false);
  const PageBuilder inside = builder.Inside(bar);
  inside.Add({.kind = K::Label, .x = captionX, .y = 4, .w = captionWidth, .h = 13, .text = caption});
  return inside;
}

void CombiMultiFamilyLayer::AddRowControls(const PageBuilder& bar, const CtlPlan& plan) {
  for (int c = 0; c < m_family.columnCount; ++c)
    bar.Shifted(PageKit::ColumnX(0, kRowPitch, c), 0).Add(plan, PageKit::ColumnBase(c), c, nullptr, GroupControls(c));
}

bool CombiMultiFamilyLayer::BuildLayers() {
  if (m_usesTrackGroups) ShowTrackGroup(m_shownGroup);
  return CombiMultiLayerBase::BuildLayers();
}

// ---- Tone adjust --------------------------------------------------------------------

int CombiMultiToneAdjustLayer::GetColumnParamId(int column, int row) {
  return PageKit::ToneAdjustParamId(m_family, column, row);
}

bool CombiMultiToneAdjustLayer::BuildLayers() {
  PageBuilder builder(this, m_background);
  const std::span<const CtlPlan> column = PageKit::ToneAdjustColumn(m_family);
  for (int c = 0; c < m_family.columnCount; ++c) {
    QEControlContainer* panel = AddMixerColumn(builder, "Container_ToneAdj_Timbre", c, 4);
    const PageBuilder inside = builder.Inside(panel);
    AddIndicator(inside, column[0], c, panel);
    inside.AddAll(column.data() + 1, column.size() - 1, PageKit::ColumnBase(c), c, panel);
    for (int k = 0; k < kToneSlots; ++k) {
      const int destination = GetColumnParamId(c, k);
      inside.Add({.kind = K::Dropdown, .x = 1, .y = ToneSlotY(k) - 13, .style = 7, .param = destination}, 0, c, panel);
      inside.Add({.kind = K::Knob, .x = 18, .y = ToneSlotY(k), .param = destination + 1, .min = 0, .max = 100,
                  .centre = 0, .chars = 3},
                 0, c, panel);
    }
  }
  return CombiMultiFamilyLayer::BuildLayers();
}

// ---- Track parameters ---------------------------------------------------------------

int CombiMultiTrackParamLayer::GetColumnParamId(int row, int) { return PageKit::TableId(m_family.scaleIds, row); }

bool CombiMultiTrackParamLayer::BuildLayers() {
  PageBuilder builder(this, m_background);
  AddHeaderRow(builder);
  for (const SectionLabel& label : kTrackSections) {
    QEControlContainer* panel = builder.AddPanel("Container_SectionLabel", 5, label.y, 0, 0, false);
    builder.Inside(panel).Add({.kind = K::Label, .x = 5, .y = 5, .w = 50, .h = 13, .text = label.text, .bold = true});
  }
  for (const Row& row : kTrackRows) AddRowControls(AddRowBar(builder, row.y, row.caption, 15, 110), row.control);
  // The part's scale setting is common to every track group.
  const PageBuilder scale = AddRowBar(builder, kScaleRowY, m_family.scaleCaption, 15, 110);
  scale.Add({.kind = K::Dropdown, .x = 116, .y = 4, .style = 0, .param = GetColumnParamId(0, 0)});
  scale.Add({.kind = K::Label, .x = 318, .y = 4, .w = 25, .h = 13, .text = "Key"});
  scale.Add({.kind = K::EditText, .x = 344, .y = 4, .w = 40, .h = 13, .param = GetColumnParamId(1, 0)});
  scale.Add({.kind = K::Label, .x = 410, .y = 4, .w = 42, .h = 13, .text = "Random"});
  scale.Add({.kind = K::EditText, .x = 458, .y = 4, .w = 40, .h = 13, .param = GetColumnParamId(2, 0)});
  return CombiMultiFamilyLayer::BuildLayers();
}

// ---- MIDI filter --------------------------------------------------------------------

bool CombiMultiMIDIFilterLayer::BuildLayers() {
  PageBuilder builder(this, m_background);
  AddHeaderRow(builder);
  int y = 26;
  for (const auto& row : kFilterRows) {
    AddRowControls(AddRowBar(builder, y, row.caption, 3, 123, "Container_HorizontalBar_Checks"), RowCheck(row.n));
    y += 23;
  }
  return CombiMultiFamilyLayer::BuildLayers();
}
