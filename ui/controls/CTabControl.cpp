#include "ui/controls/CTabControl.h"

#include <algorithm>

#include "ui/CUfwBmp.h"
#include "ui/CUfwDrawContext.h"
#include "ui/CUfwWindow.h"
#include "ui/CUfwWindowLayer.h"

bool CTabControl::Create(const TabControlParams* params, int id, int userValue) {
  if (params == nullptr) return false;
  m_id = id;
  m_userValue = userValue;
  m_tabWidth = params->tabWidth;
  m_tabHeight = params->tabHeight;
  m_tabGap = params->tabGap;
  m_firstTabExtra = params->firstTabExtra;
  m_lastTabExtra = params->lastTabExtra;
  if (params->tabs == nullptr) return false;
  m_tabs = params->tabs;
  m_background = params->background;
  m_backgroundX = params->backgroundX;
  m_backgroundY = params->backgroundY;
  const int width = params->width != 0 ? params->width : m_tabs->GetWidth();
  const int height = params->height != 0 ? params->height : m_tabs->GetHeight() / 2;
  CUfwControl::Create(params->x, params->y, width, height, id);
  m_created = true;
  Enable(false);
  m_needsRedraw = false;
  return true;
}

bool CTabControl::Destroy() {
  while (!m_pages.empty()) {
    ITabPage* page = m_pages.front();
    m_pages.erase(m_pages.begin());
    DetachPage(page);
  }
  m_selected = m_previous = -1;
  return CUfwControl::Destroy();
}

void CTabControl::DetachPage(ITabPage* page) {
  page->SetOwnerTab(nullptr);
  CUfwWindowLayer* layer = page->GetPageLayer();
  if (layer != nullptr && layer->GetWindow() != nullptr) layer->GetWindow()->RemoveLayer(layer, false);
}

int CTabControl::TabLeft(int index) const {
  return index * (m_tabWidth + m_tabGap) + (index > 0 ? m_firstTabExtra : 0);
}

int CTabControl::TabDrawWidth(int index) const {
  const bool last = index == GetPageCount() - 1;
  return m_tabWidth + (index == 0 ? m_firstTabExtra : 0) + (last ? m_lastTabExtra : m_tabGap);
}

void CTabControl::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_created) return;
  const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
  if (m_background != nullptr)
    ctx->DrawBitmap(m_rect.left, m_rect.top, w, h, m_background, m_backgroundX, m_backgroundY);
  if (!m_visible) return;
  for (int j = 0; j < GetPageCount(); ++j) {
    const int left = TabLeft(j);
    ctx->DrawBitmap(m_rect.left + left, m_rect.top, TabDrawWidth(j), m_tabHeight, m_tabs, left,
                    j == m_selected ? 0 : m_tabHeight);
  }
}

void CTabControl::Redraw(int) {
  Update(false, false);
  if (m_previous < 0 || m_selected < 0) return;
  // A strip out of sight keeps its switch for when it shows: a page shown now would
  // stand over the pages of the strip in front.
  if (!m_visible || (m_owner != nullptr && !m_owner->IsVisible())) return;
  if (ITabPage* previous = GetPage(m_previous)) previous->GetPageLayer()->Hide(false);
  if (ITabPage* selected = GetPage(m_selected)) selected->GetPageLayer()->Show(false);
  m_previous = -1;
  for (int j = 0; j < GetPageCount(); ++j) {
    CUfwWindowLayer* layer = m_pages[j]->GetPageLayer();
    if (j == m_selected)
      layer->Show(false);
    else
      layer->Hide(false);
  }
}

bool CTabControl::Show(bool redraw) {
  const bool shown = CUfwControl::Show(redraw);
  ShowCurrentPage();
  return shown;
}

bool CTabControl::Hide(bool redraw) {
  const bool hidden = CUfwControl::Hide(redraw);
  HideAllPages();
  return hidden;
}

bool CTabControl::OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers) {
  if (y > kTabHitHeight) return true;
  const int pitch = std::max(1, m_tabWidth + m_tabGap);
  const int index = x / pitch;
  if (x < 0 || index >= GetPageCount()) return true;
  SelectTab(index);
  if (m_listener != nullptr) m_listener->OnControlValueChanged(this, index);
  return true;
}

void CTabControl::PlacePage(ITabPage* page, bool redraw) {
  CUfwWindowLayer* layer = page->GetPageLayer();
  int ownerLeft = 0, ownerTop = 0;
  if (m_owner != nullptr) {
    ownerLeft = m_owner->GetRect().left;
    ownerTop = m_owner->GetRect().top;
  }
  layer->Move(ownerLeft + m_rect.left, ownerTop + m_tabHeight + m_rect.top, redraw);
}

void CTabControl::AddPage(CUfwWindow* window, ITabPage* page) {
  if (page == nullptr || page->GetPageLayer() == nullptr) return;
  CUfwWindowLayer* layer = page->GetPageLayer();
  if (m_pages.empty()) {
    m_selected = 0;
    if (m_visible)
      layer->Show(false);
    else
      layer->Hide(false);
  } else {
    layer->Hide(false);
  }
  m_pages.push_back(page);
  if (window != nullptr) window->AddLayer(layer, false);
  page->SetOwnerTab(this);
  PlacePage(page, false);
}

void CTabControl::RemovePage(ITabPage* page) {
  if (page == nullptr) return;
  const auto it = std::find(m_pages.begin(), m_pages.end(), page);
  if (it != m_pages.end()) m_pages.erase(it);
  DetachPage(page);
}

void CTabControl::SelectTab(int index) {
  if (index == m_selected || index < 0 || index >= GetPageCount()) return;
  m_previous = m_selected;
  m_selected = index;
  m_needsRedraw = true;
}

ITabPage* CTabControl::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[index] : nullptr;
}

ITabPage* CTabControl::GetCurrentPage() const { return GetPage(m_selected); }

void CTabControl::ShowCurrentPage() {
  if (ITabPage* page = GetCurrentPage()) page->GetPageLayer()->Show(false);
}

void CTabControl::HideAllPages() {
  for (ITabPage* page : m_pages) page->GetPageLayer()->Hide(false);
}

void CTabControl::MovePages() {
  for (ITabPage* page : m_pages) PlacePage(page, true);
}
