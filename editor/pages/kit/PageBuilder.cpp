#include "editor/pages/kit/PageBuilder.h"

#include "editor/layers/QEControlContainer.h"
#include "editor/layers/QESynthLayer.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/controls/CRWCtrlEnvelopeGraph.h"
#include "ui/controls/CRWCtrlFilterGraph.h"
#include "ui/controls/CRWCtrlValueBar.h"
#include "ui/controls/CTlkCtrlFlash.h"
#include "ui/controls/CUfwCtrlSlideSwitch.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/Q27ZoneSlopeBar.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/controls/QEKnob.h"
#include "editor/layers/QEMiniProgramSelector.h"
#include "ui/controls/QESoundSelector.h"
#include "ui/controls/QEStaticText.h"
#include "ui/controls/CUfwCtrlCharEditText.h"

namespace PageKit {

namespace {

CUfwBmp* SkinNamed(const char* name) {
  CBitmapCache* cache = CBitmapCache::Instance();
  return cache != nullptr && name != nullptr ? cache->GetBitmap(name) : nullptr;
}

}  // namespace

PageBuilder::PageBuilder(QESynthLayer* page, CUfwBmp* background, int originX, int originY)
    : m_page(page), m_creater(background, originX, originY) {}

PageBuilder PageBuilder::Inside(const QEControlContainer* panel) const {
  if (panel == nullptr) return *this;
  return PageBuilder(m_page, panel->GetBackground(), panel->GetX(), panel->GetY());
}

PageBuilder PageBuilder::Shifted(int dx, int dy) const {
  PageBuilder shifted = *this;
  shifted.m_dx += dx;
  shifted.m_dy += dy;
  return shifted;
}

QEControlContainer* PageBuilder::AddPanel(const char* skin, int x, int y, int width, int height, bool selectable) {
  auto* panel = new QEControlContainer(m_page, m_creater.GetOriginX() + m_dx + x, m_creater.GetOriginY() + m_dy + y,
                                       width, height,
                                       SkinNamed(skin), 0, selectable);
  m_page->AddPanel(panel);
  return panel;
}

CUfwControl* PageBuilder::Create(const CtlPlan& plan, int idBase, int column) const {
  CtlPlan s = plan;
  s.x += m_dx;
  s.y += m_dy;
  const int id = PlanControlId(s, idBase, column);
  QEControlCreater& f = m_creater;
  switch (s.kind) {
    case CtlKind::Label:
      return f.CreateLabel(s.x, s.y, s.text != nullptr ? s.text : "", s.w, s.h > 0 ? s.h : 13, s.bold, s.align, 1,
                           s.id == kIdOfParam ? -1 : id);
    case CtlKind::Switch: return f.CreateSwitch(s.x, s.y, s.skin, s.style, id);
    case CtlKind::CheckBox: return f.CreateCheckBox(s.x, s.y, id);
    case CtlKind::CheckBoxSwitch: return f.CreateCheckBoxSwitch(s.x, s.y, id);
    case CtlKind::SlideSwitch: return f.CreateSlideSwitch(s.x, s.y, s.skin, s.style, id);
    case CtlKind::EditText:
      if (s.chars == 0) return f.CreateEditTextAuto(s.x, s.y, s.w, s.h > 0 ? s.h : 13, id);
      return f.CreateEditText(s.x, s.y, s.w, s.h > 0 ? s.h : 13, s.chars, id);
    case CtlKind::Knob: return f.CreateKnob(s.x, s.y, s.min, s.max, s.centre, 0, s.chars, id);
    case CtlKind::VerticalBar:
      if (s.skin != nullptr)
        return f.CreateVerticalValueBar(s.x, s.y, s.min < 0, s.min, s.max, s.centre, s.skin, s.skin2, id);
      return f.CreateVerticalValueBarDefault(s.x, s.y, s.min < 0, s.min, s.max, s.centre, id);
    case CtlKind::HorizontalBar: return f.CreateHorizontalValueBar(s.x, s.y, s.w, s.min, s.max, s.centre, id);
    case CtlKind::SoundSelector: return f.CreateSoundSelector(s.x, s.y, s.style, s.size, id);
    case CtlKind::MiniSelector: {
      QEMiniProgramSelector* selector = CreateMiniProgramSelector(f, s.x, s.y, id);
      if (selector != nullptr) selector->SetRemoteSynth(m_page->GetSynth());
      return selector;
    }
    case CtlKind::Indicator: return f.CreateMidiIndicator(s.x, s.y, column, id, s.style != 0);
    case CtlKind::ZoneBar: {
      Q27ZoneSlopeBar* bar = f.CreateZoneSlopeBar(s.x, s.y, id);
      if (bar != nullptr) {
        bar->SetMin(s.min, true);
        bar->SetMax(s.max, true);
      }
      return bar;
    }
    case CtlKind::EnvelopeGraph: return f.CreateEnvelopeGraph(s.x, s.y, s.style, id);
    case CtlKind::FilterGraph: return f.CreateFilterGraph(s.x, s.y, id);
    case CtlKind::Dropdown: return f.CreateDropdownList(s.x, s.y, s.style, id);
  }
  return nullptr;
}

void PageBuilder::Place(CUfwControl* control, QEControlContainer* panel, std::vector<CUfwControl*>* group) const {
  if (control == nullptr) return;
  control->SetListener(m_page);
  m_page->AddControl(control, false);
  control->Show(false);
  if (panel != nullptr) panel->AddControl(control);
  if (group != nullptr) group->push_back(control);
}

void PageBuilder::Bind(CUfwControl* control, int paramId) const {
  if (control == nullptr || paramId == kUnbound) return;
  m_page->BindAndRefresh(control, m_page->GetSectionKind(), paramId);
}

CUfwControl* PageBuilder::Add(const CtlPlan& plan, int idBase, int column, QEControlContainer* panel,
                              std::vector<CUfwControl*>* group) const {
  CUfwControl* control = Create(plan, idBase, column);
  Place(control, panel, group);
  Bind(control, PlanParam(plan, idBase));
  return control;
}

std::vector<CUfwControl*> PageBuilder::AddAll(const CtlPlan* plans, size_t count, int idBase, int column,
                                              QEControlContainer* panel, std::vector<CUfwControl*>* group) const {
  std::vector<CUfwControl*> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) out.push_back(Add(plans[i], idBase, column, panel, group));
  return out;
}

void DestroyPageControls(QESynthLayer* page) {
  while (page->GetControlCount() > 0) {
    CUfwControl* control = page->GetControl(page->GetControlCount() - 1);
    page->UnbindControl(control);
    page->RemoveControl(control);
    control->Destroy();
    delete control;
  }
}

}  // namespace PageKit
