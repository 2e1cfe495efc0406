#pragma once
// The strip of tabs above a stack of page layers. It keeps the list of its pages (not the
// pages), draws the tabs from one bitmap, turns a click into a selection and shows the
// selected page while hiding the others. The switch itself happens at the next Redraw.
#include <vector>

#include "ui/core/CUfwControl.h"

class CTabControl;
class CUfwWindow;

// What the tab control needs of a page: its layer and a place to remember the tab
// control that holds it.
class ITabPage {
 public:
  virtual ~ITabPage() = default;
  virtual CUfwWindowLayer* GetPageLayer() = 0;
  virtual CTabControl* GetOwnerTab() const = 0;
  virtual void SetOwnerTab(CTabControl* tab) = 0;
};

struct TabControlParams {
  int x = 0, y = 0;
  int width = 0;   // 0: the tabs bitmap's width
  int height = 0;  // 0: half the tabs bitmap's height
  int tabWidth = 0, tabHeight = 0, tabGap = 0;
  int firstTabExtra = 0, lastTabExtra = 0;
  CUfwBmp* tabs = nullptr;  // required: every tab selected in the upper row, unselected in the lower
  CUfwBmp* background = nullptr;
  int backgroundX = 0, backgroundY = 0;
};

class CTabControl : public CUfwControl {
 public:
  // A click lower than this hits no tab, whatever the tab height.
  static constexpr int kTabHitHeight = 32;

  bool Create(const TabControlParams* params, int id, int userValue);
  bool Destroy() override;
  void Draw(CUfwDrawContext* ctx) override;
  // Carries out a pending page switch after drawing.
  void Redraw(int elapsedMs) override;
  bool Show(bool redraw) override;
  bool Hide(bool redraw) override;
  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;

  // Appends the page, adds it to the window as a layer and places it under the strip; the
  // first page is the selected one.
  void AddPage(CUfwWindow* window, ITabPage* page);
  void RemovePage(ITabPage* page);
  void SelectTab(int index);
  ITabPage* GetPage(int index) const;
  ITabPage* GetCurrentPage() const;
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  int GetSelected() const { return m_selected; }
  void ShowCurrentPage();
  void HideAllPages();
  void MovePages();

  // Left edge of tab j in the strip and the width drawn for it (with the piece after it).
  int TabLeft(int index) const;
  int TabDrawWidth(int index) const;

 private:
  void PlacePage(ITabPage* page, bool redraw);
  void DetachPage(ITabPage* page);

  std::vector<ITabPage*> m_pages;
  int m_selected = -1;
  int m_previous = -1;
  int m_tabWidth = 55, m_tabHeight = 29, m_tabGap = 3;
  int m_firstTabExtra = 0, m_lastTabExtra = 0;
  CUfwBmp* m_tabs = nullptr;
  CUfwBmp* m_background = nullptr;
  int m_backgroundX = 0, m_backgroundY = 0;
};
