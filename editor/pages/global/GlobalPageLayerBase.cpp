#include "editor/pages/global/GlobalPageLayerBase.h"

#include "editor/layers/QEControlContainer.h"
#include "synth/remote/IRemoteSynth.h"
#include "base/dialogs/MessageBox.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwControl.h"

using PageKit::CtlKind;
using PageKit::CtlPlan;

namespace {
constexpr uint32_t kPressBit = 0x80000000u;
constexpr int kSendGlobalData = 13;
}  // namespace

GlobalPageLayerBase::GlobalPageLayerBase(Q27Q0::IRemoteSynth* synth, int pageKind, PageKit::GlobalPage page)
    : EditTabPageLayerBase(synth, pageKind), m_page(page) {}

// The panels that paint the fills go with the page before the fills.
GlobalPageLayerBase::~GlobalPageLayerBase() {
  if (IsCreated()) Destroy();
}

void GlobalPageLayerBase::GetUtilityMenuIds(std::vector<int>* ids) {
  if (ids != nullptr) *ids = PageKit::GlobalMenuIdsOf(m_page);
}

bool GlobalPageLayerBase::BuildLayers() {
  SetDirty();
  return EditTabPageLayerBase::BuildLayers();
}

void GlobalPageLayerBase::AddDumpButton() {
  PageKit::PageBuilder builder = Builder();
  builder.Place(builder.Create(
      {.kind = CtlKind::Switch, .x = 495, .y = 381, .skin = "Switch_GlobalDump", .style = 1, .id = kDumpButtonId}));
}

std::vector<CUfwControl*> GlobalPageLayerBase::BuildRows(const GlobalRow* rows, size_t count, int x, int y,
                                                         QEControlContainer* panel) {
  const PageKit::PageBuilder builder = Builder().Inside(panel);
  std::vector<CUfwControl*> controls(count, nullptr);
  for (size_t i = 0; i < count; ++i) {
    const GlobalRow& row = rows[i];
    const int rowY = y + kRowPitch * static_cast<int>(i);
    const int id = RowControlId(row.kind, row.id);
    CtlPlan label{.kind = CtlKind::Label, .x = x, .y = rowY, .w = 50, .h = 13, .text = row.label};
    CtlPlan control{.kind = CtlKind::CheckBox, .x = x, .y = rowY, .id = id};
    switch (row.type) {
      case kRowCheckBox:
        label.x = x + 19;
        label.w = 80;
        break;
      case kRowText: control = {.kind = CtlKind::EditText, .x = x + 54, .y = rowY, .w = 96, .h = 13, .id = id}; break;
      case kRowValueBar:
        control = {.kind = CtlKind::HorizontalBar, .x = x + 54, .y = rowY, .w = 96, .id = id, .min = 0, .max = 100};
        break;
      case kRowDropdown: control = {.kind = CtlKind::Dropdown, .x = x + 54, .y = rowY, .style = 2, .id = id}; break;
      default: continue;
    }
    builder.Place(builder.Create(label), panel);
    CUfwControl* made = builder.Create(control);
    builder.Place(made, panel);
    BindIn(made, row.kind, row.id);
    controls[i] = made;
  }
  return controls;
}

void GlobalPageLayerBase::BindIn(CUfwControl* control, int kind, Q27Q0::ParamId id) {
  if (control == nullptr) return;
  BindAndRefresh(control, kind, id);
}

QEControlContainer* GlobalPageLayerBase::AddFillPanel(int x, int y, int width, int height, uint32_t fill) {
  auto bitmap = std::make_unique<CUfwBmp>();
  CUfwBmp* skin = nullptr;
  uint8_t* row = width > 0 && height > 0 && bitmap->Create(width, height) ? bitmap->LockBits() : nullptr;
  if (row != nullptr) {
    const int stride = bitmap->GetStride();
    for (int j = 0; j < height; ++j, row += stride)
      for (int i = 0; i < width; ++i) {
        row[4 * i + 0] = fill & 0xFF;
        row[4 * i + 1] = (fill >> 8) & 0xFF;
        row[4 * i + 2] = (fill >> 16) & 0xFF;
        row[4 * i + 3] = (fill >> 24) & 0xFF;
      }
    bitmap->UnlockBits();
    skin = bitmap.get();
    m_fills.push_back(std::move(bitmap));
  }
  auto* panel = new QEControlContainer(this, x, y, width, height, skin, fill, false);
  AddPanel(panel);
  return panel;
}

void GlobalPageLayerBase::ShowText(CUfwControl* control, const std::string& text) {
  if (control != nullptr) control->SetText(text.c_str(), true);
}

void GlobalPageLayerBase::OnControlValueChanged(CUfwControl* control, int value) {
  if (control == nullptr || control->GetId() != kDumpButtonId) {
    EditTabPageLayerBase::OnControlValueChanged(control, value);
    return;
  }
  // Asked while the button is held; its release asks nothing.
  if ((static_cast<uint32_t>(value) & kPressBit) == 0) return;
  if (UfwMessageBox("Dump Global Setting", " ", GetWindow(), 1, 0) == kUfwMessageBoxOk && m_synth != nullptr)
    m_synth->ExecCommand(kSendGlobalData, 0, 0, 0, 0);
}
