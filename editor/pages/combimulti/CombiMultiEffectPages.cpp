// The arpeggiator, insert-effect and master-effect pages of the Combination and Multi tabs.
#include "editor/layers/QEControlContainer.h"
#include "editor/pages/kit/CTabPageLayerEx.h"
#include "editor/pages/combimulti/CombiMultiPages.h"
#include "editor/pages/kit/EffectEditLayer.h"
#include "editor/pages/kit/PageBlocks.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/controls/QEDropdownList.h"

using namespace Q27Q0;
using namespace PageKit::TableNames;

namespace {

// Inside a column panel; the parameters are offsets from the column's base.
constexpr CtlPlan kArpColumn[] = {
    {.kind = K::MiniSelector, .x = 1, .y = 22, .param = 0},
    {.kind = K::Label, .x = 3, .y = 52, .w = 64, .h = 13, .text = "Assign", .align = 1},
    {.kind = K::Dropdown, .x = 3, .y = 67, .style = 3, .param = 0x27},
};

struct ArpSwitch {
  int x;
  const char* name;
  int onIndex, patternIndex;
};
constexpr ArpSwitch kArpSwitches[] = {{99, "A", 1, 3}, {337, "B", 2, 4}};

// Each labelled row is 13 high; the fields' ids are their parameters.
constexpr CtlPlan kInsertColumnLabels[] = {
    {.kind = K::Label, .x = 3, .y = 22, .w = 29, .h = 13, .text = "BUS"},
    {.kind = K::Label, .x = 3, .y = 39, .w = 35, .h = 13, .text = "DK-IFX"},
    {.kind = K::Label, .x = 3, .y = 56, .w = 29, .h = 13, .text = "Send1"},
    {.kind = K::Label, .x = 3, .y = 73, .w = 29, .h = 13, .text = "Send2"},
};
// The controls of the insert table's per-column indexes 3 to 6.
constexpr CtlPlan kInsertColumnControls[] = {
    {.kind = K::Dropdown, .x = 31, .y = 22, .style = 5},
    {.kind = K::Dropdown, .x = 37, .y = 39, .style = 6},
    {.kind = K::EditText, .x = 31, .y = 56, .w = 37, .h = 13},
    {.kind = K::EditText, .x = 31, .y = 73, .w = 37, .h = 13},
};
constexpr int kBusSelectIndex = 3;

constexpr uint32_t kRoutingColour = 0xFFFF0000;
constexpr float kRoutingPen = 2.0f;

// The column panel, the indicator and the mini program selector's columns share.
QEControlContainer* AddFamilyColumn(CombiMultiLayerBase* page, const PageKit::FamilyTraits& family,
                                    PageBuilder& builder, const char* skin, int indicatorY, int column) {
  QEControlContainer* panel = page->AddMixerColumn(builder, skin, column, 4);
  page->AddIndicator(builder.Inside(panel),
                     PageKit::ColumnIndicator(family, CombiMultiLayerBase::kMixerPitch, indicatorY, 0x10000), column,
                     panel);
  return panel;
}

}  // namespace

// ---- Arpeggiator --------------------------------------------------------------------

int CombiMultiArpControlsLayer::GetColumnParamId(int index, int) { return PageKit::TableId(m_family.arpIds, index); }

