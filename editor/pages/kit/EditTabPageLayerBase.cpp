#include "editor/pages/kit/EditTabPageLayerBase.h"

#include <algorithm>

#include "editor/layers/QEControlContainer.h"
#include "editor/pages/kit/CTabPageLayerEx.h"
#include "editor/pages/kit/PageMath.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CLayoutTable.h"
#include "ui/core/CUfwUiLock.h"
#include "ui/core/CUfwWindow.h"
#include "editor/layers/QEMiniProgramSelector.h"
#include "ui/controls/QESoundSelector.h"

PageUiLock::PageUiLock(CUfwWindowLayer* page) {
  CUfwWindow* window = page != nullptr ? page->GetWindow() : nullptr;
  m_lock = window != nullptr ? window->GetUiLock() : nullptr;
  if (m_lock != nullptr) m_lock->Enter();
}

PageUiLock::~PageUiLock() {
  if (m_lock != nullptr) m_lock->Leave();
}

EditTabPageLayerBase::EditTabPageLayerBase(Q27Q0::IRemoteSynth* synth, int pageKind) : CTabPageLayer(synth, "") {
  SetSectionKind(pageKind);
}

bool EditTabPageLayerBase::CreateLowerTabs(const std::string& skinName, int y) {
  CBitmapCache* cache = CBitmapCache::Instance();
  TabControlParams params{};
  params.x = 7;
  params.y = y;
  params.tabWidth = 61;
  params.tabHeight = 32;
  params.tabGap = 2;
  params.firstTabExtra = 2;
  params.lastTabExtra = 4;
  params.tabs = cache != nullptr ? cache->GetBitmap(skinName) : nullptr;
  params.background = m_background;
  params.backgroundX = 7;
  params.backgroundY = y;
  auto* tabs = new CTabControl();
  // Without its skin the strip stays uncreated, but the page still holds it and its pages.
  tabs->Create(&params, -1, 0);
  tabs->Show(false);
  tabs->SetListener(this);
  tabs->Enable(false);
  SetLowerTabs(tabs);
  return true;
}

CTabPageLayer* EditTabPageLayerBase::AddLayoutSubPage(int layerId, bool typing, const char* background) {
  CTabControl* strip = GetLowerTabs();
  if (strip == nullptr) return nullptr;
  CTabPageLayer* page = typing ? new CTabPageLayerEx(m_synth, "") : new CTabPageLayer(m_synth, "");
  page->SetSectionKind(GetSectionKind());
  const CLayoutTable* table = CLayoutTable::Instance();
  page->BuildFromLayout(table != nullptr ? table->FindLayer(layerId) : nullptr, m_window, background);
  strip->AddPage(m_window, page);
  return page;
}

void EditTabPageLayerBase::SelectLowerTab(int index, bool redraw) {
  // A page not shown yet makes its strip now, so that it opens on the tab asked for.
  BuildIfPending();
  CTabControl* strip = GetLowerTabs();
  if (strip == nullptr || index >= strip->GetPageCount()) return;
  strip->SelectTab(std::max(index, 0));
  if (redraw) strip->Redraw(0);
}

bool EditTabPageLayerBase::Show(bool now) {
  SetDirty();
  return CTabPageLayer::Show(now);
}

void EditTabPageLayerBase::PaintBackground(CUfwDrawContext* ctx) {
  CTabPageLayer::PaintBackground(ctx);
  for (int i = 0; i < GetPanelCount(); ++i) GetPanel(i)->Paint(ctx);
}

bool EditTabPageLayerBase::OnControlAction(CUfwControl* control, int, int, UfwKeyModifiers) {
  int type = -1;
  if (dynamic_cast<QEMiniProgramSelector*>(control) != nullptr) {
    type = 0;
  } else if (auto* selector = dynamic_cast<QESoundSelector*>(control)) {
    type = PageKit::RedBrowserTypeOf(selector->GetBrowserKind());
  } else {
    return false;
  }
  const ParamBinding binding = FindBinding(control);
  // An unbound selector or one of no browser kind takes the click and opens nothing.
  if (binding.id != -1 && type != -1 && m_host != nullptr)
    m_host->PostBrowserRequest(kRequestRedBrowser, type, GetSectionKind(), binding.id);
  return true;
}

void EditTabPageLayerBase::OnDataChanged(Q27Q0::IRemoteSynth*, int, const uint8_t*) {
  PageUiLock hold(this);
  for (int i = 0; i < GetControlCount(); ++i) RefreshControl(GetControl(i), true);
}
