#include "editor/pages/PageBlocks.h"

#include <string>

#include "editor/layers/QEControlContainer.h"
#include "editor/layers/QESynthLayer.h"
#include "editor/pages/EditTabPageLayerBase.h"
#include "editor/pages/EffectEditLayer.h"
#include "synth/StringConverters.h"
#include "ui/CBitmapCache.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwCtrlCharEditText.h"
#include "ui/CUfwDrawContext.h"

namespace PageKit {

namespace {

using K = CtlKind;

// Rows 22 apart; the check boxes in a 2 x 2 grid under the lists, each label 18 to the
// right of its box.
constexpr CtlSpec kArpSettings[] = {
    {.kind = K::Label, .x = 0, .y = 0, .w = 52, .h = 13, .text = "Pattern"},
    {.kind = K::Dropdown, .x = 52, .y = 0, .style = 1, .param = 0},
    {.kind = K::Label, .x = 0, .y = 22, .w = 52, .h = 13, .text = "Resolution"},
    {.kind = K::Dropdown, .x = 52, .y = 22, .style = 2, .param = 1},
    {.kind = K::Label, .x = 0, .y = 44, .w = 52, .h = 13, .text = "Octave"},
    {.kind = K::Dropdown, .x = 52, .y = 44, .style = 2, .param = 2},
    // kArpCheckBoxesFrom
    {.kind = K::CheckBoxSwitch, .x = 1, .y = 73, .param = 6},
    {.kind = K::Label, .x = 19, .y = 73, .w = 50, .h = 13, .text = "Sort"},
    {.kind = K::CheckBoxSwitch, .x = 1, .y = 92, .param = 7},
    {.kind = K::Label, .x = 19, .y = 92, .w = 50, .h = 13, .text = "Latch"},
    {.kind = K::CheckBoxSwitch, .x = 73, .y = 73, .param = 8},
    {.kind = K::Label, .x = 91, .y = 73, .w = 60, .h = 13, .text = "Key Sync"},
    {.kind = K::CheckBoxSwitch, .x = 73, .y = 92, .param = 9},
    {.kind = K::Label, .x = 91, .y = 92, .w = 60, .h = 13, .text = "Keyboard"},
};

constexpr size_t kArpCheckBoxesFrom = 6;

constexpr CtlSpec kCombiPlayColumn[] = {
    {.kind = K::Indicator, .x = (71 - 13) / 2, .y = 3, .id = 0x20000, .perColumnId = true},
    {.kind = K::MiniSelector, .x = 1, .y = 22, .param = 0},
    // The captions' letters end above the knob and the bar, which clear their rectangles.
    {.kind = K::Label, .x = 18, .y = 52, .w = 36, .h = 13, .text = "Pan", .align = 1},
    {.kind = K::Knob, .x = 18, .y = 65, .param = 1, .min = 0, .max = 127, .centre = 64, .chars = 3},
    {.kind = K::Label, .x = 24, .y = 107, .w = 23, .h = 13, .text = "Vol", .align = 1},
    {.kind = K::VerticalBar, .x = 24, .y = 121, .param = 2, .min = 0, .max = 127},
    {.kind = K::EditText, .x = 24, .y = 233, .w = 23, .h = 13, .param = 2, .idOr = 0x10000, .chars = 3},
};

constexpr CtlSpec kMultiPlayColumn[] = {
    {.kind = K::Indicator, .x = (71 - 26) / 2, .y = 3, .style = 1, .id = -1},
    {.kind = K::MiniSelector, .x = 1, .y = 22, .param = 0},
    // The shorter column has no room above the knob and the bar: their captions stand
    // beside them, on the left as on the other pages' rows.
    {.kind = K::Label, .x = 2, .y = 61, .w = 16, .h = 13, .text = "Pan", .align = 2},
    {.kind = K::Knob, .x = 18, .y = 49, .param = 1, .min = 0, .max = 127, .centre = 64, .chars = 3},
    {.kind = K::Label, .x = 4, .y = 91, .w = 19, .h = 13, .text = "Vol", .align = 2},
    {.kind = K::VerticalBar, .x = 24, .y = 89, .skin = "VerticalValueBar_Multi", .param = 2, .min = 0, .max = 127,
     .skin2 = "VerticalValueBarBack_Multi"},
    {.kind = K::EditText, .x = 24, .y = 183, .w = 23, .h = 13, .param = 2, .idOr = 0x10000, .chars = 3},
};

// The indicator first; its place depends on the family.
template <int IndicatorWidth, bool Switch>
constexpr CtlSpec kToneAdjustColumn[] = {
    {.kind = K::Indicator, .x = (71 - IndicatorWidth) / 2, .y = 3, .style = Switch, .id = 0x10000,
     .perColumnId = true},
    {.kind = K::MiniSelector, .x = 1, .y = 22, .param = 0},
    {.kind = K::Label, .x = 5, .y = 53, .w = 20, .h = 13, .text = "Pan"},
    {.kind = K::EditText, .x = 25, .y = 53, .w = 40, .h = 13, .param = 1},
    {.kind = K::Label, .x = 5, .y = 70, .w = 20, .h = 13, .text = "Vol"},
    {.kind = K::EditText, .x = 25, .y = 70, .w = 40, .h = 13, .param = 2},
};

}  // namespace

std::span<const CtlSpec> ArpSettingsBlock() { return kArpSettings; }
std::span<const CtlSpec> ArpCheckBoxes() { return std::span<const CtlSpec>(kArpSettings).subspan(kArpCheckBoxesFrom); }

std::vector<CUfwControl*> AddArpSettingsBlock(const PageBuilder& page, int x, int y, int base) {
  return page.Shifted(x, y).AddAll(kArpSettings, base);
}

EffectRowControls AddEffectRow(PageBuilder& page, int x, int y, int onOffId, int typeId) {
  EffectRowControls row{};
  row.panel = page.AddPanel("Container_Plane_221X29", x, y, 221, 29, false);
  const PageBuilder inside = page.Inside(row.panel);
  row.onOff = inside.Add({.kind = K::Switch, .x = 2, .y = 2, .skin = "Switch_ON", .style = 2, .param = onOffId},
                         0, 0, row.panel);
  row.type = inside.Add({.kind = K::SoundSelector, .x = 39, .y = 2, .style = 3, .param = typeId, .size = 1}, 0, 0,
                        row.panel);
  return row;
}

EffectEditLayer* AddEffectEditor(EditTabPageLayerBase* page, int effectIndex) {
  CTabControl* strip = page != nullptr ? page->GetLowerTabs() : nullptr;
  if (strip == nullptr) return nullptr;
  auto* editor = new EffectEditLayer(page->GetSynth(), page->GetSectionKind(), effectIndex);
  editor->Init(page->GetWindow());
  editor->RequestRebuild();
  strip->AddPage(page->GetWindow(), editor);
  return editor;
}

// ---- Master effects -------------------------------------------------------------------

namespace {

// The routing panel's switches, not bound: each shows a lower tab.
constexpr CtlSpec kRoutingSwitches[] = {
    {.kind = K::Switch, .x = 90, .y = 67, .skin = "Switch_Return", .style = 2, .id = MasterFXBlock::kFirstRoutingSwitch},
    {.kind = K::Switch, .x = 64, .y = 11, .skin = "Switch_MFX1", .style = 2, .id = MasterFXBlock::kFirstRoutingSwitch + 1},
    {.kind = K::Switch, .x = 64, .y = 38, .skin = "Switch_MFX2", .style = 2, .id = MasterFXBlock::kFirstRoutingSwitch + 2},
    {.kind = K::Switch, .x = 161, .y = 27, .skin = "Switch_MasterEQ", .style = 2,
     .id = MasterFXBlock::kFirstRoutingSwitch + 3},
};
constexpr int kMasterRowY[2] = {26, 78};
constexpr const char* kMasterRowLabel[2] = {"MFX 1", "MFX 2"};

}  // namespace

void MasterFXBlock::Build(EditTabPageLayerBase* page, CUfwBmp* background, const Ids& ids,
                          const std::array<int, 2>& subPages) {
  m_page = page;
  m_ids = ids;
  PageBuilder builder(page, background);
  for (int i = 0; i < 2; ++i) {
    builder.Add({.kind = K::Label, .x = 24, .y = kMasterRowY[i] - 11, .w = 85, .h = 13, .text = kMasterRowLabel[i]});
    AddEffectRow(builder, 20, kMasterRowY[i], ids[2 + i], ids[i]);
  }
  // The chain picture follows its switch and direction, which only the strip shows.
  page->AddSectionSink(page->GetSectionKind(), ids[4]);
  page->AddSectionSink(page->GetSectionKind(), ids[5]);
  m_routing = builder.AddPanel("Container_MasterFX_Routing", 267, 28, 0, 0, false);
  builder.Inside(m_routing).AddAll(kRoutingSwitches, 0, 0, m_routing);

  page->CreateLowerTabs("Tab_Low_MasterFX", EditTabPageLayerBase::kLowerTabsY);
  page->AddLayoutSubPage(subPages[0]);
  for (int i = 0; i < 2; ++i) m_editors[static_cast<size_t>(i)] = AddEffectEditor(page, i + 1);
  page->AddLayoutSubPage(subPages[1]);
}

int MasterFXBlock::RoutingTab(int controlId) {
  return controlId >= kFirstRoutingSwitch && controlId <= kRoutingSwitchEnd ? (controlId & 0xF) : -1;
}

bool MasterFXBlock::ShowRoutingTab(const CUfwControl* control) {
  const int tab = control != nullptr ? RoutingTab(control->GetId()) : -1;
  if (tab == -1) return false;
  // The strip switches pages at its next redraw, as after a click on a tab.
  if (CTabControl* strip = m_page != nullptr ? m_page->GetLowerTabs() : nullptr) strip->SelectTab(tab);
  return true;
}

const char* MasterFXBlock::ChainPicture(int chainOn, int direction) {
  if (chainOn == 0) return nullptr;
  if (direction == 0) return "Image_MFX_Routing_MFX1ToMFX2";
  if (direction == 1) return "Image_MFX_Routing_MFX2ToMFX1";
  return nullptr;
}

void MasterFXBlock::PaintChain(CUfwDrawContext* ctx) {
  if (m_page == nullptr || ctx == nullptr) return;
  const int kind = m_page->GetSectionKind();
  const char* name = ChainPicture(m_page->GetParamValue(kind, m_ids[4]), m_page->GetParamValue(kind, m_ids[5]));
  CBitmapCache* cache = CBitmapCache::Instance();
  CUfwBmp* picture = name != nullptr && cache != nullptr ? cache->GetBitmap(name) : nullptr;
  if (picture == nullptr) return;
  ctx->DrawBitmap(kChainX, kChainY, picture->GetWidth(), picture->GetHeight(), picture, 0, 0);
}

bool MasterFXBlock::OnParamChanged(int id) {
  for (size_t i = 0; i < 2; ++i)
    if (id == m_ids[i]) {
      if (m_editors[i] != nullptr) m_editors[i]->RequestRebuild();
      return true;
    }
  return id == m_ids[4] || id == m_ids[5];
}

void MasterFXBlock::OnCurSoundChanged() {
  for (EffectEditLayer* editor : m_editors)
    if (editor != nullptr) editor->RequestRebuild();
}

EffectEditLayer* MasterFXBlock::GetEditor(int index) const {
  return index >= 0 && index < 2 ? m_editors[static_cast<size_t>(index)] : nullptr;
}

std::span<const CtlSpec> CombiPlayColumn() { return kCombiPlayColumn; }
std::span<const CtlSpec> MultiPlayColumn() { return kMultiPlayColumn; }

std::span<const CtlSpec> ToneAdjustColumn(const FamilyTraits& family) {
  if (family.indicatorIsSwitch) return kToneAdjustColumn<26, true>;
  return kToneAdjustColumn<13, false>;
}

CtlSpec ColumnIndicator(const FamilyTraits& family, int panelWidth, int y, int firstId) {
  return {.kind = K::Indicator, .x = (panelWidth - family.indicatorWidth) / 2, .y = y,
          .style = family.indicatorIsSwitch ? 1 : 0, .id = firstId, .perColumnId = true};
}

bool TypeNoteIntoField(QESynthLayer* page, const NoteTyping& typing, int status, int note, int velocity) {
  if ((status & 0xF0) != 0x90 || page == nullptr) return false;
  CUfwCtrlCharEditText* field = nullptr;
  for (int i = 0; i < page->GetControlCount() && field == nullptr; ++i) {
    auto* edit = dynamic_cast<CUfwCtrlCharEditText*>(page->GetControl(i));
    if (edit != nullptr && edit->IsEditing()) field = edit;
  }
  if (field == nullptr) return false;
  const ParamBinding binding = page->FindBinding(field);
  if (binding.section == nullptr || binding.id == -1) return false;
  const int value = typing.ValueFor(binding.id, note, velocity);
  if (value < 0) return false;
  Q27Q0::ParamDef row{};
  if (!page->GetParamRange(&row, page->GetSectionKind(), binding.id) || row.converter == nullptr) return false;
  const std::string text(row.converter->ToText(value & 0xFF).Full());
  field->SetText(text.c_str(), false);
  return true;
}

}  // namespace PageKit