bool CombiMultiArpControlsLayer::BuildLayers() {
  PageBuilder builder(this, m_background);
  for (int c = 0; c < m_family.columnCount; ++c) {
    QEControlContainer* panel = AddFamilyColumn(this, m_family, builder, "Container_ArpControls", 3, c);
    builder.Inside(panel).AddAll(kArpColumn, PageKit::ColumnBase(c), c, panel);
  }
  builder.Add({.kind = K::Label, .x = 15, .y = 122, .w = 80, .h = 13, .text = "Arpeggiator", .bold = true});
  builder.Add({.kind = K::Switch, .x = 32, .y = 137, .skin = "Switch_ON", .style = 2, .param = GetColumnParamId(0, 0)});
  for (const ArpSwitch& arp : kArpSwitches) {
    builder.Add({.kind = K::Label, .x = arp.x + 15, .y = 122, .w = 20, .h = 13, .text = arp.name, .bold = true});
    builder.Add({.kind = K::Switch, .x = arp.x, .y = 138, .skin = "Switch_ON", .style = 2,
                 .param = GetColumnParamId(arp.onIndex, 0)});
    builder.Add({.kind = K::SoundSelector, .x = arp.x + 37, .y = 138, .style = 0,
                 .param = GetColumnParamId(arp.patternIndex, 0), .size = 1});
  }
  CreateLowerTabs("Tab_Low_Combi_Arp", kLowerTabsY);
  const int a = GetColumnParamId(3, 0), b = GetColumnParamId(4, 0);
  for (size_t i = 0; i < m_family.arpSubPages.size(); ++i) {
    // The third page holds the scan zones: a played note fills the field being edited.
    auto* typing = dynamic_cast<CTabPageLayerEx*>(
        AddLayoutSubPage(m_family.arpSubPages[i], i == 2, "Background_SubTab_Small"));
    if (typing == nullptr) continue;
    for (int base : {a, b}) {
      typing->AddNoteParam(base + 0x0B);
      typing->AddNoteParam(base + 0x0A);
      typing->AddVelocityParam(base + 0x0D);
      typing->AddVelocityParam(base + 0x0C);
    }
  }
  return CombiMultiFamilyLayer::BuildLayers();
}

// ---- Insert effect ------------------------------------------------------------------

int CombiMultiInsertFXLayerBase::GetColumnParamId(int index, int column) {
  return PageKit::InsertParamId(m_family, index, column);
}

bool CombiMultiInsertFXLayerBase::BuildLayers() {
  PageBuilder builder(this, m_background);
  const int indicatorY = m_family.indicatorIsSwitch ? 1 : 3;
  for (int c = 0; c < m_family.columnCount; ++c) {
    QEControlContainer* panel = AddFamilyColumn(this, m_family, builder, "Container_CombiInsertFX", indicatorY, c);
    const PageBuilder inside = builder.Inside(panel);
    inside.AddAll(kInsertColumnLabels, 0, c, panel);
    for (int k = 0; k < 4; ++k) {
      CtlPlan plan = kInsertColumnControls[k];
      plan.param = GetColumnParamId(PageKit::kInsertPerColumnFrom + k, c);
      inside.Add(plan, 0, c, panel);
    }
  }
  builder.Add({.kind = K::Label, .x = 25, .y = 121, .w = 85, .h = 13, .text = "Insert FX", .bold = true});
  builder.Add({.kind = K::Switch, .x = 82, .y = 112, .skin = "Switch_ON", .style = 2, .param = GetColumnParamId(1, 0)});
  builder.Add({.kind = K::SoundSelector, .x = 119, .y = 112, .style = 3, .param = GetColumnParamId(0, 0), .size = 1});
  CreateLowerTabs("Tab_Low_InsertFX", kLowerTabsY);
  AddLayoutSubPage(m_family.insertSubPage);
  m_effectEditor = PageKit::AddEffectEditor(this, 0);
  return CombiMultiFamilyLayer::BuildLayers();
}

std::array<bool, 16> CombiMultiInsertFXLayerBase::GetRoutedColumns() {
  std::array<bool, 16> routed{};
  for (int c = 0; c < m_family.columnCount && c < 16; ++c) {
    // A missing list, or another control in its place, is not routed.
    auto* bus = dynamic_cast<QEDropdownList*>(FindControl(GetColumnParamId(kBusSelectIndex, c), 0));
    routed[static_cast<size_t>(c)] = bus != nullptr && PageKit::IsRoutedToInsert(bus->GetValue(), bus->GetItemCount());
  }
  return routed;
}

