#include "editor/layers/CTabPageLayer.h"

#include <vector>

#include "editor/layers/ModalLayer.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwControl.h"
#include "ui/resources/LayoutControlChoice.h"
#include "ui/resources/LayoutElement.h"
#include "ui/controls/CRWCtrlValueBar.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/controls/QEStaticText.h"
#include "ui/controls/CUfwCtrlCharEditText.h"

using namespace Q27Q0;

namespace {

// The control a child of a layout record asks for, or null.
CUfwControl* MakeLayoutControl(QEControlCreater& creater, const LayoutControlChoice& c) {
  switch (c.call) {
    case LayoutControlCall::Title:
      return creater.CreateLabel(c.x, c.y, c.text, c.w, c.h, true, 0, 0, -1);
    case LayoutControlCall::Label:
      return creater.CreateLabel(c.x, c.y, c.text, c.w, c.h, false, 0, 1, -1);
    case LayoutControlCall::CheckBox:
      return creater.CreateCheckBox(c.x, c.y, c.id);
    case LayoutControlCall::EditTextAuto:
      return creater.CreateEditTextAuto(c.x, c.y, c.w, c.h, c.id);
    case LayoutControlCall::HorizontalValueBar:
      return creater.CreateHorizontalValueBar(c.x, c.y, c.w, c.min, c.max, c.centre, c.id);
    case LayoutControlCall::DropdownList:
      return creater.CreateDropdownList(c.x, c.y, c.dropdownStyle, c.id);
    case LayoutControlCall::None:
      break;
  }
  return nullptr;
}

}  // namespace

CTabPageLayer::CTabPageLayer(IRemoteSynth* synth, const char* name)
    : QESynthLayer(synth), m_name(name != nullptr ? name : "") {}

CTabPageLayer::~CTabPageLayer() {
  // The base's destructor could no longer reach this teardown.
  if (IsCreated()) Destroy();
  DeleteLowerTabs();
}

// ---------------------------------------------------------------------------------
// Creation

bool CTabPageLayer::CreateWithBackground(const PageBackground& background, CUfwWindow* window) {
  m_background = background.bitmap;
  int width = background.width, height = background.height;
  if (background.bitmap != nullptr) {
    if (width == 0) width = background.bitmap->GetWidth();
    if (height == 0) height = background.bitmap->GetHeight();
  }
  return Create(0, 0, width, height, window);
}

bool CTabPageLayer::BuildFromLayout(const LayoutElement* record, CUfwWindow* window, const char* skinName) {
  const char* skin = skinName != nullptr && skinName[0] != '\0' ? skinName : kDefaultLayoutSkin;
  CBitmapCache* cache = CBitmapCache::Instance();
  m_background = cache != nullptr ? cache->GetBitmap(skin) : nullptr;
  int width = record != nullptr ? record->w : 0, height = record != nullptr ? record->h : 0;
  if (m_background != nullptr) {
    width = m_background->GetWidth();
    height = m_background->GetHeight();
  }
  if (!Create(0, 0, width, height, window)) return false;
  if (record == nullptr || record->children == nullptr) return true;

  QEControlCreater creater(m_background, 0, 0);
  for (int i = 0; i < record->childCount; ++i) {
    const LayoutControlChoice choice = ChooseLayoutControl(record->children[i]);
    CUfwControl* control = MakeLayoutControl(creater, choice);
    if (control == nullptr) continue;
    if (!control->IsCreated()) {
      // A missing skin: nothing to show and nothing to bind.
      delete control;
      continue;
    }
    AddControl(control, false);
    control->SetListener(this);
    control->Show(false);
    if (choice.id != -1) BindAndRefresh(control, GetSectionKind(), choice.id);
  }
  return true;
}

// ---------------------------------------------------------------------------------
// Open, close, show

void CTabPageLayer::Open() {
  if (m_open) return;
  if (m_ownerTab != nullptr) m_ownerTab->Show(false);
  Show(false);
  m_open = true;
}

void CTabPageLayer::Close() {
  if (!m_open) return;
  m_open = false;
  // A browser page lies on a modal layer, which the main window takes away at its idle.
  if (m_ownerTab != nullptr)
    if (auto* modal = dynamic_cast<ModalLayer*>(m_ownerTab->GetOwner())) modal->RequestClose();
}

void CTabPageLayer::BuildIfPending() {
  if (!IsCreated() || IsBuilt()) return;
  QESynthLayer::BuildIfPending();
  // Built out of sight, its lower strip keeps its pages hidden until the page shows.
  if (!IsVisible() && m_lowerTabs != nullptr) m_lowerTabs->HideAllPages();
  SetDirty();
}

bool CTabPageLayer::Show(bool now) {
  // A page built at its first show makes its controls before they are refreshed below.
  BuildIfPending();
  const bool shown = QESynthLayer::Show(now);
  if (m_lowerTabs != nullptr) m_lowerTabs->ShowCurrentPage();
  return shown;
}

bool CTabPageLayer::Hide(bool now) {
  const bool hidden = QESynthLayer::Hide(now);
  if (m_lowerTabs != nullptr) m_lowerTabs->HideAllPages();
  return hidden;
}

bool CTabPageLayer::Move(int x, int y, bool redraw) {
  const bool moved = QESynthLayer::Move(x, y, redraw);
  if (m_lowerTabs != nullptr) m_lowerTabs->MovePages();
  return moved;
}

bool CTabPageLayer::DispatchLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  if (m_synth != nullptr && m_synth->IsAuditioning()) m_synth->EndAudition(false);
  return QESynthLayer::DispatchLButtonDown(mouse, x, y, mods);
}

void CTabPageLayer::OnIdle(int elapsedMs) {
  std::vector<CUfwControl*> controls;
  {
    CUfwAutoLock hold(m_layerLock);
    controls = m_controls;
  }
  for (CUfwControl* control : controls) control->Refresh(elapsedMs);
  QESynthLayer::OnIdle(elapsedMs);
}

// ---------------------------------------------------------------------------------
// Lower tabs and teardown

void CTabPageLayer::SetLowerTabs(CTabControl* tabs) {
  if (tabs == m_lowerTabs.get()) return;
  DeleteLowerTabs();
  m_lowerTabs.reset(tabs);
  if (tabs != nullptr && !HasControl(tabs)) AddControl(tabs, false);
}

void CTabPageLayer::DeleteLowerTabs() {
  if (m_lowerTabs == nullptr) return;
  DestroyTabPages(m_lowerTabs.get());
  RemoveControl(m_lowerTabs.get());
  m_lowerTabs.reset();
}

void DestroyTabPages(CTabControl* tab) {
  if (tab == nullptr) return;
  while (ITabPage* page = tab->GetPage(0)) {
    tab->RemovePage(page);
    UfwDestroyAndDelete{}(page->GetPageLayer());
  }
}

bool CTabPageLayer::TearDownLayers() {
  QESynthLayer::TearDownLayers();
  DeleteLowerTabs();
  if (m_ownerTab != nullptr) m_ownerTab->RemovePage(this);
  m_ownerTab = nullptr;
  m_open = false;
  DestroyControls();
  return true;
}
