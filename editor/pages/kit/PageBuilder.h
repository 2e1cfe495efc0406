#pragma once
// Turns control plans into the controls of a page: created by the control factory at the
// builder's origin, added to the page with the page as listener, shown, entered in a
// panel or a track group when asked, and bound in the page's section kind with a refresh
// of value and enabled state. The page owns what is built; DestroyPageControls undoes it.
#include <cstddef>
#include <vector>

#include "editor/pages/kit/PagePlan.h"
#include "ui/controls/QEControlCreater.h"

class CUfwBmp;
class CUfwControl;
class QEControlContainer;
class QESynthLayer;

namespace PageKit {

class PageBuilder {
 public:
  // Controls at (originX + x, originY + y), repainting background from (x, y).
  PageBuilder(QESynthLayer* page, CUfwBmp* background, int originX = 0, int originY = 0);

  // A builder for the inside of a panel: its skin is the background, its corner the origin.
  PageBuilder Inside(const QEControlContainer* panel) const;
  // The same page and background with every plan moved by (dx, dy): a block of plans
  // written from its own corner.
  PageBuilder Shifted(int dx, int dy) const;

  // A new panel of the page (the page owns it); a width or height of 0 takes the skin's.
  QEControlContainer* AddPanel(const char* skin, int x, int y, int width, int height, bool selectable);

  // The control of a plan for a column (idBase = the column's base id); null for a kind
  // this builder cannot make.
  CUfwControl* Create(const CtlPlan& plan, int idBase = 0, int column = 0) const;
  // Added to the page with the page as listener and shown; also entered in the panel and
  // the group list when given.
  void Place(CUfwControl* control, QEControlContainer* panel = nullptr,
             std::vector<CUfwControl*>* group = nullptr) const;
  // Bound in the page's section kind and refreshed with its enabled state.
  void Bind(CUfwControl* control, int paramId) const;

  // Create, place and, with a parameter, bind.
  CUfwControl* Add(const CtlPlan& plan, int idBase = 0, int column = 0, QEControlContainer* panel = nullptr,
                   std::vector<CUfwControl*>* group = nullptr) const;
  std::vector<CUfwControl*> AddAll(const CtlPlan* plans, size_t count, int idBase = 0, int column = 0,
                                   QEControlContainer* panel = nullptr,
                                   std::vector<CUfwControl*>* group = nullptr) const;
  template <size_t N>
  std::vector<CUfwControl*> AddAll(const CtlPlan (&plans)[N], int idBase = 0, int column = 0,
                                   QEControlContainer* panel = nullptr,
                                   std::vector<CUfwControl*>* group = nullptr) const {
    return AddAll(plans, N, idBase, column, panel, group);
  }

  QESynthLayer* GetPage() const { return m_page; }
  QEControlCreater& GetCreater() { return m_creater; }

 private:
  QESynthLayer* m_page;
  mutable QEControlCreater m_creater;
  int m_dx = 0, m_dy = 0;
};

// Unbinds, removes, destroys and deletes every control of the page. Destroying a control
// gives up the mouse capture, key focus and in-place editing it holds, so no input
// reaches it afterwards.
void DestroyPageControls(QESynthLayer* page);

// A made control added to the page with the page as listener and shown; one that was not
// made (a missing skin) is deleted and null comes back.
template <typename T>
T* Adopt(QESynthLayer* page, T* control) {
  if (control == nullptr) return nullptr;
  if (!control->IsCreated()) {
    delete control;
    return nullptr;
  }
  PageBuilder(page, nullptr).Place(control);
  return control;
}

}  // namespace PageKit

// The names a file of page tables writes with (`using namespace PageKit::TableNames;`).
namespace PageKit::TableNames {
using PageKit::CtlKind;
using PageKit::CtlPlan;
using PageKit::PageBuilder;
using K = PageKit::CtlKind;
}  // namespace PageKit::TableNames