void CombiMultiInsertFXLayerBase::PaintDecorations(CUfwDrawContext* ctx) {
  CombiMultiFamilyLayer::PaintDecorations(ctx);
  if (ctx == nullptr) return;
  const std::vector<PageKit::Segment> lines = PageKit::RoutingSegments(GetRoutedColumns(), m_usesTrackGroups,
                                                                       m_shownGroup);
  const float width = ctx->GetPenWidth();
  const uint32_t colour = ctx->GetPenColor();
  ctx->SetPenWidth(kRoutingPen);
  ctx->SetPenColor(kRoutingColour);
  for (const PageKit::Segment& s : lines) {
    ctx->MoveTo(s.x1, s.y1);
    ctx->LineTo(s.x2, s.y2);
  }
  ctx->SetPenWidth(width);
  ctx->SetPenColor(colour);
}

// The notices below are handled at once, under the UI lock, before they are queued.

void CombiMultiInsertFXLayerBase::OnSectionChanged(ISection* section) {
  {
    PageUiLock hold(this);
    SetDirty();
  }
  CombiMultiFamilyLayer::OnSectionChanged(section);
}

void CombiMultiInsertFXLayerBase::OnCurSoundChanged(IRemoteSynth* synth, const uint8_t sound[2]) {
  {
    PageUiLock hold(this);
    if (m_effectEditor != nullptr) m_effectEditor->RequestRebuild();
    SetDirty();
  }
  CombiMultiFamilyLayer::OnCurSoundChanged(synth, sound);
}

void CombiMultiInsertFXLayerBase::OnParamChanged(ISection* section, ParamId id) {
  if (section != nullptr && section == ResolveSection(GetSectionKind(), id)) {
    PageUiLock hold(this);
    if (id == GetColumnParamId(0, 0)) {
      if (m_effectEditor != nullptr) m_effectEditor->RequestRebuild();
      SetDirty();
    } else if ((id & 0xFF) == 0x28) {
      // A BUS SELECT: the lines are drawn anew at the next paint.
      SetDirty();
    }
  }
  CombiMultiFamilyLayer::OnParamChanged(section, id);
}

// ---- Master effects -----------------------------------------------------------------

void CombiMultiMasterFXLayer::GetUtilityMenuIds(std::vector<int>* ids) {
  const std::vector<int> own = PageKit::UtilityMenuIdsOf(GetSectionKind());
  ids->insert(ids->end(), own.begin(), own.end());
}

bool CombiMultiMasterFXLayer::BuildLayers() {
  m_master.Build(this, m_background, m_family.masterIds, m_family.masterSubPages);
  PageBuilder(this, m_background)
      .Add({.kind = K::Label, .x = 267, .y = 14, .w = 100, .h = 13, .text = "MFX Routing", .bold = true});
  return EditTabPageLayerBase::BuildLayers();
}

void CombiMultiMasterFXLayer::PaintDecorations(CUfwDrawContext* ctx) {
  EditTabPageLayerBase::PaintDecorations(ctx);
  m_master.PaintChain(ctx);
}

bool CombiMultiMasterFXLayer::OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) {
  // On the press, and the click is taken: the switch keeps its picture.
  if (m_master.ShowRoutingTab(control)) return true;
  return EditTabPageLayerBase::OnControlAction(control, x, y, mods);
}

void CombiMultiMasterFXLayer::OnCurSoundChanged(IRemoteSynth* synth, const uint8_t sound[2]) {
  {
    PageUiLock hold(this);
    m_master.OnCurSoundChanged();
    SetDirty();
  }
  EditTabPageLayerBase::OnCurSoundChanged(synth, sound);
}

void CombiMultiMasterFXLayer::OnParamChanged(ISection* section, ParamId id) {
  if (section != nullptr && section == ResolveSection(GetSectionKind(), id)) {
    PageUiLock hold(this);
    if (m_master.OnParamChanged(id)) SetDirty();
  }
  EditTabPageLayerBase::OnParamChanged(section, id);
}
